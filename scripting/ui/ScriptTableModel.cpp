/*
 * Presents a TScript as a Qt table. Qt counts rows from 0 and the script from 1, hence the +1 and
 * -1 throughout. The view itself can change only the Display cell (2D, 3D or None) and the Clean
 * Up check box. Every other change comes through the edit methods, which change the script and
 * then send Qt's insert, remove, move, change or reset notices so views stay in step. A script of
 * one row is handled apart: filling that empty row with a new step, or deleting it, is reported as
 * a change of its cells, not as an insert or removal.
 */
#include "scripting/ui/ScriptTableModel.h"

namespace quorvan {

TScriptTableModel::TScriptTableModel(TScript& script, QObject* parent) : QAbstractTableModel(parent), FScript(script) {}

int TScriptTableModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : FScript.RowCount();
}

int TScriptTableModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : ColumnCount; }

QVariant TScriptTableModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= FScript.RowCount()) return {};
  const TScriptRow& row = FScript.Row(index.row() + 1);
  // The Clean Up column offers only its check state, with no text or tooltip for any role.
  if (index.column() == ColCleanUp) {
    if (role == Qt::CheckStateRole) return row.CleanUp ? Qt::Checked : Qt::Unchecked;
    return {};
  }
  if (role != Qt::DisplayRole && role != Qt::EditRole && role != Qt::ToolTipRole) return {};
  switch (index.column()) {
    case ColCommand: return row.Command;
    case ColSentence: return row.Sentence;
    // Display gives its text for show and edit but no tooltip.
    case ColDisplay: return role == Qt::ToolTipRole ? QVariant() : QVariant(row.Display);
    case ColEquation: return row.Equation;
    default: return {};
  }
}

bool TScriptTableModel::setData(const QModelIndex& index, const QVariant& value, int role) {
  if (!index.isValid() || index.row() >= FScript.RowCount()) return false;
  const int row = index.row() + 1;
  if (index.column() == ColCleanUp && role == Qt::CheckStateRole) {
    // Any value other than Qt::Checked clears the box.
    SetCleanUp(row, value.toInt() == Qt::Checked);
    return true;
  }
  if (index.column() == ColDisplay && role == Qt::EditRole) {
    const QString display = value.toString();
    // Any other text is refused, with false returned, so the cell keeps its old value.
    if (display != QLatin1String("2D") && display != QLatin1String("3D") && display != QLatin1String("None"))
      return false;
    FScript.Row(row).Display = display;
    emit dataChanged(index, index);
    return true;
  }
  // All other cells are read-only to the view.
  return false;
}

QVariant TScriptTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (role != Qt::DisplayRole) return {};
  // Row headers count from 1, matching the script's row numbers used by the window.
  if (orientation == Qt::Vertical) return section + 1;
  switch (section) {
    case ColCommand: return QStringLiteral("Operation");
    case ColSentence: return QStringLiteral("Operation Detail");
    case ColDisplay: return QStringLiteral("Display");
    case ColCleanUp: return QStringLiteral("Clean Up");
    default: return QString();
  }
}

Qt::ItemFlags TScriptTableModel::flags(const QModelIndex& index) const {
  if (!index.isValid()) return Qt::NoItemFlags;
  Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
  if (index.column() == ColDisplay) flags |= Qt::ItemIsEditable;
  if (index.column() == ColCleanUp) flags |= Qt::ItemIsUserCheckable;
  return flags;
}

int TScriptTableModel::PlaceNewStep(const TScriptRow& row) {
  // Example: a script holding one row with an empty command word is filled in place, keeping its
  // count of 1; a script of 3 rows gets row 4.
  const bool fills = FScript.RowCount() == 1 && FScript.Row(1).Command.isEmpty();
  if (fills) {
    FScript.PlaceNewStep(row);
    emit dataChanged(index(0, 0), index(0, ColumnCount - 1));
    return 1;
  }
  // Qt position RowCount is just after the last row, where the script appends the step.
  beginInsertRows({}, FScript.RowCount(), FScript.RowCount());
  const int at = FScript.PlaceNewStep(row);
  endInsertRows();
  return at;
}

void TScriptTableModel::RewriteStep(int row, const QString& command, const QString& sentence, const QString& equation) {
  FScript.RewriteStep(row, command, sentence, equation);
  emit dataChanged(index(row - 1, 0), index(row - 1, ColumnCount - 1));
}

void TScriptTableModel::ReplaceRow(int row, const TScriptRow& cells) {
  FScript.Row(row) = cells;
  emit dataChanged(index(row - 1, 0), index(row - 1, ColumnCount - 1));
}

void TScriptTableModel::InsertRow(int row, const TScriptRow& cells) {
  // Row counts from 1 and the row goes before the one now at that number: inserting at 3 puts the
  // new row at Qt position 2.
  beginInsertRows({}, row - 1, row - 1);
  FScript.InsertRow(row, cells);
  endInsertRows();
}

void TScriptTableModel::DeleteRow(int row) {
  // The last row is not removed from the view; the script's change to it is shown as a change of
  // its cells.
  if (FScript.RowCount() == 1) {
    FScript.DeleteRow(row);
    emit dataChanged(index(0, 0), index(0, ColumnCount - 1));
    return;
  }
  beginRemoveRows({}, row - 1, row - 1);
  FScript.DeleteRow(row);
  endRemoveRows();
}

void TScriptTableModel::MoveRow(int from, int to) {
  if (from == to) return;
  // Qt counts the destination before the move: below the source it is one further on.
  if (!beginMoveRows({}, from - 1, from - 1, {}, to > from ? to : to - 1)) return;
  FScript.MoveRow(from, to);
  endMoveRows();
}

void TScriptTableModel::SetCleanUp(int row, bool cleanUp) {
  FScript.SetCleanUp(row, cleanUp);
  emit dataChanged(index(row - 1, ColDisplay), index(row - 1, ColCleanUp));
}

void TScriptTableModel::Reset(TScript script) {
  // FScript is a reference, so the assignment overwrites the script object the model was built on
  // rather than rebinding to a new one; views then reread everything.
  beginResetModel();
  FScript = std::move(script);
  endResetModel();
}

}  // namespace quorvan
