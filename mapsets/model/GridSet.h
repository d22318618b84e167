#pragma once
// The map set: one rectangle of the earth cut into Columns() x Rows() cells, the stack of
// layers over it, the source data files the layers were gridded from, the field boundary, and
// the working state of map creation. Layers and files are numbered from 1; a layer also has an
// id that stays its own (LayerId.h). The set tells its views what changed through Events()
// (MapSetEvents.h).

#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "mapsets/model/FileInfo.h"
#include "mapsets/model/Grid.h"
#include "mapsets/model/LayerId.h"
#include "mapsets/model/Regions.h"
#include "mapsets/model/UndoHistory.h"
#include "mapsets/model/VectorFileKind.h"
#include "mapsets/model/XYZRecord.h"
#include "platform/geo/LonLatGrid.h"

namespace quorvan {

struct TExportRecord;
class TMapSetEvents;

// The name of a set nobody has named yet.
inline const QString UntitledMapSetName = QStringLiteral("(Untitled)");

// A map set holds at most this many layers and this many source data files; adding more is
// refused with std::length_error.
inline constexpr int MaxLayerCount = 127;
inline constexpr int MaxFileCount = 127;
// The largest number of rows or columns a map set can have (that of the grid files).
inline constexpr int MaxGridDimension = 32767;

// What filling one layer met, counted in its cells afterwards, for the caller to tell the user.
struct TLayerFill {
  int cells = 0;  // the cells to fill: those not null before (inside the field boundary)
  // No point was in their neighbourhood (inverse distance, kriging), or no region with a value
  // held their centres (polygon sampling): they took the column's default.
  int unreached = 0;
  // A point or region reached them, and yet they are null: they have no estimate.
  int nullReached = 0;
};

// What is wrong with a map set's geometry (the origin and size of Cells, the cell edge in
// metres), as the map-set file's reader would refuse it; empty when it is sound. Cells' sizes
// in degrees are not read: they follow from the cell edge. Whatever makes a map set checks
// with it, so that a saved set can always be read back.
QString GridGeometryProblem(const TLonLatGrid& cells, double cellSize);

// Columns x Rows cells of CellSize metres on a side whose south-west corner is (West, South):
// CellSize / MetersPerDegree degrees high and that over the cosine of South wide. The cells of
// every map set.
TLonLatGrid SquareCells(double west, double south, int columns, int rows, double cellSize);

// Where a map set lies: the data bounds, its cells and their edge (meaningful once a geometry
// was computed, set or read). The defaults are those of a new set.
struct TGridGeometry {
  double MinLat = 91;  // data bounds, degrees; this box is empty and any extent widens it
  double MinLon = 181;
  double MaxLat = -91;
  double MaxLon = -181;
  // The origin, the south-west corner of cell (1, 1), lies one cell beyond the data bounds;
  // the cell sizes in degrees are those of SquareCells for CellSize.
  TLonLatGrid Cells{.West = 180, .South = 90, .CellWidth = 15.24, .CellHeight = 15.24};
  double CellSize = 15.24;  // cell edge, metres
  double LonScale = 1.0;    // cosine of Cells.South

  bool operator==(const TGridGeometry&) const = default;
};

class TGridSet {
 public:
  TGridSet();
  TGridSet(const TGridSet&) = delete;
  TGridSet& operator=(const TGridSet&) = delete;
  ~TGridSet();

  // Layers, from 1; std::out_of_range outside 1..LayerCount.
  int LayerCount() const { return static_cast<int>(FLayers.size()); }
  TGrid& GetLayer(int i);
  const TGrid& GetLayer(int i) const;
  // The layer with id Id; null when none of the set has it (it was deleted, or None).
  TGrid* FindLayer(TLayerId id);
  const TGrid* FindLayer(TLayerId id) const;
  // The position of the layer with id Id, from 1; 0 when none has it.
  int IndexOf(TLayerId id) const;
  // The id of layer i; None outside 1..LayerCount.
  TLayerId LayerIdAt(int i) const;
  // Appends the layer (which then belongs to this set, with an id never given before in the
  // set's life) and returns it; refuses the 128th. Marks the set modified, as a step of the
  // history when it records; sends LayerAdded.
  TGrid& AddLayer(std::unique_ptr<TGrid> layer);
  // Frees layer i; later layers move down by one. Marks the set modified; sends LayerRemoved.
  // The history keeps the layer, so that removing it can be undone.
  void DeleteLayer(int i);
  // Takes layer i out of the set, unrecorded; later layers move down by one. Marks the set
  // modified; sends LayerRemoved.
  std::unique_ptr<TGrid> TakeLayer(int i);
  // Puts a layer taken out of this set back at position i (from 1) with its own id,
  // unrecorded. Marks the set modified; sends LayerAdded.
  TGrid& PutLayer(int i, std::unique_ptr<TGrid> layer);

