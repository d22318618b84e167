#pragma once
// A data file read and written by byte offset. Appends go through a write buffer, reads
// through a window cache, so record-by-record access in file order costs few system calls.
// Every failure throws EInOutError naming the file and the system's reason; a short read is
// "Read beyond end of file".

#include <QString>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace quorvan {

class BinaryFile {
 public:
  BinaryFile() = default;
  BinaryFile(const BinaryFile&) = delete;
  BinaryFile& operator=(const BinaryFile&) = delete;
  ~BinaryFile();  // closes without reporting; call Close to learn of a failed flush

  void Create(const QString& path);    // a new, empty file for reading and writing
  void OpenRead(const QString& path);  // an existing file, read-only
  bool IsOpen() const { return fd_ >= 0; }
  const QString& Path() const { return path_; }

  void Append(const void* data, std::size_t size);
  void Append(std::string_view bytes) { Append(bytes.data(), bytes.size()); }
  void WriteAt(std::int64_t offset, const void* data, std::size_t size);
  void ReadAt(std::int64_t offset, void* data, std::size_t size);
  std::int64_t Size();  // buffered appends included
  void Flush();
  void Close();

 private:
  [[noreturn]] void Fail(const char* action, int error) const;
  void PWriteAll(std::int64_t offset, const char* data, std::size_t size);

  int fd_ = -1;
  QString path_;
  std::int64_t fileEnd_ = 0;  // end of what reached the file; appends continue here
  std::string writeBuffer_;
  std::vector<char> cache_;
  std::int64_t cacheStart_ = 0;
  std::size_t cacheSize_ = 0;
};

}  // namespace quorvan
