#pragma once
// The map-set file (".ogs"): one text file holding a set's geometry, its layers with their
// labels and history, every cell of every layer, and the open chart and graph windows with
// their settings, so that reading it brings the working screen back. Lines end in CR LF,
// text is UTF-8 (lines of older files that are not UTF-8 read as Windows Latin 1), numbers
// have a full stop whatever the locale. Both routines report through the host's progress
// window, whose Cancel they honour once per row of cells and once per window section.

#include <chrono>
#include <functional>
#include <optional>
#include <stdexcept>

#include "mapsets/io/InOutError.h"
#include "mapsets/model/GridSet.h"
#include "platform/files/FileLock.h"

namespace quorvan {

inline constexpr char MapSetFileVersionText[] = "1.2 Version of Palvorin Grid Set File";

// A map-set file that cannot be read: the message names the file, the line and what is wrong.
class EMapSetFileError : public std::runtime_error {
 public:
  explicit EMapSetFileError(const QString& message) : std::runtime_error(message.toStdString()) {}
};

// Reads the file FileName into Set, whose own layers give way to the file's, then reopens the
// file's windows through MapSetWindows(), and returns the stamp of the file read. A file older
// than version 1.09 shows "Map Set File is wrong version" and a cancelled read returns nothing;
// both then close the set through MapSetWindows().CloseMapSet(true), after which the caller
// must not touch it. Any other failure throws (EMapSetFileError, or the boundary file's own
// error) and leaves Set as it was. A read set is not modified. Set's own name is not read
// (TMapSetDocument names it).
std::optional<TFileStamp> LoadMapSet(TGridSet& set, const QString& fileName);

// Writes Set to FileName through a temporary file in the same folder, so the file is replaced
// only by a complete one, and returns the stamp of the file written. Chart windows first hand
// their theme and chart options to the layers they show. Set is then not modified; nothing is
// returned when the user cancelled (the file on disk is as it was). A file that cannot be
// written throws EInOutError naming it, and the file on disk is as it was. A Lock held on
// FileName moves onto the file written (TSavedFile::Commit).
std::optional<TFileStamp> SaveMapSet(TGridSet& set, const QString& fileName, TFileLock* lock = nullptr);

// How long a read-modify-save of a map set waits for another program's to end.
inline constexpr std::chrono::milliseconds MapSetLockWait{10000};

// The lock a read-modify-save of FileName holds from before it reads until after it saves
// (TFileLock): another program doing the same waits, then reads what this one saved. Throws
// EInOutError naming the file when the lock is not had: held by another program for the
// whole wait ("cannot be changed now"), or not to be had at all (a file that cannot be opened
// for writing, a network mount without a lock service).
class TMapSetLock {
 public:
  // The lock held by another program for the whole wait.
  class EBusy : public EInOutError {
   public:
    using EInOutError::EInOutError;
  };

  // A lock of a new set found a file there already.
  class EExists : public EInOutError {
   public:
    using EInOutError::EInOutError;
  };

  explicit TMapSetLock(const QString& fileName, std::chrono::milliseconds wait = MapSetLockWait);
  // Waits while KeepWaiting() returns true.
  TMapSetLock(const QString& fileName, const std::function<bool()>& keepWaiting);
  // The lock of a set to be made at FileName: the file is made at once, empty and locked
  // (TFileLock::TNewFile), and removed with the lock unless a save has taken its place.
  TMapSetLock(const QString& fileName, TFileLock::TNewFile);

  // For a save under this lock to take it along onto the file it writes.
  TFileLock& FileLock() { return lock_; }

 private:
  void ThrowUnlessLocked(const QString& fileName) const;
  TFileLock lock_;
};

// What to do with a set whose file another program changed since it was read here.
enum class TChangedOnDisk { Overwrite, Reload, SaveAs, Cancel };
// None when the file FileName on disk is the one Read (its stamp when it was read or last
// saved here; none for a set not read from this file); else asks the user through the host's
// prompts whether to reload the file (dropping the changes made here), overwrite it, or save
// the set under another name.
std::optional<TChangedOnDisk> AskAboutChangedMapSet(const QString& fileName, const TFileStamp& read);

}  // namespace quorvan
