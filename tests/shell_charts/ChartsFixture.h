#pragma once
// Map sets of a few cells for the chart suites: layers filled from a table or a rule, the
// program's options in square metres (so areas are cell counts times the cell's area), fake
// host services and a private settings store.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "mapsets/io/MapSetDocument.h"
#include "mapsets/model/GridSet.h"
#include "mapsets/model/NullCell.h"
#include "mapsets/options/ProgramOptions.h"
#include "platform/host/fakes/FakeHost.h"
#include "platform/settings/Registry.h"
#include "tests/mapsets/ui/UiTestApp.h"

namespace quorvan::test {

class ChartsFixture : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { EnsureApplication(); }

  ChartsFixture() {
    Registry().DeleteKey(QString());
    options = std::make_unique<TProgramOptions>();
    options->SetAreaUnits(QStringLiteral("m^2"));
    SetMainOptions(options.get());
  }
  ~ChartsFixture() override { SetMainOptions(nullptr); }

  // The set's geometry: Columns x Rows cells of 10 m (100 m^2) from 40 N, 90 W.
  void Geometry(int columns, int rows) {
    set.SetGeometry(40, -90, columns, rows, 10);
  }

  // A layer of the set whose cell (c, r), from 1, takes Value(c, r).
  TGrid& Layer(const QString& name, const std::function<double(int, int)>& value, bool numeric = true,
               const QStringList& labels = {}) {
    TGrid& layer = set.AddLayer(std::make_unique<TGrid>(set));
    layer.SetName(name);
    layer.SetNumeric(numeric);
    layer.SetLabels(labels);
    const TGrid::TEdit edit = layer.Edit();
    for (int c = 1; c <= set.Columns(); ++c)
      for (int r = 1; r <= set.Rows(); ++r) edit.Cells()[c][r] = value(c, r);
    return layer;
  }

  // A layer of Values laid out in one row.
  TGrid& Values(const std::vector<double>& values) {
    Geometry(int(values.size()), 1);
    return Layer(QStringLiteral("Values"), [&values](int c, int) { return values[std::size_t(c - 1)]; });
  }

  host::FakeHost host;
  std::unique_ptr<TProgramOptions> options;
  TMapSetDocument document;  // names the set where a test needs its folder
  TGridSet& set = document.Set();
};

}  // namespace quorvan::test
