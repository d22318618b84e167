#include <QDir>
#include <QFileInfo>

#include "platform/host/Services.h"
#include "scripting/commands/OperationDialogs.h"

namespace quorvan {

void TFormExport::BrowseClick(int slot) {
  host::FileDialogRequest request;
  request.filter = Model().SlotPlan(slot).saveFilter;
  request.filterIndex = ExportFilterIndex(Model());
  request.initialDir = QDir::currentPath();
  request.fileName = Model().State(slot).text;
  request.overwritePrompt = true;
  const auto chosen = host::Prompts().SaveFile(request);
  if (!chosen || chosen->files.isEmpty()) return;
  QDir::setCurrent(QFileInfo(chosen->files.first()).absolutePath());
  TextChanged(slot, chosen->files.first());
}

void TFormImport::BrowseClick(int slot) {
  host::FileDialogRequest request;
  request.filter = Model().SlotPlan(slot).saveFilter;
  request.filterIndex = ImportFilterIndex(Model());
  request.mustExist = true;
  const auto chosen = host::Prompts().OpenFile(request);
  if (!chosen || chosen->files.isEmpty()) return;
  TextChanged(slot, chosen->files.first());
  const int format = ImportFormatOfFile(chosen->files.first());
  // MapInfo grids are not offered: their extension leaves the format as it is.
  if (format >= 0 && format < Model().SlotPlan(1).offered) Chosen(1, format);
}

}  // namespace quorvan
