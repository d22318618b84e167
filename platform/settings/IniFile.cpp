#include "platform/settings/IniFile.h"

#include <QFile>
#include <QStringDecoder>

#include "platform/files/RegularFile.h"
#include "platform/files/SavedFile.h"
#include "platform/text/NumberText.h"

namespace quorvan {
namespace {

constexpr std::uint64_t kMaxIniFileBytes = 16 << 20;

bool SameName(const QString& a, const QString& b) {
  return a.compare(b, Qt::CaseInsensitive) == 0;
}

QString StripOuterQuotes(const QString& value) {
  if (value.size() >= 2) {
    const QChar first = value.front();
    if ((first == QLatin1Char('"') || first == QLatin1Char('\'')) && value.back() == first)
      return value.mid(1, value.size() - 2);
  }
  return value;
}

// Files written by other Windows tools are often ANSI; take UTF-8 when it decodes cleanly.
QString DecodeText(const QByteArray& bytes) {
  QByteArray body = bytes;
  if (body.startsWith("\xEF\xBB\xBF")) body.remove(0, 3);
  QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  QString text = utf8.decode(body);
  if (!utf8.hasError()) return text;
  return QString::fromLatin1(body);
}

bool ParseIntegerText(const QString& raw, int& out) {
  const QString text = raw.trimmed();
  bool ok = false;
  qlonglong v = 0;
  if (text.startsWith(QLatin1Char('$')))
    v = text.mid(1).toLongLong(&ok, 16);
  else if (text.startsWith(QLatin1String("0x"), Qt::CaseInsensitive))
    v = text.mid(2).toLongLong(&ok, 16);
  else
    return quorvan::ParseInt(text.toStdString(), out);
  // Hex texts may spell a full 32-bit pattern ($FFFFFFFF is -1).
  if (!ok || v < 0 || v > 0xFFFFFFFFLL) return false;
  out = static_cast<int>(static_cast<quint32>(v));
  return true;
}

}  // namespace

IniFile::IniFile(const QString& fileName) : fileName_(fileName) {
  if (!QFile::exists(fileName_)) return;
  // Only a regular file of a size an INI file has: a FIFO would block the program, a device
  // fill its memory.
  std::string why;
  QByteArray bytes;
  if (!ReadRegularFile(QFile::encodeName(fileName_).toStdString(), kMaxIniFileBytes, bytes, &why)) {
    loadError_ = QStringLiteral("Cannot read \"%1\": %2").arg(fileName_, QString::fromStdString(why));
    return;
  }
  const QString text = DecodeText(bytes);
  crlf_ = text.contains(QLatin1String("\r\n"));
  Parse(text);
}

void IniFile::Parse(const QString& text) {
  Section* current = nullptr;
  const QStringList lines = text.split(QLatin1Char('\n'));
  for (qsizetype i = 0; i < lines.size(); ++i) {
    QString line = lines[i];
    if (line.endsWith(QLatin1Char('\r'))) line.chop(1);
    if (i == lines.size() - 1 && line.isEmpty()) break;  // the final newline
    const QString trimmed = line.trimmed();
    if (trimmed.startsWith(QLatin1Char('[')) && trimmed.contains(QLatin1Char(']'))) {
      Section s;
      s.name = trimmed.mid(1, trimmed.indexOf(QLatin1Char(']')) - 1).trimmed();
      sections_.append(s);
      current = &sections_.back();
      continue;
    }
    if (!current) {
      Section s;
      s.hasHeader = false;
      sections_.append(s);
      current = &sections_.back();
    }
    Line l;
    const qsizetype eq = line.indexOf(QLatin1Char('='));
    if (eq > 0 && !trimmed.startsWith(QLatin1Char(';')) && !line.left(eq).trimmed().isEmpty()) {
      l.key = line.left(eq).trimmed();
      l.value = line.mid(eq + 1).trimmed();
    } else {
      l.raw = line;
    }
    current->lines.append(l);
  }
}

const IniFile::Section* IniFile::FindSection(const QString& name) const {
  for (const Section& s : sections_)
    if (s.hasHeader && SameName(s.name, name)) return &s;
  return nullptr;
}

IniFile::Section* IniFile::FindSection(const QString& name) {
  for (Section& s : sections_)
    if (s.hasHeader && SameName(s.name, name)) return &s;
  return nullptr;
}

IniFile::Section& IniFile::SectionForWrite(const QString& name) {
  if (Section* s = FindSection(name)) return *s;
  Section s;
  s.name = name.trimmed();
  sections_.append(s);
  return sections_.back();
}

const IniFile::Line* IniFile::FindLine(const Section& s, const QString& key) const {
  const QString k = key.trimmed();
  for (const Line& l : s.lines)
    if (!l.key.isEmpty() && SameName(l.key, k)) return &l;
  return nullptr;
}

QString IniFile::ReadString(const QString& section, const QString& key,
                            const QString& defaultValue) const {
  const Section* s = FindSection(section);
  if (!s) return defaultValue;
  const Line* l = FindLine(*s, key);
  return l ? StripOuterQuotes(l->value) : defaultValue;
}

int IniFile::ReadInteger(const QString& section, const QString& key, int defaultValue) const {
  int v = defaultValue;
  return ParseIntegerText(ReadString(section, key, QString()), v) ? v : defaultValue;
}

double IniFile::ReadFloat(const QString& section, const QString& key, double defaultValue) const {
  double v = defaultValue;
  return quorvan::ParseDouble(ReadString(section, key, QString()).toStdString(), v) ? v
                                                                                    : defaultValue;
}

bool IniFile::ReadBool(const QString& section, const QString& key, bool defaultValue) const {
  return ReadInteger(section, key, defaultValue ? 1 : 0) != 0;
}

void IniFile::WriteString(const QString& section, const QString& key, const QString& value) {
  Section& s = SectionForWrite(section);
  const QString k = key.trimmed();
  for (Line& l : s.lines) {
    if (!l.key.isEmpty() && SameName(l.key, k)) {
      l.value = value;
      return;
    }
  }
  Line l;
  l.key = k;
  l.value = value;
  // Keep new keys above the blank lines that separate this section from the next.
  qsizetype at = s.lines.size();
  while (at > 0 && s.lines[at - 1].key.isEmpty() && s.lines[at - 1].raw.trimmed().isEmpty()) --at;
  s.lines.insert(at, l);
}

void IniFile::WriteInteger(const QString& section, const QString& key, int value) {
  WriteString(section, key, QString::number(value));
}

void IniFile::WriteFloat(const QString& section, const QString& key, double value) {
  WriteString(section, key, QString::fromStdString(FormatShortest(value)));
}

void IniFile::WriteBool(const QString& section, const QString& key, bool value) {
  WriteString(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

QStringList IniFile::ReadSections() const {
  QStringList names;
  for (const Section& s : sections_)
    if (s.hasHeader) names << s.name;
  return names;
}

QStringList IniFile::ReadSection(const QString& section) const {
  QStringList keys;
  if (const Section* s = FindSection(section))
    for (const Line& l : s->lines)
      if (!l.key.isEmpty() && !keys.contains(l.key, Qt::CaseInsensitive)) keys << l.key;
  return keys;
}

QList<QPair<QString, QString>> IniFile::ReadSectionValues(const QString& section) const {
  QList<QPair<QString, QString>> values;
  for (const QString& key : ReadSection(section))
    values.append({key, ReadString(section, key, QString())});
  return values;
}

bool IniFile::SectionExists(const QString& section) const { return FindSection(section) != nullptr; }

bool IniFile::ValueExists(const QString& section, const QString& key) const {
  const Section* s = FindSection(section);
  return s && FindLine(*s, key);
}

void IniFile::EraseSection(const QString& section) {
  sections_.removeIf([&](const Section& s) { return s.hasHeader && SameName(s.name, section); });
}

void IniFile::DeleteKey(const QString& section, const QString& key) {
  if (Section* s = FindSection(section)) {
    const QString k = key.trimmed();
    s->lines.removeIf([&](const Line& l) { return !l.key.isEmpty() && SameName(l.key, k); });
  }
}

bool IniFile::UpdateFile(QString* error) const {
  const QString eol = crlf_ ? QStringLiteral("\r\n") : QStringLiteral("\n");
  QString text;
  for (const Section& s : sections_) {
    if (s.hasHeader) text += QLatin1Char('[') + s.name + QLatin1Char(']') + eol;
    for (const Line& l : s.lines)
      text += (l.key.isEmpty() ? l.raw : l.key + QLatin1Char('=') + l.value) + eol;
  }
  TSavedFile f(QFile::encodeName(fileName_).toStdString());
  const QByteArray bytes = text.toUtf8();
  if (f.Write(bytes.constData(), std::size_t(bytes.size())) && f.Commit()) return true;
  if (error) *error = QStringLiteral("Cannot write \"%1\": %2").arg(fileName_, QString::fromStdString(f.Failure()));
  return false;
}

}  // namespace quorvan
