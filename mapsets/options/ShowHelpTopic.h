#pragma once
// The program's help, opened at a topic by its context number.

#include <QString>

namespace quorvan {

inline const QString ProgramHelpFile = QStringLiteral("Quorvan.hlp");

// Context 0 opens the help's contents.
void ShowHelpTopic(int context);

}  // namespace quorvan
