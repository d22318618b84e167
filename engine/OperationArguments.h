#pragma once
// The regular part of an operation's call as a table: for each position, what kind of value
// it takes and which member of the control receives it. A table is applied in order; every
// default is set before its argument is read, so an absent, empty or unexpected argument
// leaves it.

#include <QStringList>
#include <initializer_list>
#include <optional>
#include <span>
#include <vector>

#include "engine/OperationRun.h"

namespace quorvan {

struct TKeyword {
  const char* word;  // upper case, as keywords arrive
  int value;
};

enum class TArgKind {
  Map,          // a layer (required): written to File, its full name given to the member
  OptionalMap,  // the same when present; a value that is not a layer stops the operation
  Number,       // a number, unchanged (single precision)
  Rounded,      // a number, rounded to a whole number, halves to the even one
  Keyword,      // a word of the list (or, with `other`, any text) selects a value
  Flag,         // a Boolean: True for the one word of the list, False for any other text
  NullValue,    // a number, or a null keyword ("KLYN_NULL", "SURFER_NULL", a number text)
  RoundedNullValue,  // the same, a number rounded
  InputFile,    // a text as typed: the name of a file to read (TOperationRun::FileArgument)
  ReportFile,   // a text as typed: the report to write (FileArgument, staged by StageFile)
};

struct TArgumentRule {
  int position;
  TArgKind kind;
  TMember member;
  const char* file = nullptr;              // maps: the temporary file name
  std::vector<TKeyword> keywords = {};     // keywords and flags
  std::optional<double> defaultValue = {}; // set before the argument is read
  std::optional<int> other = {};           // keywords: the value of any other text
};

inline TArgumentRule MapArg(int position, TMember member, const char* file) {
  return {position, TArgKind::Map, member, file};
}
inline TArgumentRule OptionalMapArg(int position, TMember member, const char* file) {
  return {position, TArgKind::OptionalMap, member, file};
}
inline TArgumentRule NumberArg(int position, TMember member, std::optional<double> defaultValue = {}) {
  return {position, TArgKind::Number, member, nullptr, {}, defaultValue};
}
inline TArgumentRule RoundedArg(int position, TMember member, std::optional<double> defaultValue = {}) {
  return {position, TArgKind::Rounded, member, nullptr, {}, defaultValue};
}
inline TArgumentRule KeywordArg(int position, TMember member, std::vector<TKeyword> keywords,
                                std::optional<double> defaultValue = {}, std::optional<int> other = {}) {
  return {position, TArgKind::Keyword, member, nullptr, std::move(keywords), defaultValue, other};
}
inline TArgumentRule FlagArg(int position, TMember member, const char* word,
                             std::optional<double> defaultValue = {}) {
  return {position, TArgKind::Flag, member, nullptr, {{word, 1}}, defaultValue};
}
inline TArgumentRule NullValueArg(int position, TMember member, std::optional<double> defaultValue = {}) {
  return {position, TArgKind::NullValue, member, nullptr, {}, defaultValue};
}
inline TArgumentRule RoundedNullValueArg(int position, TMember member, std::optional<double> defaultValue = {}) {
  return {position, TArgKind::RoundedNullValue, member, nullptr, {}, defaultValue};
}
inline TArgumentRule InputFileArg(int position, TMember member) { return {position, TArgKind::InputFile, member}; }
inline TArgumentRule ReportFileArg(int position, TMember member) {
  return {position, TArgKind::ReportFile, member};
}

using TArgumentTable = std::vector<TArgumentRule>;

// Applies the rules in order.
void ApplyArguments(TOperationRun& op, std::span<const TArgumentRule> table);

// A map's null marker at Position: its number when the call reaches that far, else the null
// value (single precision).
float NullMarker(const TOperationRun& op, int position);

// How most operations begin: the first argument must be a layer; the control is made and
// sized by it, its output member (when given) set to the output file; then the table.
void PrepareOperation(TOperationRun& op, const controls::ControlModuleIds& ids, std::optional<TMember> forMap,
                      std::span<const TArgumentRule> table = {});
// Runs the control and reads its output map into the result; false when it failed.
bool RunAndReadOutput(TOperationRun& op);

// The value a keyword selects, if the word is in the list.
std::optional<int> FindKeyword(const std::vector<TKeyword>& keywords, const QString& word);

// Keyword lists that operations and their command dialogs share, in the order of the values
// they select.
extern const std::vector<TKeyword> StatisticKeywords;  // SCAN and COMPOSITE
extern const std::vector<TKeyword> AnalyzeKeywords;    // ANALYZE; ALLSTATS, which no dialog writes, last
extern const std::vector<TKeyword> ConfigureKeywords;  // CONFIGURE's measures
extern const std::vector<TKeyword> SlopeKeywords;      // SLOPE's modes
// The words of a list, in its order.
QStringList KeywordWords(const std::vector<TKeyword>& keywords);

// A null value argument: a number (rounded when asked) or a null keyword; none when absent.
std::optional<double> NullValueOf(const TOperationRun& op, int position, bool rounded);

}  // namespace quorvan
