#include "platform/tables/MfalInternal.h"

#include "platform/files/RegularFile.h"
#include "platform/text/NumberText.h"

#include <ogrsf_frmts.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <fstream>
#include <set>
#include <sstream>

namespace quorvan::mfal::detail {
namespace {

constexpr std::size_t kMaxNameLength = 31;

bool IsAsciiDigit(char c) { return c >= '0' && c <= '9'; }
bool IsNameCharacter(char c) {
  return IsAsciiDigit(c) || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
}

// One "_" for every character outside the allowed ones, counting a UTF-8 sequence as one.
std::string LegalName(const std::string& name) {
  std::string legal;
  for (unsigned char c : name) {
    if (c < 0x80) {
      legal += IsNameCharacter(static_cast<char>(c)) ? static_cast<char>(c) : '_';
    } else if ((c & 0xC0) != 0x80) {
      legal += '_';
    }
  }
  if (legal.empty()) legal = "FIELD";
  if (IsAsciiDigit(legal.front())) legal.insert(legal.begin(), '_');
  legal.resize(std::min(legal.size(), kMaxNameLength));
  return legal;
}

std::string DatFileFor(const std::string& tabPath) { return tabPath.substr(0, tabPath.size() - 4) + ".dat"; }

// A table's .tab is a header of a few hundred lines; anything far larger is no table of ours.
constexpr std::uint64_t kLargestTabFile = 1 << 24;

bool ReadLines(const std::string& path, std::vector<std::string>& lines) {
  std::string text;
  if (!ReadRegularFile(path, kLargestTabFile, text, nullptr)) return false;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) lines.push_back(line);
  return true;
}

bool StartsWithWord(const std::string& text, const char* word) {
  const std::size_t length = std::char_traits<char>::length(word);
  if (text.size() < length) return false;
  for (std::size_t i = 0; i < length; ++i)
    if (std::tolower(static_cast<unsigned char>(text[i])) != word[i]) return false;
  return text.size() == length || std::isspace(static_cast<unsigned char>(text[length]));
}

// The index of the "Fields N" line and N, or false.
bool FindFieldsLine(const std::vector<std::string>& lines, std::size_t& index, int& count) {
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const std::string line = TrimLeft(lines[i]);
    if (!StartsWithWord(line, "fields")) continue;
    if (!ParseInt(line.substr(6), count) || count < 0) return false;
    if (i + static_cast<std::size_t>(count) >= lines.size()) return false;
    index = i;
    return true;
  }
  return false;
}

// A field line of the ".tab": name, type word, optional "(width[,decimals])", more words.
bool ParseFieldLine(const std::string& line, ColumnRecord& column) {
  std::istringstream in(TrimLeft(line));
  std::string name;
  if (!(in >> name)) return false;
  std::string rest;
  std::getline(in, rest);
  rest = TrimLeft(rest);
  std::size_t wordEnd = 0;
  while (wordEnd < rest.size() && std::isalpha(static_cast<unsigned char>(rest[wordEnd]))) ++wordEnd;
  const std::string word = Upper(rest.substr(0, wordEnd));
  int width = 0;
  int decimals = 0;
  const std::size_t open = rest.find('(', wordEnd);
  if (open != std::string::npos && TrimLeft(rest.substr(wordEnd, open - wordEnd)).empty()) {
    const std::size_t close = rest.find(')', open);
    if (close == std::string::npos) return false;
    const std::string inside = rest.substr(open + 1, close - open - 1);
    const std::size_t comma = inside.find(',');
    if (!ParseInt(inside.substr(0, comma), width)) return false;
    if (comma != std::string::npos && !ParseInt(inside.substr(comma + 1), decimals)) return false;
  }
  column = ColumnRecord{};
  if (word == "CHAR") {
    column.Type = kColumnChar;
    column.Width = static_cast<std::uint8_t>(std::clamp(width, 0, 255));
  } else if (word == "DECIMAL") {
    column.Type = kColumnDecimal;
    column.Width = static_cast<std::uint8_t>(std::clamp(width, 0, 255));
    column.Decimals = static_cast<std::uint8_t>(std::clamp(decimals, 0, 255));
  } else if (word == "INTEGER") {
    column.Type = kColumnInteger;
  } else if (word == "SMALLINT") {
    column.Type = kColumnSmallInt;
  } else if (word == "DATE") {
    column.Type = kColumnDate;
  } else if (word == "LOGICAL") {
    column.Type = kColumnLogical;
  } else if (word == "FLOAT") {
    column.Type = kColumnFloat;
  } else if (word.empty()) {
    return false;
  }
  return true;
}

