#include "scripting/core/ComputeSplit.h"

#include <vector>

#include "controls/common/ComputeOperators.h"

namespace quorvan {
namespace {

// What an item does to the stack of the Compute operation.
enum class TItemKind { Operand, Unary, Binary, Extreme };

TItemKind KindOfItem(const QString& item, const std::function<bool(const QString&)>& isLayer) {
  const auto op = FindComputeOperator(item.toUpper().toStdString());
  if (!op || (isLayer && isLayer(item))) return TItemKind::Operand;
  switch (op->arity) {
    case ComputeArity::Unary: return TItemKind::Unary;
    case ComputeArity::Binary: return TItemKind::Binary;
    case ComputeArity::Extreme: return TItemKind::Extreme;
  }
  return TItemKind::Operand;
}

// Values an item takes off a stack of Depth values (it then puts one back); -1 when it cannot
// run there. MAXIMUM and MINIMUM over a lone value keep it.
int TakenValues(TItemKind kind, int depth) {
  switch (kind) {
    case TItemKind::Operand: return 0;
    case TItemKind::Unary: return depth >= 1 ? 1 : -1;
    case TItemKind::Binary: return depth >= 2 ? 2 : -1;
    case TItemKind::Extreme: return depth >= 2 ? 2 : (depth == 1 ? 1 : -1);
  }
  return -1;
}

struct TListItem {
  QString text;
  TItemKind kind;
};

// The stack's depth before each item and after the last; empty when the list fails.
std::vector<int> Depths(const std::vector<TListItem>& items) {
  std::vector<int> depths{0};
  for (const TListItem& item : items) {
    const int taken = TakenValues(item.kind, depths.back());
    if (taken < 0) return {};
    depths.push_back(depths.back() - taken + 1);
  }
  return depths;
}

// The longest run of at most Limit items (and two or more) that leaves one value without
// reaching below the stack it starts on; its start and length, length 0 when none.
std::pair<std::size_t, std::size_t> LongestValueRun(const std::vector<TListItem>& items,
                                                    const std::vector<int>& depths, std::size_t limit) {
  std::pair<std::size_t, std::size_t> best{0, 0};
  for (std::size_t start = 0; start < items.size(); ++start) {
    int above = 0;  // values the run has put on the stack
    for (std::size_t j = start; j < items.size() && j - start < limit; ++j) {
      const int taken = TakenValues(items[j].kind, depths[j]);
      if (taken > above) break;
      above += 1 - taken;
      const std::size_t length = j - start + 1;
      if (above == 1 && length >= 2 && length > best.second) best = {start, length};
    }
  }
  return best;
}

QString CallText(const std::vector<TListItem>& items, std::size_t start, std::size_t length, const QString& output) {
  QStringList texts;
  for (std::size_t i = start; i < start + length; ++i) texts << items[i].text;
  texts << output;
  return QStringLiteral("COMPUTE(") + texts.join(QLatin1Char(',')) + QLatin1Char(')');
}

}  // namespace

std::optional<TComputeSplit> SplitComputeEquation(const QString& equation,
                                                  const std::function<bool(const QString&)>& isLayer,
                                                  const std::function<bool(const QString&)>& taken) {
  const QString text = equation.trimmed();
  const qsizetype open = text.indexOf(QLatin1Char('('));
  if (open < 0 || !text.endsWith(QLatin1Char(')')) ||
      text.left(open).trimmed().compare(QLatin1String("COMPUTE"), Qt::CaseInsensitive) != 0)
    return std::nullopt;
  QStringList parts = text.mid(open + 1, text.size() - open - 2).split(QLatin1Char(','));
  if (parts.size() - 1 <= MaxStepArguments) return std::nullopt;
  const QString output = parts.takeLast().trimmed();
  std::vector<TListItem> items;
  QStringList used{output};
  for (const QString& part : parts) {
    const QString item = part.trimmed();
    if (item.isEmpty()) continue;
    items.push_back({item, KindOfItem(item, isLayer)});
    used << item;
  }
  TComputeSplit split;
  int counter = 0;
  while (items.size() > std::size_t(MaxStepArguments)) {
    const std::vector<int> depths = Depths(items);
    if (depths.empty() || depths.back() != 1) return std::nullopt;
    const auto [start, length] = LongestValueRun(items, depths, MaxStepArguments);
    if (length == 0) return std::nullopt;
    QString name;
    do {
      name = QStringLiteral("ComputePart%1").arg(++counter);
    } while (used.contains(name, Qt::CaseInsensitive) || (taken && taken(name)));
    used << name;
    split.Equations << CallText(items, start, length, name);
    split.Temporaries << name;
    items.erase(items.begin() + std::ptrdiff_t(start), items.begin() + std::ptrdiff_t(start + length));
    items.insert(items.begin() + std::ptrdiff_t(start), TListItem{name, TItemKind::Operand});
  }
  // Without temporaries only the empty slots made it long: one call without them.
  split.Equations << CallText(items, 0, items.size(), output);
  return split;
}

}  // namespace quorvan
