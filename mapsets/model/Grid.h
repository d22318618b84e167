#pragma once
// One layer of a map set: its cells, kind and labels, name and units, statistics with the
// median, the source it was gridded from, and its shading theme.
//
// The layer tells its set's views of every change of its cells, units, kind or labels
// (LayerDataChanged, MapSetEvents.h) and its statistics follow its cells, so no caller has to
// remember either: cells are written through an edit scope (Edit), the rest through
// setters, each of which sends the signal itself or, while an edit is open, with it.

#include <QString>
#include <QStringList>
#include <atomic>
#include <cstdint>
#include <vector>

#include "mapsets/model/CellMatrix.h"
#include "mapsets/model/GridTheme.h"
#include "mapsets/model/LayerId.h"
#include "mapsets/options/ProgramOptions.h"
#include "platform/stats/UnivariateStatistics.h"

namespace quorvan {

class TGridSet;

class TGrid {
 public:
  // Numeric, chart options from the stored defaults, cells of 0.0 sized from
  // the set as it is now (Columns() + 1 by Rows() + 1). The layer is not added to the set:
  // callers use TGridSet::AddLayer.
  explicit TGrid(TGridSet& gridSet);
  TGrid(const TGrid&) = delete;
  TGrid& operator=(const TGrid&) = delete;
  ~TGrid();

  // Copies source file and column, units, history, statistics with count and median, cells
  // (deep), source file name, name, labels with their values and kind. Theme, chart options,
  // subtitle, alternate labels, the sorted-value cache, the owning set and the id stay this
  // layer's own. Sends LayerDataChanged for a layer in a set.
  void Assign(const TGrid& source);

  // A change of the layer in place, from Edit: the cells written through Cells(), and any
  // setters called while it is open. When the outermost edit of the layer ends, the views of a
  // layer in a set hear one LayerDataChanged for all of it (a step that rewrites cells, units
  // and labels sends one signal), and once Cells() was asked for, the statistics, median and
  // sorted values are found anew when next asked for. Parallel workers write through the
  // reference Cells() gives: open the edit on the calling thread around the parallel work,
  // never per worker.
  class TEdit {
   public:
    explicit TEdit(TGrid& layer);
    TEdit(const TEdit&) = delete;
    TEdit& operator=(const TEdit&) = delete;
    ~TEdit();
    // [column][row] from 1.
    TMatrixDouble& Cells() const {
      FCellsWritten.store(true, std::memory_order_relaxed);
      return FLayer.FCells;
    }

   private:
    TGrid& FLayer;
    mutable std::atomic<bool> FCellsWritten{false};
  };
  [[nodiscard]] TEdit Edit() { return TEdit(*this); }

  // The non-null cell values in ascending order, built on first use and kept until the cells
  // change. SortedValue(i) is the i-th smallest, 1 <= i <= ValueCount (std::out_of_range
  // outside).
  int ValueCount() const;
  double SortedValue(int i) const;
  // The whole cache, for searches over it.
  const std::vector<double>& SortedValues() const;
  // The distinct values among them, ascending; built on first use, dropped with the cache.
  const std::vector<double>& DistinctValues() const;

  // Position in the owning set, from 1; 0 while the layer is not in it.
  int LayerIndex() const;
  // The id the owning set gave the layer; None while the layer is not in it.
  TLayerId Id() const { return FId; }
  // The index under which each point of the source file holds this layer's value.
  int PointValueIndex() const;

  // SetNumeric, SetLabels and SetUnits send LayerDataChanged when the value changes.
  bool Numeric() const { return FNumeric; }
  void SetNumeric(bool v);
  // Category labels and the values they name (empty: label i names the value i); see
  // Categories.h for what a categorical cell means.
  const QStringList& Labels() const { return FLabels; }
  const std::vector<double>& LabelValues() const { return FLabelValues; }
  void SetLabels(QStringList labels, std::vector<double> values = {});
  const QString& Name() const { return FName; }
  // Also marks the owning set modified and, for a layer in it, sends LayerRenamed.
  void SetName(const QString& name);
  const QString& Units() const { return FUnits; }
  void SetUnits(const QString& v);

  // Sum, sum of squares, Σ(v − mean), mean, sample variance, excess kurtosis, extremes,
  // skewness, standard deviation, mean absolute deviation and the count of non-null cells, of
  // the cells as they are now. Computed when first asked for after the cells change, as are the
  // median and the sorted values: a step's result or a loaded layer that nobody looks at costs
  // no pass over its cells.
  const TUnivariateStatistics& Statistics() const {
    if (FStatisticsDue) ComputeStatistics();
    return FStatistics;
  }
  // Computed when first asked for after the cells change, not with the other statistics: a
  // selection over a copy of every value costs more than all of them together.
  double Median() const;