// What the reader alone can tell of a column's type.
ColumnRecord ColumnFromReader(const OGRFieldDefn& field) {
  ColumnRecord column;
  switch (field.GetType()) {
    case OFTInteger:
      column.Type = field.GetSubType() == OFSTInt16     ? kColumnSmallInt
                    : field.GetSubType() == OFSTBoolean ? kColumnLogical
                                                        : kColumnInteger;
      break;
    case OFTReal:
      if (field.GetWidth() > 0) {
        column.Type = kColumnDecimal;
        column.Width = static_cast<std::uint8_t>(std::clamp(field.GetWidth(), 0, 255));
        column.Decimals = static_cast<std::uint8_t>(std::clamp(field.GetPrecision(), 0, 255));
      } else {
        column.Type = kColumnFloat;
      }
      break;
    case OFTString:
      column.Type = kColumnChar;
      column.Width = static_cast<std::uint8_t>(std::clamp(field.GetWidth() > 0 ? field.GetWidth() : 254, 0, 255));
      break;
    case OFTDate:
      column.Type = kColumnDate;
      break;
    default:
      column.Type = kColumnNone;
  }
  return column;
}

bool WriteLines(const std::string& path, const std::vector<std::string>& lines) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  for (const std::string& line : lines) out << line << '\n';
  out.flush();
  return static_cast<bool>(out);
}

}  // namespace

std::vector<ColumnRecord> MakeLegalColumnNames(const std::vector<ColumnRecord>& columns) {
  std::vector<ColumnRecord> legal = columns;
  std::set<std::string> taken;
  for (ColumnRecord& column : legal) {
    const std::string base = LegalName(column.Name);
    std::string name = base;
    for (int n = 2; taken.count(Upper(name)) != 0; ++n) {
      const std::string suffix = "_" + std::to_string(n);
      name = base.substr(0, kMaxNameLength - suffix.size()) + suffix;
    }
    taken.insert(Upper(name));
    column.Name = name;
  }
  return legal;
}

bool CheckColumn(const ColumnRecord& column, std::string& error) {
  const std::string what = "column " + column.Name + ": ";
  switch (column.Type) {
    case kColumnChar:
      if (column.Width < 1 || column.Width > 254) {
        error = what + ColumnTypeText(column) + " has a width outside 1 to 254";
        return false;
      }
      return true;
    case kColumnDecimal:
      // Beyond these the driver would quietly change the column.
      if (column.Width > 20 || column.Decimals > 16 || column.Width < column.Decimals + 2) {
        error = what + ColumnTypeText(column) +
                " is not a valid size (width up to 20, decimals up to 16 and at most the width less 2)";
        return false;
      }
      return true;
    case kColumnInteger:
    case kColumnSmallInt:
    case kColumnDate:
    case kColumnLogical:
    case kColumnFloat:
      return true;
    default:
      error = what + "type code " + std::to_string(column.Type) + " is not a column type";
      return false;
  }
}

std::vector<ColumnRecord> ReadTableColumns(const std::string& tabPath, OGRLayer& layer, bool utf8) {
  OGRFeatureDefn* definition = layer.GetLayerDefn();
  const int count = definition->GetFieldCount();
  std::vector<ColumnRecord> columns;
  for (int i = 0; i < count; ++i) {
    ColumnRecord column = ColumnFromReader(*definition->GetFieldDefn(i));
    column.Name = ToUtf8(definition->GetFieldDefn(i)->GetNameRef(), utf8);
    columns.push_back(column);
  }

  std::vector<std::string> lines;
  std::size_t fieldsLine = 0;
  int declared = 0;
  if (!ReadLines(tabPath, lines) || !FindFieldsLine(lines, fieldsLine, declared) || declared != count)
    return columns;
  std::vector<ColumnRecord> native(columns.size());
  for (int i = 0; i < count; ++i)
    if (!ParseFieldLine(lines[fieldsLine + 1 + i], native[i])) return columns;
  for (int i = 0; i < count; ++i) {
    native[i].Name = columns[i].Name;
    columns[i] = native[i];
  }
  return columns;
}

