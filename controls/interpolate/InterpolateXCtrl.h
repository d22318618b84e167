/*
 * Declares the Interpolate control. Each property is a field with an inline getter and a setter
 * that stores through Change, except Within and Using, whose setters check their cell count.
 * Interpolate hands all fields to the operation, and OnResetState restores the initial values
 * given here.
 */
#pragma once
// The Interpolate control: the properties of one filling run, handed to the Interpolate
// operation when its run method is called.

#include <cstdint>
#include <string>

#include "controls/common/ControlShell.h"
#include "controls/common/OutsideControlIds.h"

namespace quorvan {

class CInterpolateXCtrl final : public ControlBase<CInterpolateXCtrl> {
 public:
  static constexpr const controls::ControlModuleIds& kIds = controls::interpolate::kModule;
  static const automation::DispatchTable<CInterpolateXCtrl>& Table();

  std::string GetDataMap() const { return dataMap_; }
  void SetDataMap(const std::string& value) { Change(dataMap_, value); }
  bool GetContinuously() const { return continuously_; }
  void SetContinuously(bool value) { Change(continuously_, value); }
  float GetWithin() const { return within_; }
  void SetWithin(float value);  // cells, rounded: refused below 1
  float GetUsing() const { return using_; }
  void SetUsing(float value);  // data cells, rounded: refused below 1
  bool GetSubstituting() const { return substituting_; }
  void SetSubstituting(bool value) { Change(substituting_, value); }
  bool GetMaximum() const { return maximum_; }
  void SetMaximum(bool value) { Change(maximum_, value); }
  float GetIgnoring() const { return ignoring_; }
  void SetIgnoring(float value) { Change(ignoring_, value); }
  std::string GetAroundMap() const { return aroundMap_; }
  void SetAroundMap(const std::string& value) { Change(aroundMap_, value); }
  std::string GetReportFile() const { return reportFile_; }
  void SetReportFile(const std::string& value) { Change(reportFile_, value); }

  // Runs the operation with the current properties and returns its status code.
  automation::SCODE Interpolate();

 protected:
  void OnResetState() override;

 private:
  std::string dataMap_;
  bool continuously_ = false;
  // Stored as floats and converted with CellCount only when a run starts; 3 and 4 are also the
  // values OnResetState restores.
  float within_ = 3;
  float using_ = 4;
  bool substituting_ = false;
  // Starts true, unlike the other flags.
  bool maximum_ = true;
  float ignoring_ = 0.0f;
  std::string aroundMap_;
  std::string reportFile_;
};

}  // namespace quorvan
