#include "platform/text/LocaleNumbers.h"

#include <QLocale>
#include <cmath>

#include "platform/text/NumberText.h"

namespace quorvan {

QString LocaleNumberText(std::string_view cText) {
  QString text = QString::fromLatin1(cText.data(), qsizetype(cText.size()));
  const QString mark = QLocale().decimalPoint();
  if (mark != QLatin1String(".")) text.replace(QLatin1Char('.'), mark);
  return text;
}

QString LocaleGeneral(double value, int precision) { return LocaleNumberText(FormatGeneral(value, precision)); }

QString LocaleFixed(double value, int decimals) { return LocaleNumberText(FormatFixed(value, decimals)); }

bool ReadLocaleNumber(const QString& text, double& value) {
  const QString trimmed = text.trimmed();
  if (trimmed.isEmpty()) return false;
  bool ok = false;
  // Qt reads group separators only where they group whole thousands, so "40.5" under de_DE
  // fails here and is read as C below.
  const double local = QLocale().toDouble(trimmed, &ok);
  if (ok && std::isfinite(local)) {
    value = local;
    return true;
  }
  return ParseDouble(trimmed.toStdString(), value);
}

QString CNumberOf(const QString& text) {
  double value = 0;
  if (!ReadLocaleNumber(text, value)) return text;
  // The digits as typed wherever they read the same: "0.0" stays, "0,50" becomes "0.50".
  double c = 0;
  if (ParseDouble(text.trimmed().toStdString(), c) && c == value) return text;
  QString pointed = text;
  pointed.replace(QLocale().decimalPoint(), QStringLiteral("."));
  if (ParseDouble(pointed.trimmed().toStdString(), c) && c == value) return pointed;
  return QString::fromStdString(FormatShortest(value));
}

QString LeadingNumberInC(const QString& text) {
  // The longest start that reads as a number; a unit follows it, with or without a blank.
  qsizetype begin = 0;
  while (begin < text.size() && text[begin].isSpace()) ++begin;
  for (qsizetype end = text.size(); end > begin; --end) {
    const QChar last = text[end - 1];
    if (!last.isDigit() && last != QLatin1Char('.')) continue;
    double value = 0;
    if (ReadLocaleNumber(text.mid(begin, end - begin), value))
      return text.left(begin) + QString::fromStdString(FormatShortest(value)) + text.mid(end);
  }
  return text;
}

QString NotANumberMessage(const QString& text) {
  const QString local = LocaleGeneral(2.5, 6);
  const QString forms = local == QLatin1String("2.5") ? local : local + QStringLiteral(" or 2.5");
  return QStringLiteral("\"%1\" is not a number: write one as %2.").arg(text.trimmed(), forms);
}

}  // namespace quorvan
