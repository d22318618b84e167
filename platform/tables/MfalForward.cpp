// The table library as the program links it: each call goes to the GDAL part, loaded on the
// first call. Without the part every call fails with kNotInitialized, the reason in the text.
#include "platform/geo/GeoPart.h"
#include "platform/tables/Mfal.h"

namespace quorvan::mfal {
namespace {

const geo::TGeoPart* Part() {
  try {
    return &geo::GeoPart();
  } catch (const geo::EGeoPartMissing&) {
    return nullptr;
  }
}

}  // namespace

std::string ColumnTypeText(const ColumnRecord& column) {
  const auto* part = Part();
  return part ? part->ColumnTypeText(column) : std::string();
}

bool Initialize(int version) {
  const auto* part = Part();
  return part && part->Initialize(version);
}

void Shutdown() {
  if (const auto* part = geo::LoadedGeoPart()) part->Shutdown();
}

int GetLastErrorCode() {
  const auto* part = Part();
  return part ? part->GetLastErrorCode() : kNotInitialized;
}

std::string GetLastErrorText() {
  try {
    return geo::GeoPart().GetLastErrorText();
  } catch (const geo::EGeoPartMissing& missing) {
    return missing.what();
  }
}

int OpenTable(const std::string& fileName, int mode) {
  const auto* part = Part();
  return part ? part->OpenTable(fileName, mode) : 0;
}

bool CloseTable(int handle) {
  const auto* part = Part();
  return part && part->CloseTable(handle);
}

bool GetRowCount(int handle, int& rowCount) {
  const auto* part = Part();
  return part && part->GetRowCount(handle, rowCount);
}

bool GetColumnCount(int handle, int& columnCount) {
  const auto* part = Part();
  return part && part->GetColumnCount(handle, columnCount);
}

bool GetColumns(int handle, std::vector<ColumnRecord>& columns) {
  const auto* part = Part();
  return part && part->GetColumns(handle, columns);
}

int CreateTable(const std::string& fileName, const std::vector<ColumnRecord>& columns, const TableInfo& info,
                int tableType) {
  const auto* part = Part();
  return part ? part->CreateTable(fileName, columns, info, tableType) : 0;
}

bool FetchRow(int handle, int rowNo, std::string* rowText, ObjectRecord& object) {
  const auto* part = Part();
  if (!part) object.Code = kObjectNone;
  return part && part->FetchRow(handle, rowNo, rowText, object);
}

bool AppendRow(int handle, const std::string* rowText, const ObjectRecord& object, int& rowNo) {
  const auto* part = Part();
  return part && part->AppendRow(handle, rowText, object, rowNo);
}

void GetCoordSysInfo(int code, TableInfo& target) {
  if (const auto* part = Part()) part->GetCoordSysInfo(code, target);
}

bool SetCoordSys(int handle, const TableInfo& info) {
  const auto* part = Part();
  return part && part->SetCoordSys(handle, info);
}

}  // namespace quorvan::mfal
