// The shading manager opens the dialog of the layer's kind, modally, and reports failures
// with its own name in front.
#include <QApplication>
#include <QComboBox>
#include <QTimer>

#include "shell/charts/ChartCommands.h"
#include "shell/charts/DefaultTheme.h"
#include "shell/charts/IndShadingDlg.h"
#include "shell/charts/ShadingDlg.h"
#include "shell/charts/ShadingManager.h"
#include "shell/charts/SurfaceChartForm.h"
#include "tests/shell_charts/ChartsFixture.h"

namespace quorvan {
namespace {

// Fixture that answers whichever modal dialog the shading manager opens and records the class of
// that dialog in shownKind, so a test can check which dialog a layer got.
class ShadingManagerTest : public test::ChartsFixture {
 protected:
  // Runs Act on the modal dialog as soon as it shows, then closes it with OK; another kind of
  // dialog is closed.
  template <class Dialog>
  void WhenShown(std::function<void(Dialog&)> act) {
    // The callback is registered before the call that opens the dialog, because the dialog is
    // modal and the test regains control only after it closes.
    test::WhenShown<QDialog>([act, this](QDialog& shown) {
      auto* dialog = qobject_cast<Dialog*>(&shown);
      // The qualified class name comes from Qt's meta-object, so the tests compare against strings
      // such as "quorvan::TShadingDlg".
      shownKind = dialog ? Dialog::staticMetaObject.className() : "another dialog";
      // A dialog of the wrong class is rejected so its modal loop still ends and the test cannot
      // hang; shownKind then holds "another dialog" for the failure message.
      if (!dialog) return shown.reject();
      act(*dialog);
      // Act runs first and OK comes after it, so the dialog's edits are confirmed rather than
      // thrown away.
      dialog->OkBtnClick();
    });
  }

  // Empty until a dialog shows; it keeps its last value between calls, so each check reads the
  // dialog that the latest call opened.
  QString shownKind;
};

TEST_F(ShadingManagerTest, EachKindOfLayerGetsItsOwnDialog) {
  Geometry(3, 1);
  TGrid& numbers = Layer(QStringLiteral("Depth"), [](int c, int) { return c * 2.0; });
  TGrid& categories = Layer(QStringLiteral("Zones"), [](int c, int) { return c; }, false, {"1", "2", "3"});
  TGridTheme theme;
  DefaultThemeForLayer(numbers, theme);
  int applied = 0;
  const TApplyThemeProc apply = [&applied](QObject*, const TGrid&, const TGridTheme&, bool&) { ++applied; };

  WhenShown<TShadingDlg>([](TShadingDlg& dialog) { dialog.NumRanges->setCurrentIndex(2); });
  DisplayShadingManager(nullptr, QString(), 0, &numbers, theme, apply);
  EXPECT_EQ(shownKind, "quorvan::TShadingDlg");
  EXPECT_EQ(theme.GetRangeCount(), 3);
  EXPECT_EQ(applied, 1);
  EXPECT_TRUE(theme.GetChanged()) << "the caller learns that the theme was kept";

  // The categorical layer starts from its own default theme. OK is pressed with nothing edited, so
  // the apply count must stay at 1 and the changed flag must be off.
  DefaultThemeForLayer(categories, theme);
  WhenShown<TIndShadingDlg>([](TIndShadingDlg&) {});
  DisplayShadingManager(nullptr, QString(), 0, &categories, theme, apply);
  EXPECT_EQ(shownKind, "quorvan::TIndShadingDlg");
  EXPECT_EQ(applied, 1) << "nothing changed, nothing applied";
  EXPECT_FALSE(theme.GetChanged());

  // Without a layer the call shows no dialog and no message; shownKind is left from the previous
  // call.
  DisplayShadingManager(nullptr, QString(), 0, nullptr, theme, apply);  // no layer: nothing
  EXPECT_TRUE(host.prompts.messages.isEmpty());
}

TEST_F(ShadingManagerTest, TheChartCommandShadesTheOverlayAndMarksTheWindowChanged) {
  Geometry(3, 1);
  Layer(QStringLiteral("Depth"), [](int c, int) { return c * 2.0; });
  Layer(QStringLiteral("Zones"), [](int c, int) { return c; }, false).SetLabels({"1", "2", "3"}, {1, 2, 3});
  TSurfaceChartForm window;
  window.SetGridSet(&set);
  window.ShowLayer(set.LayerIdAt(1));
  window.ShowOverlay(set.LayerIdAt(2));
  window.RefreshChart();
  WhenShown<TIndShadingDlg>([](TIndShadingDlg& dialog) { dialog.RangeDisplaySetEditText(0, QStringLiteral("Hill")); });
  RunShadingManager(window, QString(), nullptr);
  EXPECT_EQ(shownKind, "quorvan::TIndShadingDlg") << "the overlay is categorical";
  EXPECT_EQ(set.GetLayer(2).Labels()[2], "Hill");
  EXPECT_TRUE(set.Modified());
  EXPECT_FALSE(window.Changed()) << "the title \"Zones over Depth\" names no layer";
  EXPECT_EQ(window.Chart()->GetModel().legend.texts.at(3), "3 Hill ");
}

}  // namespace
}  // namespace quorvan
