#pragma once
// Internal: the one error state of this module. Not part of the library's interface.

#include <cstdint>
#include <vector>

#include "controls/common/Command.h"
#include "controls/common/ErrorRecord.h"
#include "controls/common/Estack.h"

namespace quorvan::detail {

struct ModuleErrorState {
  Estack errorRecordStack{sizeof(ErrorRecord)};
  Command libraryCommand;  // knows only the base table
  std::uint8_t errorFlag = 0;
  std::uint8_t warningFlag = 0;
  ErrorRecord recordBuffer{};
  // The whole texts of each record on the stack (same order) and of the buffer's record: a
  // record's fixed fields cut a long file name.
  std::vector<ErrorTexts> wholeTexts;
  ErrorTexts bufferTexts;
  bool pushing = false;  // a failing push must not report itself again
};

// Made on first use and destroyed when the module unloads. The function is hidden inside each
// module, so every module gets its own.
ModuleErrorState& Module();

}  // namespace quorvan::detail
