#pragma once
// Opening a text file that a control reads (a points file, a text grid) from a path its host
// gave: only a regular file is opened, so that a pipe or a device never blocks the caller.
//
// Contract: the open stream, past a UTF-8 byte-order mark when the file begins with one, or
// none with `error` set to the control file error that matches the cause (0x800A004C missing,
// 0x800A004B a folder, 0x800A0040 a pipe, a device or another file that is not a regular one,
// a file of /proc or /sys among them: it says it is empty yet gives bytes, ...). Nothing is reported on the error stack; callers do that in their own terms.

#include <cstdio>
#include <memory>
#include <string>

#include "platform/automation/SCode.h"

namespace quorvan {

struct CloseInputText {
  void operator()(std::FILE* file) const { std::fclose(file); }
};
using InputTextFile = std::unique_ptr<std::FILE, CloseInputText>;

InputTextFile OpenInputText(const std::string& path, automation::SCODE& error);

}  // namespace quorvan
