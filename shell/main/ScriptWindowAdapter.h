#pragma once
// The "Map Analysis" window (TFormScripting) as the main window makes it: its factory entries.

#include "shell/main/WindowFactories.h"

namespace quorvan {

// Fills ScriptWindow, MarkScriptUntitled, ForgetScriptRows, ScriptChanged, QuerySaveScript
// (over one script memory) and
// ProvideScriptWindow, through which the Macro window's Continue reaches the main window's
// script window (made again when it was closed).
void InstallScriptWindow(TWindowFactories& factories);

}  // namespace quorvan
