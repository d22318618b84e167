#include "engine/GridMath.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <stdexcept>
#include <variant>
#include <vector>

#include "engine/Functions.h"
#include "engine/MapOperations.h"
#include "engine/Operators.h"
#include "mapsets/model/Grid.h"
#include "mapsets/options/Unicalc.h"
#include "platform/host/Prompts.h"
#include "platform/text/NumberText.h"

namespace quorvan {
namespace {

enum TToken : std::uint8_t { tkOperator, tkOther, tkName, tkNumber, tkSemicolon, tkError, tkFunction };

constexpr int MaxCallArguments = 20;

bool IsBlank(QChar c) { return c == '\t' || c == '\n' || c == '\r' || c == ' '; }
bool IsOperatorChar(QChar c) { return c != QChar() && QStringLiteral("%()*+,-/^").contains(c); }
bool IsNameDelimiter(QChar c) { return IsBlank(c) || QStringLiteral("%)*+,-/;^").contains(c); }
bool IsWordStop(QChar c) { return IsBlank(c) || QStringLiteral("%()*+,-/;\\^").contains(c); }
bool IsAsciiLetter(QChar c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool IsDigit(QChar c) { return c >= '0' && c <= '9'; }
bool IsUnitsChar(QChar c) { return IsAsciiLetter(c) || IsDigit(c) || QStringLiteral("$%*/^_").contains(c); }

// One evaluation's state: the equation being read and the name token last scanned.
struct TEngineState {
  TEngineState(const TEvaluationContext& context, const QString& equation) : Context(context), EquationText(equation) {}
  const TEvaluationContext& Context;
  QString EquationText;
  int EquationPos = 0;  // 0-based; at or past the end reads as end of text
  QString TokenText;
  int TokenEnd = 0;
  QString Problem;  // what made the equation invalid, where a syntax error is not all it says
};

class Parser {
 public:
  explicit Parser(TEngineState& s) : s_(s) {}

  QChar At() const { return s_.EquationPos < s_.EquationText.size() ? s_.EquationText[s_.EquationPos] : QChar(); }
  bool AtEnd() const { return s_.EquationPos >= s_.EquationText.size(); }
  void Step() { ++s_.EquationPos; }

  void SkipBlanks() {
    while (!AtEnd() && IsBlank(At())) Step();
  }

  TToken NextToken() {
    SkipBlanks();
    if (AtEnd()) return tkError;
    const QChar c = At();
    if (IsOperatorChar(c)) return tkOperator;
    if (c == '.' || IsDigit(c)) return tkNumber;
    if (c == ';') return tkSemicolon;
    if (c == '"' || c == '\'' || c.isLetter()) {
      ScanName();
      return s_.TokenText.contains('(') ? tkFunction : tkName;
    }
    return tkOther;
  }

  void ParseExpression(TVariable& value, TToken& token) { ParseSum(value, token); }

 private:
  void ScanName() {
    const QString& text = s_.EquationText;
    const int start = s_.EquationPos;
    int end = start + 1;
    const QChar first = text[start];
    if (first == '"' || first == '\'') {
      const int close = text.indexOf(first, start + 1);
      if (close >= 0) end = close + 1;
    } else {
      while (end < text.size() && !IsNameDelimiter(text[end])) ++end;
    }
    s_.TokenText = text.mid(start, end - start);
    s_.TokenEnd = end;
  }

  QString ReadOperatorWord() {
    QString word;
    while (!AtEnd() && !IsWordStop(At())) {
      word += At().toUpper();
      Step();
    }
    return word;
  }

  // Digits and one point at most, with an optional exponent (1e5, 2.5E-3), then the units
  // text. A literal that is malformed or beyond the range of doubles makes the equation
  // invalid: read as 0, it would go on as a plausible wrong answer.
  void ParseNumber(TVariable& value, TToken& token) {
    const QString& text = s_.EquationText;
    const int start = s_.EquationPos;
    while (!AtEnd() && (At() == '.' || IsDigit(At()))) Step();
    const auto digitAt = [&](int i) { return i < text.size() && IsDigit(text[i]); };
    if (!AtEnd() && (At() == 'e' || At() == 'E')) {
      const int p = s_.EquationPos + 1;
      const int digits = p < text.size() && (text[p] == '+' || text[p] == '-') ? p + 1 : p;
      if (digitAt(digits)) {
        s_.EquationPos = digits;
        while (!AtEnd() && IsDigit(At())) Step();
      }
    }
    const QString literal = text.mid(start, s_.EquationPos - start);
    QString number = literal;
    if (number.startsWith('.')) number.prepend('0');
    double x = 0;
    const bool wellFormed = literal.count('.') <= 1 && std::any_of(literal.begin(), literal.end(), IsDigit);
    if (!wellFormed || !ParseDouble(number.toStdString(), x)) {
      s_.Problem = QStringLiteral("\"%1\" at character %2 %3")
                       .arg(literal)
                       .arg(start + 1)
                       .arg(wellFormed ? QStringLiteral("is beyond the range of numbers")
                                       : QStringLiteral("is not a number"));
      token = tkError;
      return;
    }
    value.Clear();
    value.FValue = x;
    value.FUnits.clear();
    SkipBlanks();
    ReadUnitsText(value);
  }

  void ReadUnitsText(TVariable& value) {
    const QChar c = At();
    if (!(c == '$' || c == '%' || IsAsciiLetter(c))) return;
    const QString& text = s_.EquationText;
    int end = s_.EquationPos;
    while (end < text.size() && IsUnitsChar(text[end])) ++end;
    const QString units = text.mid(s_.EquationPos, end - s_.EquationPos);
    // A logical operator after a number is the operator, not its units.
    const QString upper = units.toUpper();
    if (upper == "AND" || upper == "OR" || upper == "XOR") return;
    value.FUnits = units;
    s_.EquationPos = end;
  }

  void ResolveName(const QString& text, TVariable& value) {
    value.Clear();
    value.FNumeric = true;
    value.FLabels.clear();
    value.FLabelValues.clear();
    value.FUnits.clear();
    value.FName.clear();
    if (const TGridSet* set = s_.Context.GridSet) {
      for (int i = 1; i <= set->LayerCount(); ++i) {
        const TGrid& layer = set->GetLayer(i);
        if (text.compare("'" + layer.Name() + "'", Qt::CaseInsensitive) != 0) continue;
        LoadLayer(layer, value);
        return;
      }
    }
    if (text.compare(QStringLiteral("CellArea"), Qt::CaseInsensitive) == 0) {
      const TGridSet* set = s_.Context.GridSet;
      if (!set) throw std::runtime_error("CellArea needs an open map set");
      value.FValue = set->CellSize() * set->CellSize();
      value.FUnits = QStringLiteral("m^2");
      return;
    }
    if (text.startsWith('"') || text.startsWith('\'')) {
      // Keywords compare upper-cased; the text as typed stays in FName for the slots that name
      // files, whose case matters.
      const QString inner = text.size() >= 2 ? text.mid(1, text.size() - 2) : QString();
      value.FValue = inner.toUpper();
      value.FName = inner;
      return;
    }
    double si = 0;
    QString siUnits;
    if (GetUnitSIValue(text, si, siUnits)) {
      value.FValue = si;
      value.FUnits = siUnits;
      return;
    }
    value.FValue = text;
  }

  void Apply(TVariable& value, const TVariable& right, TOperator op) {
    TVariable result;
    ApplyOperator(value, right, result, op);
    value = std::move(result);
  }

  void MakeBoolean(TVariable& value) {
    value.FNumeric = false;
    value.FLabels = BooleanLabels();
    value.FLabelValues.clear();
  }

  using Level = void (Parser::*)(TVariable&, TToken&);
  struct SignOperator {
    char sign;
    TOperator op;
  };
  struct WordOperator {
    const char* word;
    TOperator op;
  };

  // Any number of sign operators between operands of the next level, applied left to right.
  void ParseChainLevel(TVariable& value, TToken& token, Level next, std::initializer_list<SignOperator> signs) {
    (this->*next)(value, token);
    if (token == tkError) return;
    SkipBlanks();
    for (;;) {
      const QChar c = At();
      const auto match = std::find_if(signs.begin(), signs.end(), [c](const SignOperator& s) { return c == s.sign; });
      if (match == signs.end()) return;
      Step();
      if (AtEnd()) {
        token = tkError;
        return;
      }
      token = NextToken();
      TVariable right;
      (this->*next)(right, token);
      if (token == tkError) return;
      Apply(value, right, match->op);
      SkipBlanks();
    }
  }

  void ParseSum(TVariable& value, TToken& token) {
    ParseChainLevel(value, token, &Parser::ParseProduct, {{'+', opAdd}, {'-', opSubtract}});
  }

  void ParseProduct(TVariable& value, TToken& token) {
    ParseChainLevel(value, token, &Parser::ParseLogical, {{'*', opMultiply}, {'/', opDivide}});
  }

  // One word operator between two operands of the next level; the result is True/False.
  void ParseBooleanLevel(TVariable& value, TToken& token, Level next,
                         std::initializer_list<WordOperator> words) {
    (this->*next)(value, token);
    if (token == tkError) return;
    const int saved = s_.EquationPos;
    const QString word = ReadOperatorWord();
    const auto match = std::find_if(words.begin(), words.end(), [&](const WordOperator& w) {
      return word == QLatin1String(w.word);
    });
    if (match == words.end()) {
      s_.EquationPos = saved;
      return;
    }
    token = NextToken();
    TVariable right;
    (this->*next)(right, token);
    if (token == tkError) return;
    Apply(value, right, match->op);
    MakeBoolean(value);
    SkipBlanks();
  }

  void ParseLogical(TVariable& value, TToken& token) {
    ParseBooleanLevel(value, token, &Parser::ParseComparison,
                      {{"AND", opAnd}, {"OR", opOr}, {"XOR", opXor}});
  }

  void ParseComparison(TVariable& value, TToken& token) {
    ParseBooleanLevel(value, token, &Parser::ParsePower,
                      {{"<", opLess},
                       {">", opGreater},
                       {"=", opEqual},
                       {"<=", opLessEqual},
                       {">=", opGreaterEqual},
                       {"<>", opNotEqual},
                       {"!=", opNotEqual}});
  }

  void ParsePower(TVariable& value, TToken& token) {
    ParseSigned(value, token);
    if (token == tkError) return;
    if (At() != '^') return;
    Step();
    token = NextToken();
    TVariable right;
    ParseSigned(right, token);
    if (token == tkError) return;
    Apply(value, right, opPower);
    SkipBlanks();
  }

  void ParseSigned(TVariable& value, TToken& token) {
    const QChar sign = At();
    const bool hasSign = sign == '+' || sign == '-';
    if (hasSign) {
      Step();
      token = NextToken();
    }
    ParseParenthesis(value, token);
    if (token == tkError || !hasSign || sign != '-') return;
    TVariable zero;
    zero.FValue = 0.0;
    zero.FUnits = value.FUnits;
    TVariable result;
    ApplyOperator(zero, value, result, opSubtract);
    value = std::move(result);
  }

  void ParseParenthesis(TVariable& value, TToken& token) {
    if (token != tkOperator || At() != '(') {
      ParsePrimary(value, token);
      return;
    }
    Step();
    token = NextToken();
    ParseExpression(value, token);
    if (token == tkError) return;
    SkipBlanks();
    if (At() != ')') {
      token = tkError;
      return;
    }
    Step();
    SkipBlanks();
  }

  void ParsePrimary(TVariable& value, TToken& token) {
    switch (token) {
      case tkName:
        s_.EquationPos = s_.TokenEnd;
        ResolveName(s_.TokenText, value);
        break;
      case tkNumber: ParseNumber(value, token); break;
      case tkFunction: ParseCall(value, token); break;
      default: break;  // an empty operand, such as an empty argument slot
    }
    SkipBlanks();
  }

  void ParseCall(TVariable& value, TToken& token) {
    const int code = LookupFunctionCode(ReadOperatorWord());
    SkipBlanks();
    if (code == ErrorFunctionCode || At() != '(') {
      token = tkError;
      return;
    }
    std::vector<TVariable> arguments;
    while (s_.EquationPos < s_.EquationText.size() - 1 && At() != ')') {
      Step();
      token = NextToken();
      if (int(arguments.size()) == MaxCallArguments) {
        token = tkError;
        return;
      }
      arguments.emplace_back();
      ParseExpression(arguments.back(), token);
      if (token == tkError) return;
      SkipBlanks();
      if (At() != ')' && At() != ',') {
        token = tkError;
        return;
      }
    }
    if (At() != ')' || arguments.empty()) {
      token = tkError;
      return;
    }
    Step();
    SkipBlanks();
    if (code < FirstStatisticCode) {
      value = std::move(arguments.front());
      ApplyMathFunction(code, value, value);
    } else if (code < FirstOperationCode) {
      RunOperation(s_.Context, code, arguments, value);
    } else {
      // The result starts as the first argument, its cells shared, not copied: a handler that
      // leaves it (a report, EXPORT) hands that map on; one that reads its output replaces them.
      value.Assign(arguments.front());
      RunOperation(s_.Context, code, arguments, value);
    }
  }

  TEngineState& s_;
};

// Result times Factor with Result's own units set aside, so null cells stay null.
void ScaleResult(TVariable& result, double factor, const QString& units) {
  TVariable scale;
  scale.FValue = factor;
  result.FUnits.clear();
  TVariable scaled;
  ApplyOperator(result, scale, scaled, opMultiply);
  scaled.FAltLabels = result.FAltLabels;
  scaled.FSubtitle = result.FSubtitle;
  scaled.FMessage = result.FMessage;
  scaled.FUnits = units;
  result = std::move(scaled);
}

}  // namespace

void Evaluate(const TEvaluationContext& context, const QString& equation, const QString& units, bool& ok,
              TVariable& result, bool convertUnits) {
  TEngineState s(context, equation);
  Parser parser(s);
  TToken token = parser.NextToken();
  if (token != tkOther && token != tkSemicolon && token != tkError) {
    try {
      parser.ParseExpression(result, token);
    } catch (...) {
      if (result.BorrowsCells()) result.Clear();
      throw;
    }
    // The result outlives the evaluation, and may be stored over the layer it names.
    result.OwnCells();
    // Text left after a complete equation would otherwise be dropped unseen.
    parser.SkipBlanks();
    if (token != tkError && !parser.AtEnd()) token = tkError;
  }
  ok = token != tkError;
  if (!ok) {
    context.Messages().ShowInfo(s.Problem.isEmpty() ? QStringLiteral("Invalid Equation")
                                                  : QStringLiteral("Invalid Equation\n") + s.Problem);
    return;
  }
  // A text (an operation's failure) is shown, never stored: it has no units to convert, and
  // it may still carry those of the operation's first argument.
  if (!convertUnits || std::holds_alternative<QString>(result.FValue)) return;
  if (!units.isEmpty() && !result.FUnits.isEmpty() && units != result.FUnits) {
    const QString from = result.FUnits;
    // Only a factor, and only between units of one quantity: bu/ac is no length.
    if (const UnitsKit::CombinedUnits into = UnitsCalculator().Combine(units, from, UnitsKit::Combination::Sum);
        !into.refused) {
      ScaleResult(result, into.conversion.factor, units);
    } else {
      ok = false;
      context.Messages().ShowInfo("Incompatible units\n'" + from + "' and '" + units + "'");
    }
    return;
  }
  result.FUnits = units;
}

QString StepFilePath(const TGridSet& set, const QString& typed) {
  if (typed.isEmpty() || set.IsNew() || set.FileName().isEmpty() || !QFileInfo(typed).isRelative()) return typed;
  return QFileInfo(set.FileName()).absoluteDir().filePath(typed);
}

}  // namespace quorvan
