#pragma once
// The fields of a vector file set, shared by its reader or writer and its format: the names the
// caller gave, their type texts and their dBase descriptors, and the text every format writes
// for a value of a field.

#include <QString>
#include <QStringList>
#include <QVariant>

#include <cstdint>
#include <string>
#include <vector>

namespace quorvan {

// One dBase field as its 32-byte descriptor describes it.
struct TDBFFieldDescriptor {
  std::string Name;  // at most 10 characters
  char Type = 'C';   // 'C', 'N', 'D' or 'L'
  std::uint8_t Width = 0;
  std::uint8_t Decimals = 0;
};

// The first 31 characters of Name, each one outside 0-9, A-Z, a-z and "_" replaced by "_".
QString MakeFieldName(const QString& name);
// Name in upper case; when longer than 10 characters and holding a ".", the part after the
// first "."; then MakeFieldName. A descriptor keeps the first 10 characters.
QString MakeDBFFieldName(const QString& name);
// Name made to begin with a letter, cut to MaxLength and unlike every name in Taken (ignoring
// case), as dBase and MapInfo readers require.
QString LegalUniqueName(QString name, int maxLength, const QStringList& taken);

// True for a Variant holding a number of any C++ type (not a Boolean).
bool IsNumberValue(const QVariant& value);

// Leading and trailing blanks and control characters off.
std::string Trimmed(const std::string& text);
void TrimTrailingBlanks(std::string& text);
// In double quotes, each quote doubled.
std::string Quoted(const std::string& text);
// Value in at least Digits digits, zeros in front.
std::string ZeroPadded(long long value, std::size_t digits);
// Text padded with blanks to Width, on the right (Left) or on the left; a longer text stays.
void Justify(std::string& text, std::size_t width, bool left);

// What a date text of ten characters (MM/DD/YYYY) becomes in a 'D' field.
enum class TDateText { AsGiven, YearMonthDay };

class TVectorFields {
 public:
  // Appends a field of type "Char", "Integer", "Smallint", "Logical", "Decimal", "Float" or
  // "Date" (any case); any other type name adds nothing. Width serves "Char" and "Decimal",
  // Decimals "Decimal". Throws std::runtime_error for a width outside 1 to 255 and a 257th field.
  void Add(const QString& name, const QString& typeName, int width, std::uint8_t decimals);
  // Appends a field as a file read describes it.
  void AddRead(const QString& name, const QString& typeText, const TDBFFieldDescriptor& descriptor);
  void Clear();

  int Count() const { return static_cast<int>(names_.size()); }
  bool Empty() const { return descriptors_.empty(); }
  const QStringList& Names() const { return names_; }
  const QStringList& Types() const { return types_; }
  const std::vector<TDBFFieldDescriptor>& Descriptors() const { return descriptors_; }
  const TDBFFieldDescriptor& Descriptor(int index) const { return descriptors_[static_cast<std::size_t>(index)]; }
  // A dBase field grown to hold a longer value.
  void SetWidth(int index, std::uint8_t width) { descriptors_[static_cast<std::size_t>(index)].Width = width; }

  // The text of Value (a string, a date as QDate or QDateTime, a Boolean or a number) for field
  // Index: numbers right-justified with the field's decimals, texts padded to the width, dates
  // as YYYYMMDD. Into Text, whose buffer a writer reuses from row to row.
  void Text(int index, const QVariant& value, TDateText dates, std::string& text) const;
  std::string Text(int index, const QVariant& value, TDateText dates) const;

 private:
  std::vector<TDBFFieldDescriptor> descriptors_;
  QStringList names_;
  QStringList types_;
};

}  // namespace quorvan
