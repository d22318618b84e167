#include "shell/options/LayerUnitsConversion.h"

#include <cmath>

#include "mapsets/model/GridSet.h"
#include "mapsets/model/NullCell.h"
#include "mapsets/options/Unicalc.h"
#include "platform/text/NumberText.h"

namespace quorvan {
namespace {

QString Shortest(double value) { return QString::fromStdString(FormatShortest(value)); }

}  // namespace

std::optional<TUnitsConversion> LayerUnitsConversion(const QString& from, const QString& to) {
  if (from.trimmed().isEmpty() || to.trimmed().isEmpty()) return TUnitsConversion{};
  const std::optional<UnitsKit::ValueConversion> kit = UnitsValueConversion(from, to);
  if (!kit) return std::nullopt;
  return TUnitsConversion{kit->factor, kit->offset};
}

QString ConversionQuestion(const QString& from, const QString& to, const TUnitsConversion& conversion) {
  QString text = QStringLiteral("Are you sure you want to convert from \n'") + from + QStringLiteral("' to '") + to +
                 QStringLiteral("' using factor of ") + Shortest(conversion.Factor);
  if (conversion.Offset != 0) text += QStringLiteral(" and offset of ") + Shortest(conversion.Offset);
  return text + QStringLiteral(" ?");
}

void ConvertLayerValues(TGrid& layer, const TUnitsConversion& conversion, const QString& units) {
  const auto convert = [&conversion](double v) { return conversion.Factor * v + conversion.Offset; };
  if (layer.Numeric()) {
    for (double& cell : layer.Cells().Cells()) {
      if (IsNullCellValue(cell)) continue;
      const double v = convert(cell);
      cell = IsNullCellValue(v) || !std::isfinite(v) || std::abs(v) > NullCellValue ? NullCellValue : v;
    }
  } else {
    for (QString& label : layer.Labels()) {
      double number = 0;
      if (ParseDouble(label.toStdString(), number)) label = Shortest(convert(number));
    }
  }
  layer.SetUnits(units);
  layer.CalculateStatistics();
  layer.GridSet().FModified = true;
  layer.DataChanged();
}

}  // namespace quorvan
