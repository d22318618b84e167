/*
 * Converts typed option values to and from the strings that ReadRegistryString and
 * WriteRegistryString keep. Each reader asks for the text with an empty default, so a missing
 * value and an unreadable one end the same way: the caller's default or font stays in place.
 */
#include "mapsets/options/RegistryValues.h"

#include "platform/text/NumberText.h"

namespace quorvan {

int ReadRegInteger(const QString& subKey, const QString& name, int defaultValue) {
  int value = defaultValue;
  ParseInt(ReadRegistryString(subKey, name, QString()).toStdString(), value);
  return value;
}

void WriteRegInteger(const QString& subKey, const QString& name, int value) {
  WriteRegistryString(subKey, name, QString::number(value));
}

double ReadRegFloat(const QString& subKey, const QString& name, double defaultValue) {
  double value = defaultValue;
  ParseDouble(ReadRegistryString(subKey, name, QString()).toStdString(), value);
  return value;
}

// FormatShortest gives text that ParseDouble in ReadRegFloat reads back to the same double.
void WriteRegFloat(const QString& subKey, const QString& name, double value) {
  WriteRegistryString(subKey, name, QString::fromStdString(FormatShortest(value)));
}

// Any integer other than 1 reads false, for example 0, 2 or -1; text that is not an integer gives
// defaultValue.
bool ReadRegBool(const QString& subKey, const QString& name, bool defaultValue) {
  int value = 0;
  if (!ParseInt(ReadRegistryString(subKey, name, QString()).toStdString(), value)) return defaultValue;
  return value == 1;
}

void WriteRegBool(const QString& subKey, const QString& name, bool value) {
  WriteRegistryString(subKey, name, value ? QStringLiteral("1") : QStringLiteral("0"));
}

void ReadRegFont(const QString& subKey, const QString& name, TFont& font) {
  const QString text = ReadRegistryString(subKey, name, QString());
  if (!text.isEmpty()) StringToFont(text, font);
}

void WriteRegFont(const QString& subKey, const QString& name, const TFont& font) {
  WriteRegistryString(subKey, name, FontToString(font));
}

// An empty sub-key addresses the program's key itself.
QString ReadAppRegString(const QString& name, const QString& defaultValue) {
  return ReadRegistryString(QString(), name, defaultValue);
}

void WriteAppRegString(const QString& name, const QString& value) {
  WriteRegistryString(QString(), name, value);
}

}  // namespace quorvan
