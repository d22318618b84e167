#include "engine/InputFileCache.h"

#include <QDir>
#include <QFile>
#include <bit>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <fcntl.h>
#include <list>
#include <mutex>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "engine/VFileTransfer.h"
#include "mapsets/io/PrivateTempFolder.h"

#ifndef FICLONE
#define FICLONE _IOW(0x94, 9, int)
#endif

namespace quorvan {
namespace {

// A few layers of a big set: the inputs of a script's steps, without filling the disk.
constexpr std::size_t MaxKeptFiles = 8;
constexpr std::int64_t MaxKeptBytes = std::int64_t(1) << 30;

// Everything the file's bytes depend on besides the cells.
struct TFileKey {
  std::uint64_t stamp = 0;
  bool marked = false;
  std::uint32_t marker = 0;
  QString name;
  bool located = false;
  std::uint64_t lon = 0, lat = 0, cellSize = 0, oppositeLon = 0, oppositeLat = 0;
  int rows = 0, columns = 0;
  bool operator==(const TFileKey&) const = default;
};

TFileKey KeyOf(const TVariable& value, const TGridSet* set, std::optional<float> nullMarker) {
  TFileKey key;
  key.stamp = value.LayerStamp();
  key.rows = value.RowCount();
  key.columns = value.ColCount();
  if (nullMarker) {
    key.marked = true;
    key.marker = std::bit_cast<std::uint32_t>(*nullMarker);
    return key;  // such a file has neither name nor coordinates
  }
  key.name = value.FName;
  if (set) {
    key.located = true;
    key.lon = std::bit_cast<std::uint64_t>(set->OriginLon());
    key.lat = std::bit_cast<std::uint64_t>(set->OriginLat());
    key.cellSize = std::bit_cast<std::uint64_t>(set->CellSize());
    key.oppositeLon = std::bit_cast<std::uint64_t>(key.columns * set->CellWidthDeg() + set->OriginLon());
    key.oppositeLat = std::bit_cast<std::uint64_t>(key.rows * set->CellHeightDeg() + set->OriginLat());
  }
  return key;
}

// Copies the file From to To (made or emptied), sharing its blocks where the file system can;
// false, with To removed, when it cannot.
bool CopyWhole(const QString& from, const QString& to) {
  const int in = ::open(QFile::encodeName(from).constData(), O_RDONLY | O_CLOEXEC);
  if (in < 0) return false;
  const int out = ::open(QFile::encodeName(to).constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (out < 0) {
    ::close(in);
    return false;
  }
  bool ok = ::ioctl(out, FICLONE, in) == 0;
  if (!ok) {
    struct stat info {};
    ok = ::fstat(in, &info) == 0;
    for (off_t left = ok ? info.st_size : 0; ok && left > 0;) {
      const ssize_t moved = ::copy_file_range(in, nullptr, out, nullptr, static_cast<std::size_t>(left), 0);
      if (moved < 0 && errno == EINTR) continue;
      if (moved <= 0) ok = false;
      else left -= moved;
    }
  }
  ok = ::close(out) == 0 && ok;
  ::close(in);
  if (!ok) ::unlink(QFile::encodeName(to).constData());
  return ok;
}

std::int64_t FileBytes(const QString& path) {
  struct stat info {};
  return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? std::int64_t(info.st_size) : -1;
}

class TKeptFiles {
 public:
  // The kept file of Key moved to the front, or null.
  const QString* Find(const TFileKey& key) {
    for (auto it = files_.begin(); it != files_.end(); ++it)
      if (it->key == key) {
        files_.splice(files_.begin(), files_, it);
        return &files_.front().path;
      }
    return nullptr;
  }

  void Drop(const TFileKey& key) {
    for (auto it = files_.begin(); it != files_.end(); ++it)
      if (it->key == key) {
        Remove(it);
        return;
      }
  }

  // Keeps a copy of Written, the file of Key.
  void Keep(const TFileKey& key, const QString& written) {
    const std::int64_t bytes = FileBytes(written);
    if (bytes < 0 || bytes > MaxKeptBytes) return;
    const QString folder = Folder();
    if (folder.isEmpty()) return;
    QByteArray pattern = QFile::encodeName(folder + QStringLiteral("/in-XXXXXX"));
    const int fd = ::mkstemp(pattern.data());
    if (fd < 0) return;
    ::close(fd);
    const QString path = QFile::decodeName(pattern);
    if (!CopyWhole(written, path)) return;
    files_.push_front({key, path, bytes});
    bytes_ += bytes;
    while (files_.size() > MaxKeptFiles || bytes_ > MaxKeptBytes) Remove(std::prev(files_.end()));
  }

  void Clear() {
    while (!files_.empty()) Remove(files_.begin());
  }

  TInputFileCounts counts;

 private:
  struct TKept {
    TFileKey key;
    QString path;
    std::int64_t bytes;
  };

  void Remove(std::list<TKept>::iterator it) {
    ::unlink(QFile::encodeName(it->path).constData());
    bytes_ -= it->bytes;
    files_.erase(it);
  }

  // Made on first use; empty when it cannot be.
  QString Folder() {
    if (folder_.isEmpty()) {
      try {
        const QString path = PrivateTempFolder() + QStringLiteral("/inputs");
        if (QDir().mkpath(path)) folder_ = path;
      } catch (const std::exception&) {
      }
    }
    return folder_;
  }

  std::list<TKept> files_;
  std::int64_t bytes_ = 0;

  QString folder_;
};

void WriteFresh(const TVariable& value, const QString& fileName, const TGridSet* set, std::optional<float> nullMarker) {
  if (nullMarker) WriteVariableToVFileWithNull(value, fileName, *nullMarker);
  else WriteVariableToVFile(value, fileName, set);
}

}  // namespace

struct TInputFileCache::TFiles {
  mutable std::mutex mutex;
  TKeptFiles kept;
};

TInputFileCache::TInputFileCache() : files_(std::make_unique<TFiles>()) {}

TInputFileCache::~TInputFileCache() { Clear(); }

TInputFileCounts TInputFileCache::Counts() const {
  std::lock_guard lock(files_->mutex);
  return files_->kept.counts;
}

void TInputFileCache::Clear() {
  std::lock_guard lock(files_->mutex);
  files_->kept.Clear();
}

void WriteInputFile(TInputFileCache* cache, const TVariable& value, const QString& fileName, const TGridSet* set,
                    std::optional<float> nullMarker) {
  if (!cache || value.LayerStamp() == 0) {
    WriteFresh(value, fileName, set, nullMarker);
    if (cache) {
      std::lock_guard lock(cache->files_->mutex);
      ++cache->files_->kept.counts.written;
    }
    return;
  }
  TKeptFiles& kept = cache->files_->kept;
  std::lock_guard lock(cache->files_->mutex);
  const TFileKey key = KeyOf(value, set, nullMarker);
  if (const QString* path = kept.Find(key)) {
    if (CopyWhole(*path, fileName)) {
      ++kept.counts.reused;
      return;
    }
    kept.Drop(key);
  }
  WriteFresh(value, fileName, set, nullMarker);
  ++kept.counts.written;
  kept.Keep(key, fileName);
}

}  // namespace quorvan
