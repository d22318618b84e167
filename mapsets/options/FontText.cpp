#include "mapsets/options/FontText.h"

#include <QStringList>
#include <cmath>

#include "mapsets/options/CommaText.h"
#include "platform/text/NumberText.h"

namespace quorvan {
namespace {

// Sizes in points and heights in pixels convert at the 96 dots per inch of a standard screen.
int MulDiv(int number, int numerator, int denominator) {
  return static_cast<int>(std::lround(static_cast<double>(number) * numerator / denominator));
}

QString Flag(bool on) { return on ? QStringLiteral("1") : QStringLiteral("0"); }

}  // namespace

QString FontToString(const TFont& font) {
  const QFont& f = font.font;
  // A font given in points, one given in pixels, or (before the application sets its
  // default font) one of no size, which reads back as such.
  int size = 0;
  int height = 0;
  if (f.pointSize() > 0) {
    size = f.pointSize();
    height = -MulDiv(size, 96, 72);
  } else if (f.pixelSize() > 0) {
    height = f.pixelSize();
    size = MulDiv(height, 72, 96);
  }
  const QStringList items{QuoteCommaItem(f.family()),
                          QString::number(size),
                          QString::number(height),
                          QString::number(font.pitch),
                          QString::number(font.color),
                          QString::number(font.charset),
                          Flag(f.bold()),
                          Flag(f.italic()),
                          Flag(f.underline()),
                          Flag(f.strikeOut())};
  return items.join(QLatin1Char(','));
}

bool StringToFont(const QString& text, TFont& font) {
  const QStringList items = SplitCommaText(text);
  if (items.size() != 10) return false;
  int numbers[5] = {};  // size, height, pitch, colour, character set
  for (int i = 0; i < 5; ++i)
    if (!ParseInt(items[i + 1].toStdString(), numbers[i])) return false;
  const auto [size, height, pitch, color, charset] = numbers;

  font.font.setFamily(items[0]);
  if (height < 0)
    font.font.setPointSize(std::max(1, MulDiv(height, -72, 96)));  // -height overflows for INT_MIN
  else if (height > 0)
    font.font.setPixelSize(height);
  else if (size > 0)
    font.font.setPointSize(size);
  font.pitch = pitch;
  font.font.setFixedPitch(pitch == 2);
  font.color = color;
  font.charset = charset;
  font.font.setBold(items[6] == QLatin1String("1"));
  font.font.setItalic(items[7] == QLatin1String("1"));
  font.font.setUnderline(items[8] == QLatin1String("1"));
  font.font.setStrikeOut(items[9] == QLatin1String("1"));
  return true;
}

}  // namespace quorvan
