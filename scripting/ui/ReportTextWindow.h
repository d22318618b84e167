#pragma once
// The window a step's text report (DESCRIBE, CORRELATE, CROSSTAB, COMPARE, REGRESS,
// CONFIGURE) opens in: the report file's text, read-only, in a fixed-pitch font without
// wrapping so its columns stay aligned, with File > Save As... and File > Print....
// One window per report file: a step that writes the file again refreshes its window.

#include <QMainWindow>
#include <QString>

class QPlainTextEdit;
class QPagedPaintDevice;

namespace quorvan {

class TReportTextWindow final : public QMainWindow {
  Q_OBJECT
 public:
  // The window showing FileName, made (as a window of Parent) or refreshed, and raised.
  // Null, after a message, when the file cannot be read.
  static TReportTextWindow* Show(const QString& fileName, QWidget* parent);

  QString FileName() const { return FFileName; }
  QString Text() const;
  QPlainTextEdit* Editor() const { return FEditor; }

  // Reads the file again; false, with nothing changed, when it cannot be read.
  bool Reload();
  // Writes the report to Target through a temporary file; an error message and false on
  // failure. The window then shows Target.
  bool SaveAs(const QString& target);
  // The report on Device's pages in the window's font.
  void PrintTo(QPagedPaintDevice& device) const;

 private:
  TReportTextWindow(const QString& fileName, QWidget* parent);
  void AskSaveAs();
  void AskPrint();

  QString FFileName;
  QPlainTextEdit* FEditor;
};

}  // namespace quorvan
