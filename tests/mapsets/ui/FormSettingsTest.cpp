// Where dialogs and tool windows open: where the user left them, whole on their screen.
#include "mapsets/ui/FormSettings.h"

#include <gtest/gtest.h>

#include <QDialog>
#include <QScreen>
#include <QVBoxLayout>
#include <functional>
#include <memory>

#include "mapsets/model/GridSet.h"
#include "mapsets/options/RegistryValues.h"
#include "mapsets/ui/CreateGridWizard.h"
#include "mapsets/ui/ExportLayerForm.h"
#include "platform/host/fakes/FakeHost.h"
#include "platform/settings/Registry.h"
#include "tests/mapsets/ui/UiTestApp.h"
#include "tests/support/QtPrinters.h"

namespace quorvan {
namespace {

class FormSettingsTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { test::EnsureApplication(); }
  void SetUp() override { Registry().DeleteKey(QString()); }
  static QRect Screen() { return QGuiApplication::primaryScreen()->availableGeometry(); }
  host::FakeHost host;
};

TEST_F(FormSettingsTest, FitInsideKeepsTheTopLeftAndCutsOnlyWhatCannotFit) {
  const QRect area(0, 0, 800, 600);
  const struct {
    QRect frame, fitted;
  } cases[] = {
      {{100, 100, 300, 200}, {100, 100, 300, 200}},  // inside: unchanged
      {{700, 500, 300, 200}, {500, 400, 300, 200}},  // past the right and bottom: moved back
      {{-50, -20, 300, 200}, {0, 0, 300, 200}},      // past the left and top
      {{100, 100, 900, 200}, {0, 100, 800, 200}},    // wider than the area: cut, from its left
      {{100, 100, 300, 700}, {100, 0, 300, 600}},
  };
  for (const auto& c : cases) EXPECT_EQ(FitInside(c.frame, area), c.fitted);
}

// Opened, closed and opened again, a dialog comes back where it was: its position is stored as
// that of its inside, which the window system places exactly before its frame is known (a
// frame position given back then lands the inside there, and the dialog climbed by its title
// bar each time). A stored place near the screen's edge still shows the dialog whole.
TEST_F(FormSettingsTest, DialogsOpenWhereTheyWereClosedAndWhole) {
  TGridSet set;
  const struct {
    const char* name;
    std::function<std::unique_ptr<QDialog>()> make;
  } dialogs[] = {
      {"ExportLayerForm", [] { return std::make_unique<TExportLayerForm>(); }},
      {"CreateGridWizard",
       [&set] {
         auto wizard = std::make_unique<TCreateGridWizard>();
         EXPECT_TRUE(wizard->InitForGridSet(set));
         return wizard;
       }},
  };
  for (const auto& d : dialogs) {
    SCOPED_TRACE(d.name);
    const QPoint stored(Screen().left() + 60, Screen().top() + 70);
    WriteRegInteger(d.name, QStringLiteral("Left"), stored.x());
    WriteRegInteger(d.name, QStringLiteral("Top"), stored.y());
    QRect last;
    for (int time = 1; time <= 3; ++time) {
      std::unique_ptr<QDialog> dialog = d.make();
      ASSERT_EQ(dialog->objectName(), d.name);
      dialog->show();
      QCoreApplication::processEvents();
      if (time == 1) EXPECT_EQ(dialog->geometry().topLeft(), stored);
      else EXPECT_EQ(dialog->geometry(), last) << "opening " << time;
      last = dialog->geometry();
      dialog->reject();
    }
    EXPECT_EQ(ReadRegInteger(d.name, QStringLiteral("Top"), 0), stored.y());

    // Left at the screen's bottom right corner: whole on the screen, frame and all.
    WriteRegInteger(d.name, QStringLiteral("Left"), Screen().right() - 40);
    WriteRegInteger(d.name, QStringLiteral("Top"), Screen().bottom() - 30);
    std::unique_ptr<QDialog> dialog = d.make();
    dialog->show();
    QCoreApplication::processEvents();
    EXPECT_TRUE(Screen().contains(dialog->frameGeometry())) << testing::PrintToString(dialog->frameGeometry());
    dialog->reject();
  }
}

// A dialog that fills itself as it shows (as the wizard shows its first page) and grows is
// moved back whole onto the screen once it has grown.
TEST_F(FormSettingsTest, ADialogThatGrowsAsItShowsStaysWholeOnTheScreen) {
  class TGrowing final : public QDialog {
   public:
    TGrowing() {
      setObjectName(QStringLiteral("Growing"));
      auto* layout = new QVBoxLayout(this);
      layout->addWidget(FFiller);
      RestoreFormPosition(this);
    }

   protected:
    void showEvent(QShowEvent* event) override {
      QDialog::showEvent(event);
      FFiller->setMinimumSize(300, 320);
    }

   private:
    QWidget* FFiller = new QWidget(this);
  };
  for (const bool stored : {true, false}) {
    SCOPED_TRACE(stored ? "a stored place" : "Qt's place");
    Registry().DeleteKey(QString());
    if (stored) {
      WriteRegInteger(QStringLiteral("Growing"), QStringLiteral("Left"), Screen().right() - 200);
      WriteRegInteger(QStringLiteral("Growing"), QStringLiteral("Top"), Screen().bottom() - 150);
    }
    TGrowing dialog;
    if (!stored) dialog.move(Screen().right() - 200, Screen().bottom() - 150);
    dialog.show();
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    ASSERT_GE(dialog.height(), 320);
    EXPECT_TRUE(Screen().contains(dialog.frameGeometry())) << testing::PrintToString(dialog.frameGeometry());
  }
}

// A tool window of a dialog (the wizard's variogram) opens beside it where the screen has room,
// else as little over it as the screen allows, never past the screen's edge.
TEST_F(FormSettingsTest, AToolWindowOpensBesideItsDialogOnTheScreen) {
  const QRect screen = Screen();
  const struct {
    QPoint dialogAt;
    bool right, left;  // where the tool window must stand
  } cases[] = {
      {{screen.left() + 10, screen.top() + 10}, true, false},
      {{screen.right() - 310, screen.top() + 10}, false, true},
      {{screen.left() + 200, screen.bottom() - 250}, false, false},  // room on neither side
  };
  for (const auto& c : cases) {
    QDialog dialog;
    dialog.setFixedSize(300, 200);
    dialog.move(c.dialogAt);
    dialog.show();
    QCoreApplication::processEvents();
    QWidget tool(&dialog, Qt::Window);
    PlaceBeside(&tool, &dialog, QSize(screen.width() / 2, screen.height() - 40));
    tool.show();
    QCoreApplication::processEvents();
    const QRect frame = tool.frameGeometry(), owner = dialog.frameGeometry();
    EXPECT_TRUE(screen.contains(frame)) << testing::PrintToString(frame);
    EXPECT_EQ(frame.left() > owner.right(), c.right);
    EXPECT_EQ(frame.right() < owner.left(), c.left);
    if (!c.right && !c.left)  // on the roomier right, pushed back only as far as the screen's edge
      EXPECT_EQ(frame.right(), screen.right());
  }
}

}  // namespace
}  // namespace quorvan
