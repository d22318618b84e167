#pragma once
// Points in delimited text (".csv", ".txt", ".tsv", ...), read only: a first line of column
// names, then one line per point. The delimiter is the comma, semicolon, tab or bar the first
// line holds most of outside quotes (or the setting "Delimiter"); a field in double quotes may
// hold delimiters, line breaks and doubled quotes (RFC 4180). UTF-8, with or without a
// byte-order mark; CR LF or LF line ends; blank lines are no rows.
//
// The settings "XColumn" and "YColumn" name the columns (as their first line has them, any case)
// that hold a point's X and Y; without them the rows have no position. A column whose every
// text that is not a missing value is a number (C locale) is numeric ('N'), any other is text
// ('C'). Missing values are empty fields and the tokens other programs write for them ("NA",
// "NaN", "null", any case): a numeric column gives them as empty text. Numbers and
// names stay as the file has them: what coordinate system X and Y are in is the reader's
// (TSourceFile) business.

#include <QByteArray>

#include <vector>

#include "mapsets/io/vector/VectorFormat.h"

namespace quorvan {

// An empty field or a missing-value token.
bool IsMissingValueText(const QString& text);

class TDelimitedTextFormat : public TVectorFormat {
 public:
  using TVectorFormat::TVectorFormat;

  QStringList FileExtensions() const override { return {}; }
  // Refuses: delimited text is read only.
  void Create(const QString& description, const QDateTime& created) override;
  void WriteField(int, const QVariant&, bool) override {}
  void Close() override {}
  void AddSetting(const QString& name, const QVariant& value) override;

  // Reads the whole file; throws EInOutError when it cannot be read (also when larger than
  // kMaxFileSize, whatever size it says it has) and std::runtime_error for a file without a
  // line of names or an X or Y column it does not have.
  int Open() override;
  bool ReadRow(int recNo, QStringList* values, double& lat, double& lon, bool& isPoint) override;
  // The extent of the rows' positions; the empty box (90, 180, -90, -180) when none has one.
  void GetExtents(double& minLat, double& minLon, double& maxLat, double& maxLon) override;

  // The delimiter of the file read (after Open).
  char Delimiter() const { return delimiter_; }

  // The largest file read, in bytes.
  static constexpr qint64 kMaxFileSize = qint64(1) << 31;

 private:
  // The fields of the row that starts at byte Start, into Fields.
  void SplitRow(qsizetype start, QStringList& fields) const;
  // The column (from 0) of Names called Name, ignoring case; -1 for none.
  static int ColumnNamed(const QStringList& names, const QString& name);
  bool Position(const QStringList& fields, double& x, double& y) const;

  QString xName_, yName_;
  char delimiter_ = 0;  // 0: found from the first line
  QByteArray text_;
  std::vector<qsizetype> rows_;  // where each row begins in text_
  int xColumn_ = -1, yColumn_ = -1;
  double minX_ = 180, minY_ = 90, maxX_ = -180, maxY_ = -90;
};

}  // namespace quorvan
