// The hint window draws its text as it stands: "&" kept, line breaks honoured, no wrapping.
#include "shell/layers/PVOHintWindow.h"

#include <gtest/gtest.h>

#include <QImage>

#include "tests/support/WidgetTests.h"

namespace quorvan {
namespace {

TEST(PVOHintWindow, TextKeepsItsAmpersandsAndLineBreaks) {
  // A widget can only be built once an application object exists.
  test::EnsureApplication();
  TPVOHintWindow hint;
  const QRect one = hint.CalcHintRect(600, QStringLiteral("Yield & Clay"));
  // If "&" were taken as a mnemonic marker it would be hidden, and this rectangle would be no
  // wider than the one with two spaces.
  EXPECT_GT(one.width(), hint.CalcHintRect(600, QStringLiteral("Yield  Clay")).width()) << "the & is drawn";
  const QRect two = hint.CalcHintRect(600, QStringLiteral("Yield\nClay"));
  // Two lines must measure clearly taller than one; a margin of a third of a line allows for
  // padding.
  EXPECT_GT(two.height(), one.height() + one.height() / 3) << "a line break starts a line";
  const QString long_line(200, QLatin1Char('x'));
  // At a width of 100, two hundred 'x's still measure one line high.
  EXPECT_EQ(hint.CalcHintRect(100, long_line).height(), one.height()) << "no word wrapping";

  // The window is placed at (10, 10) at the size measured for the two-line text.
  hint.ActivateHint(QRect(QPoint(10, 10), two.size()), QStringLiteral("Yield\nClay"));
  EXPECT_TRUE(hint.isVisible());
  EXPECT_EQ(hint.Text(), "Yield\nClay");
  const QImage shown = hint.grab().toImage();
  // Background is sampled near the bottom-right corner; every pixel inside a 2-pixel border that
  // differs from it counts as ink.
  const QRgb background = shown.pixel(shown.width() - 3, shown.height() - 3);
  int ink = 0;
  for (int y = 2; y < shown.height() - 2; ++y)
    for (int x = 2; x < shown.width() - 2; ++x) ink += shown.pixel(x, y) != background;
  EXPECT_GT(ink, 20) << "the text is drawn";
  // Releasing the hint hides the window again.
  hint.ReleaseHint();
  EXPECT_FALSE(hint.isVisible());
}

}  // namespace
}  // namespace quorvan
