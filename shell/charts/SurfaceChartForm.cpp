#include "shell/charts/SurfaceChartForm.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QFileInfo>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMouseEvent>
#include <QScreen>
#include <algorithm>
#include <cmath>
#include <exception>

#include "mapsets/io/TextHelpers.h"
#include "mapsets/model/Categories.h"
#include "mapsets/model/MapSetEvents.h"
#include "mapsets/model/NullCell.h"
#include "mapsets/options/ErrorBox.h"
#include "mapsets/options/FormatNumber.h"
#include "mapsets/options/QtColor.h"
#include "mapsets/options/SharedFileDialogs.h"
#include "mapsets/ui/WindowHelp.h"
#include "platform/host/Services.h"
#include "platform/text/LocaleNumbers.h"
#include "platform/text/QStringPrintf.h"
#include "shell/charts/ChartPictureFiles.h"
#include "shell/charts/ChartWindowTools.h"
#include "shell/charts/DefaultTheme.h"
#include "shell/charts/GraphChartOptions.h"
#include "shell/charts/ThemeRanges.h"
#include "shell/main/ToolbarImages.h"

namespace quorvan {
namespace {

// Above this many categories a layer is switched only when the user agrees.
constexpr int kMaxQuietCategories = 25;
// The zones start just below each range's lower bound, so the bound itself is inside.
constexpr double kLevelOffset = 0.00001;

const QString kNumericPictureFilter = ChartPictureFilter + VrmlPictureEntry;
const QString kCategoricalPictureFilter = ChartPictureFilter;

// The grid of a layer's cells as the chart reads them: column and row from 0.
charts::GridView CellsView(const TGridSet& set, const TGrid& layer) {
  charts::GridView view;
  const TMatrixDouble& cells = layer.Cells();
  if (set.Columns() < 1 || set.Rows() < 1 || cells.Length() < set.Columns() + 1 ||
      cells.ColumnLength() < set.Rows() + 1)
    return view;
  view.data = cells[1].data() + 1;
  view.columns = set.Columns();
  view.rows = set.Rows();
  view.columnStride = cells.ColumnLength();
  view.holeValue = NullCellValue;
  return view;
}

charts::LegendAnchor AnchorOf(int legendPos) {
  switch (legendPos) {
    case 2: return charts::LegendAnchor::Left;
    case 16: return charts::LegendAnchor::Top;
    case 32: return charts::LegendAnchor::Bottom;
    default: return charts::LegendAnchor::Right;
  }
}

// The name of a categorical value, or empty when it has none.
QString CategoryLabel(const TGrid& layer, double value) { return CategoryName(CategoriesOf(layer), value); }

// Whether Theme has one range per category of Layer, on the value it names, in order; its
// ranges then take the categories' names as they are now, keeping their colours.
bool FollowCategories(const TGrid& layer, TGridTheme& theme) {
  const QStringList& labels = layer.Labels();
  if (theme.GetRangeCount() != labels.size()) return false;
  for (int i = 0; i < labels.size(); ++i)
    if (theme.GetRangeItem(i).Value() != ValueOfLabel(CategoriesOf(layer), i)) return false;
  for (int i = 0; i < labels.size(); ++i) theme.SetRangeLabel(i, labels[i]);
  return true;
}

}  // namespace

TSurfaceChartForm::TSurfaceChartForm(QWidget* parent) : QWidget(parent) {
  setWindowTitle(QStringLiteral("Chart"));
  SetHelpTopic(this, kMapWindowHelp);
  setAttribute(Qt::WA_DeleteOnClose);
  setAutoFillBackground(true);
  QPalette white = palette();
  white.setColor(QPalette::Window, Qt::white);
  setPalette(white);
  // Below this a tiled window's chart shrinks to a dot.
  setMinimumSize(200, 160);
  resize(409, 275);
  FAwaitingLayer = true;
  FChartShown = false;
  CreateGridChart();
  FChanged = false;
  FHintWindow = new QLabel(this, Qt::ToolTip);
  FHintWindow->setStyleSheet(QStringLiteral("QLabel { background: #ffffe1; border: 1px solid black; padding: 1px; }"));
  FHintWindow->hide();
  FHintTimer.setSingleShot(true);
  connect(&FHintTimer, &QTimer::timeout, this, &TSurfaceChartForm::HintTimerTimer);
  FChartOptions.FScaleFactor = 1.0;
  FChartOptions.FHorizontalShift = 0;
  FChartOptions.FVerticalShift = 0;
  FZMin = -999;
  FZMax = 999;
  FZDefaultScale = true;
  FTitle = AutomaticText;
  FWorkSpace = false;
  detail::AddLiveChartWindow(this);
  SyncMainActions();
}

TSurfaceChartForm::~TSurfaceChartForm() {
  detail::RemoveLiveChartWindow(this);
  if (FHintWindow) delete FHintWindow.data();
}

void TSurfaceChartForm::CreateGridChart() {
  auto* layout = new QGridLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  FLoadingLabel = new QLabel(QStringLiteral("Loading Chart..."), this);
  QFont bold = FLoadingLabel->font();
  bold.setBold(true);
  FLoadingLabel->setFont(bold);
  FLoadingLabel->setAlignment(Qt::AlignCenter);
  layout->addWidget(FLoadingLabel, 0, 0);
  FChart = new charts::Chart3D(this);
  FChart->setGeometry(0, 9, 401, 257);
  layout->addWidget(FChart, 0, 0);
  FChart->hide();
  charts::Chart3DModel& m = FChart->Model();
  m.elevation = {};
  m.contour = {};
  m.legend.texts.clear();
  m.xRotation = 30;
  m.zRotation = 30;
  connect(FChart, &charts::Chart3D::mouseDown, this, &TSurfaceChartForm::GridChartMouseDown);
  connect(FChart, &charts::Chart3D::mouseMove, this, &TSurfaceChartForm::GridChartMouseMove);
  connect(FChart, &charts::Chart3D::mouseUp, this, &TSurfaceChartForm::GridChartMouseUp);
  connect(FChart, &charts::Chart3D::doubleClick, this, &TSurfaceChartForm::GridChartDblClick);
  connect(FChart, &charts::Chart3D::keyDown, this, &TSurfaceChartForm::GridChartKeyDown);
  connect(FChart, &charts::Chart3D::view3DModify, this, &TSurfaceChartForm::GridChartView3DModify);
  connect(FChart, &charts::Chart3D::viewportModify, this, &TSurfaceChartForm::GridChartViewportModify);
}

void TSurfaceChartForm::SetGridSet(TGridSet* gridSet) {
  if (FGridSet == gridSet) return;
  if (FGridSet) disconnect(&FGridSet->Events(), nullptr, this, nullptr);
  FGridSet = gridSet;
  if (!FGridSet) return;
  const TMapSetEvents* events = &FGridSet->Events();
  connect(events, &TMapSetEvents::LayerRemoved, this, &TSurfaceChartForm::LayerRemoved);
  connect(events, &TMapSetEvents::LayerRenamed, this, &TSurfaceChartForm::LayerRenamed);
  connect(events, &TMapSetEvents::LayerDataChanged, this, [this](TLayerId id) {
    if (id == FLayerId || id == FOverlayId) LayerDataChanged(id);
  });
  connect(events, &TMapSetEvents::GeometryChanged, this, &TSurfaceChartForm::TakeCells);
}
void TSurfaceChartForm::SetTitle(const QString& title) { FTitle = title; }
void TSurfaceChartForm::SetZDefaultScale(bool flag) { FZDefaultScale = flag; }
void TSurfaceChartForm::SetZMin(double value) { FZMin = value; }
void TSurfaceChartForm::SetZMax(double value) { FZMax = value; }

void TSurfaceChartForm::SetWorkSpace(bool flag) {
  FWorkSpace = flag;
  if (FSaveWorkSpaceAction) FSaveWorkSpaceAction->setVisible(flag);
}

TGrid* TSurfaceChartForm::CurrentLayer() const { return FGridSet ? FGridSet->FindLayer(FLayerId) : nullptr; }

TGrid* TSurfaceChartForm::OverlayLayer() const { return FGridSet ? FGridSet->FindLayer(FOverlayId) : nullptr; }

TGrid& TSurfaceChartForm::LayerOf(TLayerId id) const {
  TGrid* layer = FGridSet ? FGridSet->FindLayer(id) : nullptr;
  if (!layer) throw std::out_of_range("The chart window's layer is not in its map set.");
  return *layer;
}

QString TSurfaceChartForm::CurrentLayerName() const {
  const TGrid* layer = CurrentLayer();
  return layer ? layer->Name() : QString();
}

void TSurfaceChartForm::MarkModified() {
  if (FGridSet) FGridSet->MarkModified();
}

void TSurfaceChartForm::SetWindowOpenFlags(bool open) {
  if (!FGridSet) return;
  for (int i = 1; i <= FGridSet->LayerCount(); ++i)
    if (FGridSet->GetLayer(i).Name() == FTitle) FGridSet->GetLayer(i).SetWindowOpen(open);
}

void TSurfaceChartForm::DefaultThemeForLayer(const TGrid& layer) { quorvan::DefaultThemeForLayer(layer, FTheme); }

void TSurfaceChartForm::TakeAlternateLabels(TGrid& layer) {
  // Names kept aside stand for the categories the labels stand for, one for one.
  if (!layer.AltLabels().isEmpty() && layer.AltLabels().size() == layer.Labels().size())
    layer.SetLabels(layer.AltLabels(), layer.LabelValues());
  for (int i = 0; i < FTheme.GetRangeCount(); ++i)
    if (const int q = LabelIndexOfValue(CategoriesOf(layer), FTheme.GetRangeItem(i).Value()); q >= 0)
      FTheme.SetRangeLabel(i, layer.Labels()[q]);
  FTheme.SetChanged(false);
}

void TSurfaceChartForm::ShowLayer(TLayerId id) {
  BusyCursor busy;
  TGrid& layer = LayerOf(id);
  FLayerId = id;
  // The layer alone: an overlay is shown again by ShowOverlay.
  FOverlayId = TLayerId::None;
  FNumeric = layer.Numeric();
  FMapSetName = QFileInfo(FGridSet->FileName()).fileName();
  if (FWorkSpace) {
    setWindowTitle(QStringLiteral("Work Space"));
    if (FSaveWorkSpaceAction) FSaveWorkSpaceAction->setVisible(true);
  } else {
    setWindowTitle(QStringLiteral("Layer : ") + layer.Name());
  }
  QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);

