#pragma once
// The report file of a control: staged when the control is handed its name, so that a
// destination that cannot be written fails before any work, and written whole at the end.
//
// Contract: Open reports code 12 ("Failed to create file %s") under the caller's context when
// the destination cannot be written; Write reports code 15 ("Failed writing to file %s") when
// the text could not be written whole and renamed into place, which then leaves the
// destination as it was.

#include <string_view>

#include "controls/common/StagedTextFile.h"

namespace quorvan {

class Command;

class ReportFile {
 public:
  bool Open(const Command& reporter, std::string_view context, std::string_view path);
  bool IsOpen() const { return file_.IsOpen(); }
  bool Write(const Command& reporter, std::string_view context, std::string_view text);

 private:
  StagedTextFile file_;
};

}  // namespace quorvan
