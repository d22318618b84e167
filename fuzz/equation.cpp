// Equations through the engine's parser and evaluator, on a map set of 3 x 2 cells with
// numeric, categorical and empty layers (the layers the engine tests use).
#include <QString>
#include <QStringList>

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <stdexcept>

#include "engine/GridMath.h"
#include "mapsets/model/Grid.h"
#include "mapsets/model/GridSet.h"
#include "mapsets/model/NullCell.h"
#include "platform/host/fakes/FakeHost.h"

namespace {

using namespace quorvan;

void AddLayer(TGridSet& set, const char* name, const char* units, std::initializer_list<double> cells,
              const QStringList& labels = {}) {
  TGrid& layer = set.AddLayer(std::make_unique<TGrid>(set));
  layer.SetName(QString::fromLatin1(name));
  layer.SetUnits(QString::fromLatin1(units));
  layer.SetNumeric(labels.isEmpty());
  layer.SetLabels(labels);
  const TGrid::TEdit edit = layer.Edit();
  auto it = cells.begin();
  for (int c = 1; c <= set.Columns(); ++c)
    for (int r = 1; r <= set.Rows(); ++r) edit.Cells()[c][r] = *it++;
}

// The map set is made once: Evaluate only reads it, and making layers (each loading its chart
// options from the settings store) would cost far more than the equations.
TGridSet& TinyMapSet() {
  static TGridSet* set = [] {
    constexpr double N = NullCellValue;
    auto* made = new TGridSet;  // kept for the life of the process
    made->SetGeometry(0, 0, 3, 2, 10);
    AddLayer(*made, "Elev", "ft", {1, 2, 3, 4, 5, N});
    AddLayer(*made, "Depth", "m", {4, 9, 16, 25, N, 36});
    AddLayer(*made, "Soil", "", {0, 1, 0, 1, 0, N}, {QStringLiteral("Clay"), QStringLiteral("Sand")});
    AddLayer(*made, "Empty", "", {N, N, N, N, N, N});
    AddLayer(*made, "Zero", "", {1, 0, 2, 2, N, 1});
    return made;
  }();
  return *set;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  host::FakeHost host;
  TEvaluationContext context;
  context.GridSet = &TinyMapSet();

  const QString equation = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
  // Arithmetic faults throw std::runtime_error for the caller to report: the one way out.
  for (bool convert : {false, true}) {
    bool ok = false;
    TVariable result;
    try {
      Evaluate(context, equation, convert ? QStringLiteral("m") : QString(), ok, result, convert);
    } catch (const std::runtime_error&) {
    }
  }
  return 0;
}
