/*
 * Shows report files in read-only windows, one per absolute path. Show searches the top-level
 * widgets for the window already holding that path and reloads it; otherwise it reads the file
 * once as a check and makes a new window. Every read goes through ReadRegularFile with a 64 MiB
 * limit (1 << 26 bytes) and decodes the bytes as UTF-8. A failed read shows its reason and leaves
 * any text already shown unchanged. Save As writes the editor's text through TSavedFile and moves
 * the window to the new path. Printing lays out a new QTextDocument in the editor's font.
 */
#include "scripting/ui/ReportTextWindow.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFontInfo>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QTextDocument>

#include "platform/files/RegularFile.h"
#include "platform/files/SavedFile.h"
#include "platform/host/Services.h"

namespace quorvan {
namespace {

// A report larger than this is not shown: the window would take minutes to lay it out.
constexpr std::uint64_t kLargestReport = 1 << 26;

std::optional<QString> ReadReport(const QString& fileName, std::string& why) {
  QByteArray bytes;
  // The name is turned into the local file-system encoding; on failure, why holds
  // ReadRegularFile's reason for the message.
  if (!ReadRegularFile(QFile::encodeName(fileName).toStdString(), kLargestReport, bytes, &why)) return std::nullopt;
  return QString::fromUtf8(bytes);
}

}  // namespace

TReportTextWindow* TReportTextWindow::Show(const QString& fileName, QWidget* parent) {
  // Made absolute so "a.txt" and its full path find the same window; FFileName is stored absolute
  // in both the constructor (only Show calls it) and SaveAs.
  const QString path = QFileInfo(fileName).absoluteFilePath();
  TReportTextWindow* window = nullptr;
  for (QWidget* widget : QApplication::topLevelWidgets()) {
    auto* open = qobject_cast<TReportTextWindow*>(widget);
    if (open && open->FFileName == path) window = open;
  }
  if (window) {
    // An open window whose file no longer reads keeps its old text, and Show returns null after
    // the message.
    if (!window->Reload()) return nullptr;
  } else {
    // Checked before any window is made, so an unreadable report leaves no empty window behind.
    if (std::string why; !ReadReport(path, why)) {
      host::Prompts().ShowError(
          QStringLiteral("The report %1 cannot be read: %2.").arg(path, QString::fromStdString(why)));
      return nullptr;
    }
    window = new TReportTextWindow(path, parent);
    // This second read fills the editor and sets the title.
    window->Reload();
  }
  window->show();
  // Only the minimized bit is cleared, so a maximized window stays maximized.
  window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
  window->raise();
  window->activateWindow();
  return window;
}

TReportTextWindow::TReportTextWindow(const QString& fileName, QWidget* parent)
    : QMainWindow(parent, Qt::Window), FFileName(fileName), FEditor(new QPlainTextEdit(this)) {
  setObjectName(QStringLiteral("ReportTextWindow"));
  setAttribute(Qt::WA_DeleteOnClose);
  FEditor->setReadOnly(true);
  FEditor->setLineWrapMode(QPlainTextEdit::NoWrap);
  // The desktop's fixed font; where it resolves to a proportional face (no desktop settings),
  // the usual fixed faces.
  QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
  // QFontInfo reports the face actually resolved, which may be proportional even when the fixed
  // font was asked for.
  if (!QFontInfo(font).fixedPitch()) {
    font.setFamilies({QStringLiteral("DejaVu Sans Mono"), QStringLiteral("Liberation Mono"), QStringLiteral("Monospace")});
    font.setStyleHint(QFont::TypeWriter);
    font.setFixedPitch(true);
  }
  FEditor->setFont(font);
  setCentralWidget(FEditor);
  QMenu* file = menuBar()->addMenu(QStringLiteral("&File"));
  QAction* save = file->addAction(QStringLiteral("Save &As..."), this, &TReportTextWindow::AskSaveAs);
  save->setShortcut(QKeySequence::SaveAs);
  QAction* print = file->addAction(QStringLiteral("&Print..."), this, &TReportTextWindow::AskPrint);
  print->setShortcut(QKeySequence::Print);
  file->addSeparator();
  QAction* close = file->addAction(QStringLiteral("&Close"), this, &QWidget::close);
  close->setShortcut(QKeySequence::Close);
  resize(720, 520);
}

QString TReportTextWindow::Text() const { return FEditor->toPlainText(); }

bool TReportTextWindow::Reload() {
  std::string why;
  const std::optional<QString> text = ReadReport(FFileName, why);
  if (!text) {
    host::Prompts().ShowError(
        QStringLiteral("The report %1 cannot be read: %2.").arg(FFileName, QString::fromStdString(why)));
    return false;
  }
  FEditor->setPlainText(*text);
  setWindowTitle(QStringLiteral("Report - ") + QFileInfo(FFileName).fileName());
  return true;
}

bool TReportTextWindow::SaveAs(const QString& target) {
  const QString path = QFileInfo(target).absoluteFilePath();
  // Saving onto the file already shown writes nothing and counts as success.
  if (path == FFileName) return true;
  TSavedFile file(QFile::encodeName(path).toStdString());
  const QByteArray bytes = Text().toUtf8();
  // Both the write and the Commit must succeed; on either failure FFileName and the title stay as
  // they were.
  if (!file.Write(bytes.constData(), std::size_t(bytes.size())) || !file.Commit()) {
    host::Prompts().ShowError(QStringLiteral("The report could not be saved as %1: %2")
                                  .arg(path, QString::fromStdString(file.Failure())));
    return false;
  }
  // From here Reload and Show for the new path both use this window.
  FFileName = path;
  setWindowTitle(QStringLiteral("Report - ") + QFileInfo(FFileName).fileName());
  return true;
}

void TReportTextWindow::PrintTo(QPagedPaintDevice& device) const {
  QTextDocument document;
  // The editor's fixed-pitch font is given to the document, so the printed columns line up as on
  // screen.
  document.setDefaultFont(FEditor->font());
  document.setPlainText(Text());
  document.print(&device);
}

void TReportTextWindow::AskSaveAs() {
  host::FileDialogRequest request;
  request.title = QStringLiteral("Save Report As");
  request.filter = QStringLiteral("Text files (*.txt)|*.txt|All Files (*.*)|*.*");
  request.defaultExt = QStringLiteral("txt");
  // Beside the report, which a step writes beside the map set.
  request.initialDir = QFileInfo(FFileName).absolutePath();
  request.fileName = QFileInfo(FFileName).fileName();
  request.overwritePrompt = true;
  const auto chosen = host::Prompts().SaveFile(request);
  // Cancelling or choosing nothing does nothing; of several files, only the first is used.
  if (chosen && !chosen->files.isEmpty()) SaveAs(chosen->files.first());
}

void TReportTextWindow::AskPrint() {
  QPrinter printer;
  printer.setDocName(QFileInfo(FFileName).fileName());
  QPrintDialog dialog(&printer, this);
  // Prints only when the dialog is accepted, onto the printer as the dialog set it up.
  if (dialog.exec() == QDialog::Accepted) PrintTo(printer);
}

}  // namespace quorvan
