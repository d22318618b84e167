#pragma once
// The help of the script's commands: its own help file, shown in the secondary help window.
// The command dialogs' Help buttons and the HELP steps of a tutorial open it.

#include <QString>

namespace quorvan {

inline const QString CommandHelpFile = QStringLiteral("DirurovoZedaz.hlp");
inline const QString CommandHelpWindow = QStringLiteral("second");

// Context 0 opens the contents.
void ShowCommandHelp(int context);

}  // namespace quorvan
