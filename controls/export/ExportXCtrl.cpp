/*
 * Builds the Export control's automation surface and runs it. Table lists each property with its
 * getter and setter for the dispatch layer. SetFormat checks the format range before storing it.
 * Export hands every stored property to a fresh Export operation through its setters, then
 * executes it. OnResetState returns every property to the defaults the header's initialisers also
 * give.
 */
#include "controls/export/ExportXCtrl.h"

#include "platform/automation/AutomationError.h"

namespace quorvan {

using namespace automation;
namespace ids = controls::export_;

const DispatchTable<CExportXCtrl>& CExportXCtrl::Table() {
  using C = CExportXCtrl;
  // Built once on the first call as a function-local static and shared by every control instance
  // after that.
  static const DispatchTable<C> table(ShellMembers(
      &C::Export,
      {Property<C>(ids::ExportMap, "ExportMap", &C::GetExportMap, &C::SetExportMap),
       Property<C>(ids::Format, "Format", &C::GetFormat, &C::SetFormat),
       Property<C>(ids::CSV, "CSV", &C::GetCSV, &C::SetCSV),
       Property<C>(ids::NullValue, "NullValue", &C::GetNullValue, &C::SetNullValue),
       Property<C>(ids::Header, "Header", &C::GetHeader, &C::SetHeader),
       Property<C>(ids::OutFile, "OutFile", &C::GetOutFile, &C::SetOutFile),
       Property<C>(ids::ZeroRelative, "ZeroRelative", &C::GetZeroRelative, &C::SetZeroRelative),
       Property<C>(ids::ColumnsPerOutputLine, "ColumnsPerOutputLine", &C::GetColumnsPerOutputLine,
                   &C::SetColumnsPerOutputLine),
       Property<C>(ids::Origin, "Origin", &C::GetOrigin, &C::SetOrigin),
       Property<C>(ids::OutMapName, "OutMapName", &C::GetOutMapName, &C::SetOutMapName)}));
  return table;
}

void CExportXCtrl::SetFormat(std::int32_t value) {
  // Only the four ExportFormat values 0 to 3 pass; 4 or -1 raises the error and leaves format_ as
  // it was.
  if (value < ExportPOINT || value > ExportGRID) ThrowError(kInvalidPropertyValue);
  Change(format_, value);
}

SCODE CExportXCtrl::Export() {
  return RunOperation<quorvan::Export>(
      [this](quorvan::Export& op) {
        // The && chain stops at the first setter that returns false, so the setters after it are
        // not called. By Export.h, SetExportMap fails on an empty path and SetOutFile fails on an
        // empty or unwritable one.
        return op.SetExportMap(exportMap_) && op.SetOutFile(outFile_) && op.SetFormat(format_) &&
               op.SetCSV(csv_) && op.SetNullValue(nullValue_) && op.SetHeader(header_) &&
               op.SetZeroRelative(zeroRelative_) && op.SetColumnsPerOutputLine(columnsPerOutputLine_) &&
               op.SetOrigin(origin_) && op.SetOutMapName(outMapName_);
      },
      [](quorvan::Export& op) { return op.ExecuteExport(); });
}

void CExportXCtrl::OnResetState() {
  exportMap_.clear();
  format_ = ExportPOINT;
  csv_ = false;
  nullValue_ = static_cast<float>(NullCellValue);
  header_ = false;
  outFile_.clear();
  zeroRelative_ = false;
  columnsPerOutputLine_ = 0;
  origin_ = true;
  outMapName_.clear();
}

}  // namespace quorvan
