#pragma once
// The grid-file control: one .v file per instance, over Varray. A host sets Rows, Columns and
// Map, then CreateMap (a new file of zero cells) or OpenMap (an existing file of exactly that
// size), reaches the cells through Cell and SetNull, or whole rows through IVarrayRows, sets
// the header properties, and CloseMap writes everything back.
//
// Contract: CreateMap, OpenMap and CloseMap return 0, scode_IllegalMapDimension while Rows or
// Columns are unset, or scode_ExecutionFailure when the file failed, the records then on the
// module's error stack (each of CreateMap and OpenMap starts from an empty stack). Cell and
// SetNull outside the map, or with no map open, are refused with 0x800A017C. Header
// properties hold their values whether or not a map is open: set before CreateMap they go
// into the new file, set while a map is open they reach it at CloseMap, and OpenMap and
// CloseMap read them back from the file. MinValue, MaxValue and MeanValue are the header's
// statistics as last read (a new file's stand as Varray writes them until it is closed).

#include <cstdint>
#include <memory>
#include <string>

#include "controls/common/ControlShell.h"
#include "controls/common/OutsideControlIds.h"
#include "controls/common/Varray.h"
#include "controls/common/VFileHeader.h"

namespace quorvan {

class CVarrayXCtrl final : public ControlBase<CVarrayXCtrl>, public controls::varray::IVarrayRows {
 public:
  static constexpr const controls::ControlModuleIds& kIds = controls::varray::kModule;
  static const automation::DispatchTable<CVarrayXCtrl>& Table();

  CVarrayXCtrl() = default;
  ~CVarrayXCtrl() override;

  // One identity for every face.
  automation::SCODE QueryInterface(const automation::Guid& iid, void** out) override {
    return ControlBase::QueryInterface(iid, out);
  }
  std::uint32_t AddRef() override { return ControlBase::AddRef(); }
  std::uint32_t Release() override { return ControlBase::Release(); }

  std::string GetMap() const { return map_; }
  void SetMap(const std::string& value) { Change(map_, value); }
  double GetMinValue() const { return header_.Minimum(); }
  double GetMaxValue() const { return header_.Maximum(); }
  double GetMeanValue() const { return header_.Mean(); }
  float GetNull() const { return Varray::kNullCell32; }
  void RefuseSet(double) { automation::ThrowError(automation::kSetNotPermitted); }
  void RefuseSetNull(float) { automation::ThrowError(automation::kSetNotPermitted); }
  std::string GetMapName() const { return std::string(header_.Title()); }
  void SetMapName(const std::string& value);
  std::string GetCellUnits() const { return std::string(header_.Units()); }
  void SetCellUnits(const std::string& value);
  double GetCellSize() const { return header_.CellSize(); }
  void SetCellSize(double value);
  double GetOppositeYCoordinate() const { return header_.URY(); }
  void SetOppositeYCoordinate(double value);
  double GetOppositeXCoordinate() const { return header_.URX(); }
  void SetOppositeXCoordinate(double value);
  double GetOriginYCoordinate() const { return header_.LLY(); }
  void SetOriginYCoordinate(double value);
  double GetOriginXCoordinate() const { return header_.LLX(); }
  void SetOriginXCoordinate(double value);

  automation::SCODE CreateMap();
  automation::SCODE OpenMap();
  automation::SCODE CloseMap();
  automation::SCODE SetNull(std::int16_t row, std::int16_t column);
  float GetCell(std::int16_t row, std::int16_t column);
  void SetCell(std::int16_t row, std::int16_t column, float value);

  // IVarrayRows
  automation::SCODE ReadRows(std::int32_t firstRow, std::int32_t count, float* cells) override;
  automation::SCODE WriteRows(std::int32_t firstRow, std::int32_t count, const float* cells) override;

 protected:
  void OnResetState() override;
  void* FindInterface(const automation::Guid& iid) override;

 private:
  automation::SCODE Open(std::int32_t option);
  // The map's cell at (row, column), or a refusal naming why there is none.
  void CheckCell(int row, int column) const;
  bool RowsInside(std::int32_t firstRow, std::int32_t count) const;
  void ReadHeader();

  std::string map_;
  std::unique_ptr<Varray> file_;  // the open map, if any
  int fileRows_ = 0;
  int fileColumns_ = 0;
  VFileHeader header_;  // the header properties
};

}  // namespace quorvan
