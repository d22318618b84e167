#pragma once
// The 3-D chart control: a widget that shows a Chart3DModel and lets the user turn, scale,
// move and zoom it. Callers change the model through Model(); every change is drawn once,
// or once at the end of a batch. The chart keeps its last drawing, so a repaint that follows
// no change costs one image copy and never walks the grid again. While a view change is in
// progress (between the actions StartModify and EndModify), and for a moment after a resize,
// big grids are drawn sampled down, and in full when it ends. Nothing here throws; failures
// are answered by return values.

#include <QPoint>
#include <QTimer>

#include "platform/charts/Chart3DModel.h"
#include "platform/charts/ChartControl.h"

namespace quorvan::charts {

// A view change the chart proposes to the view3DModify handler, which may change the values
// or refuse the change.
struct ViewChange {
  double xRotation;
  double yRotation;
  double zRotation;
  bool refuse = false;
};

class Chart3D : public ChartControl {
  Q_OBJECT

 public:
  // Action codes for CallAction.
  enum Action {
    StartModify = 1,  // remember the point and the view: a drag begins
    EndModify = 2,    // the drag ends: drawn in full again
    Rotate = 4,       // turn by the distance from the start point
    Scale = 5,        // scale the viewport by the vertical distance from the start point
    Translate = 6,    // move the viewport by the distance from the start point
    ZoomStart = 7,    // a zoom box begins at the point
    ZoomUpdate = 8,   // ... reaches to the point
    ZoomEnd = 9,      // ... ends: the box fills the plot
    Properties = 12,  // the control's own property pages: there are none; nothing happens
  };

  explicit Chart3D(QWidget* parent = nullptr);

  // The chart's settings and data. The non-const access counts as a change.
  const Chart3DModel& GetModel() const { return model_; }
  Chart3DModel& Model();

  // Zone levels stay ascending whatever the order they come in.
  void ClearContourLevels();
  void AddContourLevel(double level);
  void SetBandFillColor(int band, const QColor& color);
  void ClearLegendTexts();
  void SetLegendText(int entry, const QString& text);
  // The z axis; ZMin and ZMax read back the range the chart uses.
  void SetZRange(double zMin, double zMax);
  double ZMin() const;
  double ZMax() const;

  // Runs chart action Code at Point (widget pixels). Other codes do nothing.
  void CallAction(int code, const QPoint& point);

  // What lies under Point (widget pixels), worked out on the data.
  PickResult Pick(const QPoint& point) const;

  // Draws the chart into Bounds of any painter, in full.
  void Render(QPainter& painter, const QRectF& bounds) const override;

  // True while a view change is being dragged (drawn sampled down).
  bool IsModifying() const { return modifying_; }

 signals:
  void modifyStart();
  void modifyEnd();
  // Before the rotations change; Change may be altered or refused.
  void view3DModify(quorvan::charts::ViewChange* change);
  // After the viewport changed.
  void viewportModify(double scaleFactor, double horizontalShift, double verticalShift);

 protected:
  void DrawChart(QPainter& painter, const QRectF& bounds, bool resized) override;

 private:
  QRectF PlotRect() const;

  Chart3DModel model_;
  bool modifying_ = false;
  bool draftShown_ = false;
  QTimer fullDrawTimer_;  // draws in full a moment after a resize

  QPoint start_;
  double startX_ = 0, startY_ = 0, startZ_ = 0;
  double startScale_ = 1, startH_ = 0, startV_ = 0;
};

}  // namespace quorvan::charts
