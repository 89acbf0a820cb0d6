/*
 * One process-wide pointer names the current sink. Each sink class installs itself when
 * constructed and puts back the one it replaced when destroyed, so sinks nest and must go in
 * reverse order of their making.
 */
#include "base/messages.h"

#include "base/codepage.h"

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

ReportMessages::ReportMessages(std::function<void(const std::string& utf8)> show)
    : show_(std::move(show)), previous_(SetMessageSink(this)) {}

ReportMessages::~ReportMessages() {
  SetMessageSink(previous_);
}

void ReportMessages::ShowMessage(std::string_view text) {
  // A text already shown is dropped, and only new ones are converted to UTF-8.
  if (shown_.emplace(text).second) show_(ReportCodePage().ToUtf8(text));
}

}  // namespace qr2fr
