#include "shell/charts/ShadingManager.h"

#include <exception>

#include "mapsets/model/Grid.h"
#include "mapsets/options/ErrorBox.h"
#include "shell/charts/IndShadingDlg.h"
#include "shell/charts/ShadingDlg.h"

namespace quorvan {

void DisplayShadingManager(QWidget* owner, const QString& templateFile, int collapsed, TGrid* layer,
                           TGridTheme& theme, const TApplyThemeProc& onApply) {
  if (!layer) return;
  try {
    if (!layer->Numeric()) {
      TIndShadingDlg dialog(owner);
      dialog.SetTheme(&theme);
      dialog.SetLayer(layer);
      dialog.SetApplyProc(onApply);
      dialog.exec();
    } else {
      TShadingDlg dialog(owner);
      dialog.SetTemplateFile(templateFile);
      dialog.SetCollapsed(collapsed);
      dialog.SetTheme(&theme);
      dialog.SetLayer(layer);
      dialog.SetApplyProc(onApply);
      dialog.exec();
    }
  } catch (const std::exception& e) {
    ShowErrorBox(QStringLiteral("DisplayShadingManager: ") + QString::fromUtf8(e.what()), QStringLiteral("Error"));
  }
}

}  // namespace quorvan
