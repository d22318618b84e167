/*
 * Text checks for names and numbers: case-insensitive comparison and list search over ASCII
 * letters only, number recognition through the shared number parser, and the rules on ' , ( ) ~ in
 * layer names.
 */
#include "mapsets/io/TextHelpers.h"

#include <algorithm>

#include "platform/text/NumberText.h"

namespace quorvan {
namespace {

bool IsReservedNameCharacter(QChar ch) {
  return ch == u'\'' || ch == u',' || ch == u'(' || ch == u')' || ch == u'~';
}

}  // namespace

bool SameIgnoringAsciiCase(const QString& a, const QString& b) {
  if (a.size() != b.size()) return false;
  for (qsizetype i = 0; i < a.size(); ++i) {
    char16_t x = a[i].unicode();
    char16_t y = b[i].unicode();
    // Only a-z are folded, so "é" and "É" still compare as different.
    if (x >= u'a' && x <= u'z') x -= u'a' - u'A';
    if (y >= u'a' && y <= u'z') y -= u'a' - u'A';
    if (x != y) return false;
  }
  return true;
}

int IndexOfTextInStrings(const QStringList& strings, const QString& text) {
  for (qsizetype i = 0; i < strings.size(); ++i)
    if (SameIgnoringAsciiCase(strings[i], text)) return int(i);
  return -1;
}

bool IsFloat(const QString& text) {
  double ignored = 0;
  return ParseDouble(text.toStdString(), ignored);
}

QString NameFromData(const QString& name) {
  QString result = name;
  for (QChar& ch : result)
    if (IsReservedNameCharacter(ch)) ch = u'_';
  return result;
}

bool HasReservedNameCharacter(const QString& name) {
  return std::any_of(name.begin(), name.end(), IsReservedNameCharacter);
}

QString TypedLayerNameProblem(const QString& name) {
  // Checked on the trimmed name, so a name of blanks only counts as empty; an empty name is
  // reported before any character problem.
  if (name.trimmed().isEmpty()) return QStringLiteral("Please enter a name for the layer.");
  if (HasReservedNameCharacter(name))
    return QStringLiteral("A layer name cannot hold any of the characters ' , ( ) ~: they would change the "
                          "equations that name the layer.");
  return QString();
}

}  // namespace quorvan
