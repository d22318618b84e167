#pragma once
// One map in a .v grid file: the 200-byte header (VFileHeader) followed by the cells as
// little-endian float32, row-major, in tiles of whole rows (50 rows per tile below 500
// columns, 25 from 500 columns up; the file always holds whole tiles).
//
// Contract: OpenVFile returns false when the file cannot be made or read as this map; every
// failure goes onto the module's error stack (ReportLibraryError, base codes 2, 3, 10 to 16,
// fatal except code 3, with the system's reason as the extension), including failed writes,
// which surface at the latest when the file is closed: WriteFailed() then says so, whatever
// else the stack holds, and a result must not be committed. An existing map (V_OPEN) is
// opened for reading only and becomes writable on its first write, so read-only input maps
// can be read and reading never changes a file. Cells are cached in memory by tile, up to
// 64 MiB a map (a 4000 x 4000 map stays whole), and reach the file when a tile leaves the
// cache or the file closes; closing a written file recomputes the header's statistics (from
// the sums taken while writing, for tiles written whole by WriteSummedRowsAt).

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/memory/HugePageAllocator.h"
#include "controls/common/NumericHelpers.h"
#include "controls/common/VFileHeader.h"

namespace quorvan {

inline constexpr std::int32_t V_CREATE = 0;
inline constexpr std::int32_t V_OPEN = 1;

class Varray {
 public:
  static constexpr int kMaxDimension = 32767;  // rows and columns are 16-bit in the header
  static constexpr float kNullCell32 = static_cast<float>(NullCellValue);  // bits 0x7F7FC99E

  // Dimensions from 1 to 32767; others are reported (code 16, or code 3 above 32767) and
  // leave a Varray on which OpenVFile fails.
  Varray(std::int32_t rows, std::int32_t columns);
  ~Varray();  // closes the file
  Varray(const Varray&) = delete;
  Varray& operator=(const Varray&) = delete;

  // V_CREATE makes (or truncates) the file with every cell 0; V_OPEN opens an existing file
  // whose header must carry this map's dimensions. Another option is reported (code 3, not
  // fatal) and taken as V_OPEN. Opening closes a file this Varray still had open.
  bool OpenVFile(std::string_view path, std::int32_t option);
  // Writes every cached cell, the statistics when cells were written, and the header.
  void CloseVFile();
  // Closes the file writing nothing more: for a result that is thrown away, which so costs
  // nothing however large it was declared.
  void AbandonVFile();
  // Copies a whole file byte for byte; refuses (false, nothing reported) a destination that
  // is the source itself, by any name.
  bool CopyVFile(std::string_view source, std::string_view destination);

  // Reading outside the map or without an open file gives the null value (reported once).
  float GetCell(int row, int column) {
    if (IsHot(row, column)) return hotData_[(row - hotFirstRow_) * columns_ + column];
    return GetCellSlow(row, column);
  }
  // Stores the value as float32: NaN, values beyond the float range and values nearly equal to
  // the null value become the null value. Returns what was stored.
  float SetCell(double value, int row, int column) {
    const float stored = StoredValue(value);
    if (IsHot(row, column)) {
      hotData_[(row - hotFirstRow_) * columns_ + column] = stored;
      *hotDirty_ = 1;
      header_.SetModified(true);
      return stored;
    }
    return SetCellSlow(stored, row, column);
  }
  // The cells of a whole row, in column order, for reading only: valid until a cell of another
  // tile is accessed. Null (reported once) outside the map or without an open file.
  const float* GetRow(int row) { return CellAddress(row, 0, "Varray::GetRow"); }
  bool IsNull(int row, int column) { return IsNullCell(GetCell(row, column)); }
  // A whole row at once, for sweeps in file order: its cells copied out, or stored as SetCell
  // stores each. False (reported, as for a cell) outside the map or without an open file.
  bool GetRow(int row, float* cells);
  bool SetRow(int row, const float* cells);
  // Rows [first, first + count) at once, cells stored as SetCell stores each, for a caller that
  // moves a map through in bands: the rows of a tile not in the cache go straight to or from
  // the file, so that a map passed through once never fills the cache with it. False (and
  // reported as the cell paths report) when rows are outside the map, a read came short
  // (nulls in their place) or a write failed.
  bool ReadRows(int first, int count, float* cells);
  bool WriteRows(int first, int count, const float* cells);
  // Whole rows straight between the file and the caller's cells, on several threads at once,
  // for sweeps that give every row a buffer of its own. BeginRowTransfer, on the thread that
  // owns the map, puts the cached cells into the file and, for a map to be written, empties the
  // cache; until EndRowTransfer nothing else may touch the map. The transfers report nothing:
  // a short read leaves nulls and returns false, a failed write returns its error number, and
  // EndRowTransfer reports them once, as the cached paths would. Rows written are stored as
  // given: map them as SetRow would first (StoredRow). False when the file is not open (or,
  // for writing, cannot be written), which is reported.
  bool BeginRowTransfer(bool writing);
  bool ReadRowsAt(int first, int count, float* cells) const;
  int WriteRowsAt(int first, int count, const float* const* rows) const;
  // WriteRowsAt that also takes the rows' statistics, so that closing the map need not read
  // back the tiles it wrote whole this way. A tile's rows must come in order from its first
  // row, at most one call at a time per tile (calls for other tiles may run at once), and not
  // mixed with WriteRowsAt on one tile in one transfer; a tile written through the cache or
  // WriteRows is read back as before. RowsPerTile() gives the tiles' bounds.
  int WriteSummedRowsAt(int first, int count, const float* const* rows);
  int RowsPerTile() const { return rowsPerTile_; }
  void EndRowTransfer(bool shortRead, int writeError);
  // The cells of a row as SetRow stores them.
  static void StoredRow(float* cells, int columns);
  bool InBounds(int row, int column) const {
    return row >= 0 && column >= 0 && row < rows_ && column < columns_;
  }
  // Sets every cell of the file, surplus rows of the last tile included (no null mapping);
  // false when the file could not be written.
  bool Fill(double value);
  // A write, flush or close of the file failed since it was opened (kept after closing).
  bool WriteFailed() const { return writeFailed_; }

