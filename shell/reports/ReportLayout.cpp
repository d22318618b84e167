#include "shell/reports/ReportLayout.h"

#include <algorithm>

namespace quorvan {
namespace {

constexpr double kHeaderGapInches = 0.2;
constexpr double kBandSlackInches = 0.05;
constexpr double kMemoShare = 0.4;  // of the band's width, for each header text block

}  // namespace

double HeaderMemoWidth(const QRectF& paintRect) { return paintRect.width() * kMemoShare; }

QRectF TReportPageLayout::Band(int slot) const {
  const int perPage = std::max(1, Rows * Columns);
  slot = ((slot % perPage) + perPage) % perPage;
  const int column = slot / std::max(1, Rows), row = slot % std::max(1, Rows);
  const double top = HeaderBand.isEmpty() ? Page.top() : HeaderBand.bottom();
  return {Page.left() + column * BandWidth, top + row * BandHeight, BandWidth, BandHeight};
}

TReportPageLayout LayoutReportPage(const QRectF& paintRect, const TReportLayoutInput& in) {
  TReportPageLayout l;
  l.Page = paintRect;
  l.Rows = std::max(1, in.Rows);
  l.Columns = std::max(1, in.Columns);
  const double width = paintRect.width();

  double headerHeight = 0;
  if (in.ShowHeader) {
    const double memoWidth = HeaderMemoWidth(paintRect);
    const double memoHeight = std::max(in.HeaderLeftHeight, in.HeaderRightHeight);
    headerHeight = memoHeight + kHeaderGapInches * in.Dpi;
    l.HeaderBand = QRectF(paintRect.left(), paintRect.top(), width, headerHeight);
    l.HeaderLeft = QRectF(paintRect.left() + memoWidth * 0.1, paintRect.top(), memoWidth, in.HeaderLeftHeight);
    l.HeaderRight =
        QRectF(paintRect.left() + width - memoWidth * 1.1, paintRect.top(), memoWidth, in.HeaderRightHeight);
    const double logoWidth = in.LogoAspect > 0 ? memoHeight * in.LogoAspect : 0;
    if (logoWidth > 0 && memoHeight > 0)
      l.Logo = QRectF(paintRect.left() + (width - logoWidth) / 2, paintRect.top() + (headerHeight - memoHeight) / 2,
                      logoWidth, memoHeight);
  }
  double footerHeight = 0;
  if (in.ShowFooter) {
    footerHeight = in.FooterHeight;
    l.FooterBand = QRectF(paintRect.left(), paintRect.bottom() - footerHeight, width, footerHeight);
  }
  l.BandWidth = width / l.Columns;
  l.BandHeight = (paintRect.height() - headerHeight - footerHeight) / l.Rows - kBandSlackInches * in.Dpi;
  return l;
}

TReportCellLayout LayoutReportCell(const QRectF& band, bool statistics) {
  TReportCellLayout c;
  c.Statistics = statistics;
  const double bw = band.width(), bh = band.height();
  const double chartHeight = statistics ? 0.7 * bh : bh;
  if (statistics) {
    const double top = band.top() + chartHeight, height = bh - chartHeight;
    c.StatisticsTitles = QRectF(band.left(), top, bw / 4, height);
    c.StatisticsValues = QRectF(band.left() + bw / 4, top, bw / 4, height);
    c.Histogram = QRectF(band.left() + bw / 2, top, bw / 2, height);
  }
  c.Chart = QRectF(band.left(), band.top(), bw, chartHeight);
  return c;
}

TReportSlot ReportSlot(int index, int rows, int columns) {
  rows = std::max(1, rows);
  columns = std::max(1, columns);
  const int perPage = rows * columns;
  TReportSlot s;
  s.Page = index / perPage + 1;
  const int within = index % perPage;
  s.Column = within / rows + 1;
  s.Row = within % rows + 1;
  return s;
}

int ReportPageCount(int windows, int rows, int columns) {
  const int perPage = std::max(1, rows) * std::max(1, columns);
  return windows <= 0 ? 0 : (windows + perPage - 1) / perPage;
}

TPageSketch LayoutPageSketch(bool landscape, int columns, int rows) {
  TPageSketch s;
  columns = std::max(1, columns);
  rows = std::max(1, rows);
  s.Page = landscape ? QSize(52, 40) : QSize(40, 52);
  const int cellWidth = s.Page.width() / columns, cellHeight = s.Page.height() / rows;
  s.Cell = QSize(cellWidth, cellHeight);
  s.Paper = QRect(QPoint(0, 0), QPoint(columns * cellWidth + 1, rows * cellHeight + 1));
  for (int column = 0; column < columns; ++column)
    for (int row = 0; row < rows; ++row)
      s.Cells.push_back(QRect(QPoint(column * cellWidth + 1, row * cellHeight + 1),
                              QPoint((column + 1) * cellWidth - 1, (row + 1) * cellHeight - 1)));
  return s;
}

}  // namespace quorvan
