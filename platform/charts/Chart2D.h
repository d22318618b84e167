#pragma once
// The 2-D chart control: a widget that shows a Chart2DModel (plots, bars and areas over X and
// Y axes) and lets the user zoom, scale and move its view. Callers change the model through
// Model(); every change is drawn once, or once at the end of a batch. Pictures and printed
// reports draw it through Render. Nothing here throws.

#include "platform/charts/Chart2DModel.h"
#include "platform/charts/ChartControl.h"

namespace quorvan::charts {

class Chart2D : public ChartControl {
  Q_OBJECT

 public:
  // Action codes for CallAction.
  enum Action {
    StartModify = 1,  // remember the point and the view: a drag begins
    EndModify = 2,    // the drag ends
    Rotate = 3,       // a 2-D chart does not turn: nothing happens
    Scale = 4,        // scale the view about its centre by the vertical distance dragged
    Translate = 5,    // move the view by the distance dragged
    ZoomStart = 6,    // a zoom box begins at the point
    ZoomUpdate = 7,   // ... reaches to the point
    ZoomEnd = 8,      // ... ends: the box's data fill the plot
  };

  explicit Chart2D(QWidget* parent = nullptr);

  const Chart2DModel& GetModel() const { return model_; }
  // The non-const access counts as a change.
  Chart2DModel& Model();

  // Back to the whole ranges (the view values all 0).
  void ResetView();

  // Runs chart action Code at Point (widget pixels). Other codes do nothing.
  void CallAction(int code, const QPoint& point);

  // Data value to widget pixel, and the plot area's pixel limits, as the chart is drawn now.
  QPointF DataToPixel(double x, double y) const;
  QRectF PlotArea() const;

  // Draws the chart into Bounds of any painter.
  void Render(QPainter& painter, const QRectF& bounds) const override;

 protected:
  void DrawChart(QPainter& painter, const QRectF& bounds, bool resized) override;

 private:
  // Sets the view to the data rectangle [x0, x1] x [y0, y1] of the full ranges.
  void ShowDataRange(double x0, double y0, double x1, double y1);

  Chart2DModel model_;
  QPoint start_;
  std::array<int, 4> startView_{};
  bool modifying_ = false;
};

}  // namespace quorvan::charts
