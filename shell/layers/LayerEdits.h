#pragma once
// The layer manager's rules apart from its windows: which layer a listed name stands for, the
// name of a copy, what a new name may be, the names of the delete question, and how the open
// chart and graph windows follow a deleted layer. Layers are numbered from 1.

#include <QString>
#include <QStringList>

namespace quorvan {

class TGridSet;

// The last layer whose name equals Name ignoring the case of a-z; 0 when none.
int GridLookup(const TGridSet& set, const QString& name);

// "Copy of " + Name + "(n)", n one more than the largest trailing "(k)" of the layers whose
// names contain "Copy of " + Name (ignoring case): cloning Elev beside Copy of Elev(1) and
// Copy of Elev(3) gives Copy of Elev(4).
QString CloneLayerName(const TGridSet& set, const QString& name);

// Why layer Layer cannot be renamed to Name: empty (or blank), the name of another layer
// ignoring case, or a character an equation cannot name (' , ( ) ~). Empty when it can.
QString RenameProblem(const TGridSet& set, int layer, const QString& name);

// The names of the delete question: joined by ",", a comma and a line break after every
// fifth ("A,B,C,D,E,\r\nF,G").
QString DeleteNamesText(const QStringList& names);

// What becomes of a chart window showing Layer (and Overlay, 0 none) when layer Deleted goes:
// closed with its layer; without the overlay when that goes; otherwise the indexes move down
// past it.
enum class TChartFate { Keep, Close, DropOverlay };
struct TChartAfterDelete {
  TChartFate Fate = TChartFate::Keep;
  int Layer = 0;
  int Overlay = 0;
};
TChartAfterDelete ChartAfterDelete(int layer, int overlay, int deleted);

// The same for a graph window of Layer and, for a scatter plot (UsesSecond), SecondLayer:
// closed when either goes.
struct TGraphAfterDelete {
  bool Close = false;
  int Layer = 0;
  int SecondLayer = 0;
};
TGraphAfterDelete GraphAfterDelete(int layer, int secondLayer, bool usesSecond, int deleted);

}  // namespace quorvan
