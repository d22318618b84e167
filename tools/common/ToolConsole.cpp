#include "tools/common/ToolConsole.h"

#include <utility>

#include "tools/common/ToolCommandLine.h"

namespace quorvan::tools {

TConsolePrompts::TConsolePrompts(QString program, TAnswerer answerer)
    : FProgram(std::move(program)), FAnswerer(std::move(answerer)) {}

host::Answer TConsolePrompts::Message(const QString& text, const QString&, host::MessageIcon, host::Buttons buttons) {
  if (buttons == host::Buttons::Ok) {
    tools::Message(FProgram, text);
    return host::Answer::Ok;
  }
  if (FAnswerer) return FAnswerer(text, buttons);
  tools::Message(FProgram, text);
  return host::Answer::Cancel;
}

}  // namespace quorvan::tools
