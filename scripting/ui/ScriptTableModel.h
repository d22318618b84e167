#pragma once
// The script grid's model: one row per step of a TScript, the five cells as columns (the
// equation column is hidden by the view). The command word and sentence are read-only in the
// grid, the display mode is chosen from "2D", "3D" and "None", the Clean Up box is checkable
// (ticking it sets the display to "None", clearing it "2D"). Every change of rows goes through
// the operations here, so views stay in step with the document. Rows here count from 0, the
// document's from 1.

#include <QAbstractTableModel>

#include "scripting/core/Script.h"

namespace quorvan {

class TScriptTableModel final : public QAbstractTableModel {
  Q_OBJECT

 public:
  enum TColumn { ColCommand, ColSentence, ColDisplay, ColCleanUp, ColEquation, ColumnCount };

  TScriptTableModel(TScript& script, QObject* parent = nullptr);

  const TScript& Script() const { return FScript; }

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  bool setData(const QModelIndex& index, const QVariant& value, int role) override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;

  // The document's operations (rows from 1), told to the views.
  int PlaceNewStep(const TScriptRow& row);
  void RewriteStep(int row, const QString& command, const QString& sentence, const QString& equation);
  void ReplaceRow(int row, const TScriptRow& cells);
  void InsertRow(int row, const TScriptRow& cells);
  void DeleteRow(int row);
  void MoveRow(int from, int to);
  void SetCleanUp(int row, bool cleanUp);
  // The whole document replaced (Open, New, Close, the rows kept from a closed window).
  void Reset(TScript script);

 private:
  TScript& FScript;
};

}  // namespace quorvan
