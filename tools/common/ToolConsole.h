#pragma once
// The prompts of a tool with nobody at the screen: every message goes to standard error under
// the program's name, and a question is answered by the tool (from its options), never by
// waiting for a reply. File, folder, colour and font dialogs and text input are refused.
#include <functional>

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

}  // namespace quorvan::tools
