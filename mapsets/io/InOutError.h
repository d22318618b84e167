#pragma once
// The input/output exception of the data-file readers and writers: a file could not be
// created, opened, read or written. The message names the file and gives the system's reason.

#include <stdexcept>
#include <string>

namespace quorvan {

class EInOutError : public std::runtime_error {
 public:
  explicit EInOutError(const std::string& message) : std::runtime_error(message) {}
};

}  // namespace quorvan
