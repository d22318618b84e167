#pragma once
// The index error of the map-set lists ("List index out of bounds (5)").

#include <stdexcept>
#include <string>

namespace quorvan {

[[noreturn]] inline void ThrowListIndexError(int i) {
  throw std::out_of_range("List index out of bounds (" + std::to_string(i) + ")");
}

}  // namespace quorvan
