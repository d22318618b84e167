#include "shell/options/LayerUnitsConversion.h"

#include <algorithm>
#include <cmath>

#include "engine/OperandUnits.h"
#include "mapsets/model/Categories.h"
#include "mapsets/model/GridSet.h"
#include "mapsets/model/NullCell.h"
#include "platform/text/NumberText.h"

namespace quorvan {
namespace {

QString Shortest(double value) { return QString::fromStdString(FormatShortest(value)); }

}  // namespace

std::optional<TUnitsConversion> LayerUnitsConversion(const QString& layer, const QString& from, const QString& to,
                                                     QString* refusal) {
  if (from.trimmed().isEmpty() || to.trimmed().isEmpty()) return TUnitsConversion{};
  // Values are converted, not summed: offsets are welcome (degC into degF).
  const TOperandConversion conversion =
      UnitsConversion(QString(), to, layer, from, TUnitsUse::Order, QStringLiteral("converted into"));
  if (!conversion.refusal.isEmpty()) {
    if (refusal) *refusal = conversion.refusal;
    return std::nullopt;
  }
  return TUnitsConversion{conversion.factor, conversion.offset};
}

QString ConversionQuestion(const QString& from, const QString& to, const TUnitsConversion& conversion) {
  QString text = QStringLiteral("Are you sure you want to convert from \n'") + from + QStringLiteral("' to '") + to +
                 QStringLiteral("' using factor of ") + Shortest(conversion.Factor);
  if (conversion.Offset != 0) text += QStringLiteral(" and offset of ") + Shortest(conversion.Offset);
  return text + QStringLiteral(" ?");
}

void ConvertLayerValues(TGrid& layer, const TUnitsConversion& conversion, const QString& units) {
  const auto convert = [&conversion](double v) { return conversion.Factor * v + conversion.Offset; };
  // Cells hold the numbers the user sees (Categories.h), except those that index names.
  const bool indexesNames = !layer.Numeric() && layer.LabelValues().empty() && !layer.Labels().isEmpty();
  QStringList labels = layer.Labels();
  std::vector<double> values = layer.LabelValues();
  // Cells, labels and units change together: one step, and the views hear of them once.
  const TGrid::TEdit edit = layer.Edit(QStringLiteral("Change Units of %1").arg(layer.Name()));
  if (!indexesNames) {
    for (double& cell : edit.Cells().Cells()) {
      if (IsNullCellValue(cell)) continue;
      const double v = convert(cell);
      cell = IsNullCellValue(v) || !std::isfinite(v) || std::abs(v) > NullCellValue ? NullCellValue : v;
    }
    // A factor may be negative: the values stay paired with their labels, in ascending order.
    std::vector<std::pair<double, QString>> named;
    for (int i = 0; i < labels.size(); ++i) named.emplace_back(convert(ValueOfLabel(CategoriesOf(layer), i)), labels[i]);
    std::sort(named.begin(), named.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    labels.clear();
    values.clear();
    for (auto& [value, label] : named) {
      values.push_back(value);
      labels << label;
    }
    NormaliseLabelValues(labels, values);
  }
  if (!layer.Numeric()) {
    for (QString& label : labels) {
      double number = 0;
      if (ParseDouble(label.toStdString(), number)) label = Shortest(convert(number));
    }
  }
  layer.SetLabels(std::move(labels), std::move(values));
  layer.SetUnits(units);
}

}  // namespace quorvan
