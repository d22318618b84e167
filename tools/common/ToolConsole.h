#pragma once
// The prompts of a tool with nobody at the screen: every message goes to standard error under
// the program's name, and a question is answered by the tool (from its options), never by
// waiting for a reply. File, folder, colour and font dialogs and text input are refused.
#include <QElapsedTimer>
#include <QString>
#include <functional>

#include "platform/host/Progress.h"
#include "platform/host/Prompts.h"

namespace quorvan::tools {

class TConsolePrompts final : public host::IPrompts {
 public:
  // Answers a question (Yes/No and the like); Ok buttons are answered Ok without it.
  using TAnswerer = std::function<host::Answer(const QString& text, host::Buttons buttons)>;
  TConsolePrompts(QString program, TAnswerer answerer);

  host::Answer Message(const QString& text, const QString& caption, host::MessageIcon icon,
                       host::Buttons buttons) override;
  std::optional<host::FileDialogResult> OpenFile(const host::FileDialogRequest&) override { return std::nullopt; }
  std::optional<host::FileDialogResult> SaveFile(const host::FileDialogRequest&) override { return std::nullopt; }
  std::optional<QString> SelectFolder(const QString&, const QString&) override { return std::nullopt; }
  std::optional<quint32> PickColor(quint32) override { return std::nullopt; }
  std::optional<QString> PickFont(const QString&) override { return std::nullopt; }
  std::optional<QString> InputText(const QString&, const QString&, const QString&) override { return std::nullopt; }

 private:
  QString FProgram;
  TAnswerer FAnswerer;
};

// The progress window of a tool: a job that has run for Delay milliseconds tells its caption,
// message and share done on standard error (through Write, for tests), at most once per tenth
// of the job, so that a long gridding shows it is alive and short jobs stay quiet. Nobody can
// press Cancel: a run is stopped by interrupting the tool.
class TConsoleProgress final : public host::IProgress {
 public:
  using TWriter = std::function<void(const QString& line)>;
  TConsoleProgress(QString program, int delayMs, TWriter write = {});

  void Start(const QString& caption, const QString& message) override;
  void SetMessage(const QString& message) override { FMessage = message; }
  void SetPosition(int percent) override;
  void ProcessEvents() override {}
  bool Cancelled() const override { return FCancelled; }
  void SetCancelled(bool value) override { FCancelled = value; }
  void Close() override {}

 private:
  QString FProgram;
  int FDelayMs;
  TWriter FWrite;
  QString FCaption, FMessage;
  QElapsedTimer FClock;
  int FLastTenth = -1;
  bool FCancelled = false;
};

}  // namespace quorvan::tools