  FChart->SetBatched(true);
  charts::Chart3DModel& m = FChart->Model();
  m.contour = {};
  m.elevation = CellsView(*FGridSet, layer);
  if (FGridSet->Columns() < FGridSet->Rows()) {
    m.plotXExtent = 100.0 * FGridSet->Columns() / FGridSet->Rows();
    m.plotYExtent = 100;
  } else {
    m.plotXExtent = 100;
    m.plotYExtent = FGridSet->Columns() > 0 ? 100.0 * FGridSet->Rows() / FGridSet->Columns() : 100;
  }

  if (FLayerTheme) {
    // Back from an overlay: the layer's own theme, kept while the overlay was shown.
    FTheme.Assign(*FLayerTheme);
    FLayerTheme.reset();
  } else {
    DefaultThemeForLayer(layer);
    if (!layer.Numeric()) TakeAlternateLabels(layer);
  }
  FAwaitingLayer = false;
  ApplyChartOptions();
  RepaintChart();
  SetWindowOpenFlags(true);
}

void TSurfaceChartForm::LayerRemoved(TLayerId id) {
  if (id == FLayerId) {
    // The cells the chart draws are gone: nothing may paint them before the window closes.
    FChart->Model().elevation = {};
    FChart->Model().contour = {};
    FChanged = false;  // nothing left to save
    Frame()->close();
  } else if (id == FOverlayId) {
    ShowLayer(FLayerId);  // the layer alone, with its own theme again
  }
}

