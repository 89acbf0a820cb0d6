#include "base/messages.h"

namespace qr2fr {
namespace {
MessageSink*& CurrentSink() {
  static MessageSink* sink = nullptr;
  return sink;
}
}  // namespace

void ShowMessage(std::string_view text) {
  if (MessageSink* sink = CurrentSink()) sink->ShowMessage(text);
}

MessageSink* SetMessageSink(MessageSink* sink) {
  MessageSink* previous = CurrentSink();
  CurrentSink() = sink;
  return previous;
}

CapturedMessages::CapturedMessages() : previous_(SetMessageSink(this)) {}
CapturedMessages::~CapturedMessages() {
  SetMessageSink(previous_);
}

}  // namespace qr2fr