  // What the set's changes can be undone from (Edit > Undo): layers added (a clone, a stored
  // result, an import) and removed, and every edit of a layer (TGrid::Edit and the layer's
  // setters). Steps are recorded by the set and its layers only; callers undo and redo here,
  // and group a change of many steps into one (UndoGroup).
  const TUndoHistory& History() const { return *FHistory; }
  bool Undo() { return FHistory->Undo(); }
  bool Redo() { return FHistory->Redo(); }
  [[nodiscard]] TUndoGroup UndoGroup(const QString& text) { return TUndoGroup(*FHistory, text); }
  // Called after every change of the history (Edit > Undo's caption follows it).
  void SetOnHistoryChanged(std::function<void()> onChanged) { FHistory->SetOnChanged(std::move(onChanged)); }
  // A set whose changes nobody can undo (a command-line tool's) records none: no step holds
  // a layer's cells.
  void SetUndoEnabled(bool enabled) { FHistory->SetEnabled(enabled); }
  // The memory the steps may hold (DefaultUndoBudget unless set).
  void SetUndoBudget(std::size_t bytes) { FHistory->SetBudget(bytes); }
  // Nothing done so far can be undone (the set was read or made: TMapSetDocument).
  void ClearHistory() { FHistory->Clear(); }

  // Whether the set differs from its file (a new set: from nothing). Views that change what
  // the file stores outside the layers (a window's place) mark it (MarkModified); a change the
  // history records marks it with MarkRecordedChange, so that undoing back to where the set
  // was read or saved (the history's clean point) leaves it unmodified, unless changes the
  // history does not hold were made since. A read or a save clears it (SetModified(false),
  // which makes the history's present its clean point). ModifiedChanged is sent when the flag
  // turns.
  bool Modified() const { return FModified; }
  void MarkModified();
  void MarkRecordedChange();
  void SetModified(bool modified);

  // The signals of every change of the set's layers and geometry. The set owns the object;
  // it goes with the set.
  TMapSetEvents& Events() const { return *FEvents; }

  // The file the set is read from and saved to, UntitledMapSetName or the name the wizard gave
  // a set never saved; and whether it was never saved (Save then acts as Save As). Both are the
  // document's (TMapSetDocument): it names the set as it creates, opens and saves it.
  const QString& FileName() const { return FFileName; }
  bool IsNew() const { return FIsNew; }

  // --- Geometry ---
  // Read through these. Every change passes through one routine, which marks the set modified
  // and sends GeometryChanged;
  // SetGeometry and ComputeGeometry derive the cell sizes in degrees.
  const TGridGeometry& Geometry() const { return FGeometry; }
  // The set's cells, as the gridding methods, the rasters and the exports take them.
  const TLonLatGrid& CellGrid() const { return FGeometry.Cells; }
  double OriginLat() const { return FGeometry.Cells.South; }
  double OriginLon() const { return FGeometry.Cells.West; }
  int Columns() const { return FGeometry.Cells.Columns; }
  int Rows() const { return FGeometry.Cells.Rows; }
  double CellSize() const { return FGeometry.CellSize; }
  double CellHeightDeg() const { return FGeometry.Cells.CellHeight; }
  double CellWidthDeg() const { return FGeometry.Cells.CellWidth; }
  double LonScale() const { return FGeometry.LonScale; }
  double MinLat() const { return FGeometry.MinLat; }
  double MinLon() const { return FGeometry.MinLon; }
  double MaxLat() const { return FGeometry.MaxLat; }
  double MaxLon() const { return FGeometry.MaxLon; }
  // The geometry was taken from another set (layers added to an open set): map creation keeps
  // the bounds, origin, cell sizes, rows and columns.
  bool FixedGeometry() const { return FFixedGeometry; }
  void SetFixedGeometry(bool fixed) { FFixedGeometry = fixed; }