bool WriteNativeTypes(const std::string& tabPath, const std::vector<ColumnRecord>& columns,
                      std::string& error) {
  const auto isPatched = [](const ColumnRecord& c) {
    return c.Type == kColumnSmallInt || c.Type == kColumnLogical;
  };
  if (std::none_of(columns.begin(), columns.end(), isPatched)) return true;

  std::vector<std::string> lines;
  std::size_t fieldsLine = 0;
  int declared = 0;
  if (!ReadLines(tabPath, lines) || !FindFieldsLine(lines, fieldsLine, declared) ||
      declared != static_cast<int>(columns.size())) {
    error = "cannot read the column definitions of " + tabPath;
    return false;
  }

  const std::string datPath = DatFileFor(tabPath);
  std::FILE* dat = std::fopen(datPath.c_str(), "r+b");
  if (dat == nullptr) {
    error = "cannot open " + datPath + " to set its column types";
    return false;
  }
  const std::size_t headerSize = 32 * (columns.size() + 1);
  std::vector<unsigned char> header(headerSize);
  const bool headerRead = std::fread(header.data(), 1, headerSize, dat) == headerSize;
  const long records = headerRead ? header[4] | header[5] << 8 | header[6] << 16 | header[7] << 24 : -1;
  const int firstRecord = headerRead ? header[8] | header[9] << 8 : 0;
  if (!headerRead || records != 0 || firstRecord != static_cast<int>(headerSize) + 1) {
    std::fclose(dat);
    error = "unexpected header in " + datPath;
    return false;
  }
  int recordSize = header[10] | header[11] << 8;
  for (std::size_t i = 0; i < columns.size(); ++i) {
    unsigned char* descriptor = header.data() + 32 * (i + 1);
    std::string& line = lines[fieldsLine + 1 + i];
    const std::string name = TrimLeft(line).substr(0, TrimLeft(line).find_first_of(" \t"));
    const bool smallInt = columns[i].Type == kColumnSmallInt;
    if (!smallInt && columns[i].Type != kColumnLogical) continue;
    // Made as Integer (4 bytes) and Char (1).
    if (descriptor[11] != 'C' || descriptor[16] != (smallInt ? 4 : 1)) {
      std::fclose(dat);
      error = "unexpected definition of column " + columns[i].Name + " in " + datPath;
      return false;
    }
    if (smallInt) {
      descriptor[16] = 2;
      recordSize -= 2;
    } else {
      descriptor[11] = 'L';
    }
    line = "    " + name + (smallInt ? " SmallInt ;" : " Logical ;");
  }
  header[10] = static_cast<unsigned char>(recordSize & 0xFF);
  header[11] = static_cast<unsigned char>(recordSize >> 8);
  const bool written = std::fseek(dat, 0, SEEK_SET) == 0 &&
                       std::fwrite(header.data(), 1, headerSize, dat) == headerSize;
  if (std::fclose(dat) != 0 || !written || !WriteLines(tabPath, lines)) {
    error = "cannot write the column types of " + tabPath;
    return false;
  }
  return true;
}

}  // namespace quorvan::mfal::detail

namespace quorvan::mfal {

std::string ColumnTypeText(const ColumnRecord& column) {
  switch (column.Type) {
    case kColumnChar: return "Char (" + std::to_string(column.Width) + ")";
    case kColumnDecimal:
      return "Decimal (" + std::to_string(column.Width) + "," + std::to_string(column.Decimals) + ")";
    case kColumnInteger: return "Integer";
    case kColumnSmallInt: return "SmallInt";
    case kColumnDate: return "Date";
    case kColumnLogical: return "Logical";
    case kColumnFloat: return "Float";
    default: return "";
  }
}

}  // namespace quorvan::mfal
