#pragma once
// The error stack of a control module and its two flags. Each module (a shared library that
// links this library statically, with hidden symbols) has its own: made when the module loads,
// shared by every control of the module, gone when it unloads. Records stay until popped.
//
// Reports never fail: a record that cannot be stored (no memory for a page) is dropped.

#include <array>
#include <span>
#include <string>
#include <string_view>

#include "controls/common/ErrorRecord.h"
#include "platform/text/PrintfText.h"

namespace quorvan {

// Push a ready record and set the error (warning) flag.
void ReportErrorText(std::string_view context, int fatal, std::string_view message,
                     std::string_view extension);
void ReportWarningText(std::string_view context, int fatal, std::string_view message,
                       std::string_view extension);

// Report a code of the base table from the library's own code (Estack, Varray).
void ReportLibraryErrorV(int code, std::string_view context, int fatal, std::string_view extension,
                         std::span<const PrintfArg> args);
template <class... Args>
void ReportLibraryError(int code, std::string_view context, int fatal, std::string_view extension,
                        const Args&... args) {
  const std::array<PrintfArg, sizeof...(Args)> list{PrintfArg(args)...};
  ReportLibraryErrorV(code, context, fatal, extension, list);
}

// The stack holds records and the error flag (either flag) is set.
bool HasErrors();
bool HasErrorsOrWarnings();

// Pops the newest record into the module's record buffer and returns the buffer; null when the
// stack is empty. The buffer is also where the next report is assembled.
const ErrorRecord* PopErrorRecord();
// The message and extension of the buffer's record as they were reported, however long: the
// record's own fields hold at most 79 and 511 bytes of them, which would cut a file name.
const ErrorTexts& BufferedErrorTexts();

// Empties the stack and clears both flags, so that a run starts from nothing.
void ClearModuleErrors();

// The print procedure of the statistics routines: notes (types 1, 2, 3, 6) become warnings,
// fatal and terminal errors (4, 5, 7) fatal errors, any other type a non-fatal error.
void ImslErrorHandler(int type, int code, std::string_view routine, std::string_view text);

}  // namespace quorvan