void TSurfaceChartForm::TakeCells() {
  const TGrid* layer = CurrentLayer();
  if (!layer || FAwaitingLayer) return;
  charts::Chart3DModel& m = FChart->Model();
  m.elevation = CellsView(*FGridSet, *layer);
  const TGrid* overlay = OverlayLayer();
  m.contour = overlay ? CellsView(*FGridSet, *overlay) : charts::GridView{};
  RepaintChart();
}

void TSurfaceChartForm::LayerDataChanged(TLayerId id) {
  TGrid* layer = CurrentLayer();
  if (!layer || FAwaitingLayer) return;
  TakeCells();
  // The colours follow the layer they stand for: ranges of a numeric layer are found again by
  // their mode (a User Defined theme keeps its own), and a layer that changed kind or
  // categories starts from its default theme.
  const TGrid* overlay = OverlayLayer();
  const TGrid& coloured = overlay ? *overlay : *layer;
  if (id == (overlay ? FOverlayId : FLayerId)) {
    // Following the data is no edit of the user's: the theme is as edited as it was.
    const bool edited = FTheme.GetChanged();
    if (&coloured == layer && FNumeric != layer->Numeric()) {
      FNumeric = layer->Numeric();
      DefaultThemeForLayer(*layer);
    } else if (coloured.Numeric()) {
      RecalculateThemeRanges(coloured, FTheme);
    } else if (!FollowCategories(coloured, FTheme)) {
      DefaultThemeForLayer(coloured);
    }
    FTheme.SetChanged(edited);
  }
  // Scale, units and legend texts as the layer is now.
  RefreshChart();
}

void TSurfaceChartForm::ShowOverlay(TLayerId id) {
  BusyCursor busy;
  TGrid* layer = CurrentLayer();
  TGrid& overlay = LayerOf(id);
  FOverlayId = id;
  FChart->SetBatched(true);
  if (FChartOptions.TitleLayer && layer) {
    FTitle = overlay.Name() + QStringLiteral(" over ") + layer->Name();
    FChart->Model().header.text = FTitle;
  }
  FChart->Model().contour = CellsView(*FGridSet, overlay);
  if (!FLayerTheme) {
    FLayerTheme = std::make_unique<TGridTheme>();
    FLayerTheme->Assign(FTheme);
  }
  bool found = false;
  const std::vector<TSurfaceChartForm*> windows = ChartWindowHost().ChartWindows();
  for (auto w = windows.rbegin(); w != windows.rend(); ++w)
    if ((*w)->GridSet() == FGridSet && (*w)->LayerId() == id) {
      if (*w != this) FTheme.Assign((*w)->Theme());
      found = true;
      break;
    }
  if (!found) DefaultThemeForLayer(overlay);
  ApplyThemeToChart(this, overlay, FTheme);
  RepaintChart();
}

void TSurfaceChartForm::LayerRenamed(TLayerId id, const QString& oldName) {
  TGrid* layer = CurrentLayer();
  if (!layer || (id != FLayerId && id != FOverlayId)) return;
  const TGrid* overlay = OverlayLayer();
  QString oldTitle = oldName;
  if (overlay && id == FLayerId) oldTitle = overlay->Name() + QStringLiteral(" over ") + oldName;
  if (overlay && id == FOverlayId) oldTitle = oldName + QStringLiteral(" over ") + layer->Name();
  // The title names the layer's windows in the map-set file and the save question: it keeps
  // naming them.
  if (FChartOptions.TitleLayer || FTitle == oldTitle) FTitle = AutomaticText;
  if (!FWorkSpace) setWindowTitle(QStringLiteral("Layer : ") + layer->Name());
  RefreshChart();
}

