#pragma once
// What changed in a map set, for the views that follow it (chart, graph and layer-manager
// windows). The set sends each signal after the change is made, so a receiver sees the set as
// it is now; a removed layer is gone by then and only its id is left. Receivers connect with a
// context object (their window) so that a closed window hears no more.
//
// LayerDataChanged says that the cells (and with them the statistics), units, kind or labels
// of a layer were replaced or rewritten: a view drawing from the cells must take them anew.
// The layer sends it itself, once per edit or setter (Grid.h).

#include <QObject>
#include <QString>

#include "mapsets/model/LayerId.h"

namespace quorvan {

class TMapSetEvents final : public QObject {
  Q_OBJECT

 public:
  using QObject::QObject;

 signals:
  void LayerAdded(quorvan::TLayerId id);
  void LayerRemoved(quorvan::TLayerId id);
  void LayerRenamed(quorvan::TLayerId id, const QString& oldName);
  void LayerDataChanged(quorvan::TLayerId id);
  void GeometryChanged();
  void ModifiedChanged(bool modified);
};

}  // namespace quorvan
