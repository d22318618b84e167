#pragma once
// The map report itself: pictures of chart and graph windows in a grid of rows and columns
// per page, each layer chart optionally with its statistics and histogram beneath, between a
// page header (two text blocks and a logo) and a page footer (date, report title, page
// number), as the report options say. Charts render from their models straight into the page
// at the size of their cell (never through the clipboard or the window's picture), so a PDF
// keeps their texts as text and a window tiled thin, cascaded or minimised prints in full.
//
// The report holds the windows it prints by guarded pointers: a window closed while a report
// is prepared leaves its band empty. The program keeps one report, with its printer settings,
// for as long as its main window lives (the report factory's).

#include <QPointer>
#include <QImage>
#include <QPrinter>
#include <QString>
#include <QWidget>
#include <memory>
#include <vector>

#include "shell/reports/ReportLayout.h"

class QPagedPaintDevice;
class QPainter;

namespace quorvan {

class TGrid;

namespace charts {
class Chart2D;
}

// One window of a report and its entry text (the chart's header).
struct TReportWindow {
  QPointer<QWidget> Window;
  QString Title;
};

// A layer chart window or a graph window: what a report can print.
bool IsReportWindow(const QWidget* window);
// Its entry: the window and its chart's header text (the caption when the header is empty).
TReportWindow ReportWindowOf(QWidget* window);

// The layer whose statistics and histogram go under Window's chart: with ShowStatistics, the
// numeric layer a layer chart window shows; null for a categorical layer and a graph window.
const TGrid* ReportStatisticsLayer(const QWidget* window, bool showStatistics);

// The statistics block of a layer: titles ("   Min:" ...) and values, one line each after an
// empty first line.
void ReportStatistics(const TGrid& layer, QStringList& titles, QStringList& values);

class TReportTemplateForm {
 public:
  // The pages are drawn at this many dots per inch: fine for the 3-D pictures, coarse enough
  // for the charts' pixel-sized lines and symbols to show.
  static constexpr int Resolution = 150;

  TReportTemplateForm();
  ~TReportTemplateForm();
  TReportTemplateForm(const TReportTemplateForm&) = delete;
  TReportTemplateForm& operator=(const TReportTemplateForm&) = delete;

  void SetWindowList(std::vector<TReportWindow> windows) { FWindows = std::move(windows); }
  void SetPreview(bool preview) { FPreview = preview; }
  void SetRows(int rows) { FRows = rows; }
  void SetColumns(int columns) { FColumns = columns; }
  void SetShowStatistics(bool show) { FShowStatistics = show; }
  // The footer's report title: the map set's file name without folder.
  void SetTitle(const QString& title) { FTitle = title; }

  const std::vector<TReportWindow>& WindowList() const { return FWindows; }
  bool Preview() const { return FPreview; }
  int Rows() const { return FRows; }
  int Columns() const { return FColumns; }
  bool ShowStatistics() const { return FShowStatistics; }
  int PageCount() const { return ReportPageCount(int(FWindows.size()), FRows, FColumns); }

  // The report's printer: the system's default printer, or PDF output when none is installed.
  QPrinter& Printer() { return *FPrinter; }
  // No printer is installed: printing writes a PDF file.
  bool PrintsToPdf() const;

  // The layout of the pages of Device with the report options as they are now.
  TReportPageLayout PageLayout(const QPaintDevice& device) const;
  // Empty when the data bands have room on Device's pages, else the message that says why not.
  QString LayoutProblem(const QPaintDevice& device) const;

  // Draws every page into Device. False, with *Error set, when there is no window, no room
  // for the data bands, or Device cannot be painted on.
  bool Paint(QPagedPaintDevice& device, QString* error) const;
  // The report as a PDF file of the printer's paper, written through a temporary file: a
  // failure leaves an existing file as it was.
  bool WritePdf(const QString& fileName, QString* error) const;
  // The report on the printer.
  bool Print(QString* error);
  // Page Page (from 1) as the printer's paper takes it, at Resolution: what Paint puts on that
  // page. A null image when the page does not exist or the bands have no room.
  QImage PageImage(int page) const;
  // Page Page (from 1) painted on Device as on the printer's paper; false when the page does
  // not exist, the bands have no room on Device, or it cannot be painted on.
  bool PaintPageOn(QPaintDevice& device, int page) const;

 private:
  void PaintPage(QPainter& painter, const TReportPageLayout& layout, int page, const QPaintDevice& device,
                 charts::Chart2D& histogram) const;
  void PaintWindow(QPainter& painter, const QRectF& band, const TReportWindow& entry, const QPaintDevice& device,
                   charts::Chart2D& histogram) const;

  std::unique_ptr<QPrinter> FPrinter;
  std::vector<TReportWindow> FWindows;
  bool FPreview = false;
  int FRows = 1;
  int FColumns = 1;
  bool FShowStatistics = false;
  QString FTitle;
};

}  // namespace quorvan
