#include "shell/reports/ReportTemplate.h"

#include <QDate>
#include <QFontMetricsF>
#include <QImageReader>
#include <QLocale>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinterInfo>
#include <QBuffer>
#include <QFile>
#include <algorithm>
#include <tuple>

#include "engine/OperandUnits.h"
#include "platform/files/SavedFile.h"
#include "mapsets/model/GridSet.h"
#include "mapsets/options/FormatNumber.h"
#include "mapsets/options/ProgramOptions.h"
#include "mapsets/options/QtColor.h"
#include "platform/charts/Chart2D.h"
#include "shell/charts/Histogram.h"
#include "shell/charts/SurfaceChartForm.h"
#include "shell/graphs/GraphForm.h"

namespace quorvan {
namespace {

constexpr double kFooterLines = 1.5;        // the footer band, in lines of its font
constexpr double kFooterInsetInches = 0.05;  // the date's distance from the band's left edge
constexpr double kStatisticsPoints = 18;     // the largest statistics font

QFont ReportFont(double points) {
  QFont font(QStringLiteral("Arial"));
  font.setPointSizeF(points);
  return font;
}

QString MemoText(const QString& text) {
  QString t = text;
  return t.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
}

// The height of an auto-sized, word-wrapped text block Width wide: at least one line.
double MemoHeight(const QString& text, const QFont& font, double width, const QPaintDevice& device) {
  const QFontMetricsF metrics(font, const_cast<QPaintDevice*>(&device));
  const QRectF bounds =
      metrics.boundingRect(QRectF(0, 0, std::max(1.0, width), 1e7), Qt::TextWordWrap | Qt::AlignLeft, MemoText(text));
  return std::max(metrics.height(), bounds.height());
}

QImage LogoPicture(const QString& fileName) {
  if (fileName.isEmpty()) return {};
  QImageReader reader(fileName);
  reader.setAutoTransform(true);
  return reader.read();  // a missing or unreadable file: no picture, the logo 0 wide
}

// A frame of the given sides just inside Rect.
void FrameSides(QPainter& p, const QRectF& r, bool top, bool bottom, bool left, bool right) {
  if (top) p.drawLine(r.topLeft(), r.topRight());
  if (bottom) p.drawLine(r.bottomLeft(), r.bottomRight());
  if (left) p.drawLine(r.topLeft(), r.bottomLeft());
  if (right) p.drawLine(r.topRight(), r.bottomRight());
}

}  // namespace

const TGrid* ReportStatisticsLayer(const QWidget* window, bool showStatistics) {
  if (!showStatistics) return nullptr;
  const auto* chart = qobject_cast<const TSurfaceChartForm*>(window);
  const TGrid* layer = chart ? chart->CurrentLayer() : nullptr;
  return layer && layer->Numeric() ? layer : nullptr;
}

bool IsReportWindow(const QWidget* window) {
  return qobject_cast<const TSurfaceChartForm*>(window) || qobject_cast<const TGraphForm*>(window);
}

TReportWindow ReportWindowOf(QWidget* window) {
  TReportWindow entry;
  entry.Window = window;
  if (const auto* chart = qobject_cast<const TSurfaceChartForm*>(window))
    entry.Title = chart->Chart()->GetModel().header.text;
  else if (const auto* graph = qobject_cast<const TGraphForm*>(window))
    entry.Title = graph->Chart()->GetModel().header.text;
  if (entry.Title.trimmed().isEmpty() && window) entry.Title = window->windowTitle();
  return entry;
}

void ReportStatistics(const TGrid& layer, QStringList& titles, QStringList& values) {
  const TUnivariateStatistics& s = layer.Statistics();
  const QString units = layer.Units();
  // A variance is in the square of the layer's units.
  const QString squared = StatisticUnits(TStatisticKind::Square, units.trimmed());
  const std::tuple<const char*, double, const QString&> rows[] = {
      {"   Min:", s.Minimum, units},   {"   Max:", s.Maximum, units},          {"   Range:", s.Maximum - s.Minimum, units},
      {"   Mean:", s.Mean, units},     {"   Median:", layer.Median(), units},  {"   Variance:", s.Variance, squared},
      {"   Std Dev:", s.StdDev, units}};
  titles = QStringList{QString()};
  values = QStringList{QString()};
  for (const auto& [title, value, in] : rows) {
    titles << QLatin1String(title);
    values << FormatNumber(3, value) + QStringLiteral(" ") + in + QStringLiteral("   ");
  }
  const double cellSize = layer.GridSet().CellSize();
  titles << QStringLiteral("   Area:");
  values << FormatNumber(3, SquareMetresToAreaUnits(cellSize * cellSize * s.Count)) + QStringLiteral(" ") +
                GetAreaUnitsName() + QStringLiteral("   ");
}

TReportTemplateForm::TReportTemplateForm() : FPrinter(std::make_unique<QPrinter>(QPrinter::HighResolution)) {
  FPrinter->setResolution(Resolution);
}

TReportTemplateForm::~TReportTemplateForm() = default;

bool TReportTemplateForm::PrintsToPdf() const {
  return FPrinter->outputFormat() == QPrinter::PdfFormat || FPrinter->printerName().isEmpty();
}

TReportPageLayout TReportTemplateForm::PageLayout(const QPaintDevice& device) const {
  const TReportOptions& options = MainOptions().Report();
  const QRectF paint(0, 0, device.width(), device.height());
  TReportLayoutInput in;
  in.Rows = FRows;
  in.Columns = FColumns;
  in.Dpi = device.logicalDpiY();
  in.ShowHeader = options.ShowHeader;
  in.ShowFooter = options.ShowFooter;
  if (in.ShowHeader) {
    const double width = HeaderMemoWidth(paint);
    in.HeaderLeftHeight = MemoHeight(options.HeaderLeft, options.HeaderLeftFont.font, width, device);
    in.HeaderRightHeight = MemoHeight(options.HeaderRight, options.HeaderRightFont.font, width, device);
    const QImage logo = LogoPicture(options.LogoFileName);
    in.LogoAspect = logo.isNull() || logo.height() == 0 ? 0 : double(logo.width()) / logo.height();
  }
  const QFontMetricsF footer(ReportFont(10), const_cast<QPaintDevice*>(&device));
  in.FooterHeight = footer.height() * kFooterLines;
  return LayoutReportPage(paint, in);
}

QString TReportTemplateForm::LayoutProblem(const QPaintDevice& device) const {
  const TReportPageLayout layout = PageLayout(device);
  if (layout.Fits()) return QString();
  return QStringLiteral(
             "The page has no room for %1 row(s) of maps between the page header and footer. Choose fewer rows, "
             "shorter header texts or a larger paper size.")
      .arg(FRows);
}

bool TReportTemplateForm::Paint(QPagedPaintDevice& device, QString* error) const {
  auto fail = [error](const QString& text) {
    if (error) *error = text;
    return false;
  };
  if (FWindows.empty()) return fail(QStringLiteral("No map or graph is chosen for the report."));
  const TReportPageLayout layout = PageLayout(device);
  if (!layout.Fits()) return fail(LayoutProblem(device));
  QPainter painter;
  if (!painter.begin(&device)) return fail(QStringLiteral("The report cannot be drawn on this printer."));
  // Renders the histograms; never shown.
  charts::Chart2D histogram;
  histogram.resize(200, 200);
  const int pages = PageCount();
  for (int page = 1; page <= pages; ++page) {
    if (page > 1 && !device.newPage()) return fail(QStringLiteral("The printer refused a new page."));
    PaintPage(painter, layout, page, device, histogram);
  }
  return painter.end() || fail(QStringLiteral("The report could not be finished."));
}

void TReportTemplateForm::PaintPage(QPainter& p, const TReportPageLayout& l, int page, const QPaintDevice& device,
                                    charts::Chart2D& histogram) const {
  const TReportOptions& options = MainOptions().Report();
  const double dpi = device.logicalDpiY();
  const QPen line(Qt::black, std::max(1.0, dpi / 96));
  p.setPen(line);
  p.setBrush(Qt::NoBrush);
  p.drawRect(l.Page);

  if (!l.HeaderBand.isEmpty()) {
    const auto memo = [&p](const QRectF& rect, const QString& text, const TFont& font, Qt::Alignment align) {
      p.setFont(font.font);
      p.setPen(ToQColor(font.color));
      p.drawText(rect, int(align) | Qt::TextWordWrap, MemoText(text));
    };
    memo(l.HeaderLeft, options.HeaderLeft, options.HeaderLeftFont, Qt::AlignLeft | Qt::AlignTop);
    memo(l.HeaderRight, options.HeaderRight, options.HeaderRightFont, Qt::AlignRight | Qt::AlignTop);
    if (!l.Logo.isEmpty()) {
      const QImage logo = LogoPicture(options.LogoFileName);
      if (!logo.isNull()) p.drawImage(l.Logo, logo);
    }
    p.setPen(line);
    p.drawLine(l.HeaderBand.bottomLeft(), l.HeaderBand.bottomRight());
  }

  if (!l.FooterBand.isEmpty()) {
    const QFont font = ReportFont(10);
    p.setFont(font);
    p.setPen(Qt::black);
    const QRectF band = l.FooterBand;
    if (options.ShowDate)
      p.drawText(band.adjusted(kFooterInsetInches * dpi, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter,
                 QLocale().toString(QDate::currentDate(), QLocale::ShortFormat));
    if (options.ShowGridSet) p.drawText(band, Qt::AlignHCenter | Qt::AlignVCenter, FTitle);
    if (options.ShowPageNum) {
      const QString number = QStringLiteral("Page %1").arg(page);
      const double width = QFontMetricsF(font, const_cast<QPaintDevice*>(&device)).horizontalAdvance(number);
      p.drawText(QRectF(band.left() + band.width() - width * 1.4, band.top(), width * 1.2, band.height()),
                 Qt::AlignLeft | Qt::AlignVCenter, number);
    }
  }

  const int perPage = l.Rows * l.Columns;
  for (int slot = 0; slot < perPage; ++slot) {
    const int index = (page - 1) * perPage + slot;
    if (index >= int(FWindows.size())) break;
    PaintWindow(p, l.Band(slot), FWindows[std::size_t(index)], device, histogram);
  }
}

void TReportTemplateForm::PaintWindow(QPainter& p, const QRectF& band, const TReportWindow& entry,
                                      const QPaintDevice& device, charts::Chart2D& histogram) const {
  const double dpi = device.logicalDpiY();
  const QPen line(Qt::black, std::max(1.0, dpi / 96));
  p.save();
  p.setPen(line);
  p.setBrush(Qt::NoBrush);
  p.drawRect(band);
  const QRectF inside = band.adjusted(line.widthF(), line.widthF(), -line.widthF(), -line.widthF());
  QWidget* window = entry.Window.data();
  if (!window) {
    p.setFont(ReportFont(10));
    p.drawText(inside, Qt::AlignCenter | Qt::TextWordWrap, entry.Title + QStringLiteral("\n(closed)"));
    p.restore();
    return;
  }
  const TGrid* layer = ReportStatisticsLayer(window, FShowStatistics);
  const TReportCellLayout cell = LayoutReportCell(inside, layer != nullptr);

  p.save();
  p.setClipRect(cell.Chart);
  if (const auto* chart = qobject_cast<const TSurfaceChartForm*>(window))
    chart->Chart()->Render(p, cell.Chart);
  else if (const auto* graph = qobject_cast<const TGraphForm*>(window))
    graph->Chart()->Render(p, cell.Chart);
  p.restore();

  if (layer) {
    QStringList titles, values;
    ReportStatistics(*layer, titles, values);
    const double largest = kStatisticsPoints * dpi / 72;
    QFont font(QStringLiteral("Arial"));
    int pixels = std::max(1, int(std::min(largest, cell.StatisticsTitles.height() / (titles.size() + 1))));
    // Narrow cells (several columns a page) shrink the lines until the widest fits its box.
    const auto widest = [&device](const QFont& f, const QStringList& lines) {
      const QFontMetricsF metrics(f, const_cast<QPaintDevice*>(&device));
      double width = 0;
      for (const QString& text : lines) width = std::max(width, metrics.horizontalAdvance(text));
      return width;
    };
    for (;;) {
      font.setPixelSize(pixels);
      if (pixels <= 1 || (widest(font, titles) <= cell.StatisticsTitles.width() &&
                          widest(font, values) <= cell.StatisticsValues.width()))
        break;
      pixels = std::max(1, pixels * 9 / 10);
    }
    p.setFont(font);
    const double step = cell.StatisticsTitles.height() / (titles.size() + 1);
    p.setPen(line);
    FrameSides(p, cell.StatisticsTitles, true, true, true, false);
    FrameSides(p, cell.StatisticsValues, true, true, false, true);
    p.setPen(Qt::black);
    for (int i = 0; i < titles.size(); ++i) {
      const double top = cell.StatisticsTitles.top() + i * step;
      p.drawText(QRectF(cell.StatisticsTitles.left(), top, cell.StatisticsTitles.width(), step),
                 Qt::AlignLeft | Qt::AlignVCenter, titles[i]);
      p.drawText(QRectF(cell.StatisticsValues.left(), top, cell.StatisticsValues.width(), step),
                 Qt::AlignRight | Qt::AlignVCenter, values[i]);
    }
    TGraphOptions graph;
    graph.Assign(&MainOptions().Graph());
    if (DrawHistogram(layer, &histogram, graph) > 0) {
      charts::Chart2DModel& m = histogram.Model();
      // In a narrow cell the axis texts shrink until the X axis title fits the histogram's width.
      QFont axisFont = graph.AxisFont.font;
      const double titleWidth =
          QFontMetricsF(axisFont, const_cast<QPaintDevice*>(&device)).horizontalAdvance(m.xAxis.title);
      if (titleWidth > 0.9 * cell.Histogram.width()) {
        const double scale = 0.9 * cell.Histogram.width() / titleWidth;
        if (axisFont.pointSizeF() > 0)
          axisFont.setPointSizeF(std::max(1.0, axisFont.pointSizeF() * scale));
        else
          axisFont.setPixelSize(std::max(1, int(axisFont.pixelSize() * scale)));
      }
      for (charts::Axis2D* axis : {&m.xAxis, &m.yAxis}) axis->font = axis->titleFont = axisFont;
      p.save();
      p.setClipRect(cell.Histogram);
      histogram.Render(p, cell.Histogram);
      p.restore();
    }
  }
  p.restore();
}

bool TReportTemplateForm::WritePdf(const QString& fileName, QString* error) const {
  TSavedFile saved(QFile::encodeName(fileName).toStdString());
  auto failed = [&] {
    if (error) *error = QStringLiteral("Cannot write \"%1\": %2").arg(fileName, QString::fromStdString(saved.Failure()));
    return false;
  };
  if (!saved.Ok()) return failed();
  QBuffer file;
  file.open(QIODevice::WriteOnly);
  {
    QPdfWriter writer(&file);
    writer.setPageLayout(FPrinter->pageLayout());
    writer.setResolution(Resolution);
    writer.setCreator(QStringLiteral("Quorvan"));
    writer.setTitle(FTitle);
    if (!Paint(writer, error)) {
      saved.Cancel();
      return false;
    }
  }
  const QByteArray& bytes = file.data();
  if (!saved.Write(bytes.constData(), std::size_t(bytes.size())) || !saved.Commit()) return failed();
  return true;
}

bool TReportTemplateForm::Print(QString* error) {
  FPreview = false;
  return Paint(*FPrinter, error);
}

QImage TReportTemplateForm::PageImage(int page) const {
  if (page < 1 || page > PageCount()) return {};
  const QRect paint = FPrinter->pageLayout().paintRectPixels(Resolution);
  QImage image(paint.size(), QImage::Format_RGB32);
  const int dotsPerMeter = qRound(Resolution / 0.0254);
  image.setDotsPerMeterX(dotsPerMeter);
  image.setDotsPerMeterY(dotsPerMeter);
  image.fill(Qt::white);
  if (!PaintPageOn(image, page)) return {};
  return image;
}

bool TReportTemplateForm::PaintPageOn(QPaintDevice& device, int page) const {
  if (page < 1 || page > PageCount()) return false;
  const TReportPageLayout layout = PageLayout(device);
  if (!layout.Fits()) return false;
  QPainter painter;
  if (!painter.begin(&device)) return false;
  charts::Chart2D histogram;
  histogram.resize(200, 200);
  PaintPage(painter, layout, page, device, histogram);
  return painter.end();
}

}  // namespace quorvan
