#pragma once
// A hint window that draws its text as it stands: no word wrapping, "&" shown as it is, line
// breaks starting new lines. The report selection dialog shows it over the entries of its
// window lists, whose captions may hold "&".

#include <QWidget>

namespace quorvan {

class TPVOHintWindow : public QWidget {
  Q_OBJECT

 public:
  explicit TPVOHintWindow(QWidget* parent = nullptr);

  // The rectangle (at 0, 0) that Text needs, its lines at most MaxWidth wide before they are
  // cut; the borders and the 2-pixel margin included.
  QRect CalcHintRect(int maxWidth, const QString& text) const;
  // Shows Text in Rect (screen coordinates).
  void ActivateHint(const QRect& rect, const QString& text);
  void ReleaseHint() { hide(); }
  const QString& Text() const { return FText; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QString FText;
};

}  // namespace quorvan