  // Source data file (index from 1 in the set's files; 0 none; -1 after reading a map-set
  // file), its column, and its path (empty for computed layers).
  int SourceFile() const { return FSourceFile; }
  void SetSourceFile(int v) { FSourceFile = v; }
  int SourceColumn() const { return FSourceColumn; }
  void SetSourceColumn(int v) { FSourceColumn = v; }
  const QString& SourceFileName() const { return FSourceFileName; }
  void SetSourceFileName(const QString& v) { FSourceFileName = v; }

  TGridSet& GridSet() const { return *FGridSet; }
  void SetGridSet(TGridSet& v) { FGridSet = &v; }

  // [column][row] from 1, for reading; written through Edit or SetCells.
  const TMatrixDouble& Cells() const { return FCells; }
  // The cells hold single-precision values as an operation wrote them: the map-set file gives
  // each such value the float's shortest text ("83.69", not "83.69000244140625"), which reads
  // back to the same float. A cell that is no longer a float keeps its double's text.
  bool FloatCells() const { return FFloatCells; }
  void SetFloatCells(bool v) { FFloatCells = v; }
  // Replaces the matrix (an empty one releases the cells) and clears FloatCells; the
  // statistics follow the new cells. Sends LayerDataChanged: the old matrix is gone.
  void SetCells(TMatrixDouble&& cells);
  // A number, unique in the process and never 0, for the cells as they are now: a copy made
  // under it (an operation's input file) is still a copy of them while the layer returns the
  // same number. Every change the layer signals makes the next call return a new number, and
  // so does opening an edit.
  std::uint64_t DataStamp() const;

  // Equation lines that produced the layer.
  QStringList& History() { return FHistory; }
  const QStringList& History() const { return FHistory; }
  TGridTheme& Theme() { return FTheme; }
  const TGridTheme& Theme() const { return FTheme; }
  // View state of the layer's chart window.
  TChartOptions& ChartOptions() { return FChartOptions; }
  const TChartOptions& ChartOptions() const { return FChartOptions; }
  const QString& Subtitle() const { return FSubtitle; }
  void SetSubtitle(const QString& v) { FSubtitle = v; }
  // Class names kept aside for display.
  QStringList& AltLabels() { return FAltLabels; }
  const QStringList& AltLabels() const { return FAltLabels; }

  // Writes the MapInfo table FileName: one region per level of Theme, bounded by the traced
  // class boundaries and filled with the class's colour (see Contours.h). Refuses a theme
  // without ranges. Errors pass to the caller, and then the table's old files stay.
  void SaveContours(const QString& fileName, const TGridTheme& theme) const;
  // Writes the layer as a VRML 2.0 elevation grid coloured by Theme into FileName + ".wrl".
  // Refuses a theme without ranges; on any error the old file stays.
  void SaveVrml(const QString& fileName, const TGridTheme& theme) const;

 private:
  friend class TGridSet;
  void BuildSortedValues() const;
  void ComputeStatistics() const;
  // The statistics, median and sorted values are found anew from the cells when asked for.
  void CellsChanged();
  // Sends LayerDataChanged now, or at the end of the open edit.
  void Changed();

  TLayerId FId = TLayerId::None;
  bool FNumeric = true;
  QStringList FLabels;
  std::vector<double> FLabelValues;
  QString FName;
  QString FUnits;
  mutable TUnivariateStatistics FStatistics;
  mutable bool FStatisticsDue = true;  // the cells changed, Statistics was not asked for since
  int FEditDepth = 0;                    // edits open on the layer
  int FSourceFile = 0;
  int FSourceColumn = 0;
  QString FSourceFileName;
  TGridSet* FGridSet;
  TMatrixDouble FCells;
  QStringList FHistory;
  mutable std::vector<double> FSortedValues;  // from 0: SortedValue(i) is entry i - 1
  mutable bool FSortedValid = false;
  mutable std::vector<double> FDistinctValues;
  mutable bool FDistinctValid = false;
  mutable double FMedian = 0;
  mutable bool FMedianValid = false;
  bool FFloatCells = false;
  mutable std::uint64_t FStamp = 0;
  mutable std::atomic<bool> FStampStale{true};
  TGridTheme FTheme;
  TChartOptions FChartOptions;
  QString FSubtitle;
  QStringList FAltLabels;
};

}  // namespace quorvan
