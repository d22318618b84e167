#pragma once
// A layer's shading theme: ranges (or categories) with bounds, colour, label and a fixed flag,
// the rule that made them, how colours between fixed ranges are interpolated and the colour of
// values in no range. Changed flags record edits since the last SetChanged(false).

#include <QString>
#include <QStringList>
#include <cstdint>
#include <memory>
#include <vector>

#include "mapsets/options/Color.h"

namespace quorvan {

// Kept in templates and map-set files by number.
enum class TCalculationMode : std::uint8_t {
  CustomMinMaxIncrement = 0,
  EqualRanges = 1,
  EqualCount = 2,
  StdDev1 = 3,
  StdDev2 = 4,
  StdDev3 = 5,
  UserDefinedRanges = 6,
};
inline constexpr int CalculationModeCount = 7;

// The seven names in mode order, as the shading dialogs show them.
const QStringList& GetCalculationModeNames();
// The mode whose name matches exactly (case counts); EqualRanges when none does.
TCalculationMode CalculationModeFromName(const QString& name);
// The mode the shading dialog preselects.
TCalculationMode DefaultCalculationMode();

class TGridTheme;

class TRangeItem {
 public:
  // Cleared and unchanged. Items made by a theme know their place in it (see GetFixed).
  TRangeItem();
  TRangeItem(const TRangeItem&) = delete;
  TRangeItem& operator=(const TRangeItem&) = delete;

  // White, bounds and value 0, no label, not fixed (through the setters).
  void Clear();
  // Copies every field, Fixed as Source reports it, then takes over Source's changed flag.
  void Assign(const TRangeItem& source);

  TColor Color() const { return FColor; }
  double MinValue() const { return FMinValue; }
  double MaxValue() const { return FMaxValue; }
  double Value() const { return FValue; }
  const QString& Label() const { return FLabel; }
  // The first and last range of a theme are always fixed; other items report their flag.
  bool GetFixed() const;
  bool Changed() const { return FChanged; }

  // Each marks the item changed when the value differs (labels ignoring case; the label
  // still takes the new text).
  void SetColor(TColor v);
  void SetMinValue(double v);
  void SetMaxValue(double v);
  void SetValue(double v);
  void SetFixed(bool v);
  void SetLabel(const QString& v);
  void SetChanged(bool v) { FChanged = v; }

 private:
  friend class TGridTheme;

  const TGridTheme* collection_ = nullptr;
  int index_ = -1;

  TColor FColor = 0;
  double FMinValue = 0;
  double FMaxValue = 0;
  double FValue = 0;
  bool FFixed = false;
  bool FChanged = false;
  QString FLabel;
};

class TGridTheme {
 public:
  TGridTheme() = default;
  TGridTheme(TGridTheme&& other) noexcept;
  TGridTheme& operator=(TGridTheme&& other) noexcept;
  TGridTheme(const TGridTheme&) = delete;
  TGridTheme& operator=(const TGridTheme&) = delete;

  // Takes over Source's settings, ranges and changed state.
  void Assign(const TGridTheme& source);
  // The same settings, ranges (labels with their case) and changed state: what Assign makes.
  bool operator==(const TGridTheme& other) const;

  // Ranges, indexed from 0; std::out_of_range outside 0..count-1.
  int GetRangeCount() const { return static_cast<int>(FRanges.size()); }
  TRangeItem& GetRangeItem(int i);
  const TRangeItem& GetRangeItem(int i) const;

  // Setters mark the theme changed when the value differs (labels ignoring case, Fixed as
  // GetFixed reports it) and set the item through its own setter.
  QString GetRangeLabel(int i) const { return GetRangeItem(i).Label(); }
  void SetRangeLabel(int i, const QString& v);
  double GetRangeMin(int i) const { return GetRangeItem(i).MinValue(); }
  void SetRangeMin(int i, double v);
  double GetRangeMax(int i) const { return GetRangeItem(i).MaxValue(); }
  void SetRangeMax(int i, double v);
  void GetRangeBounds(int i, double& min, double& max) const;
  void SetRangeBounds(int i, double min, double max);
  TColor GetRangeColor(int i) const { return GetRangeItem(i).Color(); }
  void SetRangeColor(int i, TColor v);
  bool GetRangeFixed(int i) const { return GetRangeItem(i).GetFixed(); }
  void SetRangeFixed(int i, bool v);

  // Appends a cleared item.
  TRangeItem& AddRange();
  void DeleteRange(int i);
  void ClearRanges();

  std::uint8_t InterpolateMethod() const { return FInterpolateMethod; }  // 0 RGB, else HSV
  TColor OtherColor() const { return FOtherColor; }
  bool UseAllOthersColor() const { return FUseAllOthersColor; }
  TCalculationMode CalculationMode() const { return FCalculationMode; }
  double RoundBy() const { return FRoundBy; }

  void SetInterpolateMethod(std::uint8_t v);
  void SetOtherColor(TColor v);
  void SetUseAllOthersColor(bool v);
  void SetCalculationMode(TCalculationMode v);
  void SetRoundBy(double v);

  // The theme's own flag or any item's.
  bool GetChanged() const;
  // Sets the theme's flag and every item's.
  void SetChanged(bool v);

 private:
  void Renumber(std::size_t from);

  std::vector<std::unique_ptr<TRangeItem>> FRanges;
  std::uint8_t FInterpolateMethod = 0;
  TColor FOtherColor = 0;
  bool FUseAllOthersColor = false;
  bool FChanged = false;
  TCalculationMode FCalculationMode = TCalculationMode::CustomMinMaxIncrement;
  double FRoundBy = 0;
};

}  // namespace quorvan
