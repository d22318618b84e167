#include "controls/common/Command.h"

#include "controls/common/ModuleErrorState.h"

namespace quorvan {
namespace {

// Texts as the controls have always shown them; 11 is listed before 10.
constexpr ErrorTableEntry kBaseEntries[] = {
    {2, "Out of heap memory"},
    {3, "Function received a bad value for argument %s %s"},
    {4, "Error encountered in math/stat library"},
    {5, "Cannot create an Estack for objects larger than %d"},
    {6, "Attempt to push a block of the wrong size"},
    {7, "Stack pointers are corrupt or not properly initialized"},
    {8, "Offset pointers are corrupted"},
    {9, "Faild to push object, stack not initialized"},
    {11, "Did not read whole tile"},
    {10, "Dimensions in file header don't match VArray"},
    {12, "Failed to create file %s"},
    {13, "Failed to open file %s"},
    {14, "Failed reading from file %s"},
    {15, "Failed writing to file %s"},
    {16, "Rows and Columns must be greater than zero"},
    {17, "Token MAPNAME should be first name of kLYN header"},
    {18, "Token read from import file header not expected"},
    {0, nullptr},
};
constexpr ErrorTable kBaseTable{nullptr, kBaseEntries};

}  // namespace

const ErrorTable& Command::BaseErrorTable() { return kBaseTable; }

const ErrorTable& Command::GetErrorTable() const { return kBaseTable; }

void Command::ReportErrorV(std::int32_t code, std::string_view context, std::int32_t fatal,
                           std::string_view extension, std::span<const PrintfArg> args) const {
  detail::Module().errorFlag = 1;
  Report(code, context, fatal, extension, args);
}

void Command::ReportWarningV(std::int32_t code, std::string_view context, std::int32_t fatal,
                             std::string_view extension, std::span<const PrintfArg> args) const {
  detail::Module().warningFlag = 1;
  Report(code, context, fatal, extension, args);
}

void Command::Report(std::int32_t code, std::string_view context, std::int32_t fatal,
                     std::string_view extension, std::span<const PrintfArg> args) const {
  for (const ErrorTable* table = &GetErrorTable(); table; table = table->parent) {
    if (!table->entries) continue;
    for (const ErrorTableEntry* entry = table->entries; entry->code > 0; ++entry) {
      if (entry->code != code) continue;
      const std::string message = FormatPrintf(entry->format ? entry->format : "", args);
      PushErrorRecord(context, fatal, message, extension);
      return;
    }
  }
  PushErrorRecord(context, fatal, "Unknown Error", "");
}

}  // namespace quorvan
