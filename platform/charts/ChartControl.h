#pragma once
// What the 2-D and 3-D chart controls share: batch mode, the kept drawing (a repaint that
// follows no change copies it and draws nothing anew), the zoom box, the mouse and key events
// passed on as signals, and pictures.

#include <QImage>
#include <QPoint>
#include <QRect>
#include <QWidget>
#include <optional>

#include "platform/charts/ChartTypes.h"

namespace quorvan::charts {

class ChartControl : public QWidget {
  Q_OBJECT

 public:
  // Batch mode: while on, changes are kept but not drawn; switching it off draws once.
  void SetBatched(bool on);
  bool IsBatched() const { return batched_; }

  // Draws the chart into Bounds of any painter, in full.
  virtual void Render(QPainter& painter, const QRectF& bounds) const = 0;

  // Writes the chart as it is shown (640 x 480 while the widget has no size) to FileName;
  // Quality counts for JPEG only. False, with *Error set, when the file cannot be written.
  bool SavePicture(const QString& fileName, PictureFormat format, int quality = 85, QString* error = nullptr) const;

 signals:
  void mouseDown(QMouseEvent* event);
  void mouseMove(QMouseEvent* event);
  void mouseUp(QMouseEvent* event);
  void doubleClick(QMouseEvent* event);
  void keyDown(QKeyEvent* event);
  // After each repaint, with the widget's painter: callers may draw over the chart.
  void repainted(QPainter* painter);

 protected:
  explicit ChartControl(QWidget* parent);

  // The chart changed: drawn anew at the next repaint, which is asked for unless batched.
  void Changed();
  // Draws the chart into the kept drawing; Resized tells that only the size changed.
  virtual void DrawChart(QPainter& painter, const QRectF& bounds, bool resized) = 0;

  // The zoom box the user drags, drawn over the chart: begun, moved to the point, or ended
  // there. Ended, the box (normalised) to zoom to, unless none was begun or it is less than
  // 3 pixels either way.
  enum class TZoomBoxStep { Start, Move, End };
  std::optional<QRect> ZoomBox(TZoomBoxStep step, const QPoint& point);

  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  bool batched_ = false;
  bool dirty_ = true;
  QImage drawing_;
  bool zooming_ = false;
  QPoint zoomStart_, zoomEnd_;
};

}  // namespace quorvan::charts
