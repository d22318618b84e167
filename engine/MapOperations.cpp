#include "engine/MapOperations.h"

#include "mapsets/model/Categories.h"
#include "mapsets/model/NullCell.h"

namespace quorvan {

void LoadLayer(const TGrid& layer, TVariable& value) {
  value.BorrowCells(layer.Cells(), layer.DataStamp());
  value.FNumeric = layer.Numeric();
  value.FUnits = layer.Units();
  value.FName = layer.Name();
  value.FLabels = layer.Labels();
  value.FLabelValues = layer.LabelValues();
}

QString ClassNamesText(const TVariable& map) {
  if (map.FNumeric) return QString();
  QString text;
  for (int i = 0; i < map.FLabels.size(); ++i) {
    QString name = map.FLabels[i];
    name.replace(QLatin1Char('\t'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
    text += ShortestText(ValueOfLabel(CategoriesOf(map), i)) + QLatin1Char('\t') + name + QLatin1Char('\n');
  }
  return text;
}

bool KeepsNamedZero(const TOperationRun& op, int position, std::initializer_list<const TVariable*> maps) {
  if (position <= op.Count() && !op.IsEmpty(position)) return false;
  for (const TVariable* map : maps)
    if (map && map->IsGrid() && NamesZero(*map)) return true;
  return false;
}

void IgnoreNoNamedCategory(TOperationRun& op, int position, TMember member, std::initializer_list<const TVariable*> maps) {
  if (KeepsNamedZero(op, position, maps)) op.Put(member, automation::Variant(static_cast<float>(NullCellValue)));
}

}  // namespace quorvan
