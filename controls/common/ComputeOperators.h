#pragma once
// "Available operators for Compute": the one table the Compute control runs and lists on its
// property page, the engine reads a COMPUTE call's words from, the script window splits a long
// program by and the equation editor takes its functions' arguments from. An operator's
// code is its position in the table and travels through the control's Operation property.

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace quorvan {

enum ComputeOperator : std::int32_t {
  ComputePLUS, ComputeMINUS, ComputeTIMES, ComputeDIVIDEDBY, ComputeRAISEDTO, ComputeSQR, ComputeSQRT,
  ComputeMAXIMUM, ComputeMINIMUM, ComputeEXP, ComputeLN, ComputeLOG10, ComputeALOG10, ComputeTAN, ComputeSIN,
  ComputeCOS, ComputeARCTAN, ComputeARCSIN, ComputeARCCOS, ComputeATAN2, ComputeAND, ComputeOR,
};

// What an operator takes off the program's stack (it puts one value back). An extreme
// (MAXIMUM, MINIMUM) takes two, or keeps a lone value as it is.
enum class ComputeArity { Unary, Binary, Extreme };

struct ComputeOperatorInfo {
  std::string_view word;  // upper case, as the keyword arrives
  ComputeOperator code;
  ComputeArity arity;
  std::string_view pageName;  // as the control's property page lists it
};

inline constexpr std::array<ComputeOperatorInfo, 22> kComputeOperators{{
    {"PLUS", ComputePLUS, ComputeArity::Binary, "+"},
    {"MINUS", ComputeMINUS, ComputeArity::Binary, "-"},
    {"TIMES", ComputeTIMES, ComputeArity::Binary, "*"},
    {"DIVIDEDBY", ComputeDIVIDEDBY, ComputeArity::Binary, "/"},
    {"RAISEDTO", ComputeRAISEDTO, ComputeArity::Binary, "^"},
    {"SQR", ComputeSQR, ComputeArity::Unary, "square"},
    {"SQRT", ComputeSQRT, ComputeArity::Unary, "square-root"},
    {"MAXIMUM", ComputeMAXIMUM, ComputeArity::Extreme, "maximum"},
    {"MINIMUM", ComputeMINIMUM, ComputeArity::Extreme, "minimum"},
    {"EXP", ComputeEXP, ComputeArity::Unary, "exp"},
    {"LN", ComputeLN, ComputeArity::Unary, "ln"},
    {"LOG10", ComputeLOG10, ComputeArity::Unary, "log10"},
    {"ALOG10", ComputeALOG10, ComputeArity::Unary, "10^"},
    {"TAN", ComputeTAN, ComputeArity::Unary, "tan"},
    {"SIN", ComputeSIN, ComputeArity::Unary, "sin"},
    {"COS", ComputeCOS, ComputeArity::Unary, "cos"},
    {"ARCTAN", ComputeARCTAN, ComputeArity::Unary, "atan"},
    {"ARCSIN", ComputeARCSIN, ComputeArity::Unary, "asin"},
    {"ARCCOS", ComputeARCCOS, ComputeArity::Unary, "acos"},
    {"ATAN2", ComputeATAN2, ComputeArity::Binary, "atan2"},
    {"AND", ComputeAND, ComputeArity::Binary, "AND"},
    {"OR", ComputeOR, ComputeArity::Binary, "OR"},
}};

constexpr bool ComputeCodesArePositions() {
  for (std::size_t i = 0; i < kComputeOperators.size(); ++i)
    if (kComputeOperators[i].code != static_cast<std::int32_t>(i)) return false;
  return true;
}
static_assert(ComputeCodesArePositions());

// The operator of Code; none for a code outside the table.
constexpr std::optional<ComputeOperatorInfo> FindComputeOperator(std::int32_t code) {
  if (code < 0 || code >= static_cast<std::int32_t>(kComputeOperators.size())) return std::nullopt;
  return kComputeOperators[static_cast<std::size_t>(code)];
}

// The operator whose word is Word (upper case); none when no operator has it.
constexpr std::optional<ComputeOperatorInfo> FindComputeOperator(std::string_view word) {
  for (const ComputeOperatorInfo& op : kComputeOperators)
    if (op.word == word) return op;
  return std::nullopt;
}

}  // namespace quorvan