void TSurfaceChartForm::ApplyThemeToChart(QObject*, const TGrid& layer, const TGridTheme& theme, bool*) {
  const bool wasBatched = FChart->IsBatched();
  FChart->SetBatched(true);
  FChart->ClearContourLevels();
  FChart->ClearLegendTexts();
  const QString suffix = FChartOptions.LegendUnits ? QStringLiteral(" ") + layer.Units() : QString();
  const int n = theme.GetRangeCount();
  charts::Chart3DModel& m = FChart->Model();
  if (layer.Numeric()) {
    m.legend.mode = charts::LegendMode::Boundaries;
    for (int i = 0; i < n; ++i) {
      if (i > 0) FChart->AddContourLevel(theme.GetRangeMin(i) - kLevelOffset);
      FChart->SetBandFillColor(i + 1, ToQColor(theme.GetRangeColor(i)));
      FChart->SetLegendText(i + 1, LocaleGeneral(theme.GetRangeMin(i), 6) + suffix);
    }
    if (n > 0) FChart->SetLegendText(n + 1, LocaleGeneral(theme.GetRangeMax(n - 1), 6) + suffix);
  } else {
    m.legend.mode = charts::LegendMode::Bands;
    for (int i = 0; i < n; ++i) {
      const TRangeItem& range = theme.GetRangeItem(i);
      if (i > 0) FChart->AddContourLevel(range.Value() - kLevelOffset);
      FChart->SetBandFillColor(i + 1, ToQColor(range.Color()));
      const QString value = LocaleGeneral(range.Value(), 3);
      FChart->SetLegendText(i + 1, IsFloat(range.Label()) ? value + suffix
                                                          : value + QStringLiteral(" ") + range.Label() + suffix);
    }
  }
  if (!wasBatched) RepaintChart();
}

void TSurfaceChartForm::ApplyTheme(const TGridTheme* theme) {
  if (!theme) return;
  FTheme.Assign(*theme);
  const TGrid* target = OverlayLayer() ? OverlayLayer() : CurrentLayer();
  if (target) ApplyThemeToChart(this, *target, FTheme);
}

void TSurfaceChartForm::ApplyChartOptions() {
  if (FAwaitingLayer) return;
  TGrid* layer = CurrentLayer();
  if (!layer) return;
  const TGrid* overlay = OverlayLayer();
  const TChartOptions& o = FChartOptions;
  ApplyThemeToChart(this, overlay ? *overlay : *layer, FTheme);

  charts::Chart3DModel& m = FChart->Model();
  if (o.TitleLayer || FTitle == AutomaticText)
    FTitle = overlay ? overlay->Name() + QStringLiteral(" over ") + layer->Name() : layer->Name();
  m.header.text = FTitle;
  m.footer.visible = true;
  m.footer.text = layer->Subtitle();

  m.scaleFactor = o.FScaleFactor;
  m.horizontalShift = o.FHorizontalShift;
  m.verticalShift = o.FVerticalShift;

  const double minimum = layer->Statistics().Minimum, maximum = layer->Statistics().Maximum;
  m.drawingType = o.UseCells ? charts::DrawingType::CellBlocks : charts::DrawingType::Surface;
  m.zOrigin = minimum;
  if (FNumeric) {
    m.contourLines = o.Disp3d && o.SurfaceLines;
    m.zoned = o.SurfaceContoured;
  } else {
    m.contourLines = false;
    m.zoned = true;
  }
  m.meshed = o.IsMeshed;
  m.rowMeshFilter = o.RowMeshFilter;
  m.colMeshFilter = o.ColMeshFilter;
  m.rowMeshed = o.IsRowMeshed;
  m.colMeshed = o.IsColMeshed;
  if (o.Disp3d) {
    m.perspective = 5.0;
    m.xRotation = o.Xrot3d;
    m.yRotation = o.Yrot3d;
    m.zRotation = o.Zrot3d;
    m.floorZoned = o.FloorContoured;
    m.floorLines = o.FloorLines;
    m.ceilingZoned = o.CeilingContoured;
    m.ceilingLines = o.CeilingLines;
    m.xAxisShown = true;
    m.yAxisShown = true;
  } else {
    m.perspective = 50000.0;
    m.xRotation = 90;
    m.yRotation = 0;
    m.zRotation = 0;
    m.floorZoned = m.floorLines = m.ceilingZoned = m.ceilingLines = false;
    m.contourLines = FNumeric && o.SurfaceLines;
    m.xAxisShown = false;
    m.yAxisShown = false;
  }

  m.background = ToQColor(o.ChartBackground);
  m.cubeColor = ToQColor(o.ZColor);
  m.interiorColor = ToQColor(o.ZIntColor);

  ApplyTextOptions(m.header, o.ShowTitle, o.TitleBorder, o.TitleBorderWidth, o.TitleBackground, o.TitleFont);
  m.header.text = FTitle;
  ApplyTextOptions(m.legend, o.ShowLegend, o.LegendBorder, o.LegendBorderWidth, o.LegendBackground, o.LegendFont);
  m.legend.anchor = AnchorOf(o.LegendPos);

  if (FZDefaultScale) {
    const double span = maximum - minimum;
    if (std::abs(span) <= 1e-10)
      FChart->SetZRange(minimum - 1, maximum + 1);
    else
      FChart->SetZRange(minimum - 0.5 * span, maximum + 0.2 * span);
    FZMin = FChart->ZMin();
    FZMax = FChart->ZMax();
  } else {
    FChart->SetZRange(FZMin, FZMax);
  }
  m.zSize = o.ZSize;
  m.zGrid = o.ZGrid;
  m.zTitle = o.ZUnits ? layer->Units() : QString();
  m.axisFont = o.LegendFont.font;
}

