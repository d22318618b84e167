#pragma once
// What a cell means: the one rule every reader and writer of layers and equation values
// follows (the legend and default theme, the data page, reports, exports, the equation's label
// mode, the operations' reports).
//
// The number a user sees for a cell is the number the cell holds. A categorical layer names
// some of its values with labels: label i names the value LabelValues[i], or the value i when
// the layer keeps no label values. A category's name is found by the cell's value, never by
// the value's rank among the layer's values nor by any other position; a value that no label
// names is shown as its number.
//
// Layers whose categories are names (polygon sampling, text attributes, False/True, the
// classes of ORIENT and PROFILE named by their codes) keep no label values: each cell holds
// the index of its name. Results whose classes are numbers (SLICE, CLUMP, RENUMBER, INTERSECT,
// CLUSTER) keep those numbers in their cells and are labelled by value. A categorical result
// with more values than the chart shades one by one is stored numeric, without labels.
//
// A named category is never "nothing" in a map whose cells are data. The operations that
// ignore a value in their data maps (COMPOSITE, SCAN, COVER, ANALYZE, INTERPOLATE) ignore 0 when
// the step gives no value, except in a map where 0 is a category with a name of its own, as
// the first name of a layer whose categories are names is: there they ignore nothing unless
// the step names the value. Each map goes by its own labels (COMPOSITE's zones by theirs, its
// data by theirs). A map that marks cells (RADIATE's viewers and targets, the starters of
// SPREAD and STREAM, the sources of SPAN and DRAIN, ANALYZE's mask, SCAN's scanner,
// INTERPOLATE's cells to fill) marks them by their values alone, whatever its categories are
// called: a No (0) / Yes (1) map marks its Yes cells, as the plain 0/1 map does; a classified
// raster imported with (0 "Absent", 1 "Present") is one. (SPREAD's barrier marker, left out,
// is the null value in every map.) Stored layers keep their cells as they are, so older map
// sets open unchanged.

#include <QString>
#include <QStringList>
#include <vector>

namespace quorvan {

class TGrid;
class TVariable;

// The most classes a categorical result keeps: past it the result is stored numeric.
inline constexpr int kMaxIndividualClasses = 30;

// The labels of a layer or value with the values they name (empty: label i names i).
struct TCategoryLabels {
  const QStringList& labels;
  const std::vector<double>& values;
};
TCategoryLabels CategoriesOf(const TGrid& layer);
TCategoryLabels CategoriesOf(const TVariable& value);

// The index of the label that names Value; -1 when none does, and for a null value.
int LabelIndexOfValue(TCategoryLabels categories, double value);
// The value that label I names.
double ValueOfLabel(TCategoryLabels categories, int i);
// The name of Value: its label, or an empty text when no label names it.
QString CategoryName(TCategoryLabels categories, double value);
// True for a categorical value in which 0 is a category with a name of its own (its label does
// not read as a number): such a 0 is never ignored by default in a map whose cells are data.
bool NamesZero(const TVariable& value);

// What the user sees for a cell: empty for a null cell; for a categorical layer the name of
// its value when a label names it (a name that reads as a number written by Number, as the
// value would be), else the value written by Number.
QString CellText(const TGrid& layer, double cell, QString (*number)(double));
// The number as the reports and exports write it: the shortest text that reads back exactly.
QString ShortestText(double value);

// Labels made from values: each of Distinct (ascending, no nulls) named by its own text.
void LabelByValue(const std::vector<double>& distinct, QStringList& labels, std::vector<double>& values);
// Drops label values that are 0, 1, ... in order: such labels are the index form.
void NormaliseLabelValues(const QStringList& labels, std::vector<double>& values);

}  // namespace quorvan
