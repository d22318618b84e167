#include "mapsets/model/LayerUndoSteps.h"

#include <algorithm>

#include "mapsets/model/GridSet.h"
#include "mapsets/model/MapSetEvents.h"

namespace quorvan {

std::size_t LayerBytes(const TGrid& layer) { return std::size_t(layer.Cells().Length()) * std::size_t(layer.Cells().ColumnLength()) * sizeof(double) + sizeof(TGrid); }

namespace {

// Adding undone is removing done: one step class holds the layer while it is out of the set.
class TLayerPresenceStep final : public TUndoStep {
 public:
  // Present: the layer is in the set now (it was added); else Held holds it (it was removed).
  TLayerPresenceStep(TGridSet& set, TLayerId id, int index, std::unique_ptr<TGrid> held, QString text, bool present)
      : FSet(set), FId(id), FIndex(index), FHeld(std::move(held)), FText(std::move(text)), FAdded(present) {}

  QString Text() const override { return FText; }
  void Undo() override { FAdded ? TakeOut() : PutBack(); }
  void Redo() override { FAdded ? PutBack() : TakeOut(); }
  std::size_t Bytes() const override { return FHeld ? LayerBytes(*FHeld) : 0; }

 private:
  void TakeOut() {
    FIndex = FSet.IndexOf(FId);
    if (FIndex > 0) FHeld = FSet.TakeLayer(FIndex);
  }
  void PutBack() {
    if (!FHeld) return;
    const int index = std::clamp(FIndex, 1, FSet.LayerCount() + 1);
    FSet.PutLayer(index, std::move(FHeld));
  }

  TGridSet& FSet;
  TLayerId FId;
  int FIndex;
  std::unique_ptr<TGrid> FHeld;
  QString FText;
  bool FAdded;
};

}  // namespace

std::unique_ptr<TUndoStep> AddLayerStep(TGridSet& set, TLayerId id) {
  const TGrid* layer = set.FindLayer(id);
  const QString text = QStringLiteral("Add Layer %1").arg(layer ? layer->Name() : QString());
  return std::make_unique<TLayerPresenceStep>(set, id, set.IndexOf(id), nullptr, text, true);
}

std::unique_ptr<TUndoStep> RemoveLayerStep(TGridSet& set, int index, std::unique_ptr<TGrid> layer) {
  const TLayerId id = layer->Id();
  const QString text = QStringLiteral("Remove Layer %1").arg(layer->Name());
  return std::make_unique<TLayerPresenceStep>(set, id, index, std::move(layer), text, false);
}

}  // namespace quorvan