void TSurfaceChartForm::RefreshChart() {
  FChart->SetBatched(true);
  ApplyChartOptions();
  RepaintChart();
  SyncMainActions();
}

void TSurfaceChartForm::RepaintChart() {
  BusyCursor busy;
  FChart->SetBatched(false);
  if (FChart->isVisible()) FChart->repaint();
}

void TSurfaceChartForm::ShowChart() {
  FChart->show();
  FLoadingLabel->hide();
  QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
  FChartShown = true;
}

void TSurfaceChartForm::SyncMainActions() { ChartWindowHost().UpdateActions(); }

void TSurfaceChartForm::BuildOverlayMenu(QMenu& menu) {
  QList<QAction*> actions = menu.actions();
  if (actions.size() < 2 || actions[1]->isSeparator() == false) {
    menu.clear();
    menu.addAction(QStringLiteral("&None"));
    menu.addSeparator();
    actions = menu.actions();
  }
  for (int i = 2; i < actions.size(); ++i) {
    menu.removeAction(actions[i]);
    actions[i]->deleteLater();
  }
  if (QActionGroup* old = menu.findChild<QActionGroup*>(QStringLiteral("OverlayGroup"), Qt::FindDirectChildrenOnly))
    old->deleteLater();
  auto* group = new QActionGroup(&menu);
  group->setObjectName(QStringLiteral("OverlayGroup"));
  QAction* none = actions[0];
  none->disconnect(this);
  none->setCheckable(true);
  none->setChecked(true);
  group->addAction(none);
  QMenu* target = &menu;
  connect(none, &QAction::triggered, this, [this, target] {
    OverlayMenuSelect(TLayerId::None);
    BuildOverlayMenu(*target);
  });
  if (!FGridSet) return;
  for (int i = 1; i <= FGridSet->LayerCount(); ++i) {
    const TLayerId id = FGridSet->LayerIdAt(i);
    if (id == FLayerId) continue;
    QAction* item = menu.addAction(FGridSet->GetLayer(i).Name());
    item->setCheckable(true);
    item->setData(i);
    group->addAction(item);
    if (id == FOverlayId) item->setChecked(true);
    connect(item, &QAction::triggered, this, [this, target, id] {
      OverlayMenuSelect(id);
      BuildOverlayMenu(*target);
    });
  }
}

void TSurfaceChartForm::OverlayMenuSelect(TLayerId id) {
  if (id != TLayerId::None && id != FLayerId && id != FOverlayId) {
    ShowOverlay(id);
    MarkModified();
  } else if ((id == TLayerId::None || id == FLayerId) && FOverlayId != TLayerId::None) {
    FOverlayId = TLayerId::None;
    ShowLayer(FLayerId);
    MarkModified();
  }
}

void TSurfaceChartForm::SetTool(TChartTool tool) {
  FTool = tool;
  static const int actions[] = {0, charts::Chart3D::ZoomUpdate, charts::Chart3D::Scale, charts::Chart3D::Rotate,
                                charts::Chart3D::Translate};
  FToolAction = actions[int(tool)];
  FChart->setCursor(ToolCursorOf(tool));
}

void TSurfaceChartForm::ResetView() {
  FChart->SetBatched(true);
  const TChartOptions& defaults = MainOptions().Chart();
  FChartOptions.FScaleFactor = 1.0;
  FChartOptions.FHorizontalShift = 0;
  FChartOptions.FVerticalShift = 0;
  FChartOptions.Xrot3d = defaults.Xrot3d;
  FChartOptions.Yrot3d = defaults.Yrot3d;
  FChartOptions.Zrot3d = defaults.Zrot3d;
  ApplyChartOptions();
  RepaintChart();
}

bool TSurfaceChartForm::SavePicture(const QString& fileName, TChartPicture format) {
  const TGrid* layer = CurrentLayer();
  if (!layer) return false;
  const TGrid* source = OverlayLayer() ? OverlayLayer() : layer;
  QString name = fileName;
  int kind = int(format);
  if (name.isEmpty() || kind == 0) {
    TFileDialog& dialog = SharedFileDialogs().SavePictureDialog;
    dialog.Request.filter = FNumeric ? kNumericPictureFilter : kCategoricalPictureFilter;
    dialog.Request.initialDir = FGridSet ? QFileInfo(FGridSet->FileName()).absolutePath() : QString();
    dialog.Request.fileName = QString(source->Name()).replace(QLatin1Char('.'), QLatin1Char('_'));
    dialog.Request.filterIndex = std::clamp(dialog.Request.filterIndex, 1, FNumeric ? 6 : 5);
    if (!dialog.Execute()) return false;
    name = dialog.FileName();
    kind = dialog.Request.filterIndex;
  }
  if (kind < 1 || kind > 6) return false;
  name = WithPictureExtension(name, kind);
  QString error;
  bool written = false;
  if (kind == 6) {
    // The VRML writer adds ".wrl" itself.
    QString base = name;
    if (base.endsWith(QLatin1String(".wrl"), Qt::CaseInsensitive)) base.chop(4);
    try {
      source->SaveVrml(base, FTheme);
      written = true;
    } catch (const std::exception& e) {
      error = QString::fromUtf8(e.what());
    }
  } else {
    written = FChart->SavePicture(name, PictureFormatOfEntry(kind), 85, &error);
  }
  if (!written) ShowErrorBox(error, QStringLiteral("Save Picture"));
  return written;
}

