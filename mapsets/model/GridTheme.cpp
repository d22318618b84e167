/*
 * Keeps a theme's colour ranges and settings, with flags saying whether the theme or any range
 * changed since they were last cleared. Each setter raises a changed flag only when the value
 * differs, and GetChanged reports the theme's own flag or any range's. Ranges live in an owned
 * ordered list; each knows its theme and its 0-based position, which Renumber keeps in step after
 * adds and deletes, and which makes the first and last ranges fixed.
 */
#include "mapsets/model/GridTheme.h"

#include "mapsets/model/ListIndex.h"

namespace quorvan {
namespace {

// Labels compare ignoring case, so a rename that changes only case raises no change but is still
// stored.
bool SameText(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

template <class T>
void Update(T& field, const T& v, bool& changed) {
  // The value is stored even when equal; the flag is only ever raised here, never cleared, so
  // several setters can share one flag.
  if (field != v) changed = true;
  field = v;
}

}  // namespace

const QStringList& GetCalculationModeNames() {
  // The order matches TCalculationMode's values, since CalculationModeFromName casts a name's
  // position to the mode.
  static const QStringList names = {
      QStringLiteral("Custom Min/Max/Increment"),  QStringLiteral("Equal Ranges"),
      QStringLiteral("Equal Count"),               QStringLiteral("+/- 1 Standard Deviation"),
      QStringLiteral("+/- 2 Standard Deviations"), QStringLiteral("+/- 3 Standard Deviations"),
      QStringLiteral("User Defined Ranges"),
  };
  return names;
}

TCalculationMode CalculationModeFromName(const QString& name) {
  // The lookup is case sensitive; an unknown name falls back to EqualRanges, not to
  // DefaultCalculationMode.
  const int i = GetCalculationModeNames().indexOf(name);
  return i >= 0 ? static_cast<TCalculationMode>(i) : TCalculationMode::EqualRanges;
}

TCalculationMode DefaultCalculationMode() { return TCalculationMode::StdDev1; }

// ---- TRangeItem

TRangeItem::TRangeItem() {
  Clear();
  // Whatever Clear's setters raised is dropped, so a new range starts unchanged.
  FChanged = false;
}

void TRangeItem::Clear() {
  SetColor(0xFFFFFF);
  SetMinValue(0);
  SetMaxValue(0);
  SetValue(0);
  SetLabel(QString());
  SetFixed(false);
}

void TRangeItem::Assign(const TRangeItem& source) {
  if (&source == this) return;  // clearing first would lose what is to be copied
  Clear();
  SetColor(source.Color());
  SetMinValue(source.MinValue());
  SetMaxValue(source.MaxValue());
  SetValue(source.Value());
  SetFixed(source.GetFixed());
  SetLabel(source.Label());
  // Copied last, so the source's flag overrides what the setters raised.
  FChanged = source.Changed();
}

bool TRangeItem::GetFixed() const {
  // In a theme of 5 ranges, positions 0 and 4 are fixed whatever FFixed holds.
  if (collection_ && (index_ == 0 || index_ == collection_->GetRangeCount() - 1)) return true;
  return FFixed;
}

void TRangeItem::SetColor(TColor v) { Update(FColor, v, FChanged); }
void TRangeItem::SetMinValue(double v) { Update(FMinValue, v, FChanged); }
void TRangeItem::SetMaxValue(double v) { Update(FMaxValue, v, FChanged); }
void TRangeItem::SetValue(double v) { Update(FValue, v, FChanged); }
void TRangeItem::SetFixed(bool v) { Update(FFixed, v, FChanged); }

void TRangeItem::SetLabel(const QString& v) {
  if (!SameText(FLabel, v)) FChanged = true;
  FLabel = v;
}

// ---- TGridTheme

TGridTheme::TGridTheme(TGridTheme&& other) noexcept { *this = std::move(other); }

TGridTheme& TGridTheme::operator=(TGridTheme&& other) noexcept {
  if (this == &other) return *this;
  FRanges = std::move(other.FRanges);
  other.FRanges.clear();
  // Each moved range's back-pointer is retargeted to this theme; positions stay valid because the
  // order is unchanged.
  for (auto& item : FRanges) item->collection_ = this;
  FInterpolateMethod = other.FInterpolateMethod;
  FOtherColor = other.FOtherColor;
  FUseAllOthersColor = other.FUseAllOthersColor;
  FChanged = other.FChanged;
  FCalculationMode = other.FCalculationMode;
  FRoundBy = other.FRoundBy;
  return *this;
}

void TGridTheme::Assign(const TGridTheme& source) {
  if (&source == this) return;  // clearing first would lose what is to be copied
  // Read before ClearRanges and the setters raise flags, and restored at the end.
  const bool changed = source.GetChanged();
  ClearRanges();
  SetInterpolateMethod(source.InterpolateMethod());
  // Each copy goes through AddRange, so it gets this theme and its position.
  for (const auto& item : source.FRanges) AddRange().Assign(*item);
  SetCalculationMode(source.CalculationMode());
  SetOtherColor(source.OtherColor());
  SetUseAllOthersColor(source.UseAllOthersColor());
  SetRoundBy(source.RoundBy());
  SetChanged(changed);
}

bool TGridTheme::operator==(const TGridTheme& other) const {
  if (FInterpolateMethod != other.FInterpolateMethod || FOtherColor != other.FOtherColor ||
      FUseAllOthersColor != other.FUseAllOthersColor || FCalculationMode != other.FCalculationMode ||
      FRoundBy != other.FRoundBy || GetChanged() != other.GetChanged() || FRanges.size() != other.FRanges.size())
    return false;
  for (std::size_t i = 0; i < FRanges.size(); ++i) {
    const TRangeItem& a = *FRanges[i];
    const TRangeItem& b = *other.FRanges[i];
    // Labels compare exactly here, unlike the setters, which ignore case.
    if (a.Color() != b.Color() || a.MinValue() != b.MinValue() || a.MaxValue() != b.MaxValue() ||
        a.Value() != b.Value() || a.GetFixed() != b.GetFixed() || a.Label() != b.Label())
      return false;
  }
  return true;
}

TRangeItem& TGridTheme::GetRangeItem(int i) {
  return const_cast<TRangeItem&>(static_cast<const TGridTheme*>(this)->GetRangeItem(i));
}

const TRangeItem& TGridTheme::GetRangeItem(int i) const {
  // Ranges are numbered from 0, unlike the map set's layers and files.
  if (i < 0 || i >= GetRangeCount())
    ThrowListIndexError(i);
  return *FRanges[std::size_t(i)];
}

void TGridTheme::SetRangeLabel(int i, const QString& v) {
  TRangeItem& item = GetRangeItem(i);
  if (!SameText(item.Label(), v)) FChanged = true;
  item.SetLabel(v);
}

void TGridTheme::SetRangeMin(int i, double v) {
  TRangeItem& item = GetRangeItem(i);
  if (item.MinValue() != v) FChanged = true;
  item.SetMinValue(v);
}

void TGridTheme::SetRangeMax(int i, double v) {
  TRangeItem& item = GetRangeItem(i);
  if (item.MaxValue() != v) FChanged = true;
  item.SetMaxValue(v);
}

void TGridTheme::GetRangeBounds(int i, double& min, double& max) const {
  const TRangeItem& item = GetRangeItem(i);
  min = item.MinValue();
  max = item.MaxValue();
}

void TGridTheme::SetRangeBounds(int i, double min, double max) {
  SetRangeMin(i, min);
  SetRangeMax(i, max);
}

void TGridTheme::SetRangeColor(int i, TColor v) {
  TRangeItem& item = GetRangeItem(i);
  if (item.Color() != v) FChanged = true;
  item.SetColor(v);
}

void TGridTheme::SetRangeFixed(int i, bool v) {
  TRangeItem& item = GetRangeItem(i);
  // Compared against GetFixed, so fixing an end range, already fixed, raises no theme change even
  // if the item's own FFixed then changes.
  if (item.GetFixed() != v) FChanged = true;
  item.SetFixed(v);
}

TRangeItem& TGridTheme::AddRange() {
  FRanges.push_back(std::make_unique<TRangeItem>());
  FRanges.back()->collection_ = this;
  // Only the new last range needs its position.
  Renumber(FRanges.size() - 1);
  FChanged = true;
  return *FRanges.back();
}

void TGridTheme::DeleteRange(int i) {
  // Throws for a bad position before anything is erased.
  GetRangeItem(i);  // index check
  FRanges.erase(FRanges.begin() + i);
  // Deleting 1 of 4 renumbers the old 2 and 3 to 1 and 2, making the new last range fixed.
  Renumber(std::size_t(i));
  FChanged = true;
}

void TGridTheme::ClearRanges() {
  // Clearing an empty list raises no change.
  if (FRanges.empty()) return;
  FRanges.clear();
  FChanged = true;
}

void TGridTheme::Renumber(std::size_t from) {
  for (std::size_t i = from; i < FRanges.size(); ++i) FRanges[i]->index_ = static_cast<int>(i);
}

void TGridTheme::SetInterpolateMethod(std::uint8_t v) { Update(FInterpolateMethod, v, FChanged); }
void TGridTheme::SetOtherColor(TColor v) { Update(FOtherColor, v, FChanged); }
void TGridTheme::SetUseAllOthersColor(bool v) { Update(FUseAllOthersColor, v, FChanged); }
void TGridTheme::SetCalculationMode(TCalculationMode v) { Update(FCalculationMode, v, FChanged); }
void TGridTheme::SetRoundBy(double v) { Update(FRoundBy, v, FChanged); }

bool TGridTheme::GetChanged() const {
  if (FChanged) return true;
  for (const auto& item : FRanges)
    if (item->Changed()) return true;
  return false;
}

void TGridTheme::SetChanged(bool v) {
  FChanged = v;
  // Every range's flag follows too, so GetChanged then returns v.
  for (auto& item : FRanges) item->SetChanged(v);
}

}  // namespace quorvan
