/*
 * Carries out the cell-meaning rule: which label names a value, which value a label names, and the
 * text a cell shows, plus the making and normalising of value labels. LabelIndexOfValue is the
 * core the other functions call. With no label values it works by position; otherwise it
 * binary-searches the ascending values, first exactly and then at float precision.
 */
#include "mapsets/model/Categories.h"

#include <algorithm>
#include <cmath>

#include "mapsets/model/Grid.h"
#include "mapsets/model/NullCell.h"
#include "mapsets/model/Variable.h"
#include "platform/text/NumberText.h"

namespace quorvan {

TCategoryLabels CategoriesOf(const TGrid& layer) { return {layer.Labels(), layer.LabelValues()}; }
TCategoryLabels CategoriesOf(const TVariable& value) { return {value.FLabels, value.FLabelValues}; }

int LabelIndexOfValue(TCategoryLabels c, double value) {
  // Null cells are caught before any lookup, so they never name a label.
  if (IsNullCellValue(value)) return -1;
  const int count = int(c.labels.size());
  if (c.values.empty()) {
    // Cells that went through float storage may sit a hair off their whole number.
    const double index = std::nearbyint(value);
    // With 5 labels, 2.0000003 names label 2, while 2.4 and 5 name none.
    return std::fabs(value - index) < 1e-6 && index >= 0 && index < double(count) ? int(index) : -1;
  }
  // Label values ascend; a list that lost its pairing with the labels names only what both hold.
  const auto end = c.values.begin() + std::min<std::ptrdiff_t>(count, std::ptrdiff_t(c.values.size()));
  const auto found = std::lower_bound(c.values.begin(), end, value);
  if (found != end && *found == value) return int(found - c.values.begin());
  // A value that went through float storage names the label of its float.
  const auto near = std::lower_bound(c.values.begin(), end, value, [](double a, double b) {
    return float(a) < float(b);
  });
  // A cell stored as 0.1f reads back as 0.100000001490116, which matches a label value of 0.1
  // here.
  return near != end && float(*near) == float(value) ? int(near - c.values.begin()) : -1;
}

double ValueOfLabel(TCategoryLabels c, int i) {
  // A label past the end of the values names its own index.
  return c.values.empty() || i >= int(c.values.size()) ? double(i) : c.values[std::size_t(i)];
}

QString CategoryName(TCategoryLabels c, double value) {
  const int i = LabelIndexOfValue(c, value);
  return i >= 0 ? c.labels[i] : QString();
}

bool NamesZero(const TVariable& value) {
  if (value.FNumeric) return false;
  const int i = LabelIndexOfValue(CategoriesOf(value), 0);
  double x = 0;
  // Zero has a name of its own only when its label does not parse as a number: "None" counts, "0"
  // does not.
  return i >= 0 && !ParseDouble(value.FLabels[i].trimmed().toStdString(), x);
}

QString CellText(const TGrid& layer, double cell, QString (*number)(double)) {
  if (IsNullCellValue(cell)) return QString();
  if (!layer.Numeric()) {
    const int i = LabelIndexOfValue(CategoriesOf(layer), cell);
    if (i >= 0) {
      const QString& label = layer.Labels()[i];
      double x = 0;
      // A label such as "12.5" is rewritten by Number, so it looks like the numbers around it.
      return ParseDouble(label.trimmed().toStdString(), x) ? number(x) : label;
    }
  }
  return number(cell);
}

// Mapping -0 to 0 keeps "-0" out of reports.
QString ShortestText(double value) { return QString::fromStdString(FormatShortest(value == 0 ? 0.0 : value)); }

void LabelByValue(const std::vector<double>& distinct, QStringList& labels, std::vector<double>& values) {
  labels.clear();
  labels.reserve(qsizetype(distinct.size()));
  for (double v : distinct) labels << ShortestText(v);
  values = distinct;
  // For {0, 1, 2} the values are dropped to the index form; {1, 2, 5} keeps them.
  NormaliseLabelValues(labels, values);
}

void NormaliseLabelValues(const QStringList& labels, std::vector<double>& values) {
  // Lists of different sizes are left as they are.
  if (values.size() != std::size_t(labels.size())) return;
  for (std::size_t i = 0; i < values.size(); ++i)
    if (values[i] != double(i)) return;
  values.clear();
}

}  // namespace quorvan
