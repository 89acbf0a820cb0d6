// Every message box of the system goes through one sink: the GUI shows a
// dialog, the command line prints to standard error, tests capture.
#pragma once

#include <functional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace qr2fr {

class MessageSink {
 public:
  virtual ~MessageSink() = default;
  // text is in the reports' code page.
  virtual void ShowMessage(std::string_view text) = 0;
};

// Shows a message through the current sink (a no-op sink when none is set).
void ShowMessage(std::string_view text);
// Installs a sink; returns the previous one. The sink must outlive its use.
MessageSink* SetMessageSink(MessageSink* sink);

// Collects messages; installs itself for its lifetime (tests, batch runs).
class CapturedMessages final : public MessageSink {
 public:
  CapturedMessages();
  ~CapturedMessages() override;
  CapturedMessages(const CapturedMessages&) = delete;
  CapturedMessages& operator=(const CapturedMessages&) = delete;

  void ShowMessage(std::string_view text) override { messages.emplace_back(text); }
  std::vector<std::string> messages;

 private:
  MessageSink* previous_;
};

// The messages of one report's conversion, each passed on once (both passes
// of the converter report the same objects), in UTF-8; installs itself for
// its lifetime.
class ReportMessages final : public MessageSink {
 public:
  explicit ReportMessages(std::function<void(const std::string& utf8)> show);
  ~ReportMessages() override;
  ReportMessages(const ReportMessages&) = delete;
  ReportMessages& operator=(const ReportMessages&) = delete;

  void ShowMessage(std::string_view text) override;

 private:
  std::function<void(const std::string&)> show_;
  MessageSink* previous_;
  std::set<std::string, std::less<>> shown_;
};

}  // namespace qr2fr
