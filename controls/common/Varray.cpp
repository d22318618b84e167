#include "controls/common/Varray.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cfloat>
#include <cstring>
#include <memory>
#include <new>
#include <system_error>

#include "controls/common/ModuleErrors.h"
#include "platform/parallel/Blocks.h"
#include "platform/text/NumberText.h"

namespace quorvan {
namespace {

constexpr int kHeaderBytes = VFileHeader::kBytes;
constexpr int kNoRow = -(1 << 20);

std::string PathText(std::string_view path) { return std::string(path); }

// The system's words for an error number, for the extension of a record.
std::string ErrnoReason(int error) { return error != 0 ? std::system_category().message(error) : std::string(); }

bool ReadFully(int fd, std::int64_t offset, void* data, std::size_t size, std::size_t& got) {
  got = 0;
  auto* bytes = static_cast<unsigned char*>(data);
  while (got < size) {
    const ssize_t n = ::pread(fd, bytes + got, size - got, static_cast<off_t>(offset + got));
    if (n < 0 && errno == EINTR) continue;
    if (n == 0) errno = 0;  // the file ends early: no system error
    if (n <= 0) return false;
    got += static_cast<std::size_t>(n);
  }
  return true;
}

bool WriteFully(int fd, std::int64_t offset, const void* data, std::size_t size) {
  const auto* bytes = static_cast<const unsigned char*>(data);
  std::size_t done = 0;
  while (done < size) {
    const ssize_t n = ::pwrite(fd, bytes + done, size - done, static_cast<off_t>(offset + done));
    if (n < 0 && errno == EINTR) continue;
    if (n == 0) errno = ENOSPC;
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

// Adds cells to a tile's statistics in file order: the one loop behind the header's figures,
// whether the cells are summed as they are written or read back when the file closes.
template <class Sums>
void AddToSums(Sums& sums, const float* cells, std::size_t count) {
  for (std::size_t i = 0; i < count; ++i) {
    const double v = cells[i];
    if (IsNullCell(v)) continue;
    if (v > sums.maximum) sums.maximum = v;
    if (v < sums.minimum) sums.minimum = v;
    sums.sum += v;
    sums.count += 1;
  }
}

bool SameFile(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

}  // namespace

Varray::Varray(std::int32_t rows, std::int32_t columns) : rows_(rows), columns_(columns) {
  if (rows <= 0 || columns <= 0) {
    ReportLibraryError(16, "Varray::Varray", 1, "");
  } else if (rows > kMaxDimension || columns > kMaxDimension) {
    ReportLibraryError(3, "Varray::Varray", 1, "at most 32767 rows and columns", "rows/columns",
                       FormatInt(rows) + "/" + FormatInt(columns));
  } else {
    valid_ = true;
    header_ = VFileHeader(static_cast<std::int16_t>(rows), static_cast<std::int16_t>(columns));
  }
  if (!valid_) rows_ = columns_ = 0;  // every cell is then out of bounds
}

Varray::~Varray() { CloseVFile(); }

std::int64_t Varray::TileOffset(int tile) const {
  return kHeaderBytes + static_cast<std::int64_t>(tile) * static_cast<std::int64_t>(tileCells_) * 4;
}

void Varray::ReportOnce(int code, const char* context, std::string_view argument, std::string_view reason) {
  // A failing disk or a truncated file would otherwise add a record for every tile.
  if (reported_ & (1u << code)) return;
  reported_ |= 1u << code;
  ReportLibraryError(code, context, 1, reason, argument);
}

void Varray::WriteFailure(const char* context, int error) {
  writeFailed_ = true;
  ReportOnce(15, context, path_, ErrnoReason(error));
}

// An existing map is opened for reading; the first write asks for writing on the same file.
bool Varray::EnsureWritable(const char* context) {
  if (writable_) return true;
  if (writeFailed_) return false;
  const std::string self = "/proc/self/fd/" + FormatInt(fd_);
  int fd = ::open(self.c_str(), O_RDWR | O_CLOEXEC);
  if (fd < 0 && errno == ENOENT) fd = ::open(path_.c_str(), O_RDWR | O_CLOEXEC);
  if (fd < 0) {
    WriteFailure(context, errno);
    return false;
  }
  ::close(fd_);
  fd_ = fd;
  writable_ = true;
  return true;
}

void Varray::ReportMisuse(const char* context, std::string_view what, std::string_view value) {
  if (reported_ & (1u << 3)) return;
  reported_ |= 1u << 3;
  ReportLibraryError(3, context, 1, "", what, value);
}

bool Varray::OpenVFile(std::string_view path, std::int32_t option) {
  if (!valid_) return false;  // the constructor has reported why
  CloseVFile();
  if (option != V_CREATE && option != V_OPEN) {
    ReportLibraryError(3, "Varray::OpenVFile", 0, "Assuming V_OPEN", "OpenOption", "opt");
    option = V_OPEN;
  }
  reported_ = 0;
  writeFailed_ = false;
  changed_ = false;
  rowsPerTile_ = columns_ < 500 ? 50 : 25;
  tileCells_ = static_cast<std::size_t>(columns_) * rowsPerTile_;
  tileCount_ = (rows_ - 1) / rowsPerTile_ + 1;
  const std::size_t tileBytes = tileCells_ * 4;
  // An operation that jumps around a map of up to 64 MiB never reloads a tile; larger maps
  // cycle through their tiles.
  maxBuffers_ = std::min<std::size_t>(tileCount_, std::max<std::size_t>(2, cacheBytes_ / tileBytes));
  const std::string name = PathText(path);

  int fd = -1;
  if (option == V_CREATE) {
    fd = ::open(name.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0) {
      ReportLibraryError(12, "Varray::OpenVFile", 1, ErrnoReason(errno), name);
      return false;
    }
    header_ = VFileHeader::NewFile(static_cast<std::int16_t>(rows_), static_cast<std::int16_t>(columns_));
    // Every cell starts at 0: the file is extended with zeros rather than written twice.
    if (!WriteFully(fd, 0, header_.Bytes(), kHeaderBytes) ||
        ::ftruncate(fd, static_cast<off_t>(TileOffset(tileCount_))) != 0) {
      ReportLibraryError(15, "Varray::OpenVFile", 1, ErrnoReason(errno), name);
      ::close(fd);
      return false;
    }
  } else {
    fd = ::open(name.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
      ReportLibraryError(13, "Varray::OpenVFile", 1, ErrnoReason(errno), name);
      return false;
    }
    VFileHeader header;
    std::size_t got = 0;
    if (!ReadFully(fd, 0, header.Bytes(), kHeaderBytes, got)) {
      ReportLibraryError(14, "Varray::OpenVFile", 1, errno ? ErrnoReason(errno) : "the file ends early", name);
      ::close(fd);
      return false;
    }
    if (header.Rows() != rows_ || header.Columns() != columns_) {
      ReportLibraryError(10, "Varray::OpenVFile", 1, "");
      ::close(fd);
      return false;
    }
    // The tiles a two-tile cache would load at once must be there whole.
    struct stat info {};
    if (::fstat(fd, &info) != 0 || info.st_size < TileOffset(std::min(tileCount_, 2))) {
      ReportLibraryError(11, "Varray::ReadTile", 1, "");
      ::close(fd);
      return false;
    }
    header_ = header;
  }
  if (!ReserveCache()) {
    ::close(fd);
    return false;
  }
  fd_ = fd;
  writable_ = option == V_CREATE;
  changed_ = option == V_CREATE;  // a new file's header is written when it closes
  path_ = name;
  tileData_.assign(tileCount_, nullptr);
  tileDirty_.assign(tileCount_, 0);
  tileZero_.assign(tileCount_, option == V_CREATE ? 1 : 0);
  return true;
}

// One reservation for all the slots of the file. Pages are only touched as slots fill, and a
// large cache asks for huge pages: loading a big map then costs a few page faults, not one
// per 4 KiB.
bool Varray::ReserveCache() {
  try {
    cacheStore_ = BigVector<float>(maxBuffers_ * tileCells_);
  } catch (const std::bad_alloc&) {
    ReportLibraryError(2, "Varray::AllocTile", 1, "");
    return false;
  }
  cache_ = cacheStore_.data();
  bufferTile_.clear();
  bufferTile_.reserve(maxBuffers_);
  nextVictim_ = 0;
  return true;
}

int Varray::AllocTile() {
  if (bufferTile_.size() < maxBuffers_) {
    bufferTile_.push_back(-1);
    return static_cast<int>(bufferTile_.size()) - 1;
  }
  const std::size_t victim = nextVictim_;
  nextVictim_ = (nextVictim_ + 1) % bufferTile_.size();
  const int tile = bufferTile_[victim];
  if (tile >= 0) {
    WriteTile(tile);
    tileData_[tile] = nullptr;
    bufferTile_[victim] = -1;
    if (hotData_ == Slot(victim)) {
      hotFirstRow_ = kNoRow;
      hotData_ = nullptr;
      hotDirty_ = nullptr;
    }
  }
  return static_cast<int>(victim);
}

float* Varray::ResidentTile(int tile) {
  if (tileData_[tile]) return tileData_[tile];
  const int slot = AllocTile();
  float* buffer = Slot(slot);
  ReadTile(tile, buffer);  // a short read leaves nulls, already reported
  bufferTile_[slot] = tile;
  tileData_[tile] = buffer;
  tileDirty_[tile] = 0;
  return buffer;
}

bool Varray::ReadTile(int tile, float* buffer) {
  const std::size_t bytes = tileCells_ * 4;
  if (tileZero_[tile]) {  // a new file's tile: no need to read the zeros back
    std::memset(buffer, 0, bytes);
    return true;
  }
  std::size_t got = 0;
  if (ReadFully(fd_, TileOffset(tile), buffer, bytes, got)) return true;
  // What the file does not hold is missing, not whatever the buffer held before.
  const std::size_t whole = got / 4;
  std::fill(buffer + whole, buffer + tileCells_, kNullCell32);
  ReportOnce(11, "Varray::ReadTile", "");
  return false;
}

bool Varray::WriteTileCells(int tile, const float* cells) {
  changed_ = true;
  ForgetSums(tile, tile);
  if (!EnsureWritable("Varray::WriteTile")) return false;
  tileZero_[tile] = 0;
  if (WriteFully(fd_, TileOffset(tile), cells, tileCells_ * 4)) return true;
  WriteFailure("Varray::WriteTile", errno);
  return false;
}

bool Varray::WriteTile(int tile) {
  if (fd_ < 0 || !tileData_[tile] || !tileDirty_[tile]) return true;
  tileDirty_[tile] = 0;
  header_.SetModified(true);
  return WriteTileCells(tile, tileData_[tile]);
}

void Varray::FlushTiles() {
  for (int tile = 0; tile < static_cast<int>(tileData_.size()); ++tile) WriteTile(tile);
}

float* Varray::CellAddress(int row, int column, const char* context) {
  if (fd_ < 0) {
    ReportMisuse(context, "file", "not open");
    return nullptr;
  }
  if (!InBounds(row, column)) {
    ReportMisuse(context, "row/column", FormatInt(row) + "/" + FormatInt(column));
    return nullptr;
  }
  const int tile = row / rowsPerTile_;
  float* data = ResidentTile(tile);
  hotFirstRow_ = tile * rowsPerTile_;
  hotData_ = data;
  hotDirty_ = &tileDirty_[tile];
  return data + static_cast<std::size_t>(row - hotFirstRow_) * columns_ + column;
}

float Varray::StoredOtherValue(double value) {
  // NaN fails both comparisons; infinities and values a float cannot hold are missing.
  if (!(value >= -3.4028234663852886e38 && value <= 3.4028234663852886e38)) return kNullCell32;
  if (IsNullCell(value)) return kNullCell32;
  return static_cast<float>(value);
}

bool Varray::GetRow(int row, float* cells) {
  const float* first = CellAddress(row, 0, "Varray::GetCell");
  if (!first) return false;
  std::memcpy(cells, first, static_cast<std::size_t>(columns_) * sizeof(float));
  return true;
}

namespace {

// A row of plain values (below 2^127, not below the float range) is stored as it is: the test
// runs over the whole row without a branch, and only a row holding others goes cell by cell.
bool PlainRow(const float* cells, int columns) {
  bool plain = true;
  for (int column = 0; column < columns; ++column)
    plain &= cells[column] < 1.7014118346046923e38f && cells[column] >= -FLT_MAX;
  return plain;
}

}  // namespace

bool Varray::SetRow(int row, const float* cells) {
  float* first = CellAddress(row, 0, "Varray::SetCell");
  if (!first) return false;
  if (PlainRow(cells, columns_))
    std::memcpy(first, cells, static_cast<std::size_t>(columns_) * sizeof(float));
  else
    for (int column = 0; column < columns_; ++column) first[column] = StoredValue(cells[column]);
  *hotDirty_ = 1;
  header_.SetModified(true);
  return true;
}

bool Varray::ReadRows(int first, int count, float* cells) {
  if (fd_ < 0 || first < 0 || count < 0 || count > rows_ - first) {
    ReportMisuse("Varray::GetCell", "rows", fd_ < 0 ? "not open" : "outside the map");
    return false;
  }
  bool whole = true;
  for (int row = first; row < first + count;) {
    const int tile = row / rowsPerTile_;
    const int tileFirst = tile * rowsPerTile_;
    const int end = std::min(first + count, tileFirst + rowsPerTile_);
    float* out = cells + std::size_t(row - first) * columns_;
    const std::size_t n = std::size_t(end - row) * columns_;
    // A cached tile holds the newest cells; a new file's untouched tile is zeros.
    if (const float* cached = tileData_[tile])
      std::copy_n(cached + std::size_t(row - tileFirst) * columns_, n, out);
    else if (tileZero_[tile])
      std::fill_n(out, n, 0.0f);
    else if (!ReadRowsAt(row, end - row, out))
      whole = false;
    row = end;
  }
  if (!whole) ReportOnce(11, "Varray::ReadTile", "");
  return whole;
}

bool Varray::WriteRows(int first, int count, const float* cells) {
  if (fd_ < 0 || first < 0 || count < 0 || count > rows_ - first) {
    ReportMisuse("Varray::SetCell", "rows", fd_ < 0 ? "not open" : "outside the map");
    return false;
  }
  if (count == 0) return true;
  if (!EnsureWritable("Varray::WriteTile")) return false;
  ForgetSums(first / rowsPerTile_, (first + count - 1) / rowsPerTile_);
  std::vector<float>& stored = rowScratch_;
  std::vector<const float*> rows;
  for (int row = first; row < first + count;) {
    const int tile = row / rowsPerTile_;
    const int tileFirst = tile * rowsPerTile_;
    const int end = std::min(first + count, tileFirst + rowsPerTile_);
    const float* in = cells + std::size_t(row - first) * columns_;
    const std::size_t n = std::size_t(end - row) * columns_;
    float* out;
    if (float* cached = tileData_[tile]) {
      out = cached + std::size_t(row - tileFirst) * columns_;
      tileDirty_[tile] = 1;
    } else {
      if (stored.size() < n) stored.resize(n);
      out = stored.data();
    }
    std::copy_n(in, n, out);
    for (int r = row; r < end; ++r) StoredRow(out + std::size_t(r - row) * columns_, columns_);
    if (!tileData_[tile]) {
      rows.resize(std::size_t(end - row));
      for (int r = row; r < end; ++r) rows[std::size_t(r - row)] = out + std::size_t(r - row) * columns_;
      if (const int error = WriteRowsAt(row, end - row, rows.data()); error != 0) {
        WriteFailure("Varray::WriteTile", error);
        return false;
      }
      tileZero_[tile] = 0;
    }
    row = end;
  }
  changed_ = true;
  header_.SetModified(true);
  return true;
}

void Varray::StoredRow(float* cells, int columns) {
  if (PlainRow(cells, columns)) return;
  for (int column = 0; column < columns; ++column) cells[column] = StoredValue(cells[column]);
}

bool Varray::BeginRowTransfer(bool writing) {
  if (fd_ < 0) {
    ReportMisuse(writing ? "Varray::SetCell" : "Varray::GetCell", "file", "not open");
    return false;
  }
  FlushTiles();
  if (!writing) return true;
  // Cached tiles would hide the rows written past them.
  std::fill(tileData_.begin(), tileData_.end(), nullptr);
  bufferTile_.clear();
  nextVictim_ = 0;
  hotFirstRow_ = kNoRow;
  hotData_ = nullptr;
  hotDirty_ = nullptr;
  changed_ = true;
  if (!EnsureWritable("Varray::WriteTile")) return false;
  // The rows reach the file unseen by the cache: no tile may be taken as still all zeros.
  std::fill(tileZero_.begin(), tileZero_.end(), 0);
  tileSums_.assign(static_cast<std::size_t>(tileCount_), TileSums{});
  for (int tile = 0; tile < tileCount_; ++tile) tileSums_[std::size_t(tile)].nextRow = tile * rowsPerTile_;
  header_.SetModified(true);
  return true;
}

// Whole tiles of whole rows follow the header: rows lie one after the other in the file.
bool Varray::ReadRowsAt(int first, int count, float* cells) const {
  const std::size_t bytes = static_cast<std::size_t>(count) * columns_ * 4;
  std::size_t got = 0;
  if (fd_ >= 0 && ReadFully(fd_, kHeaderBytes + std::int64_t(first) * columns_ * 4, cells, bytes, got)) return true;
  std::fill(cells + got / 4, cells + bytes / 4, kNullCell32);
  return false;
}

int Varray::WriteRowsAt(int first, int count, const float* const* rows) const {
  const std::size_t rowBytes = static_cast<std::size_t>(columns_) * 4;
  std::int64_t offset = kHeaderBytes + std::int64_t(first) * static_cast<std::int64_t>(rowBytes);
  constexpr int kBatch = 64;
  for (int done = 0; done < count;) {
    iovec parts[kBatch];
    const int n = std::min(kBatch, count - done);
    for (int i = 0; i < n; ++i) parts[i] = {const_cast<float*>(rows[done + i]), rowBytes};
    const ssize_t wrote = ::pwritev(fd_, parts, n, static_cast<off_t>(offset));
    if (wrote < 0 && errno == EINTR) continue;
    if (wrote <= 0) return wrote == 0 ? ENOSPC : errno;
    // A short write goes on from the first row not written whole.
    const int whole = static_cast<int>(static_cast<std::size_t>(wrote) / rowBytes);
    const std::size_t part = static_cast<std::size_t>(wrote) % rowBytes;
    if (part != 0 && !WriteFully(fd_, offset + std::int64_t(whole) * std::int64_t(rowBytes),
                                 reinterpret_cast<const unsigned char*>(rows[done + whole]) + part, rowBytes - part))
      return errno != 0 ? errno : ENOSPC;
    const int advanced = whole + (part != 0 ? 1 : 0);
    done += advanced;
    offset += std::int64_t(advanced) * std::int64_t(rowBytes);
  }
  return 0;
}

int Varray::WriteSummedRowsAt(int first, int count, const float* const* rows) {
  const int error = WriteRowsAt(first, count, rows);
  if (tileSums_.empty()) return error;
  for (int k = 0; k < count; ++k) {
    const int row = first + k;
    TileSums& sums = tileSums_[std::size_t(row / rowsPerTile_)];
    if (error != 0 || sums.nextRow != row) {
      sums.nextRow = -1;
      continue;
    }
    AddToSums(sums, rows[k], static_cast<std::size_t>(columns_));
    ++sums.nextRow;
  }
  return error;
}

bool Varray::SummedWhole(int tile) const {
  if (tileSums_.empty()) return false;
  const int end = std::min((tile + 1) * rowsPerTile_, rows_);
  return tileSums_[std::size_t(tile)].nextRow == end;
}

void Varray::ForgetSums(int firstTile, int lastTile) {
  if (tileSums_.empty()) return;
  for (int tile = firstTile; tile <= lastTile; ++tile) tileSums_[std::size_t(tile)].nextRow = -1;
}

void Varray::EndRowTransfer(bool shortRead, int writeError) {
  if (shortRead) ReportOnce(11, "Varray::ReadTile", "");
  if (writeError != 0) WriteFailure("Varray::WriteTile", writeError);
}

float Varray::GetCellSlow(int row, int column) {
  const float* cell = CellAddress(row, column, "Varray::GetCell");
  return cell ? *cell : kNullCell32;
}

float Varray::SetCellSlow(float stored, int row, int column) {
  float* cell = CellAddress(row, column, "Varray::SetCell");
  if (!cell) return kNullCell32;
  *cell = stored;
  *hotDirty_ = 1;
  header_.SetModified(true);
  return stored;
}

bool Varray::Fill(double value) {
  if (fd_ < 0) {
    ReportMisuse("Varray::Fill", "file", "not open");
    return false;
  }
  // Exactly 0 clears the cells bytewise (so -0 is stored as 0); a value no float can hold is
  // missing, like everywhere else in the file.
  float cell = 0.0f;
  if (value != 0) {
    const bool representable =
        value >= -static_cast<double>(FLT_MAX) && value <= static_cast<double>(FLT_MAX);
    cell = representable ? static_cast<float>(value) : kNullCell32;
  }
  float* filled = ResidentTile(0);
  std::fill(filled, filled + tileCells_, cell);
  bool written = true;
  for (int tile = 0; tile < tileCount_; ++tile) {
    if (tileData_[tile] && tileData_[tile] != filled)
      std::fill(tileData_[tile], tileData_[tile] + tileCells_, cell);
    tileDirty_[tile] = 0;
    if (!WriteTileCells(tile, filled)) {
      written = false;
      break;
    }
  }
  header_.SetModified(true);
  return written;
}

// Each tile's extremes and sum are found on its own, on all cores (or were, as it was written),
// and joined in tile order: the same bytes on one thread as on eight. A tile not in the cache is read by the thread that
// sums it, into a buffer of its own, so the cache (and the error stack) is never shared.
void Varray::ComputeStatistics() {
  if (fd_ < 0 || !header_.Modified()) return;
  FlushTiles();
  struct Part {
    double maximum = -static_cast<double>(FLT_MAX);
    double minimum = static_cast<double>(FLT_MAX);
    double sum = 0;
    double count = 0;
    bool shortRead = false;
  };
  std::vector<Part> parts(static_cast<std::size_t>(tileCount_));
  ForEachIndex(0, tileCount_, [&](std::int64_t index) {
    const int tile = static_cast<int>(index);
    Part& part = parts[std::size_t(tile)];
    const float* data = tileData_[tile];
    if (!data && SummedWhole(tile)) {
      const TileSums& sums = tileSums_[std::size_t(tile)];
      part.maximum = sums.maximum;
      part.minimum = sums.minimum;
      part.sum = sums.sum;
      part.count = sums.count;
      return;
    }
    std::unique_ptr<float[]> own;
    if (!data) {
      own = std::make_unique_for_overwrite<float[]>(tileCells_);
      if (tileZero_[tile]) {
        std::memset(own.get(), 0, tileCells_ * 4);
      } else {
        std::size_t got = 0;
        if (!ReadFully(fd_, TileOffset(tile), own.get(), tileCells_ * 4, got)) {
          std::fill(own.get() + got / 4, own.get() + tileCells_, kNullCell32);
          part.shortRead = true;
        }
      }
      data = own.get();
    }
    const int firstRow = tile * rowsPerTile_;
    const int lastRow = std::min(firstRow + rowsPerTile_, rows_);
    AddToSums(part, data, static_cast<std::size_t>(lastRow - firstRow) * columns_);
  });
  double maximum = -static_cast<double>(FLT_MAX);
  double minimum = static_cast<double>(FLT_MAX);
  double mean = NullCellValue;
  double sum = 0;
  double count = 0;
  for (const Part& part : parts) {
    if (part.shortRead) ReportOnce(11, "Varray::ReadTile", "");
    if (part.maximum > maximum) maximum = part.maximum;
    if (part.minimum < minimum) minimum = part.minimum;
    sum += part.sum;
    count += part.count;
  }
  if (count != 0) mean = sum / count;
  header_.SetStatistics(maximum, minimum, mean);
  header_.SetModified(false);
}

void Varray::ForgetTiles() {
  rowScratch_ = std::vector<float>();
  tileSums_ = std::vector<TileSums>();
  cacheStore_ = BigVector<float>();
  cache_ = nullptr;
  bufferTile_.clear();
  tileData_.clear();
  tileDirty_.clear();
  tileZero_.clear();
  nextVictim_ = 0;
  hotFirstRow_ = kNoRow;
  hotData_ = nullptr;
  hotDirty_ = nullptr;
}

void Varray::CloseVFile() {
  if (fd_ < 0) {
    ForgetTiles();
    path_.clear();
    return;
  }
  FlushTiles();
  // A map that was only read is left as it was, header and all.
  if (changed_) {
    header_.SetScratch(0);
    ComputeStatistics();
  }
  ForgetTiles();
  if (changed_ && EnsureWritable("Varray::CloseVFile") && !WriteFully(fd_, 0, header_.Bytes(), kHeaderBytes))
    WriteFailure("Varray::CloseVFile", errno);
  if (::close(fd_) != 0 && writable_) WriteFailure("Varray::CloseVFile", errno);
  fd_ = -1;
  writable_ = false;
  path_.clear();
}

void Varray::AbandonVFile() {
  ForgetTiles();
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  writable_ = false;
  path_.clear();
}

bool Varray::CopyVFile(std::string_view source, std::string_view destination) {
  if (source == destination) return false;
  const std::string from = PathText(source);
  const std::string to = PathText(destination);
  const int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
  if (in < 0) {
    ReportLibraryError(13, "Varray::CopyVFile", 1, ErrnoReason(errno), from);
    return false;
  }
  struct stat inInfo {};
  struct stat outInfo {};
  // Truncating the destination would destroy the source when both name one file.
  if (::fstat(in, &inInfo) != 0 || (::stat(to.c_str(), &outInfo) == 0 && SameFile(inInfo, outInfo))) {
    ::close(in);
    return false;
  }
  const int out = ::open(to.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (out < 0) {
    ReportLibraryError(12, "Varray::CopyVFile", 1, ErrnoReason(errno), to);
    ::close(in);
    return false;
  }
  VFileHeader header;
  std::size_t got = 0;
  if (ReadFully(in, 0, header.Bytes(), kHeaderBytes, got) && fd_ < 0) header_ = header;

  const std::int64_t size = inInfo.st_size;
  // The kernel copies without bringing the bytes through this process where the file system
  // lets it; where it cannot (another file system, an old kernel), the bytes come through.
  std::int64_t copied = 0;
  bool ok = true;
  while (copied < size) {
    loff_t inOffset = copied, outOffset = copied;
    const ssize_t n = ::copy_file_range(in, &inOffset, out, &outOffset, static_cast<std::size_t>(size - copied), 0);
    if (n > 0) {
      copied += n;
      continue;
    }
    if (n < 0 && copied == 0 && (errno == EXDEV || errno == ENOSYS || errno == EINVAL || errno == EOPNOTSUPP))
      break;
    if (n == 0)
      ReportLibraryError(14, "Varray::CopyVFile", 1, "the file ends early", from);
    else
      ReportLibraryError(15, "Varray::CopyVFile", 1, ErrnoReason(errno), to);
    ok = false;
    break;
  }
  std::unique_ptr<unsigned char[]> block;
  if (ok && copied < size) {
    block.reset(new (std::nothrow) unsigned char[1 << 20]);
    ok = block != nullptr;
    if (!ok) ReportLibraryError(2, "Varray::CopyVFile", 1, "");
  }
  for (std::int64_t offset = copied; ok && offset < size;) {
    const std::size_t want = static_cast<std::size_t>(std::min<std::int64_t>(size - offset, 1 << 20));
    if (!ReadFully(in, offset, block.get(), want, got)) {
      ReportLibraryError(14, "Varray::CopyVFile", 1, errno ? ErrnoReason(errno) : "the file ends early", from);
      ok = false;
    } else if (!WriteFully(out, offset, block.get(), want)) {
      ReportLibraryError(15, "Varray::CopyVFile", 1, ErrnoReason(errno), to);
      ok = false;
    }
    offset += static_cast<std::int64_t>(want);
  }
  ::close(in);
  if (::close(out) != 0 && ok) {
    ReportLibraryError(15, "Varray::CopyVFile", 1, ErrnoReason(errno), to);
    ok = false;
  }
  return ok;
}

bool Varray::SetMapTitle(std::string_view text) {
  changed_ = true;
  header_.SetTitle(text);
  return true;
}
bool Varray::SetUnits(std::string_view text) {
  changed_ = true;
  header_.SetUnits(text);
  return true;
}
bool Varray::SetCellSize(double value) {
  changed_ = true;
  header_.SetCellSize(value);
  return true;
}
bool Varray::SetLLX(double value) {
  changed_ = true;
  header_.SetLLX(value);
  return true;
}
bool Varray::SetLLY(double value) {
  changed_ = true;
  header_.SetLLY(value);
  return true;
}
bool Varray::SetURX(double value) {
  changed_ = true;
  header_.SetURX(value);
  return true;
}
bool Varray::SetURY(double value) {
  changed_ = true;
  header_.SetURY(value);
  return true;
}

}  // namespace quorvan
