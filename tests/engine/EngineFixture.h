#pragma once
// A small map set for equation tests: 3 columns by 2 rows, cells of 10 m, and layers that
// show units, nulls, labels and a False/True layer. Cells list column after column.

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>

#include "engine/GridMath.h"
#include "mapsets/model/Grid.h"
#include "mapsets/model/GridSet.h"
#include "mapsets/model/NullCell.h"
#include "platform/host/fakes/FakeHost.h"

namespace quorvan {

inline constexpr double N = NullCellValue;

struct EvalResult {
  bool ok = false;
  TVariable value;
};

class EngineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    set.SetGeometry(0, 0, 3, 2, 10);
    AddLayer("Elev", "ft", {1, 2, 3, 4, 5, N});
    AddLayer("B", "m", {1, 1, 2, 2, 0, 3});
    AddLayer("Depth", "m", {4, 9, 16, 25, N, 36});
    AddLayer("Soil", "", {0, 1, 0, 1, 0, N}, {"Clay", "Sand"});
    AddLayer("Flag", "", {0, 1, 1, 0, 1, 0}, {"False", "True"});
    AddLayer("Empty", "", {N, N, N, N, N, N});
    AddLayer("Zero", "", {1, 0, 2, 2, N, 1});
    context.GridSet = &set;
  }

  void AddLayer(const QString& name, const QString& units, std::initializer_list<double> cells,
                const QStringList& labels = {}) {
    TGrid& layer = set.AddLayer(std::make_unique<TGrid>(set));
    layer.SetName(name);
    layer.SetUnits(units);
    layer.SetNumeric(labels.isEmpty());
    layer.SetLabels(labels);
    auto it = cells.begin();
    const TGrid::TEdit edit = layer.Edit();
    for (int c = 1; c <= set.Columns(); ++c)
      for (int r = 1; r <= set.Rows(); ++r) edit.Cells()[c][r] = *it++;
  }

  EvalResult Eval(const QString& equation, const QString& units = {}, bool convert = false) {
    EvalResult r;
    Evaluate(context, equation, units, r.ok, r.value, convert);
    return r;
  }

  // The value's cells column after column, or its scalar as the one entry.
  static std::vector<double> Cells(const TVariable& v) {
    std::vector<double> out;
    for (int c = 1; c <= v.ColCount(); ++c)
      for (int r = 1; r <= v.RowCount(); ++r) out.push_back(v.GetCell(c, r));
    return out;
  }

  host::FakeHost host;
  TGridSet set;
  TEvaluationContext context;
};

}  // namespace quorvan
