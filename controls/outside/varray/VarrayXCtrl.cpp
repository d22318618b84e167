/*
 * Wraps one Varray file as a control. A header copy, header_, holds the title, units, cell size,
 * corner coordinates and statistics whether or not a file is open. Header setters update header_
 * and any open file. OpenMap and CreateMap replace the open file, CloseMap closes it, and both
 * opening and closing reread header_ from disk. Cell access and the IVarrayRows calls check bounds
 * against the size captured at open.
 */
#include "controls/outside/varray/VarrayXCtrl.h"

#include <fcntl.h>
#include <unistd.h>

#include <string>

#include "controls/common/ModuleErrors.h"

namespace quorvan {

using namespace automation;
namespace ids = controls::varray;

// The statistics and Null are read-only here: their setters are the refusing ones.
const DispatchTable<CVarrayXCtrl>& CVarrayXCtrl::Table() {
  using C = CVarrayXCtrl;
  // No run method and no ForMap: the shell's members are taken one by one.
  static const DispatchTable<C> table{
      Property<C>(ids::ErrorStack, "ErrorStack", &ControlShell::GetErrorStack, &ControlShell::SetErrorStack),
      Property<C>(ids::Map, "Map", &C::GetMap, &C::SetMap),
      Property<C>(ids::Rows, "Rows", &ControlShell::GetRows, &ControlShell::SetRows),
      Property<C>(ids::Columns, "Columns", &ControlShell::GetColumns, &ControlShell::SetColumns),
      Property<C>(ids::MinValue, "MinValue", &C::GetMinValue, &C::RefuseSet),
      Property<C>(ids::MaxValue, "MaxValue", &C::GetMaxValue, &C::RefuseSet),
      Property<C>(ids::Null, "Null", &C::GetNull, &C::RefuseSetNull),
      Property<C>(ids::MapName, "MapName", &C::GetMapName, &C::SetMapName),
      Property<C>(ids::CellUnits, "CellUnits", &C::GetCellUnits, &C::SetCellUnits),
      Property<C>(ids::CellSize, "CellSize", &C::GetCellSize, &C::SetCellSize),
      Property<C>(ids::OppositeYCoordinate, "OppositeYCoordinate", &C::GetOppositeYCoordinate,
                  &C::SetOppositeYCoordinate),
      Property<C>(ids::OppositeXCoordinate, "OppositeXCoordinate", &C::GetOppositeXCoordinate,
                  &C::SetOppositeXCoordinate),
      Property<C>(ids::OriginYCoordinate, "OriginYCoordinate", &C::GetOriginYCoordinate,
                  &C::SetOriginYCoordinate),
      Property<C>(ids::OriginXCoordinate, "OriginXCoordinate", &C::GetOriginXCoordinate,
                  &C::SetOriginXCoordinate),
      Property<C>(ids::MeanValue, "MeanValue", &C::GetMeanValue, &C::RefuseSet),
      Method<C>(ids::SetNull, "SetNull", &C::SetNull),
      Method<C>(ids::CloseMap, "CloseMap", &C::CloseMap),
      Method<C>(ids::CreateMap, "CreateMap", &C::CreateMap),
      Method<C>(ids::OpenMap, "OpenMap", &C::OpenMap),
      Property<C>(ids::Cell, "Cell", &C::GetCell, &C::SetCell),
      Method<C>(kDispIdAboutBox, "AboutBox", &ControlShell::AboutBox)};
  return table;
}

CVarrayXCtrl::~CVarrayXCtrl() { file_.reset(); }

// Hands out the row interface for its id and leaves every other id to the base class.
void* CVarrayXCtrl::FindInterface(const Guid& iid) {
  if (iid == ids::IVarrayRows::kIid) return static_cast<ids::IVarrayRows*>(this);
  return ControlBase::FindInterface(iid);
}

void CVarrayXCtrl::SetMapName(const std::string& value) {
  // Kept in header_ too, so a value set before CreateMap is written into the new file.
  header_.SetTitle(value);
  if (file_) file_->SetMapTitle(value);
  MarkModified();
}

void CVarrayXCtrl::SetCellUnits(const std::string& value) {
  header_.SetUnits(value);
  if (file_) file_->SetUnits(value);
  MarkModified();
}

void CVarrayXCtrl::SetCellSize(double value) {
  header_.SetCellSize(value);
  if (file_) file_->SetCellSize(value);
  MarkModified();
}

void CVarrayXCtrl::SetOppositeYCoordinate(double value) {
  header_.SetURY(value);
  if (file_) file_->SetURY(value);
  MarkModified();
}

void CVarrayXCtrl::SetOppositeXCoordinate(double value) {
  header_.SetURX(value);
  if (file_) file_->SetURX(value);
  MarkModified();
}

void CVarrayXCtrl::SetOriginYCoordinate(double value) {
  header_.SetLLY(value);
  if (file_) file_->SetLLY(value);
  MarkModified();
}

void CVarrayXCtrl::SetOriginXCoordinate(double value) {
  header_.SetLLX(value);
  if (file_) file_->SetLLX(value);
  MarkModified();
}

SCODE CVarrayXCtrl::Open(std::int32_t option) {
  ClearModuleErrors();
  // The previous file is dropped first, so a failed open leaves no map open.
  file_.reset();
  if (!DimensionsValid()) return controls::scode_IllegalMapDimension;
  auto file = std::make_unique<Varray>(GetRows(), GetColumns());
  if (!file->OpenVFile(map_, option)) return controls::scode_ExecutionFailure;
  // Rows and Columns are captured only after a successful open; later changes to them do not move
  // the cell bounds.
  fileRows_ = GetRows();
  fileColumns_ = GetColumns();
  if (option == V_CREATE) {
    // A new file gets the header fields set beforehand, and header_ takes the statistics of a
    // fresh file of this size.
    file->SetMapTitle(header_.Title());
    file->SetUnits(header_.Units());
    file->SetCellSize(header_.CellSize());
    file->SetLLX(header_.LLX());
    file->SetLLY(header_.LLY());
    file->SetURX(header_.URX());
    file->SetURY(header_.URY());
    const VFileHeader fresh = VFileHeader::NewFile(GetRows(), GetColumns());
    header_.SetStatistics(fresh.Maximum(), fresh.Minimum(), fresh.Mean());
  }
  file_ = std::move(file);
  // Done after file_ is set; ReadHeader opens the path separately and keeps header_ if the read
  // fails.
  if (option == V_OPEN) ReadHeader();
  return 0;
}

SCODE CVarrayXCtrl::CreateMap() { return Open(V_CREATE); }

SCODE CVarrayXCtrl::OpenMap() { return Open(V_OPEN); }

SCODE CVarrayXCtrl::CloseMap() {
  if (!file_) return 0;
  file_->CloseVFile();
  file_.reset();
  // Rereads the header that the closed file left on disk.
  ReadHeader();
  return HasErrors() ? controls::scode_ExecutionFailure : 0;
}

void CVarrayXCtrl::ReadHeader() {
  const int fd = ::open(map_.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return;
  VFileHeader read;
  // Only a read of the full kBytes replaces header_; a short read or a missing file keeps the old
  // copy.
  if (::pread(fd, read.Bytes(), VFileHeader::kBytes, 0) == VFileHeader::kBytes) header_ = read;
  ::close(fd);
}

void CVarrayXCtrl::CheckCell(int row, int column) const {
  if (!file_) ThrowError(kInvalidPropertyValue, "No map is open");
  // Example message: Cell (5, 120) lies outside the map of 100 rows and 100 columns.
  if (row < 0 || column < 0 || row >= fileRows_ || column >= fileColumns_)
    ThrowError(kInvalidPropertyValue, "Cell (" + std::to_string(row) + ", " + std::to_string(column) +
                                          ") lies outside the map of " + std::to_string(fileRows_) +
                                          " rows and " + std::to_string(fileColumns_) + " columns");
}

// Rows and columns arrive as 16-bit values, so this path reaches at most row and column 32767.
SCODE CVarrayXCtrl::SetNull(std::int16_t row, std::int16_t column) {
  CheckCell(row, column);
  file_->SetCell(NullCellValue, row, column);
  return 0;
}

float CVarrayXCtrl::GetCell(std::int16_t row, std::int16_t column) {
  CheckCell(row, column);
  return file_->GetCell(row, column);
}

void CVarrayXCtrl::SetCell(std::int16_t row, std::int16_t column, float value) {
  CheckCell(row, column);
  file_->SetCell(value, row, column);
}

bool CVarrayXCtrl::RowsInside(std::int32_t firstRow, std::int32_t count) const {
  // Compares count with fileRows_ - firstRow so firstRow + count cannot overflow. Example: with
  // 100 rows, firstRow 90 allows a count up to 10; count 0 is accepted, and then cells may be
  // null.
  return file_ && firstRow >= 0 && count >= 0 && count <= fileRows_ - firstRow;
}

SCODE CVarrayXCtrl::ReadRows(std::int32_t firstRow, std::int32_t count, float* cells) {
  if (!RowsInside(firstRow, count) || (count > 0 && !cells)) return kInvalidArg;
  file_->ReadRows(firstRow, count, cells);
  return HasErrors() ? kFail : kOk;
}

SCODE CVarrayXCtrl::WriteRows(std::int32_t firstRow, std::int32_t count, const float* cells) {
  if (!RowsInside(firstRow, count) || (count > 0 && !cells)) return kInvalidArg;
  file_->WriteRows(firstRow, count, cells);
  return HasErrors() ? kFail : kOk;
}

// Clears the file, path and header but not the captured file size; with no file, CheckCell and
// RowsInside refuse every cell anyway.
void CVarrayXCtrl::OnResetState() {
  file_.reset();
  map_.clear();
  header_ = VFileHeader();
}

}  // namespace quorvan
