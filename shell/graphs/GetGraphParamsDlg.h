#pragma once
// The graph parameters dialog: the layers a new graph is drawn from, X and Y for a scatter
// plot, one layer for a histogram or a variogram. Modal; the caller offers the layers.

#include <QDialog>
#include <vector>

#include "shell/main/WindowFactories.h"

class QComboBox;
class QLabel;
class QPushButton;

namespace quorvan {

class TGetGraphParamsDlg : public QDialog {
  Q_OBJECT

 public:
  explicit TGetGraphParamsDlg(QWidget* parent = nullptr);

  // Kind 0 scatter plot (both lists), 1 histogram, 2 variogram (the X list only): labels,
  // caption and help context. Any other kind changes nothing.
  void SetGraphType(int kind);
  // The layers offered, in both lists; X chooses the first, Y the second when there are two.
  void SetLayerList(const std::vector<TLayerChoice>& layers);
  // A change of the X list: Y offers every other layer, keeping its choice while it is there.
  void SetGridLayer(QObject* sender);
  // The layer of the choice of X (Which 0) or Y (Which 1); None without a choice or for
  // another Which.
  TLayerId GetSelection(int which) const;

  int HelpContext() const { return FHelpContext; }

  QLabel* XColLbl = nullptr;
  QLabel* YColLbl = nullptr;
  QComboBox* XCol = nullptr;
  QComboBox* YCol = nullptr;
  QPushButton* OkBtn = nullptr;
  QPushButton* CancelBtn = nullptr;
  QPushButton* HelpBtn = nullptr;

 private:
  void HelpBtnClick();

  int FGraphKind = 0;
  std::vector<TLayerChoice> FLayers;
  int FHelpContext = 0;
};

// The dialog as the main window's graph commands use it: the layers of a graph of Kind
// chosen among Layers; nothing when cancelled.
std::optional<TGraphLayers> ChooseGraphLayers(QWidget* owner, int kind, const std::vector<TLayerChoice>& layers);

}  // namespace quorvan