  // The origin and size of Cells with square cells of CellSize metres (SquareCells: the cell
  // sizes in degrees Cells carries are not read); the bounds stay. An unsound geometry
  // (GridGeometryProblem) is refused with std::invalid_argument carrying its problem, and
  // nothing changes.
  void SetGeometry(const TLonLatGrid& cells, double cellSize);
  // The same from loose numbers: origin (degrees), grid size and cell edge (metres).
  void SetGeometry(double originLat, double originLon, int columns, int rows, double cellSize) {
    SetGeometry({.West = originLon, .South = originLat, .Columns = columns, .Rows = rows}, cellSize);
  }
  // The cell edge in metres, before ComputeGeometry makes the grid and its cell sizes in degrees
  // for it; nothing else changes (a fixed geometry keeps its grid). std::invalid_argument unless
  // finite and above 0.
  void SetCellSize(double metres);
  void SetBounds(double minLat, double minLon, double maxLat, double maxLon);
  // Back to the empty bounds box (91, 181, -91, -181), which any extent widens.
  void ClearBounds();
  // Other's whole geometry, kept fixed through map creation (layers added to an open set).
  void TakeGeometry(const TGridSet& other);
  // A geometry this set had (Geometry()), as it was: a cancelled edit puts it back.
  void RestoreGeometry(const TGridGeometry& saved);

  // Source data files, from 1; std::out_of_range outside 1..FileCount. The map-set file keeps
  // them: EditFile is for changing one, and marks the set modified.
  int FileCount() const { return static_cast<int>(FFiles.size()); }
  const TFileInfo& GetFile(int i) const;
  TFileInfo& EditFile(int i);
  // The last file whose name equals Name ignoring case; 0 when none.
  int FindFile(const QString& name) const;
  // 0 when FindFile finds Name (nothing changes); else appends a file of that name, kind and
  // format settings (TSourceFile), scans its columns and returns the new FileCount. Refuses the
  // 128th file. When the scan fails its error passes to the caller and the file is not added.
  int AddFile(const QString& name, std::uint8_t kind, const TFormatSettings& settings = {});
  // Reads file i's object count, geometry and attribute columns (with their remembered
  // units); a file that does not exist gets no columns. Refuses a file whose coordinates are
  // no longitude and latitude and that names no coordinate system (TSourceFile).
  void ScanFileColumns(int i);
  // Takes file i out of the list and hands it to the caller.
  std::unique_ptr<TFileInfo> RemoveFile(int i);
  // Appends a file taken out with RemoveFile, which belongs to this set again.
  void AppendFile(std::unique_ptr<TFileInfo> file);

  // The field boundary: its file (a MapInfo table or a shapefile; empty for none), the
  // coordinate system the user gave that file, which says none of its own ("EPSG:32632", WKT or
  // PROJ text; empty for the file's own), and its regions as read, in longitude and latitude.
  // The file and its system are what the map-set file keeps; each setter that changes
  // something marks the set modified.
  const QString& BoundaryFile() const { return FBoundaryFile; }
  const QString& BoundarySystem() const { return FBoundarySystem; }
  const TRegionList& Boundary() const { return FBoundary; }
  void SetBoundaryFile(const QString& fileName, const QString& system = {});
  void SetBoundaryRegions(TRegionList regions);
  // Reads every object of a MapInfo table (a name ending ".tab", any case) or else a
  // shapefile into the boundary's regions, one region per object with parts, one ring per part,
  // in longitude and latitude whatever the file's coordinate system (TSourceFile): System when
  // given (what the user chose for a file that says none), else the file's own; the file and
  // System become the boundary's. Unless KeepExtent, the set's bounds become the file's extents.
  // The errors of TSourceFile pass to the caller, and then the boundary and the bounds are left
  // as they were.
  void LoadBoundary(const QString& fileName, bool keepExtent, const QString& system = {});

  // Centre of column c (longitude) and of row r (latitude), from 1.
  double CellCentreLon(int column) const { return FGeometry.Cells.CentreLon(column); }
  double CellCentreLat(int row) const { return FGeometry.Cells.CentreLat(row); }

  // Map creation from the source files, in this order: ComputeGeometry (or a fixed geometry),
  // LoadPoints, CreateMaps. Progress and cancel go through host::Progress(); a cancelled run
  // returns false and the caller discards the set or its new layers. Errors of the files,
  // of kriging and refused input are exceptions.

