#pragma once
// One layer of a map set: its cells, kind and labels, name and units, statistics with the
// median, the source it was gridded from, and its shading theme.
//
// The layer tells its set's views of every change of its cells, units, kind or labels
// (LayerDataChanged, MapSetEvents.h), its statistics follow its cells, and every change of a
// layer in a set marks the set modified and records one undo step (which puts back only
// what that edit changed), so no caller has to
// remember any of it: cells are written through an edit scope (Edit), the rest through
// setters, each of which is an edit of its own or, while an edit is open, part of it.

#include <QString>
#include <QStringList>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <tuple>
#include <vector>

#include "mapsets/model/CellMatrix.h"
#include "mapsets/model/GridTheme.h"
#include "mapsets/model/LayerId.h"
#include "mapsets/options/ProgramOptions.h"
#include "platform/stats/UnivariateStatistics.h"

namespace quorvan {

class TGridSet;
struct TLayerState;

// One field of a layer's state, named, and whether Assign copies it from another layer.
template <auto Member>
struct TLayerStateField {
  const char* Name;
  bool Assigned;
};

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
  // (deep), source file name, name, labels with their values and kind, as one edit. Theme,
  // chart options, subtitle, alternate labels, the sorted-value cache, the owning set and the
  // id stay this layer's own.
  void Assign(const TGrid& source);

  // A change of the layer in place, from Edit: the cells written through Cells() (or replaced
  // by ReplaceCells), and any setters called while it is open. When the outermost edit of a
  // layer in a set ends having changed something, the set is marked modified, the change is
  // one undo step (named What, else "Change <name>"; the cells are kept for it only once
  // Cells() is asked for), and the views hear one LayerDataChanged for all of it (a step that
  // rewrites cells, units and labels sends one signal); once Cells() was asked for, the
  // statistics, median and sorted values are found anew when next asked for. Parallel workers
  // write through the reference Cells() gives: open the edit on the calling thread around the
  // parallel work, never per worker.
  class TEdit {
   public:
    explicit TEdit(TGrid& layer, const QString& what = {});
    TEdit(const TEdit&) = delete;
    TEdit& operator=(const TEdit&) = delete;
    // Never throws: what the history's callbacks and the views throw as the edit ends is told
    // on the log, and the change stays marked and told all the same.
    ~TEdit() noexcept;
    // [column][row] from 1.
    TMatrixDouble& Cells() const;
    // The matrix replaced by Cells (an empty one releases the cells), FloatCells cleared: the
    // old matrix itself is what undo keeps, no copy of it.
    void ReplaceCells(TMatrixDouble&& cells) const;

   private:
    TGrid& FLayer;
  };
  [[nodiscard]] TEdit Edit(const QString& what = {}) { return TEdit(*this, what); }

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

  // Every setter changes nothing when given the value the layer has. SetNumeric, SetLabels and
  // SetUnits send LayerDataChanged.
  bool Numeric() const { return FNumeric; }
  void SetNumeric(bool v);
  // Category labels and the values they name (empty: label i names the value i); see
  // Categories.h for what a categorical cell means.
  const QStringList& Labels() const { return FLabels; }
  const std::vector<double>& LabelValues() const { return FLabelValues; }
  void SetLabels(QStringList labels, std::vector<double> values = {});
  const QString& Name() const { return FName; }
  // For a layer in a set: its own undo step, and LayerRenamed.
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
  void SetSourceFile(int v);
  int SourceColumn() const { return FSourceColumn; }
  void SetSourceColumn(int v);
  const QString& SourceFileName() const { return FSourceFileName; }
  void SetSourceFileName(const QString& v);

  TGridSet& GridSet() const { return *FGridSet; }

  // [column][row] from 1, for reading; written through Edit or SetCells.
  const TMatrixDouble& Cells() const { return FCells; }
  // The cells hold single-precision values as an operation wrote them: the map-set file gives
  // each such value the float's shortest text ("83.69", not "83.69000244140625"), which reads
  // back to the same float. A cell that is no longer a float keeps its double's text.
  bool FloatCells() const { return FFloatCells; }
  void SetFloatCells(bool v);
  // TEdit::ReplaceCells as an edit of its own.
  void SetCells(TMatrixDouble&& cells);
  // A number, unique in the process and never 0, for the cells as they are now: a copy made
  // under it (an operation's input file) is still a copy of them while the layer returns the
  // same number. Every change the layer signals makes the next call return a new number, and
  // so does opening an edit.
  std::uint64_t DataStamp() const;

