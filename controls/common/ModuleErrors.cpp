/*
 * Holds one error state per module in a static made on first use, and routes every report into it.
 * The report functions set the error or warning flag and call PushErrorRecord. PushErrorRecord
 * builds the record in recordBuffer, cuts its texts to the fixed fields and pushes it onto the
 * Estack, adding the whole texts to wholeTexts alongside it. PopErrorRecord copies the newest
 * record back into the same buffer with its whole texts. ClearModuleErrors empties the stack and
 * the texts together.
 */
#include "controls/common/ModuleErrors.h"

#include <cstring>

#include "controls/common/ModuleErrorState.h"

namespace quorvan {

namespace detail {

ModuleErrorState& Module() {
  // A function-local static is built on the first call, and since C++11 that first build is
  // synchronised between threads.
  static ModuleErrorState state;
  return state;
}

}  // namespace detail

namespace {

// Copies at most max bytes, never ending inside a UTF-8 sequence, so a cut text stays readable.
template <std::size_t N>
void CopyField(char (&field)[N], std::string_view text, std::size_t max) {
  // Example: 100 bytes into a limit of 79 start at n = 79; if text[79] is a continuation byte
  // (10xxxxxx), n steps back until the cut falls before a whole character.
  std::size_t n = text.size() < max ? text.size() : max;
  if (n < text.size())
    while (n > 0 && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80) --n;
  if (n > 0) std::memcpy(field, text.data(), n);  // an empty view may have no data pointer
}

}  // namespace

void Command::PushErrorRecord(std::string_view context, std::int32_t fatal, std::string_view message,
                              std::string_view extension) {
  quorvan::detail::ModuleErrorState& module = quorvan::detail::Module();
  // A report raised while a push is under way, for example by the stack itself, returns here and
  // is dropped.
  if (module.pushing) return;
  module.pushing = true;
  ErrorRecord& record = module.recordBuffer;
  std::memset(&record, 0, sizeof record);
  // Only the low byte of fatal is kept.
  record.fatal = static_cast<std::uint8_t>(fatal & 0xFF);
  // Passing the size minus one leaves the last byte of each zeroed field as its terminator.
  CopyField(record.context, context, sizeof record.context - 1);
  CopyField(record.message, message, sizeof record.message - 1);
  CopyField(record.messageExt, extension, sizeof record.messageExt - 1);
  module.bufferTexts = {std::string(message), std::string(extension)};
  // wholeTexts grows only when the push succeeds, so it stays paired with the stack's records.
  if (module.errorRecordStack.PushBlock(&record, sizeof record)) module.wholeTexts.push_back(module.bufferTexts);
  module.pushing = false;
}

void ReportErrorText(std::string_view context, int fatal, std::string_view message,
                     std::string_view extension) {
  quorvan::detail::Module().errorFlag = 1;
  Command::PushErrorRecord(context, fatal, message, extension);
}

void ReportWarningText(std::string_view context, int fatal, std::string_view message,
                       std::string_view extension) {
  quorvan::detail::Module().warningFlag = 1;
  Command::PushErrorRecord(context, fatal, message, extension);
}

void ReportLibraryErrorV(int code, std::string_view context, int fatal, std::string_view extension,
                         std::span<const PrintfArg> args) {
  quorvan::detail::Module().libraryCommand.ReportErrorV(code, context, fatal, extension, args);
}

bool HasErrors() {
  const quorvan::detail::ModuleErrorState& module = quorvan::detail::Module();
  // A flag alone gives false when the stack is empty.
  return !module.errorRecordStack.IsEmpty() && module.errorFlag;
}

bool HasErrorsOrWarnings() {
  const quorvan::detail::ModuleErrorState& module = quorvan::detail::Module();
  return !module.errorRecordStack.IsEmpty() && (module.errorFlag || module.warningFlag);
}

const ErrorRecord* PopErrorRecord() {
  quorvan::detail::ModuleErrorState& module = quorvan::detail::Module();
  if (module.errorRecordStack.IsEmpty()) return nullptr;
  if (!module.errorRecordStack.PopBlock(&module.recordBuffer, sizeof module.recordBuffer))
    return nullptr;
  // With no whole texts left, they are rebuilt from the record's cut fields.
  if (module.wholeTexts.empty()) {
    module.bufferTexts = {std::string(FieldText(module.recordBuffer.message)),
                          std::string(FieldText(module.recordBuffer.messageExt))};
  } else {
    module.bufferTexts = std::move(module.wholeTexts.back());
    module.wholeTexts.pop_back();
  }
  return &module.recordBuffer;
}

const ErrorTexts& BufferedErrorTexts() { return quorvan::detail::Module().bufferTexts; }

void ClearModuleErrors() {
  quorvan::detail::ModuleErrorState& module = quorvan::detail::Module();
  module.errorRecordStack.NewStack();
  module.wholeTexts.clear();
  module.errorFlag = 0;
  module.warningFlag = 0;
}

// "Fatal Error: context (message (extension))", the empty parts and their parentheses left out.
std::string FormatErrorRecord(const ErrorRecord& record, const ErrorTexts* whole) {
  // Both prefixes are 13 characters, so the contexts line up.
  std::string text = record.fatal ? "Fatal Error: " : " Error     : ";
  std::string message(whole ? std::string_view(whole->message) : FieldText(record.message));
  if (const std::string_view ext = whole ? std::string_view(whole->extension) : FieldText(record.messageExt);
      !ext.empty())
    message += " (" + std::string(ext) + ")";
  if (const std::string_view context = FieldText(record.context); !context.empty())
    return text + std::string(context) + " (" + message + ")";
  return text + message;
}

void ImslErrorHandler(int type, int /*code: not kept*/, std::string_view routine,
                      std::string_view text) {
  const std::array<PrintfArg, 1> name{PrintfArg(routine)};
  const std::string context = FormatPrintf("IMSL function \"%s\"", name);
  static constexpr const char* kTypeNames[] = {
      "IMSL Note",           "IMSL Alert",          "IMSL Warning",
      "IMSL Fatal Error",    "IMSL Terminal Error", "IMSL Warning (Immediate)",
      "IMSL Fatal Error (Immediate)"};
  // Types 1 to 7 index kTypeNames from 0; any other type gets the generic message and, through the
  // switch's default, a non-fatal error.
  const char* message = type >= 1 && type <= 7 ? kTypeNames[type - 1] : "Unknown IMSL error type";
  switch (type) {
    case 4: case 5: case 7: ReportErrorText(context, 1, message, text); break;
    case 1: case 2: case 3: case 6: ReportWarningText(context, 0, message, text); break;
    default: ReportErrorText(context, 0, message, text); break;
  }
}

}  // namespace quorvan
