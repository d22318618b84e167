#pragma once
// What the grid import and export suites share: the application, the host's recording fakes,
// a private folder, small map sets with known cells, and the controls the build registers.

#include <gtest/gtest.h>

#include <QDir>
#include <QString>
#include <filesystem>
#include <memory>

#include "controls/common/ControlIds.h"
#include "controls/common/OutsideControlIds.h"
#include "mapsets/model/GridSet.h"
#include "mapsets/model/NullCell.h"
#include "platform/automation/ClassRegistry.h"
#include "platform/host/fakes/FakeHost.h"
#include "platform/settings/Registry.h"
#include "tests/support/QtFiles.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/TempFolder.h"
#include "tests/support/WidgetTests.h"

namespace quorvan::test {

// Whether the build has registered the control (and so the dialogs can create it): a control
// missing there is a fault of the build, which the suite reports.
inline ::testing::AssertionResult Registered(const controls::ControlModuleIds& ids) {
  const std::filesystem::path folder = automation::ClassRegistry::DefaultFolder();
  if (automation::ClassRegistry(folder).FindClass(ids.control)) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "the " << ids.deliverable << " module is not in the class registry "
                                       << folder.string();
}

class GridIoTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { EnsureApplication(); }
  void SetUp() override { Registry().DeleteKey(QString()); }

  QString Path(const QString& name) const { return QDir(QString::fromStdString(folder.Path().string())).filePath(name); }
  QString Folder() const { return QString::fromStdString(folder.Path().string()); }

  // A map set of Columns x Rows cells of 10 m whose south-west corner is at (-96.5, 41.25).
  static void Shape(TGridSet& set, int columns, int rows) {
    set.SetGeometry(41.25, -96.5, columns, rows, 10);
  }
  // A layer whose cell (c, r) holds 10 r + c, the cell (2, 2) null.
  static TGrid& AddLayer(TGridSet& set, const QString& name) {
    TGrid& layer = set.AddLayer(std::make_unique<TGrid>(set));
    layer.SetName(name);
    const TGrid::TEdit edit = layer.Edit();
    for (int c = 1; c <= set.Columns(); ++c)
      for (int r = 1; r <= set.Rows(); ++r) edit.Cells()[c][r] = c == 2 && r == 2 ? NullCellValue : 10 * r + c;
    return layer;
  }

  host::FakeHost host;
  TempFolder folder;
};

}  // namespace quorvan::test
