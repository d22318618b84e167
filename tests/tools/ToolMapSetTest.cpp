// The map set of a tool: nobody undoes there, so no step holds a layer a run writes over.
#include "tools/common/ToolMapSet.h"

#include <gtest/gtest.h>

#include "mapsets/model/GridSet.h"
#include "mapsets/model/LayerWindows.h"
#include "mapsets/model/Variable.h"
#include "platform/host/fakes/FakeHost.h"

namespace quorvan {
namespace {

TEST(ToolMapSet, RecordsNoUndo) {
  host::FakeHost host;
  tools::TToolMapSet tool(QStringLiteral("qv-test"));
  TGridSet& set = tool.Set();
  set.SetGeometry(41.5, -96.2, 50, 40, 10);
  set.AddLayer(std::make_unique<TGrid>(set)).SetName(QStringLiteral("Elevation"));
  for (int step = 0; step < 3; ++step) {
    TVariable result;
    result.SetCells(TMatrixDouble(51, 41));
    StoreVariableAsLayer(set, std::move(result), QStringLiteral("Elevation"), {}, QStringLiteral("None"),
                         set.LayerIdAt(1));
  }
  set.GetLayer(1).SetUnits(QStringLiteral("m"));
  EXPECT_FALSE(set.History().CanUndo());
  EXPECT_EQ(set.History().Bytes(), 0u);
  EXPECT_TRUE(set.Modified()) << "the changes are still to be saved";
}

}  // namespace
}  // namespace quorvan
