/*
 * Turns the staged text file's failures into error reports under the caller's context: Open
 * reports code 12 with the requested path, and Write reports code 15 with the destination.
 */
#include "controls/common/ReportFile.h"

#include "controls/common/Command.h"

namespace quorvan {

bool ReportFile::Open(const Command& reporter, std::string_view context, std::string_view path) {
  if (file_.Open(path)) return true;
  reporter.ReportError(12, context, 1, file_.Failure(), path);
  return false;
}

bool ReportFile::Write(const Command& reporter, std::string_view context, std::string_view text) {
  file_.Append(text);
  if (file_.Commit()) return true;
  reporter.ReportError(15, context, 1, file_.Failure(), file_.Destination());
  return false;
}

}  // namespace quorvan
