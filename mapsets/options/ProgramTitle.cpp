/*
 * Defines the program title with its starting value, which the main window may overwrite.
 */
#include "mapsets/options/ProgramTitle.h"

namespace quorvan {

QString ProgramTitle = QStringLiteral("Quorvan");

}  // namespace quorvan
