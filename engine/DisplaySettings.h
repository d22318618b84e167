#pragma once
// What "DisplaySettings.ini" says about each map operation's result: its data type, its
// chart subtitle (one per mode for the operations that have modes) and the legend names of
// its classes. Sections are named as the function table names the operations ("Slope",
// "Orient"); sections and keys compare ignoring case. The file is read only; without it
// every result is numeric, with no subtitle and no legend names.

#include <QString>
#include <QStringList>

namespace quorvan {

class TDisplaySettings {
 public:
  // FileName empty: "DisplaySettings.ini" found through the data-file look-up.
  explicit TDisplaySettings(QString fileName = QString()) : fileName_(std::move(fileName)) {}

  // The file the look-ups read.
  QString FileName() const;

  // "DataType" is exactly "dtContinuous" (also when absent).
  bool IsContinuousOperation(const QString& name) const;
  // The same for one mode of an operation whose modes differ in kind: "DataType" may be a list
  // like "FooterText", one item per mode; a single value holds for every mode, and a mode past
  // the list's end is continuous.
  bool IsContinuousOperation(const QString& name, int mode) const;
  // "FooterText" and "IndividualNames" as written (outer quotes removed), empty when absent.
  QString ReadOperationFooterText(const QString& name) const;
  QString ReadOperationIndividualNames(const QString& name) const;
  // Item Mode (from 0) of the operation's "FooterText" list; empty when there is none.
  QString OperationFooterItem(const QString& name, int mode) const;

 private:
  QString Read(const QString& section, const QString& key, const QString& defaultValue) const;
  QString fileName_;
};

// A list value ("Octants","Precisely") as items: the value as read, put back in the double
// quotes that the INI reader took off, split as comma text.
QStringList SplitSettingsList(const QString& value);

}  // namespace quorvan
