/*
 * Lays out and draws the chart's framed text boxes and picks and labels axis ticks. TextBoxSize
 * and DrawTextBox use the same frame and padding sums, so a box placed by PlaceTitles at the size
 * TextBoxSize reports holds its text. DrawTextBox fills the background first and then calls
 * DrawBorder, so the frame lies over the fill. TickText takes the step NiceTicks chose to decide
 * how many decimals a tick gets.
 */
#include "platform/charts/ChartDrawing.h"

#include <QFontMetricsF>
#include <algorithm>
#include <cmath>

#include "platform/text/LocaleNumbers.h"

namespace quorvan::charts {
namespace {

// Room between a box's frame and its text on each side; PlaceTitles also leaves it between a title
// and the rest.
constexpr double kPadding = 4;

// Frame shades of a face colour: lighter(160) is 1.6 times as bright, darker(200) half as bright.
QColor Light(const QColor& c) { return c.lighter(160); }
QColor Dark(const QColor& c) { return c.darker(200); }

// A raised (or sunk) edge: top and left in one colour, bottom and right in the other.
void Edge(QPainter& p, const QRectF& r, const QColor& topLeft, const QColor& bottomRight, double width) {
  // A width of zero or less draws nothing.
  if (width <= 0) return;
  p.fillRect(QRectF(r.left(), r.top(), r.width(), width), topLeft);
  p.fillRect(QRectF(r.left(), r.top(), width, r.height()), topLeft);
  // Bottom and right strips are painted last, so they cover the first colour at the top-right and
  // bottom-left corners.
  p.fillRect(QRectF(r.left(), r.bottom() - width, r.width(), width), bottomRight);
  p.fillRect(QRectF(r.right() - width, r.top(), width, r.height()), bottomRight);
}

}  // namespace

QSizeF TextBoxSize(const ChartText& box, const QPaintDevice* device, double maxWidth) {
  if (!box.visible || box.text.isEmpty()) return {0, 0};
  const QFontMetricsF metrics = device ? QFontMetricsF(box.font, device) : QFontMetricsF(box.font);
  // Any border takes at least 1 pixel, even when borderWidth is 0 or negative.
  const double frame = box.border == BorderType::None ? 0 : std::max(1, box.borderWidth);
  // Frame and padding on both sides, plus one frame width for the shadow strip; a Shadow border 2
  // pixels wide gives 2 * (4 + 2) + 2 = 14.
  const double extra = 2 * (kPadding + frame) + (box.border == BorderType::Shadow ? frame : 0);
  QSizeF text = metrics.size(0, box.text);
  // The text is wrapped only when its unwrapped size plus the extra passes maxWidth. The wrap
  // width is maxWidth less the extra, at least 1 pixel, with no height limit. With the default
  // infinite maxWidth it never wraps.
  if (text.width() + extra > maxWidth)
    text = metrics.boundingRect(QRectF(0, 0, std::max(1.0, maxWidth - extra), 1e7), Qt::TextWordWrap, box.text).size();
  return {text.width() + extra, text.height() + extra};
}

void PlaceTitles(const ChartText& header, const ChartText& footer, const QPaintDevice* device, QRectF& rest,
                 QRectF& headerRect, QRectF& footerRect) {
  const QSizeF top = TextBoxSize(header, device, rest.width());
  // A hidden or empty header has height 0: headerRect keeps the caller's value and Rest is
  // unchanged.
  if (top.height() > 0) {
    const double width = std::min(top.width(), rest.width());
    headerRect = QRectF(rest.center().x() - width / 2, rest.top(), width, top.height());
    rest.setTop(headerRect.bottom() + kPadding);
  }
  // The footer is measured after the header has shrunk Rest; only Rest's top moved, so the width
  // is the same.
  const QSizeF bottom = TextBoxSize(footer, device, rest.width());
  if (bottom.height() > 0) {
    const double width = std::min(bottom.width(), rest.width());
    footerRect = QRectF(rest.center().x() - width / 2, rest.bottom() - bottom.height(), width, bottom.height());
    rest.setBottom(footerRect.top() - kPadding);
  }
}

void DrawBorder(QPainter& p, const QRectF& rect, BorderType type, int width) {
  // Widths below 1 count as 1.
  const double w = std::max(1, width);
  const QColor face(192, 192, 192);
  p.save();
  p.setPen(Qt::NoPen);
  switch (type) {
    case BorderType::None:
      break;
    case BorderType::Plain:
      Edge(p, rect, Qt::black, Qt::black, w);
      break;
    case BorderType::Shadow: {
      // The body gives up w pixels on the right and bottom. The shadow strips start w pixels in
      // from the corner, and the body gets a 1-pixel black outline.
      const QRectF body = rect.adjusted(0, 0, -w, -w);
      p.fillRect(QRectF(body.left() + w, body.bottom(), body.width(), w), Qt::darkGray);
      p.fillRect(QRectF(body.right(), body.top() + w, w, body.height()), Qt::darkGray);
      Edge(p, body, Qt::black, Qt::black, 1);
      break;
    }
    case BorderType::Out3D:
      Edge(p, rect, Light(face), Dark(face), w);
      break;
    case BorderType::In3D:
      Edge(p, rect, Dark(face), Light(face), w);
      break;
    case BorderType::EtchedIn:
      Edge(p, rect, Dark(face), Light(face), 1);
      Edge(p, rect.adjusted(1, 1, -1, -1), Light(face), Dark(face), 1);
      break;
    case BorderType::EtchedOut:
      Edge(p, rect, Light(face), Dark(face), 1);
      Edge(p, rect.adjusted(1, 1, -1, -1), Dark(face), Light(face), 1);
      break;
    case BorderType::FrameIn:
    case BorderType::FrameOut: {
      const bool in = type == BorderType::FrameIn;
      Edge(p, rect, in ? Dark(face) : Light(face), in ? Light(face) : Dark(face), 1);
      const QRectF mid = rect.adjusted(1, 1, -1, -1);
      Edge(p, mid, face, face, std::max(1.0, w - 2));
      const double inner = std::max(1.0, w - 1);
      Edge(p, rect.adjusted(inner, inner, -inner, -inner), in ? Light(face) : Dark(face),
           in ? Dark(face) : Light(face), 1);
      break;
    }
    case BorderType::Bevel:
      // A raised outer half and a sunk inner half, each w / 2 wide but at least 1 pixel.
      Edge(p, rect, Light(face), Dark(face), std::max(1.0, w / 2));
      Edge(p, rect.adjusted(w / 2, w / 2, -w / 2, -w / 2), Dark(face), Light(face), std::max(1.0, w / 2));
      break;
  }
  p.restore();
}

void DrawTextBox(QPainter& p, const QRectF& rect, const ChartText& box) {
  if (!box.visible || box.text.isEmpty() || rect.isEmpty()) return;
  p.save();
  const double frame = box.border == BorderType::None ? 0 : std::max(1, box.borderWidth);
  QRectF body = rect;
  // The shadow strip stays unfilled: frame equals DrawBorder's w here, so the body matches
  // DrawBorder's Shadow body.
  if (box.border == BorderType::Shadow) body.adjust(0, 0, -frame, -frame);
  p.fillRect(body, box.background);
  DrawBorder(p, rect, box.border, box.borderWidth);
  p.setFont(box.font);
  p.setPen(box.textColor);
  // Inset by frame plus padding, half the extra that TextBoxSize added.
  p.drawText(body.adjusted(frame + kPadding, frame + kPadding, -frame - kPadding, -frame - kPadding),
             Qt::AlignCenter | Qt::TextWordWrap, box.text);
  p.restore();
}

std::vector<double> NiceTicks(double min, double max, int maxCount, double minStep) {
  std::vector<double> ticks;
  if (!std::isfinite(min) || !std::isfinite(max) || max <= min || maxCount < 1) return ticks;
  // The step that splits the range into maxCount equal parts. For 0 to 7 with 5 ticks, raw is 1.4
  // and magnitude 1; 1 is too small and 2 is taken, giving ticks 0, 2, 4, 6.
  const double raw = (max - min) / maxCount;
  const double magnitude = std::pow(10.0, std::floor(std::log10(raw)));
  double step = magnitude;
  for (double m : {1.0, 2.0, 5.0, 10.0}) {
    step = m * magnitude;
    if (step >= raw) break;
  }
  step = std::max(step, minStep);
  // The 1e-9 keeps a min that is already a multiple of the step, but lost a little to rounding, as
  // the first tick.
  const double first = std::ceil(min / step - 1e-9) * step;
  for (int i = 0;; ++i) {
    const double v = first + i * step;
    // The tolerance keeps a max that lands on a tick; at most 1001 values are produced in any
    // case.
    if (v > max + step * 1e-9 || i > 1000) break;
    // Near-zero rounding results are written as exactly 0. For first = -0.3 and step 0.1, the
    // fourth value is about 5.6e-17 and becomes 0.
    ticks.push_back(std::abs(v) < step * 1e-9 ? 0.0 : v);
  }
  return ticks;
}

QString TickText(double value, double step) {
  const double magnitude = std::max(std::abs(value), std::abs(step));
  // Fixed decimals only for a positive step and a larger magnitude in [1e-4, 1e6); otherwise 6
  // significant digits.
  if (step > 0 && magnitude < 1e6 && magnitude >= 1e-4) {
    // Decimals come from the step's power of ten, clamped to 0 to 6: step 0.1 gives 1, so
    // 0.30000000000000004 shows as 0.3; steps 2 and 5 give 0.
    const int decimals = std::clamp(int(std::ceil(-std::log10(step) - 1e-9)), 0, 6);
    return LocaleFixed(value, decimals);
  }
  return LocaleGeneral(value, 6);
}

}  // namespace quorvan::charts