void TSurfaceChartForm::ToggleDataType(TGrid& layer) {
  BusyCursor busy;
  if (layer.Numeric() && int(layer.DistinctValues().size()) > kMaxQuietCategories &&
      host::Prompts().Message(QStringLiteral("This map has too many discrete values. Do you want to continue? "),
                              QStringLiteral("Confirm"), host::MessageIcon::Question,
                              host::Buttons::YesNo) != host::Answer::Yes)
    return;
  {
    // The kind, the labels and the names kept aside change as one step.
    const TGrid::TEdit edit = layer.Edit(QStringLiteral("Change Data Type of %1").arg(layer.Name()));
    if (layer.Numeric()) {
      // Labelled by value; names the layer had for its values before come back.
      QStringList labels;
      std::vector<double> labelValues;
      LabelByValue(layer.DistinctValues(), labels, labelValues);
      for (int i = 0; i < labels.size(); ++i)
        if (const QString name = CategoryName(CategoriesOf(layer), ValueOfLabel({labels, labelValues}, i));
            !name.isEmpty())
          labels[i] = name;
      layer.SetAltLabels({});
      layer.SetLabels(std::move(labels), std::move(labelValues));
      layer.SetNumeric(false);
    } else {
      layer.SetAltLabels(layer.Labels());
      layer.SetNumeric(true);
    }
  }
  if (&layer == CurrentLayer()) FNumeric = layer.Numeric();
  DefaultThemeForLayer(layer);
  if (!layer.Numeric()) TakeAlternateLabels(layer);
  ApplyChartOptions();
  RepaintChart();
}

void TSurfaceChartForm::ViewInSurfer(int) {
  ShowErrorBox(QStringLiteral("Could not run Surfer. Make sure Surfer is installed on your computer."),
               QStringLiteral("View in Surfer"));
}

std::optional<TPickedCell> TSurfaceChartForm::PickCell(const QPoint& point) const {
  if (!FGridSet || !CurrentLayer()) return std::nullopt;
  const charts::PickResult pick = FChart->Pick(point);
  if (pick.region != charts::RegionDataPoint) return std::nullopt;
  // The first column and row reach half a cell below position 0.
  if (!(pick.x >= -0.5 && pick.x <= 32767 && pick.y >= -0.5 && pick.y < 32767)) return std::nullopt;
  TPickedCell cell;
  cell.Column = int(pick.x + 1.5);
  cell.Row = int(pick.y + 1.5);
  if (cell.Column < 1 || cell.Column > FGridSet->Columns() || cell.Row < 1 || cell.Row > FGridSet->Rows())
    return std::nullopt;
  cell.Latitude = (pick.y + 0.5) * FGridSet->CellHeightDeg() + FGridSet->OriginLat();
  cell.Longitude = (pick.x + 0.5) * FGridSet->CellWidthDeg() + FGridSet->OriginLon();
  return cell;
}

void TSurfaceChartForm::ShowCellData(int column, int row, double longitude, double latitude) {
  IDataInspection* list = ChartWindowHost().DataInspection();
  if (!list || !FGridSet) return;
  const int layers = FGridSet->LayerCount();
  if (list->RowCount() != layers + 2) list->ClearRows();
  if (list->RowCount() == 0) {
    list->AddRow(QStringLiteral("Latitude"));
    list->AddRow(QStringLiteral("Longitude"));
    for (int i = 1; i <= layers; ++i) list->AddRow(FGridSet->GetLayer(i).Name());
  }
  if (column < 0) {
    if (!list->RowValue(0).isEmpty())
      for (int r = 0; r < layers + 2; ++r) list->SetRow(r, QString(), QString());
  } else {
    list->SetRow(0, LocaleFixed(latitude, 6), QString());
    list->SetRow(1, LocaleFixed(longitude, 6), QString());
    for (int i = 1; i <= layers; ++i) {
      const TGrid& layer = FGridSet->GetLayer(i);
      const double v = column <= FGridSet->Columns() && row >= 1 && row <= FGridSet->Rows() && column >= 1
                           ? layer.Cells()[column][row]
                           : NullCellValue;
      if (IsNullCellValue(v)) {
        list->SetRow(i + 1, QStringLiteral("- - -"), QString());
      } else if (layer.Numeric()) {
        list->SetRow(i + 1, FormatNumber(3, v), layer.Units());
      } else {
        const QString label = CategoryLabel(layer, v);
        // A value that no label stands for shows as the number alone.
        list->SetRow(i + 1,
                     label.isEmpty() || IsFloat(label) ? FormatNumber(3, v)
                                                       : FormatNumber(3, v) + QStringLiteral(" - ") + label,
                     QString());
      }
    }
  }
  list->SetCaption(column < 1 ? QStringLiteral("Data at []") : Printf("Data at [%d,%d]", {column, row}));
  list->ShowWindow();
}

void TSurfaceChartForm::HideHint() {
  FHintTimer.stop();
  FHintTag = 0;
  if (FHintWindow) FHintWindow->hide();
}

void TSurfaceChartForm::HintTimerTimer() {
  if (FHintTag == 1) {
    if (FHintWindow) {
      FHintWindow->setText(FHintText);
      FHintWindow->setGeometry(FHintRect);
      FHintWindow->show();
    }
    FHintTag = 2;
    FHintTimer.start(3000);
  } else {
    HideHint();
  }
}

