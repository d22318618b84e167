#pragma once
// One record of a module's error stack: a fixed 643-byte block, the unit the stack pages hold.

#include <cstdint>
#include <string>
#include <string_view>

namespace quorvan {

struct ErrorRecord {
  std::uint8_t fatal;     // 1 for a fatal error
  char context[50];       // where it happened, "Varray::OpenVFile"; at most 49 characters
  char message[80];       // the formatted message; at most 79 characters
  char messageExt[512];   // a file name, a token, a kit's message; at most 511 characters
};
static_assert(sizeof(ErrorRecord) == 643, "error records are 643-byte blocks");

// A field's text up to its terminator (a full field has none).
template <std::size_t N>
std::string_view FieldText(const char (&field)[N]) {
  std::size_t n = 0;
  while (n < N && field[n]) ++n;
  return std::string_view(field, n);
}

// A record's message and extension whole, as they were reported.
struct ErrorTexts {
  std::string message, extension;
};

// The record's text form: "Fatal Error:" or " Error     :", then "context (message (ext))";
// with Whole, its whole message and extension in place of the record's cut fields.
std::string FormatErrorRecord(const ErrorRecord& record, const ErrorTexts* whole = nullptr);

}  // namespace quorvan
