#include "mapsets/ui/FormSettings.h"

#include <QApplication>
#include <QEvent>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <functional>
#include <optional>

#include "mapsets/options/RegistryValues.h"

namespace quorvan {
namespace {

constexpr int kNone = -32768;

QMargins FrameOf(const QWidget* window) {
  const QRect frame = window->frameGeometry(), inside = window->geometry();
  return {inside.left() - frame.left(), inside.top() - frame.top(), frame.right() - inside.right(),
          frame.bottom() - inside.bottom()};
}

// The frame the window manager gives Window: its own once it has one, else that of another
// window it has framed (it frames the program's windows alike), else none.
QMargins FrameMargins(const QWidget* window) {
  if (window->isVisible() && window->frameGeometry() != window->geometry()) return FrameOf(window);
  for (const QWidget* other : QApplication::topLevelWidgets())
    if (other != window && other->isVisible() && other->frameGeometry() != other->geometry()) return FrameOf(other);
  return {};
}

QRect AvailableAround(const QWidget* window, const QPoint& point) {
  const QScreen* screen = QGuiApplication::screenAt(point);
  if (!screen) screen = window->screen();
  if (!screen) screen = QGuiApplication::primaryScreen();
  return screen ? screen->availableGeometry() : QRect();
}

// Runs Apply on the window as it shows: its size is then the one its layout gave it.
void WhenShowing(QWidget* window, std::function<void(QWidget*)> apply) {
  class TOnShow final : public QObject {
   public:
    TOnShow(QWidget* window, std::function<void(QWidget*)> apply) : QObject(window), FApply(std::move(apply)) {}
    bool eventFilter(QObject* watched, QEvent* event) override {
      if (event->type() == QEvent::Show && watched == parent()) {
        watched->removeEventFilter(this);
        FApply(static_cast<QWidget*>(watched));
        deleteLater();
      }
      return false;
    }

   private:
    std::function<void(QWidget*)> FApply;
  };
  if (window->isVisible()) {
    apply(window);
    return;
  }
  window->installEventFilter(new TOnShow(window, std::move(apply)));
}

std::optional<QPoint> StoredPlace(const QString& key) {
  const QPoint place(ReadRegInteger(key, QStringLiteral("Left"), kNone), ReadRegInteger(key, QStringLiteral("Top"), kNone));
  if (place.x() == kNone || place.y() == kNone || !QGuiApplication::screenAt(place)) return std::nullopt;
  return place;
}

}  // namespace

QRect FitInside(const QRect& frame, const QRect& area) {
  if (!area.isValid()) return frame;
  QRect fitted(frame.topLeft(), frame.size().boundedTo(area.size()));
  fitted.moveLeft(std::clamp(fitted.left(), area.left(), area.right() + 1 - fitted.width()));
  fitted.moveTop(std::clamp(fitted.top(), area.top(), area.bottom() + 1 - fitted.height()));
  return fitted;
}

void PlaceWindow(QWidget* window, const QRect& inside) {
  const QMargins frame = FrameMargins(window);
  const QRect placed = FitInside(inside.marginsAdded(frame), AvailableAround(window, inside.center())).marginsRemoved(frame);
  // The inside, which the window system places exactly whether or not the frame is known yet.
  window->setGeometry(QRect(placed.topLeft(), placed.size().expandedTo(window->minimumSize())));
}

void PlaceBeside(QWidget* window, const QWidget* over, const QSize& size) {
  const QRect owner = over->frameGeometry();
  const QMargins frame = FrameMargins(window);
  const QRect area = AvailableAround(over, owner.center());
  const int width = size.width() + frame.left() + frame.right();
  // On the right where it fits, else on the left where it fits, else on the side with more
  // room, as far over Over as the screen makes it.
  const int right = area.right() - owner.right(), left = owner.left() - area.left();
  const bool onRight = width <= right || (width > left && right >= left);
  const int x = onRight ? owner.right() + 1 : owner.left() - width;
  PlaceWindow(window, QRect(QPoint(x + frame.left(), owner.top() + frame.top()), size));
}

void PlaceInside(QWidget* window, const QWidget* area) {
  const QRect target(area->mapToGlobal(QPoint(0, 0)), area->size());
  const QMargins frame = FrameMargins(window);
  const QSize outside = window->size().grownBy(frame);
  const QRect placed = FitInside(QRect(QPoint(target.right() + 1 - outside.width(), target.top()), outside), target);
  PlaceWindow(window, placed.marginsRemoved(frame));
}

void RestoreFormPosition(QWidget* form) {
  const std::optional<QPoint> place = StoredPlace(form->objectName());
  WhenShowing(form, [place](QWidget* w) {
    if (!w->isWindow()) return;  // a docked window stays in its dock
    if (place) PlaceWindow(w, QRect(*place, w->size()));
    // A form that fills itself as it shows (a wizard's first page) grows after this: once it
    // has, it is moved back whole onto the screen where it reaches past its edge.
    QTimer::singleShot(0, w, [w] {
      const QMargins frame = FrameMargins(w);
      const QRect outside = w->geometry().marginsAdded(frame);
      if (outside != FitInside(outside, AvailableAround(w, outside.center()))) PlaceWindow(w, w->geometry());
    });
  });
}

void SaveFormPosition(const QWidget* form) {
  const QString key = form->objectName();
  WriteRegInteger(key, QStringLiteral("Left"), form->geometry().left());
  WriteRegInteger(key, QStringLiteral("Top"), form->geometry().top());
}

void RestoreFormBounds(QWidget* form) {
  const QString key = form->objectName();
  const int width = ReadRegInteger(key, QStringLiteral("Width"), 0);
  const int height = ReadRegInteger(key, QStringLiteral("Height"), 0);
  if (width > 0 && height > 0) form->resize(width, height);
  RestoreFormPosition(form);
}

void SaveFormBounds(const QWidget* form) {
  SaveFormPosition(form);
  const QString key = form->objectName();
  WriteRegInteger(key, QStringLiteral("Width"), form->width());
  WriteRegInteger(key, QStringLiteral("Height"), form->height());
}

}  // namespace quorvan
