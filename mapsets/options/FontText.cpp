#include "mapsets/options/FontText.h"

#include <QStringList>
#include <cmath>

#include "platform/text/NumberText.h"

namespace quorvan {
namespace {

// Sizes in points and heights in pixels convert at the 96 dots per inch of a standard screen.
int MulDiv(int number, int numerator, int denominator) {
  return static_cast<int>(std::lround(static_cast<double>(number) * numerator / denominator));
}

QString QuoteItem(const QString& item) {
  if (!item.contains(QLatin1Char(' ')) && !item.contains(QLatin1Char(',')) && !item.contains(QLatin1Char('"')))
    return item;
  QString quoted = item;
  quoted.replace(QLatin1Char('"'), QStringLiteral("\"\""));
  return QLatin1Char('"') + quoted + QLatin1Char('"');
}

// Comma text: items separated by commas, blanks around them dropped, a quoted item taken
// whole with "" standing for one quote.
QStringList SplitCommaText(const QString& text) {
  QStringList items;
  qsizetype i = 0;
  const qsizetype n = text.size();
  for (;;) {
    while (i < n && text[i] == QLatin1Char(' ')) ++i;
    QString item;
    if (i < n && text[i] == QLatin1Char('"')) {
      for (++i; i < n; ++i) {
        if (text[i] == QLatin1Char('"')) {
          if (i + 1 < n && text[i + 1] == QLatin1Char('"')) {
            item += QLatin1Char('"');
            ++i;
          } else {
            ++i;
            break;
          }
        } else {
          item += text[i];
        }
      }
      while (i < n && text[i] != QLatin1Char(',')) ++i;
    } else {
      const qsizetype comma = text.indexOf(QLatin1Char(','), i);
      item = text.mid(i, (comma < 0 ? n : comma) - i).trimmed();
      i = comma < 0 ? n : comma;
    }
    items << item;
    if (i >= n) break;
    ++i;  // past the comma
  }
  return items;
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
  const QStringList items{QuoteItem(f.family()),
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
    font.font.setPointSize(std::max(1, MulDiv(-height, 72, 96)));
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
