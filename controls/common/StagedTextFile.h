#pragma once
// A text file (a report, an exported grid) written through a staged sibling and renamed over
// its destination only when every byte was written, so a failed run leaves the destination as
// it was.
//
// Contract: Open refuses a destination that cannot be staged (StagedFile). Append buffers and
// writes in large blocks; Commit writes the rest, closes and renames. A failed write, close or
// rename makes Commit false and the staged file is removed when the object goes. Nothing is
// reported: callers name the failure in their own terms (codes 12 and 15), Failure() says why
// in the system's words.

#include <memory>
#include <string>
#include <string_view>

namespace quorvan {

class StagedFile;

class StagedTextFile {
 public:
  StagedTextFile();
  ~StagedTextFile();
  StagedTextFile(const StagedTextFile&) = delete;
  StagedTextFile& operator=(const StagedTextFile&) = delete;

  bool Open(std::string_view destination);
  bool IsOpen() const { return fd_ >= 0; }
  const std::string& Destination() const { return destination_; }
  const std::string& Failure() const { return failure_; }

  void Append(std::string_view text) {
    buffer_.append(text);
    if (buffer_.size() >= kBlock) Drain();
  }
  void Append(char c) {
    buffer_.push_back(c);
    if (buffer_.size() >= kBlock) Drain();
  }
  bool Commit();

 private:
  static constexpr std::size_t kBlock = std::size_t(1) << 20;
  void Drain();
  void Close();

  std::string destination_;
  std::unique_ptr<StagedFile> staged_;
  int fd_ = -1;
  bool failed_ = false;
  std::string failure_;
  std::string buffer_;
};

}  // namespace quorvan
