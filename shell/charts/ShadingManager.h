#pragma once
// The shading manager: the dialog that edits a layer's shading theme, chosen by the layer's
// kind (ranges for a numeric layer, categories for a categorical one), and the callback
// through which its changes reach the chart.

#include <QString>
#include <functional>

class QObject;
class QWidget;

namespace quorvan {

class TGrid;
class TGridTheme;

// Puts Theme on the chart as Layer's zones; may set CloseDialog to close the dialog.
using TApplyThemeProc =
    std::function<void(QObject* dialog, const TGrid& layer, const TGridTheme& theme, bool& closeDialog)>;

// Shows the dialog for Layer modally, editing Theme in place (the chart window's working
// theme). Collapsed 1 hides the range controls. Nothing without a layer. The theme comes back
// changed when anything was kept. An error of the dialog is shown in an error box beginning
// "DisplayShadingManager: ".
void DisplayShadingManager(QWidget* owner, const QString& templateFile, int collapsed, TGrid* layer,
                           TGridTheme& theme, const TApplyThemeProc& onApply);

}  // namespace quorvan
