#pragma once
// The "Map Analysis" window (TFormScripting) as the main window makes it: its factory entries.

#include "shell/main/WindowFactories.h"

namespace quorvan {

// Fills ScriptWindow, MarkScriptUntitled and ForgetScriptRows, and lets the Macro window's
// Continue reach the main window's script window (made again when it was closed).
void InstallScriptWindow(TWindowFactories& factories);

}  // namespace quorvan
