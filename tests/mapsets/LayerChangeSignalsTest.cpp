// Every change the model makes to a layer reaches the set's views as one LayerDataChanged,
// and the statistics follow the cells without anyone asking for them.
#include <gtest/gtest.h>

#include <QSignalSpy>
#include <functional>
#include <memory>

#include "mapsets/model/GridSet.h"
#include "mapsets/model/MapSetEvents.h"
#include "mapsets/model/NullCell.h"
#include "mapsets/model/UndoHistory.h"

namespace quorvan {
namespace {

// A 2 x 1 matrix of the two values, indexed from 1 as layers are.
TMatrixDouble TwoCells(double a, double b) {
  TMatrixDouble cells(3, 2);
  cells[1][1] = a;
  cells[2][1] = b;
  return cells;
}

void WriteSecondCell(TGrid& layer, double v) { layer.Edit().Cells()[2][1] = v; }

struct ChangeCase {
  const char* name;
  std::function<void(TGrid&)> before;  // unwatched: what the change then builds on
  std::function<void(TGrid&)> change;
  double mean, max;
  int count;
  int told = 1;  // LayerDataChanged signals
};

TEST(LayerChangeSignals, EveryChangeIsToldOnceAndStatisticsFollowTheCells) {
  const auto recordedEdit = [](TGrid& l) {
    WriteSecondCell(l, 9);
  };
  const ChangeCase cases[] = {
      {"cell edit", nullptr, [](TGrid& l) { WriteSecondCell(l, 9); }, 5, 9, 2},
      {"SetCells", nullptr, [](TGrid& l) { l.SetCells(TwoCells(4, NullCellValue)); }, 4, 4, 1},
      {"Assign",
       nullptr,
       [](TGrid& l) {
         TGrid source(l.GridSet());
         source.SetCells(TwoCells(10, 20));
         l.Assign(source);
       },
       15, 20, 2},
      {"units", nullptr, [](TGrid& l) { l.SetUnits("m"); }, 2, 3, 2},
      {"units unchanged", [](TGrid& l) { l.SetUnits("m"); }, [](TGrid& l) { l.SetUnits("m"); }, 2, 3, 2, 0},
      {"labels", nullptr, [](TGrid& l) { l.SetLabels({"low", "high"}, {1, 3}); }, 2, 3, 2},
      {"kind", nullptr, [](TGrid& l) { l.SetNumeric(false); }, 2, 3, 2},
      // A step that rewrites cells, units and labels tells of them once, when it is done.
      {"cells, units and labels in one edit",
       nullptr,
       [](TGrid& l) {
         TGrid::TEdit edit = l.Edit();
         edit.Cells()[1][1] = 5;
         l.SetUnits("m");
         l.SetLabels({"a"});
         WriteSecondCell(l, 7);
       },
       6, 7, 2},
      {"undo of a cell edit", recordedEdit, [](TGrid& l) { l.GridSet().Undo(); }, 2, 3, 2},
      {"redo of a cell edit",
       [&](TGrid& l) {
         recordedEdit(l);
         l.GridSet().Undo();
       },
       [](TGrid& l) { l.GridSet().Redo(); }, 5, 9, 2},
  };
  for (const ChangeCase& c : cases) {
    SCOPED_TRACE(c.name);
    TGridSet set;
    set.SetGeometry(0, 0, 2, 1, 10);
    TGrid& layer = set.AddLayer(std::make_unique<TGrid>(set));
    layer.SetCells(TwoCells(1, 3));
    ASSERT_DOUBLE_EQ(layer.Statistics().Mean, 2);
    if (c.before) c.before(layer);
    QSignalSpy spy(&set.Events(), &TMapSetEvents::LayerDataChanged);
    c.change(layer);
    EXPECT_EQ(spy.count(), c.told);
    if (!spy.isEmpty()) EXPECT_EQ(spy.at(0).at(0).value<TLayerId>(), layer.Id());
    EXPECT_DOUBLE_EQ(layer.Statistics().Mean, c.mean);
    EXPECT_DOUBLE_EQ(layer.Statistics().Maximum, c.max);
    EXPECT_EQ(layer.Statistics().Count, c.count);
  }
}

}  // namespace
}  // namespace quorvan
