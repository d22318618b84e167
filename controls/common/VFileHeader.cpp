#include "controls/common/VFileHeader.h"

#include <cfloat>

#include "controls/common/NumericHelpers.h"

namespace quorvan {

VFileHeader::VFileHeader(std::int16_t rows, std::int16_t columns) {
  Put(4, rows);
  Put(6, columns);
}

VFileHeader VFileHeader::NewFile(std::int16_t rows, std::int16_t columns) {
  VFileHeader header(rows, columns);
  header.SetStatistics(-static_cast<double>(FLT_MAX), static_cast<double>(FLT_MAX), NullCellValue);
  header.SetModified(true);
  return header;
}

std::string_view VFileHeader::Text(int offset, int size) const {
  const char* text = reinterpret_cast<const char*>(bytes_.data() + offset);
  int n = 0;
  while (n < size && text[n]) ++n;
  return std::string_view(text, n);
}

void VFileHeader::PutText(int offset, int size, std::string_view text) {
  std::memset(bytes_.data() + offset, 0, size);
  const std::size_t n = text.size() < size_t(size) ? text.size() : size;
  if (n > 0) std::memcpy(bytes_.data() + offset, text.data(), n);  // an empty view may have no data pointer
}

}  // namespace quorvan
