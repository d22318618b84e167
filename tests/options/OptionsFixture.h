#pragma once
// A map set of a few cells for the options dialog's suites, the program's options in metres and
// square metres, fake host services and a private settings store.

#include <gtest/gtest.h>

#include <QMap>
#include <functional>
#include <memory>

#include "mapsets/model/GridSet.h"
#include "mapsets/model/NullCell.h"
#include "mapsets/options/ProgramOptions.h"
#include "platform/host/fakes/FakeHost.h"
#include "platform/settings/Registry.h"
#include "shell/charts/SurfaceChartForm.h"
#include "tests/support/WidgetTests.h"

namespace quorvan::test {

class OptionsFixture : public ::testing::Test {
 public:
  // Every value the options keep in the settings store, by key and name.
  static QMap<QString, QString> Stored(const TProgramOptions& o) {
    Registry registry;
    registry.DeleteKey(QStringLiteral("Options"));
    o.SaveToRegistry();
    QMap<QString, QString> values;
    for (const char* group : {"", "\\General", "\\Analysis", "\\Report", "\\Chart", "\\Graph"}) {
      const QString key = QStringLiteral("Options\\Defaults") + QLatin1String(group);
      for (const QString& name : registry.ValueNames(key))
        values.insert(key + QLatin1Char('/') + name, registry.ReadString(key, name, QString()));
    }
    registry.DeleteKey(QStringLiteral("Options"));
    return values;
  }

 protected:
  static void SetUpTestSuite() { EnsureApplication(); }

  OptionsFixture() {
    Registry().DeleteKey(QString());
    options = std::make_unique<TProgramOptions>();
    options->SetDistUnits(QStringLiteral("m"));
    options->SetAreaUnits(QStringLiteral("m^2"));
    SetMainOptions(options.get());
    set.SetGeometry(40, -90, 2, 3, 10);
  }
  ~OptionsFixture() override { SetMainOptions(nullptr); }

  // A layer whose cell (c, r), from 1, takes Value(c, r).
  TGrid& Layer(const QString& name, const std::function<double(int, int)>& value, const QString& units = "m") {
    TGrid& layer = set.AddLayer(std::make_unique<TGrid>(set));
    layer.SetName(name);
    layer.SetUnits(units);
    const TGrid::TEdit edit = layer.Edit();
    for (int c = 1; c <= set.Columns(); ++c)
      for (int r = 1; r <= set.Rows(); ++r) edit.Cells()[c][r] = value(c, r);
    set.SetModified(false);
    return layer;
  }

  // A chart window bound to layer Index as callers bind one.
  std::unique_ptr<TSurfaceChartForm> Window(int index) {
    auto window = std::make_unique<TSurfaceChartForm>();
    window->resize(400, 300);
    window->SetGridSet(&set);
    window->ShowLayer(set.LayerIdAt(index));
    window->RefreshChart();
    window->ShowChart();
    set.SetModified(false);
    return window;
  }

  host::FakeHost host;
  std::unique_ptr<TProgramOptions> options;
  TGridSet set;
};

}  // namespace quorvan::test
