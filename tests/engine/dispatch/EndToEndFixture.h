#pragma once
// Steps run by qv-eval on a copy of the sample map set (40 x 30 cells of 10 m: Elevation in m,
// Soil Type with three classes, Organic Matter in %, Yield in bu/ac) with the controls the
// build registers, and the stored layers read back.

#include <gtest/gtest.h>

#include <QString>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "controls/common/ControlIds.h"
#include "mapsets/io/MapSetFile.h"
#include "mapsets/model/Grid.h"
#include "mapsets/model/GridSet.h"
#include "mapsets/model/NullCell.h"
#include "platform/automation/ClassRegistry.h"
#include "platform/host/fakes/FakeHost.h"
#include "tests/support/RunProcess.h"
#include "tests/support/TempFolder.h"

namespace quorvan {

class EndToEnd : public ::testing::Test {
 protected:
  void SetUp() override { Copy("Sample.ogs"); }

  std::filesystem::path Copy(const std::string& name) {
    const auto target = folder / name;
    std::filesystem::copy_file(QUORVAN_SOURCE_DIR "/data/sample/Sample.ogs", target,
                               std::filesystem::copy_options::overwrite_existing);
    return target;
  }
  std::string SetPath() const { return (folder / "Sample.ogs").string(); }

  test::ProcessResult Eval(const std::string& equation, const std::string& set = {},
                           const std::string& option = "--wait=10") const {
    return test::RunProcess({QV_EVAL, option, set.empty() ? SetPath() : set, equation},
                            {"QUORVAN_CLASS_REGISTRY=" QUORVAN_BUILD_DIR "/classes"});
  }

  // The map set as qv-eval left it.
  void Load(TGridSet& set, const std::string& path = {}) const {
    LoadMapSet(set, QString::fromStdString(path.empty() ? SetPath() : path));
  }
  static const TGrid& LayerNamed(const TGridSet& set, const QString& name) {
    for (int i = 1; i <= set.LayerCount(); ++i)
      if (set.GetLayer(i).Name() == name) return set.GetLayer(i);
    throw std::runtime_error("no layer " + name.toStdString());
  }

  // A control missing from the build's registry is a fault of the build, which the suite reports.
  static ::testing::AssertionResult Registered(const controls::ControlModuleIds& ids) {
    if (automation::ClassRegistry(QUORVAN_BUILD_DIR "/classes").FindClass(ids.control)) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "the " << ids.deliverable << " module is not in the build's class registry";
  }

  host::FakeHost host;
  test::TempFolder folder;
};

}  // namespace quorvan