  // Origin one cell south and west of the bounds, cell sizes in degrees, LonScale, Columns
  // and Rows so that the grid reaches one cell beyond the bounds on every side. Nothing when
  // the geometry is fixed; no cells (0 x 0) while the bounds are empty or CellSize is not
  // above 0.
  void ComputeGeometry();
  // Replaces the layers by one per selected column of every file and loads every file's
  // objects as points carrying those layers' values. Without a boundary file or a fixed
  // geometry the bounds become the files' extents and the geometry is computed. Refuses when
  // no column is selected (nothing changed), a geometry without cells or with more than
  // MaxGridDimension on a side, and a file with selected columns but no object that has a
  // position.
  bool LoadPoints();
  // Masks the field boundary and fills every layer by kriging, inverse distance or polygon
  // sampling as its column says; then releases the points and the working state.
  bool CreateMaps();
  // Every cell of every layer becomes 0 when its box, grown by 0.61 of a cell on each side,
  // touches the boundary, else null. Nothing without a boundary file.
  void ApplyFieldBoundary();
  // The three fillers share one rule, once they have run to the end: a layer left without any
  // cell that holds a value is refused (std::runtime_error naming the layer and the cause), and
  // cells that a point or region reached but that are null anyway are told in a warning with
  // their count. What they met is kept in LayerFills.
  //
  // Each non-null cell: inverse-distance weighting of the layer's points its column's
  // neighbourhood takes (InverseDistance.h); the column's default where it takes none.
  void GridInverseDistance(TGrid& layer);
  // Each non-null cell: ordinary kriging (Kriging.h) of the layer's points, the estimate or its
  // standard deviation. Errors of the variogram and of the system are thrown; a nearly singular
  // system is told in a warning.
  void GridKriging(TGrid& layer);
  // Each non-null cell: the value of the last region (in file order) holding its centre, else
  // the column's default.
  void GridFromPolygons(TGrid& layer);

  // Writes one record per cell, south to north and west to east, into the file set FileName
  // of Kind: a field per layer named in LayerNames (ignoring case; layer order), then "Lat",
  // "Lon", "Col" and "Row"; a point at the cell's centre, or with AsRegions its square. Cells
  // null in every chosen layer are left out, except in a target raster (which takes Settings
  // and the first chosen layer, numeric, for its rates). Title is not used: the files are
  // described as the product. True when every row was written; false
  // when the user cancelled, the files then holding the rows written so far. Errors pass to
  // the caller, and then the files of the set are as they were before.
  bool ExportToMapFile(const QString& fileName, TVectorFileKind kind, const QStringList& layerNames,
                       const QString& title, const TExportRecord* settings, bool asRegions) const;

  std::vector<TXYZRecord> FPoints;  // points of all source files, only during map creation
  // What the last CreateMaps met, per layer (from 0).
  const std::vector<TLayerFill>& LayerFills() const { return FLayerFills; }

 private:
  friend class TGrid;
  friend class TMapSetDocument;
  QString FFileName = UntitledMapSetName;
  bool FIsNew = true;
  bool FModified = false;
  bool FUnrecorded = false;  // changes since the clean point that the history does not hold
  void UpdateModified(bool changing = false);
  // The one place the geometry changes.
  void ApplyGeometry(const TGridGeometry& geometry);
  // G with LonScale and the cell sizes in degrees derived from its origin and cell edge.
  static TGridGeometry WithCellSizesInDegrees(TGridGeometry g);
  // Frees every layer, last first, each with its LayerRemoved.
  void DeleteAllLayers();
  // From TGrid: its name or cells changed (the step is the layer's edit).
  void LayerRenamed(const TGrid& layer, const QString& oldName);
  void LayerDataChanged(const TGrid& layer);

  // The regions of a polygon file, read once for the layers gridded from it in one run.
  struct TPolygonsRead;
  void GridFromPolygons(TGrid& layer, TPolygonsRead& read);

  std::unique_ptr<TMapSetEvents> FEvents;
  std::vector<TLayerFill> FLayerFills;
  QString FBoundaryFile;
  QString FBoundarySystem;
  TRegionList FBoundary;
  TGridGeometry FGeometry;
  bool FFixedGeometry = false;
  int FLastLayerId = 0;
  std::vector<std::unique_ptr<TGrid>> FLayers;
  std::vector<std::unique_ptr<TFileInfo>> FFiles;
  // Last: its steps, which may hold layers of this set, go first.
  std::unique_ptr<TUndoHistory> FHistory;
};

}  // namespace quorvan
