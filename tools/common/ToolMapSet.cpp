#include "tools/common/ToolMapSet.h"

#include <exception>

#include "mapsets/io/MapSetFile.h"
#include "mapsets/model/GridSet.h"
#include "mapsets/model/MapSetWindows.h"
#include "tools/common/ToolCommandLine.h"

namespace quorvan::tools {

bool ReadMapSetOrSay(const QString& program, TGridSet& set, const THeadlessMapSetWindows& windows) {
  try {
    LoadMapSet(set);
  } catch (const std::exception& e) {
    Message(program, QString::fromUtf8(e.what()));
    return false;
  }
  if (windows.MapSetClosed()) {
    Message(program, QStringLiteral("%1 was not read").arg(set.FFileName));
    return false;
  }
  return true;
}

}  // namespace quorvan::tools
