#include "engine/OperationArguments.h"

#include "mapsets/model/NullCell.h"

namespace quorvan {

using automation::Variant;

const std::vector<TKeyword> StatisticKeywords{
    {"AVERAGE", 0}, {"STDEV", 1},    {"COFFVAR", 2},  {"TOTAL", 3},     {"MAXIMUM", 4},    {"MINIMUM", 5},
    {"MEDIAN", 6},  {"MAJORITY", 7}, {"MINORITY", 8}, {"DIVERSITY", 9}, {"DEVIATION", 10}, {"PROPORTION", 11}};
const std::vector<TKeyword> AnalyzeKeywords{
    {"MEAN", 0},    {"VARIANCE", 1}, {"STDDEV", 2},    {"SKEW", 3},      {"KURTOSIS", 4},  {"MINIMUM", 5},
    {"MAXIMUM", 6}, {"RANGE", 7},    {"COEFFVAR", 8},  {"MEDIAN", 9},    {"AVGDEV", 10},   {"MEDDEV", 11},
    {"MAJORITY", 12}, {"MINORITY", 13}, {"VARIETY", 14}, {"ALLSTATS", 15}};
const std::vector<TKeyword> ConfigureKeywords{{"EDGES", 0},     {"SIDES", 1}, {"CONVEXITY", 3},
                                              {"FRAGMENTS", 4}, {"HOLES", 5}, {"EULER", 6}};
const std::vector<TKeyword> SlopeKeywords{{"FITTED", 0}, {"MAXIMUM", 1}, {"MINIMUM", 2}, {"AVERAGE", 3}};

QStringList KeywordWords(const std::vector<TKeyword>& keywords) {
  QStringList words;
  for (const TKeyword& k : keywords) words << QLatin1String(k.word);
  return words;
}

std::optional<int> FindKeyword(const std::vector<TKeyword>& keywords, const QString& word) {
  for (const TKeyword& k : keywords)
    if (word == QLatin1String(k.word)) return k.value;
  return std::nullopt;
}

std::optional<double> NullValueOf(const TOperationRun& op, int position, bool rounded) {
  if (op.IsGrid(position) || op.IsEmpty(position)) return std::nullopt;
  if (!op.IsText(position)) {
    const auto x = op.Number(position);
    if (!x) return std::nullopt;
    return rounded ? RoundHalfEven(*x) : *x;
  }
  return NullKeywordValue(op.Keyword(position));
}

namespace {

Variant DefaultVariant(const TArgumentRule& rule, double value) {
  if (rule.kind == TArgKind::Flag) return Variant(value != 0);
  if (rule.kind == TArgKind::Keyword || rule.kind == TArgKind::Rounded) return Variant(static_cast<std::int32_t>(value));
  return Variant(static_cast<float>(value));
}

void Apply(TOperationRun& op, const TArgumentRule& rule) {
  const int p = rule.position;
  if (rule.defaultValue) op.Put(rule.member, DefaultVariant(rule, *rule.defaultValue));
  switch (rule.kind) {
    case TArgKind::Map:
      op.RequireMap(p);
      op.Put(rule.member, Variant(op.WriteGrid(op.Arg(p), QString::fromLatin1(rule.file)).toStdString()));
      return;
    case TArgKind::OptionalMap:
      if (p > op.Count() || op.IsEmpty(p)) return;
      if (!op.IsGrid(p)) op.MissingMap(op.ValueText(p));
      op.Put(rule.member, Variant(op.WriteGrid(op.Arg(p), QString::fromLatin1(rule.file)).toStdString()));
      return;
    case TArgKind::Number:
      if (const auto x = op.Number(p)) op.Put(rule.member, Variant(static_cast<float>(*x)));
      return;
    case TArgKind::Rounded:
      if (const auto x = op.Number(p)) op.Put(rule.member, Variant(RoundHalfEven(*x)));
      return;
    case TArgKind::Keyword: {
      if (!op.IsText(p)) return;
      const auto value = FindKeyword(rule.keywords, op.Keyword(p));
      if (value || rule.other) op.Put(rule.member, Variant(static_cast<std::int32_t>(value.value_or(*rule.other))));
      return;
    }
    case TArgKind::Flag:
      if (op.IsText(p)) op.Put(rule.member, Variant(FindKeyword(rule.keywords, op.Keyword(p)).has_value()));
      return;
    case TArgKind::NullValue:
    case TArgKind::RoundedNullValue:
      if (const auto x = NullValueOf(op, p, rule.kind == TArgKind::RoundedNullValue))
        op.Put(rule.member, Variant(static_cast<float>(*x)));
      return;
    case TArgKind::InputFile:
      if (p <= op.Count() && !op.IsEmpty(p)) op.Put(rule.member, Variant(op.FileArgument(p).toStdString()));
      return;
    case TArgKind::ReportFile:
      if (p <= op.Count() && !op.IsEmpty(p))
        op.Put(rule.member, Variant(op.StageFile(op.FileArgument(p), true).toStdString()));
      return;
  }
}

}  // namespace

void ApplyArguments(TOperationRun& op, std::span<const TArgumentRule> table) {
  for (const TArgumentRule& rule : table) Apply(op, rule);
}

float NullMarker(const TOperationRun& op, int position) {
  if (op.Count() >= position)
    if (const auto x = op.Number(position)) return static_cast<float>(*x);
  return static_cast<float>(NullCellValue);
}

void PrepareOperation(TOperationRun& op, const controls::ControlModuleIds& ids, std::optional<TMember> forMap,
                      std::span<const TArgumentRule> table) {
  op.RequireMap(1);
  op.Create(ids);
  op.SetSize(op.Arg(1), forMap);
  ApplyArguments(op, table);
}

bool RunAndReadOutput(TOperationRun& op) {
  if (!op.Run()) return false;
  op.ReadOutput();
  return true;
}

}  // namespace quorvan