void TSurfaceChartForm::GridChartMouseDown(QMouseEvent* event) {
  if (FLayerId == TLayerId::None) return;
  if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget())) {
    if (QMdiArea* area = sub->mdiArea()) area->setActiveSubWindow(sub);
  } else {
    raise();
  }
  SyncMainActions();
  QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
  if (event->button() == Qt::LeftButton && FTool != TChartTool::Selector) {
    FChart->CallAction(FTool == TChartTool::ZoomIn ? charts::Chart3D::ZoomStart : charts::Chart3D::StartModify, event->pos());
    FDragging = true;
  }
}

void TSurfaceChartForm::GridChartMouseMove(QMouseEvent* event) {
  const QPoint pos = event->pos();
  if (FDragging) {
    FChart->CallAction(FToolAction, pos);
    return;
  }
  if (!FChartShown || (pos.x() == FLastX && pos.y() == FLastY)) return;
  FLastX = pos.x();
  FLastY = pos.y();
  const std::optional<TPickedCell> cell = PickCell(pos);
  QString status;
  if (cell) {
    const TGrid& layer = *CurrentLayer();
    const double v = layer.Cells()[cell->Column][cell->Row];
    QString text;
    if (IsNullCellValue(v)) {
      text = QStringLiteral("no data");
    } else if (layer.Numeric()) {
      text = FormatNumber(3, v) + QStringLiteral(" ") + layer.Units();
    } else {
      const QString label = CategoryLabel(layer, v);
      text = label.isEmpty() || IsFloat(label) ? FormatNumber(3, v) : label;
    }
    status = QStringLiteral("%1 %2 [%3,%4] = ")
                 .arg(LocaleFixed(cell->Latitude, 6), 10)
                 .arg(LocaleFixed(cell->Longitude, 6), 11)
                 .arg(cell->Column)
                 .arg(cell->Row) +
             text;
    FHintText = text;
    const QSize size = FHintWindow ? FHintWindow->fontMetrics().size(0, text) + QSize(6, 4) : QSize();
    const int cursorHeight = 16;
    const QPoint at = FChart->mapToGlobal(pos) + QPoint(3, cursorHeight + 3);
    FHintRect = QRect(at, size);
    if (FHintWindow) FHintWindow->hide();
    FHintTag = 1;
    FHintTimer.start(500);
  } else {
    HideHint();
  }
  if (status != FStatusText) {
    FStatusText = status;
    ChartWindowHost().SetStatusText(status);
  }
  if (IDataInspection* list = ChartWindowHost().DataInspection(); list && list->IsShown()) {
    if (cell)
      ShowCellData(cell->Column, cell->Row, cell->Longitude, cell->Latitude);
    else
      ShowCellData(-1, -1, 0, 0);
  }
}

void TSurfaceChartForm::GridChartMouseUp(QMouseEvent* event) {
  if (FDragging) {
    FChart->CallAction(FTool == TChartTool::ZoomIn ? charts::Chart3D::ZoomEnd : charts::Chart3D::EndModify, event->pos());
    FDragging = false;
  } else if (event->button() == Qt::RightButton) {
    HideHint();
    ShowPopupMenu(event->globalPosition().toPoint());
  }
}

void TSurfaceChartForm::GridChartKeyDown(QKeyEvent* event) {
  if (event->key() == Qt::Key_P && event->modifiers() == Qt::AltModifier && FLayerId != TLayerId::None)
    FChart->CallAction(charts::Chart3D::Properties, QPoint());
}

void TSurfaceChartForm::GridChartDblClick(QMouseEvent* event) {
  if (!FChartShown) return;
  if (const std::optional<TPickedCell> cell = PickCell(event->pos())) {
    ShowCellData(cell->Column, cell->Row, cell->Longitude, cell->Latitude);
    return;
  }
  const TChartCommand command = FChart->Pick(event->pos()).region == charts::RegionLegend
                                    ? TChartCommand::ShadingManager
                                    : TChartCommand::Properties;
  if (QAction* action = ChartWindowHost().ChartAction(command)) action->trigger();
}

void TSurfaceChartForm::GridChartView3DModify(charts::ViewChange* change) {
  if (!FChartOptions.Disp3d) {
    change->refuse = true;
    return;
  }
  if (FTool == TChartTool::Rotate) {
    change->yRotation = 0;
    change->xRotation = std::clamp(change->xRotation, 0.0, 90.0);
  }
  FChartOptions.Xrot3d = change->xRotation;
  FChartOptions.Yrot3d = change->yRotation;
  FChartOptions.Zrot3d = change->zRotation;
  MarkModified();
}

void TSurfaceChartForm::GridChartViewportModify(double scaleFactor, double horizontalShift, double verticalShift) {
  FChartOptions.FScaleFactor = scaleFactor;
  FChartOptions.FHorizontalShift = horizontalShift;
  FChartOptions.FVerticalShift = verticalShift;
  MarkModified();
}

