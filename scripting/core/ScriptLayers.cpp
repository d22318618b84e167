/*
 * Finds and deletes a grid set's layers by name, always comparing names without regard to case and
 * addressing layers from 1 to LayerCount.
 */
#include "scripting/core/ScriptLayers.h"

#include <algorithm>

namespace quorvan {

QStringList LayerNamesOf(const TGridSet* set) {
  QStringList names;
  if (!set) return names;
  for (int i = 1; i <= set->LayerCount(); ++i) names << set->GetLayer(i).Name();
  // A stable sort followed by unique keeps, among names that differ only in case, the spelling met
  // first in layer order: "Rain" before "RAIN" keeps "Rain".
  std::stable_sort(names.begin(), names.end(),
                   [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
  names.erase(std::unique(names.begin(), names.end(),
                          [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }),
              names.end());
  return names;
}

TLayerId LastLayerNamed(const TGridSet& set, const QString& name) {
  for (int i = set.LayerCount(); i >= 1; --i)
    if (set.GetLayer(i).Name().compare(name, Qt::CaseInsensitive) == 0) return set.LayerIdAt(i);
  return TLayerId::None;
}

int DeleteLayersNamed(TGridSet& set, const QString& name) {
  int deleted = 0;
  // Walking down from the last layer means a deletion never shifts the indices still to be
  // visited.
  for (int i = set.LayerCount(); i >= 1; --i) {
    if (set.GetLayer(i).Name().compare(name, Qt::CaseInsensitive) != 0) continue;
    set.DeleteLayer(i);
    ++deleted;
  }
  return deleted;
}

}  // namespace quorvan