  // Header fields: kept in memory, written when the file closes.
  bool SetMapTitle(std::string_view text);
  bool SetUnits(std::string_view text);
  bool SetCellSize(double value);
  bool SetLLX(double value);
  bool SetLLY(double value);
  bool SetURX(double value);
  bool SetURY(double value);
  double GetCellSize() const { return header_.CellSize(); }
  // The header as read (V_OPEN) or as it will be written (V_CREATE): title, cell size, corners.
  const VFileHeader& Header() const { return header_; }

  static float StoredValue(double value) {
    // Below 2^127 and not below the float range: a value as it is, the common case, kept small
    // enough to be inlined into every sweep.
    if (value < 1.7014118346046923e38 && value >= -3.4028234663852886e38) [[likely]]
      return static_cast<float>(value);
    return StoredOtherValue(value);
  }

 protected:
  static float StoredOtherValue(double value);
  // The cache limit of the next OpenVFile (at least two tiles are always cached).
  void LimitCache(std::size_t bytes) { cacheBytes_ = bytes; }

 private:
  bool IsHot(int row, int column) const {
    return static_cast<unsigned>(row) < static_cast<unsigned>(rows_) &&
           static_cast<unsigned>(column) < static_cast<unsigned>(columns_) &&
           static_cast<unsigned>(row - hotFirstRow_) < static_cast<unsigned>(rowsPerTile_);
  }
  float GetCellSlow(int row, int column);
  float SetCellSlow(float stored, int row, int column);
  float* CellAddress(int row, int column, const char* context);
  bool ReserveCache();
  int AllocTile();  // a free tile slot, evicting the oldest tile when the cache is full
  float* Slot(std::size_t slot) const { return cache_ + slot * tileCells_; }
  float* ResidentTile(int tile);
  bool ReadTile(int tile, float* buffer);
  bool WriteTile(int tile);
  void FlushTiles();
  void ComputeStatistics();
  bool SummedWhole(int tile) const;
  void ForgetSums(int firstTile, int lastTile);
  void ForgetTiles();
  bool WriteTileCells(int tile, const float* cells);
  bool EnsureWritable(const char* context);
  void WriteFailure(const char* context, int error);
  std::int64_t TileOffset(int tile) const;
  void ReportOnce(int code, const char* context, std::string_view argument, std::string_view reason = {});
  void ReportMisuse(const char* context, std::string_view what, std::string_view value);

  std::int32_t rows_;
  std::int32_t columns_;
  bool valid_ = false;
  int fd_ = -1;
  bool writable_ = false;     // opened for writing (created, or upgraded by a first write)
  bool changed_ = false;      // cells or header written since opening
  bool writeFailed_ = false;  // a write, flush or close failed since opening
  std::string path_;
  VFileHeader header_;

  int rowsPerTile_ = 50;
  std::size_t tileCells_ = 0;
  int tileCount_ = 0;
  std::size_t cacheBytes_ = std::size_t(64) << 20;  // a 4000 x 4000 map is held whole
  std::size_t maxBuffers_ = 2;
  std::vector<float*> tileData_;          // per tile: its cached cells, or null
  std::vector<unsigned char> tileDirty_;  // per tile: cached cells not yet in the file
  std::vector<unsigned char> tileZero_;   // per tile: still all zeros, as created
  std::vector<float> rowScratch_;         // WriteRows' mapped rows, kept from call to call
  // Per tile, for WriteSummedRowsAt: the statistics of its rows so far and the row expected
  // next; the tile is summed once that row is past its last (-1 when it was written otherwise).
  struct TileSums {
    double maximum = -3.4028234663852886e38;
    double minimum = 3.4028234663852886e38;
    double sum = 0;
    double count = 0;
    int nextRow = 0;
  };
  std::vector<TileSums> tileSums_;
  BigVector<float> cacheStore_;           // maxBuffers_ tile slots, touched as they fill
  float* cache_ = nullptr;                // the first slot
  std::vector<int> bufferTile_;           // per slot in use: the tile it holds, or -1
  std::size_t nextVictim_ = 0;            // slots are reused in the order they were filled

  // The tile of the last access, for the inline paths.
  int hotFirstRow_ = -(1 << 20);
  float* hotData_ = nullptr;
  unsigned char* hotDirty_ = nullptr;

  std::uint32_t reported_ = 0;  // codes already reported for this file
};

// A map read or written once in file order: it keeps two tiles in memory whatever its size, so
// that a sweep over many maps takes little memory.
class SweptVarray : public Varray {
 public:
  SweptVarray(std::int32_t rows, std::int32_t columns) : Varray(rows, columns) { LimitCache(0); }
};

}  // namespace quorvan