void TSurfaceChartForm::ShowPopupMenu(const QPoint& globalPos) {
  if (!FPopupMenu) {
    FPopupMenu = new QMenu(this);
    FSaveWorkSpaceAction = new QAction(QStringLiteral("Save Work Space"), this);
    connect(FSaveWorkSpaceAction, &QAction::triggered, this, &TSurfaceChartForm::SaveWorkSpaceClick);
    FSurferMenu = new QMenu(QStringLiteral("View in Surfer"), this);
    const char* kinds[] = {"Contour", "Wireframe", "Vector", "Relief"};
    for (int kind = 0; kind < 4; ++kind)
      connect(FSurferMenu->addAction(QLatin1String(kinds[kind])), &QAction::triggered, this,
              [this, kind] { ViewInSurfer(kind); });
  }
  IChartWindowHost& host = ChartWindowHost();
  FPopupMenu->clear();
  auto add = [&](TChartCommand command) {
    if (QAction* action = host.ChartAction(command)) FPopupMenu->addAction(action);
  };
  add(TChartCommand::Properties);
  FPopupMenu->addSeparator();
  add(TChartCommand::ShadingManager);
  add(TChartCommand::ResetView);
  add(TChartCommand::CopyView);
  FPopupMenu->addAction(FSaveWorkSpaceAction);
  FSaveWorkSpaceAction->setVisible(FWorkSpace);
  QAction* surfer = FPopupMenu->addMenu(FSurferMenu);
  surfer->setVisible(false);
  FPopupMenu->addSeparator();
  add(TChartCommand::SavePictureAs);
  add(TChartCommand::CloseMap);
  FPopupMenu->popup(globalPos);
}

void TSurfaceChartForm::SaveWorkSpaceClick() {
  TGrid* layer = CurrentLayer();
  if (!layer || !FGridSet) return;
  layer->TakeWindowView(FTheme, FChartOptions);
  TChartWindowState state;
  state.Layer = FLayerId;
  state.ChartOptions.Assign(&FChartOptions);
  if (!layer->Numeric()) {
    state.ChartOptions.IsMeshed = false;
    state.ChartOptions.IsRowMeshed = false;
    state.ChartOptions.IsColMeshed = false;
  }
  state.Theme.Assign(FTheme);
  MapSetWindows().OpenChartWindow(*FGridSet, state, true);
}

bool TSurfaceChartForm::FormCloseQuery() {
  if (!FChanged) return true;
  TSaveChangesAnswer& shared = ChartWindowHost().SaveChangesAnswer();
  if (shared == TSaveChangesAnswer::Ask) {
    const host::Answer reply = host::Prompts().Message(QStringLiteral("Do you want to save your changes?"),
                                                       windowTitle(), host::MessageIcon::Question,
                                                       host::Buttons::YesNoCancel);
    shared = reply == host::Answer::Yes  ? TSaveChangesAnswer::Yes
             : reply == host::Answer::No ? TSaveChangesAnswer::No
                                         : TSaveChangesAnswer::Ask;
  }
  if (shared == TSaveChangesAnswer::Ask) return false;
  if (shared == TSaveChangesAnswer::Yes && FGridSet)
    for (int i = 1; i <= FGridSet->LayerCount(); ++i) {
      TGrid& layer = FGridSet->GetLayer(i);
      if (layer.Name() != FTitle) continue;
      layer.TakeWindowView(FTheme, FChartOptions);
    }
  return true;
}

void TSurfaceChartForm::closeEvent(QCloseEvent* event) {
  if (!FormCloseQuery()) {
    event->ignore();
    return;
  }
  HideHint();
  SetWindowOpenFlags(false);
  ChartWindowHost().SaveChangesAnswer() = TSaveChangesAnswer::Ask;
  event->accept();
}

QWidget* TSurfaceChartForm::Frame() const {
  if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget())) return sub;
  return const_cast<TSurfaceChartForm*>(this);
}

void TSurfaceChartForm::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  QWidget* frame = Frame();
  if (frame != this) frame->installEventFilter(this);
  if (!(frame->windowState() & (Qt::WindowMinimized | Qt::WindowMaximized))) FNormalGeometry = frame->geometry();
}

bool TSurfaceChartForm::eventFilter(QObject* watched, QEvent* event) {
  if (watched == Frame() && (event->type() == QEvent::Move || event->type() == QEvent::Resize)) {
    const QWidget* frame = Frame();
    if (!(frame->windowState() & (Qt::WindowMinimized | Qt::WindowMaximized))) FNormalGeometry = frame->geometry();
  }
  return QWidget::eventFilter(watched, event);
}

void TSurfaceChartForm::changeEvent(QEvent* event) {
  if (event->type() == QEvent::ActivationChange && !isActiveWindow()) HideHint();
  QWidget::changeEvent(event);
}

TChartWindowState TSurfaceChartForm::State() const {
  TChartWindowState state;
  state.Layer = FLayerId;
  state.Overlay = FOverlayId;
  state.Title = FTitle;
  state.ZMin = FZMin;
  state.ZMax = FZMax;
  state.ZDefaultScale = FZDefaultScale;
  state.WorkSpace = FWorkSpace;
  state.ChartOptions.Assign(&FChartOptions);
  state.ChartOptions.FWindowOpen = FChartOptions.FWindowOpen;
  state.Theme.Assign(FTheme);
  const QWidget* frame = Frame();
  const QRect normal = FNormalGeometry.isValid() ? FNormalGeometry : frame->geometry();
  state.Placement = {normal.left(), normal.top(), normal.width(), normal.height(),
                     frame->windowState() & Qt::WindowMinimized   ? 1
                     : frame->windowState() & Qt::WindowMaximized ? 2
                                                                   : 0};
  return state;
}

}  // namespace quorvan
