#pragma once
// Where everything of a map report goes, worked out from the page's paint rectangle alone:
// the page header (two text blocks and a logo), the page footer, the data bands (one per
// reported window, in a grid of rows and columns) and, inside a band, the chart picture, the
// statistics and the histogram. Pure functions of numbers; lengths are in the page's device
// units (printer or PDF pixels), and Dpi turns the template's inch amounts into them.

#include <QRectF>
#include <QSize>
#include <QString>
#include <vector>

namespace quorvan {

struct TReportLayoutInput {
  int Rows = 1;     // data bands down a page, 1 to 4
  int Columns = 1;  // data bands across a page, 1 to 4
  double Dpi = 72;
  bool ShowHeader = false;
  bool ShowFooter = true;
  // The measured heights of the two header text blocks (each at least one line).
  double HeaderLeftHeight = 0;
  double HeaderRightHeight = 0;
  double FooterHeight = 0;  // the footer band
  double LogoAspect = 0;    // the logo's width over its height; 0 without a picture
};

struct TReportPageLayout {
  QRectF Page;        // the paint rectangle, framed
  QRectF HeaderBand;  // empty when the header is not shown
  QRectF HeaderLeft;
  QRectF HeaderRight;
  QRectF Logo;        // empty without a picture
  QRectF FooterBand;  // empty when the footer is not shown
  double BandWidth = 0;
  double BandHeight = 0;
  int Rows = 1;
  int Columns = 1;

  // Room is left for the data bands.
  bool Fits() const { return BandWidth > 0 && BandHeight > 0; }
  // The data band of cell Slot of the page (0 to Rows x Columns - 1): a column fills from top
  // to bottom, then the next column.
  QRectF Band(int slot) const;
};

// The header band takes the taller text block plus 0.2 inch; the logo is as high as that
// block, as wide as its aspect makes it, centred on the band; the text blocks are
// HeaderMemoWidth(Page) wide, the right one ending a tenth of its width from the band's
// right edge. The data bands share what the shown header and footer leave, less 0.05 inch
// each.
TReportPageLayout LayoutReportPage(const QRectF& paintRect, const TReportLayoutInput& input);

// The width each header text block is set in.
double HeaderMemoWidth(const QRectF& paintRect);

struct TReportCellLayout {
  QRectF Chart;
  bool Statistics = false;
  QRectF StatisticsTitles;  // the statistics' names, left of the values
  QRectF StatisticsValues;
  QRectF Histogram;
};

// Inside Band: with statistics the chart takes the upper 70 % and the titles, values and
// histogram share the rest (a quarter, a quarter, a half); without, the chart takes it all. The
// chart is drawn from its model at this size, whatever its window's size on screen: a window
// tiled thin, cascaded or minimised prints as well as any.
TReportCellLayout LayoutReportCell(const QRectF& band, bool statistics);

// Where report entry Index (from 0) goes: page, row and column, all from 1.
struct TReportSlot {
  int Page = 1;
  int Row = 1;
  int Column = 1;
};
TReportSlot ReportSlot(int index, int rows, int columns);
int ReportPageCount(int windows, int rows, int columns);

// The page sketch of the selection dialog (40 x 52 pixels in portrait, 52 x 40 in landscape):
// the page's white rectangle and its cells, column by column, row by row.
struct TPageSketch {
  QSize Page;
  QSize Cell;  // the room of one cell
  QRect Paper;
  std::vector<QRect> Cells;
};
TPageSketch LayoutPageSketch(bool landscape, int columns, int rows);

}  // namespace quorvan
