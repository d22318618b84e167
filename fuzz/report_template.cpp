// Report templates: the report options of the settings store (header texts and their fonts,
// the logo, the bands shown) and the report dialog's page grid, from "Name=Value" lines of
// the input's first part; its second part is the logo picture. A page of closed windows is
// laid out and painted into a PDF kept in memory.
#include <QApplication>
#include <QBuffer>
#include <QPdfWriter>
#include <QString>

#include <algorithm>
#include <cstdint>
#include <string_view>
#include <vector>

#include "fuzz/FuzzSupport.h"
#include "mapsets/options/ProgramOptions.h"
#include "platform/settings/Registry.h"
#include "shell/reports/ReportTemplate.h"

namespace {

const QString kReportOptionsKey = QStringLiteral("Options\\Defaults\\Report");
const QString kReportDialogKey = QStringLiteral("ReportSelectForm");

// The options the report dialog and the template read, stored as the input gives them.
void StoreSettings(std::string_view text) {
  quorvan::Registry registry;
  registry.DeleteKey(kReportOptionsKey);
  registry.DeleteKey(kReportDialogKey);
  while (!text.empty()) {
    const std::size_t end = std::min(text.find('\n'), text.size());
    const QString line = QString::fromUtf8(text.data(), qsizetype(end));
    text.remove_prefix(std::min(end + 1, text.size()));
    const qsizetype equals = line.indexOf(QLatin1Char('='));
    if (equals <= 0) continue;
    const QString name = line.left(equals);
    const bool dialog = name == QLatin1String("PageRows") || name == QLatin1String("PageCols") ||
                        name == QLatin1String("ShowStats");
    registry.WriteString(dialog ? kReportDialogKey : kReportOptionsKey, name, line.mid(equals + 1));
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace quorvan;
  static int argc = 1;
  static char name[] = "fuzz_report_template";
  static char* argv[] = {name, nullptr};
  static QApplication* application = new QApplication(argc, argv);  // kept for the life of the process
  (void)application;

  const auto parts = fuzz::SplitParts(data, size, 2);
  StoreSettings(parts[0]);
  const QString logo = QString::fromStdString(fuzz::WriteFile("logo", parts[1]));

  // The options as the options dialog leaves them: read from the store; a logo named there
  // is the input's picture.
  TReportOptions report;
  if (!report.LogoFileName.isEmpty()) report.LogoFileName = logo;
  MainOptions().Report().Assign(&report);

  // The dialog's spin boxes hold rows and columns to 1..4.
  const Registry registry;
  const int rows = std::clamp(registry.ReadInteger(kReportDialogKey, QStringLiteral("PageRows"), 1), 1, 4);
  const int columns = std::clamp(registry.ReadInteger(kReportDialogKey, QStringLiteral("PageCols"), 1), 1, 4);
  // One page full: more pages would only repeat it, and writing a PDF page is what costs.
  std::vector<TReportWindow> windows(std::size_t(rows * columns));
  for (std::size_t i = 0; i < windows.size(); ++i) windows[i].Title = QStringLiteral("Map %1").arg(i + 1);

  TReportTemplateForm form;
  form.SetRows(rows);
  form.SetColumns(columns);
  form.SetShowStatistics(registry.ReadBool(kReportDialogKey, QStringLiteral("ShowStats"), false));
  form.SetTitle(QStringLiteral("Fuzz.ogs"));
  form.SetWindowList(std::move(windows));

  QBuffer pdf;
  pdf.open(QIODevice::WriteOnly);
  QPdfWriter writer(&pdf);
  writer.setResolution(TReportTemplateForm::Resolution);
  form.LayoutProblem(writer);
  QString error;
  form.Paint(writer, &error);
  return 0;
}
