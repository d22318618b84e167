/*
 * Writes and reads comma text. QuoteCommaItem quotes an item only when it holds a blank, comma or
 * quote, and doubles its quotes. SplitCommaText scans the text once, reading each item either as a
 * quoted run or up to the next comma.
 */
#include "mapsets/options/CommaText.h"

namespace quorvan {

QString QuoteCommaItem(const QString& item) {
  // An item with none of the three characters is returned unchanged, an empty item included.
  if (!item.contains(QLatin1Char(' ')) && !item.contains(QLatin1Char(',')) && !item.contains(QLatin1Char('"')))
    return item;
  QString quoted = item;
  // For example, a"b c becomes "a""b c".
  quoted.replace(QLatin1Char('"'), QStringLiteral("\"\""));
  return QLatin1Char('"') + quoted + QLatin1Char('"');
}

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
          // Inside quotes, a doubled quote reads as one quote, and a single quote ends the item.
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
      // An unquoted item runs to the next comma or the end and is trimmed.
      const qsizetype comma = text.indexOf(QLatin1Char(','), i);
      item = text.mid(i, (comma < 0 ? n : comma) - i).trimmed();
      i = comma < 0 ? n : comma;
    }
    // For a quoted item, any text after the closing quote and before the comma has already been
    // skipped.
    items << item;
    // A trailing comma yields a final empty item: "a," splits into "a" and "".
    if (i >= n) break;
    ++i;  // past the comma
  }
  return items;
}

}  // namespace quorvan