  // Equation lines that produced the layer.
  const QStringList& History() const { return FHistory; }
  void SetHistory(const QStringList& lines);
  // The shading and the view state of the layer's chart window, as the map-set file keeps
  // them. Their setters are edits; the window's
  // open flag is bookkeeping of which windows show the layer, neither recorded nor marked.
  const TGridTheme& Theme() const { return FTheme; }
  void SetTheme(const TGridTheme& theme);
  const TChartOptions& ChartOptions() const { return FChartOptions; }
  void SetChartOptions(const TChartOptions& options);
  void SetWindowOpen(bool open) { FChartOptions.FWindowOpen = open; }
  // A chart window works on its own copy of the theme and options and hands them back when it
  // is saved or closed with its changes kept: the set was marked as the window changed them,
  // and undo does not reach into a window, so this is no step of its own. An undo step puts
  // back only the fields its own edit changed: what a window handed back survives undoing an
  // edit of the cells or the name.
  void TakeWindowView(const TGridTheme& theme, const TChartOptions& options);
  const QString& Subtitle() const { return FSubtitle; }
  void SetSubtitle(const QString& v);
  // Class names kept aside for display.
  const QStringList& AltLabels() const { return FAltLabels; }
  void SetAltLabels(const QStringList& labels);

  // Writes the MapInfo table FileName: one region per level of Theme, bounded by the traced
  // class boundaries and filled with the class's colour (see Contours.h). Refuses a theme
  // without ranges. Errors pass to the caller, and then the table's old files stay.
  void SaveContours(const QString& fileName, const TGridTheme& theme) const;
  // Writes the layer as a VRML 2.0 elevation grid coloured by Theme into FileName + ".wrl".
  // Refuses a theme without ranges; on any error the old file stays.
  void SaveVrml(const QString& fileName, const TGridTheme& theme) const;

 private:
  friend class TGridSet;
  friend struct TLayerState;
  friend struct TLayerStateProbe;  // tests go through the fields by their description
  // The layer's state an edit may change, apart from the cells, each field once: what an edit
  // keeps for its undo step, what the step puts back and what Assign copies are derived from
  // this list (Grid.cpp).
  static constexpr auto StateFields() {
    return std::tuple{
        TLayerStateField<&TGrid::FName>{"name", true},
        TLayerStateField<&TGrid::FUnits>{"units", true},
        TLayerStateField<&TGrid::FNumeric>{"numeric", true},
        TLayerStateField<&TGrid::FLabels>{"labels", true},
        TLayerStateField<&TGrid::FLabelValues>{"label values", true},
        TLayerStateField<&TGrid::FSourceFile>{"source file", true},
        TLayerStateField<&TGrid::FSourceColumn>{"source column", true},
        TLayerStateField<&TGrid::FSourceFileName>{"source file name", true},
        TLayerStateField<&TGrid::FHistory>{"history", true},
        TLayerStateField<&TGrid::FFloatCells>{"float cells", true},
        TLayerStateField<&TGrid::FTheme>{"theme", false},
        TLayerStateField<&TGrid::FChartOptions>{"chart options", false},
        TLayerStateField<&TGrid::FSubtitle>{"subtitle", false},
        TLayerStateField<&TGrid::FAltLabels>{"alternate labels", false},
    };
  }
  // What an open edit keeps for its undo step (Grid.cpp).
  struct TOpenEdit;
  class TEditStep;
  void SetGridSet(TGridSet& v) { FGridSet = &v; }
  // Whether the set holds this layer (a layer made for it is not in it until added).
  bool InSet() const;
  // Runs Change, which changes something, as an edit named What (an edit of its own unless one
  // is open); Data: the views hear of it (cells, units, kind, labels).
  void Change(const QString& what, bool data, const std::function<void()>& change);
  // The cells kept for the open edit's undo step before they are first written.
  void KeepCellsForUndo(bool take);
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
  std::unique_ptr<TOpenEdit> FOpenEdit;  // the outermost one's record, while one is open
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
