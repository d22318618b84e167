/*
 * Recognises and parses the map text header through a TextTokenReader that fills tokens_ one line
 * at a time. DetectHeader peeks at the first line and seeks back when it finds a header or plain
 * data. ReadHeader then reads the nine lines in a fixed order and passes each keyword-value line
 * to ReadFields. ReadFields checks keywords with Keyword and parses numbers with Value, which
 * writes through the member pointers in Field. Every mismatch goes through Unexpected, which
 * reports code 18 and returns false, so the checks chain with || and &&.
 */
#include "controls/common/MapTextHeader.h"

#include "controls/common/TextTokenReader.h"
#include "platform/text/NumberText.h"

namespace quorvan {
namespace {

// The error records' contexts keep the names users and scripts already see in them.
constexpr const char* kDetectContext = "kLYNHeader::DetectHeader";
constexpr const char* kReadContext = "kLYNHeader::ReadHeader";

// An empty token is read as '\0', which does not begin a number.
bool BeginsNumber(std::string_view token) {
  const char c = token.empty() ? '\0' : token.front();
  return c == '+' || c == '-' || (c >= '0' && c <= '9');
}

}  // namespace

bool MapTextHeader::DetectHeader(std::FILE* file) {
  // ftell gives -1 when the position cannot be told, and the seek below then refuses to rewind.
  const long start = std::ftell(file);
  TextTokenReader reader(file);
  std::vector<std::string> first;
  const TextTokenReader::Result read = reader.ReadLine(first, 1);
  if (read == TextTokenReader::kReadError) {
    ReportError(14, kDetectContext, 1, "", "");
    return false;
  }
  const bool header = !first.empty() && first.front() == "MAPNAME";
  if (header || first.empty() || BeginsNumber(first.front())) {
    if (start < 0 || std::fseek(file, start, SEEK_SET) != 0) {
      ReportError(14, kDetectContext, 1, "", "");
      return false;
    }
    return header;
  }
  ReportError(17, kDetectContext, 1, "");
  return false;
}

bool MapTextHeader::ReadHeader(std::FILE* file) {
  using H = MapTextHeader;
  TextTokenReader reader(file);
  // `keep` is passed on to ReadLine, and any result other than kLineEnd counts as a failed line.
  auto line = [&](std::size_t keep) { return reader.ReadLine(tokens_, keep) == TextTokenReader::kLineEnd; };

  // MAPNAME name: the keyword itself is not checked again.
  if (!line(2) || tokens_.size() < 2) return Unexpected("");
  // A longer name is cut to kNameChars (49) characters.
  mapName_ = tokens_[1].substr(0, kNameChars);

  // Columns, rows and origin go to int16 members and the later lines to doubles, so each Field
  // sets exactly one of its two member pointers.
  if (!ReadFields(reader, {"NCOLS", &H::columns_, nullptr}, {"NROWS", &H::rows_, nullptr})) return false;
  if (!ReadFields(reader, {"ORIGIN", &H::origin_, nullptr}, {})) return false;

  if (!line(1) || tokens_.empty()) return Unexpected("");
  if (tokens_[0] == "CARTESIAN")
    cartesian_ = 1;
  else if (tokens_[0] == "MATRIX")
    cartesian_ = 0;
  else
    return Unexpected(tokens_[0]);

  return ReadFields(reader, {"MIN", nullptr, &H::minimum_}, {"MAX", nullptr, &H::maximum_}) &&
         ReadFields(reader, {"LLX", nullptr, &H::llx_}, {"LLY", nullptr, &H::lly_}) &&
         ReadFields(reader, {"URX", nullptr, &H::urx_}, {"URY", nullptr, &H::ury_}) &&
         ReadFields(reader, {"NULL", nullptr, &H::null_}, {}) &&
         ReadFields(reader, {"CELLSIZE", nullptr, &H::cellSize_}, {});
}

// One line of one or two keyword-value pairs; the second field has no keyword when unused.
bool MapTextHeader::ReadFields(TextTokenReader& reader, const Field& first, const Field& second) {
  // With no second keyword the line must hold 2 tokens, otherwise 4, as keyword, value, keyword,
  // value.
  const std::size_t pairs = second.keyword ? 2 : 1;
  if (reader.ReadLine(tokens_, 2 * pairs) != TextTokenReader::kLineEnd) return Unexpected("");
  if (!Keyword(0, first.keyword) || !Value(1, first)) return false;
  return pairs == 1 || (Keyword(2, second.keyword) && Value(3, second));
}

bool MapTextHeader::Keyword(std::size_t index, const char* keyword) {
  if (index >= tokens_.size()) return Unexpected("");
  // Unexpected always returns false, so the result is true only on an exact match, and any other
  // token is reported.
  return tokens_[index] == keyword || Unexpected(tokens_[index]);
}

bool MapTextHeader::Value(std::size_t index, const Field& field) {
  if (index >= tokens_.size()) return Unexpected("");
  const std::string& token = tokens_[index];
  const bool read = field.integer ? ParseInt16(token, this->*field.integer) : ParseDouble(token, this->*field.real);
  return read || Unexpected(token);
}

bool MapTextHeader::Unexpected(std::string_view token) {
  ReportError(18, kReadContext, 0, token);
  return false;
}

}  // namespace quorvan
