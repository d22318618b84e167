#include "tools/common/ToolConsole.h"

#include <utility>

#include "tools/common/ToolCommandLine.h"

namespace quorvan::tools {

TConsolePrompts::TConsolePrompts(QString program, TAnswerer answerer)
    : FProgram(std::move(program)), FAnswerer(std::move(answerer)) {}

// Ok-only messages are printed and answered Ok. Other buttons go to the answerer, and without one
// the message is printed and answered Cancel.
host::Answer TConsolePrompts::Message(const QString& text, const QString&, host::MessageIcon, host::Buttons buttons) {
  if (buttons == host::Buttons::Ok) {
    tools::Message(FProgram, text);
    return host::Answer::Ok;
  }
  if (FAnswerer) return FAnswerer(text, buttons);
  tools::Message(FProgram, text);
  return host::Answer::Cancel;
}

TConsoleProgress::TConsoleProgress(QString program, int delayMs, TWriter write)
    : FProgram(std::move(program)), FDelayMs(delayMs), FWrite(std::move(write)) {
  if (!FWrite) FWrite = [this](const QString& line) { tools::Message(FProgram, line); };
}

void TConsoleProgress::Start(const QString& caption, const QString& message) {
  FCaption = caption;
  FMessage = message;
  FLastTenth = -1;
  FClock.start();
}

void TConsoleProgress::SetPosition(int percent) {
  // At 37% the tenth is 3, so 38% is skipped and 40% writes. Before Start the clock is invalid and
  // nothing is written. A call during the delay does not record its tenth.
  const int tenth = percent / 10;
  if (tenth <= FLastTenth || !FClock.isValid() || FClock.elapsed() < FDelayMs) return;
  FLastTenth = tenth;
  const QString what = FMessage.isEmpty() ? FCaption : FCaption + QLatin1Char(' ') + FMessage;
  FWrite(QStringLiteral("%1 %2%").arg(what).arg(percent));
}

}  // namespace quorvan::tools
