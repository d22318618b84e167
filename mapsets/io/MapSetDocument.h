#pragma once
// A map set as a program has it open: the set, the file it was read from and is saved to, the
// lock of a read-modify-save, whether the file on disk is still the one read here, the save,
// and whether the set differs from its file. The main window and the command-line tools open,
// lock and save a map set only through it, and only it names the set (Create, Open, SaveAs):
// the set's FileName and IsNew are its to write.
//
// Two ways of saving share one lock (TMapSetLock), and neither loses another program's save:
// - a tool locks before it reads (Lock) and saves under that lock (Save): a second tool on the
//   same set waits, then reads what the first saved;
// - the program reads without the lock, and Save first asks about a file another program has
//   changed since (never holding the lock while the question is open), then waits for the lock
//   under the host's progress window, whose Cancel stops the save, and asks again when another
//   save landed in the meantime.
// The lock serves a save when it is on the file the set is saved to, however either name is
// spelt (relative or absolute, through a link): files are told apart by device and inode.

#include <QString>
#include <chrono>
#include <memory>
#include <optional>

#include "mapsets/io/MapSetFile.h"

namespace quorvan {

class TGridSet;

class TMapSetDocument {
 public:
  // A new set, "(Untitled)", of no file yet: Save needs a file name first.
  TMapSetDocument();
  ~TMapSetDocument();
  TMapSetDocument(const TMapSetDocument&) = delete;
  TMapSetDocument& operator=(const TMapSetDocument&) = delete;

  TGridSet& Set() const { return *FSet; }
  const QString& FileName() const;
  bool IsNew() const;
  bool Modified() const;

  // The set as it stands becomes a new one named Name ("(Untitled)" when empty; the wizard's
  // name for it), of no file yet, and what made it (gridding, an import) is no change to undo:
  // a new set has nothing to undo. Its lock, if any, stays.
  void Create(const QString& name = {});

  // Reads FileName into the set; its windows open through MapSetWindows(). False when the
  // reader gave up on the file (a wrong version, said to the user, or Cancel): the set is then
  // to be closed. A file that cannot be read throws (EMapSetFileError, EInOutError) and leaves
  // the set as it was. A read set has nothing to undo and is not modified.
  bool Open(const QString& fileName);

  // Takes the lock of FileName (the file about to be read, or written anew) for a
  // read-modify-save, waiting up to Wait; throws EInOutError naming the file when it is not
  // had. Held until Unlock or the document's end; a save serves under it while the set's file
  // is that file.
  void Lock(const QString& fileName, std::chrono::milliseconds wait = MapSetLockWait);
  // The lock of a set to be made at FileName, held as Lock's: the file is made at once, empty
  // (TMapSetLock's new set), so that of two programs making it only one goes on; throws
  // TMapSetLock::EExists when it is there already. Unless the set is saved into it, the empty
  // file goes with the lock.
  void LockNew(const QString& fileName);
  void Unlock();
  bool Locked() const { return FLock.has_value(); }

  // Whether the set's file is another than the one read or last saved here (another program
  // saved it since); false for a set never read from or saved to this file.
  bool ChangedOnDisk() const;

  enum class TSaveEnd {
    Saved,
    Cancelled,  // by the user: the question, the wait for the lock or the write's progress
    SaveAs,     // the user asked to save under another name
    Reload,     // the user asked to read the file again, dropping the changes made here
  };
  // Writes the set to its file (SaveMapSet). Under the lock taken by Lock, as it is; else as
  // the program saves (see above). Throws EInOutError naming the file when it cannot be
  // written or locked; the file on disk is then as it was.
  TSaveEnd Save();
  // Save under FileName; unless saved, the set keeps its old name, newness and stamp.
  TSaveEnd SaveAs(const QString& fileName);

  // Which file a path names: its device and inode (through links); where no file is yet, its
  // folder's with its last name.
  struct TFileIdentity {
    unsigned long long device = 0, inode = 0;
    QString leaf;  // empty for a file that is there
    bool operator==(const TFileIdentity&) const = default;
  };
  static TFileIdentity IdentityOf(const QString& fileName);

 private:
  TSaveEnd Write(TMapSetLock& lock);
  void Name(const QString& fileName, bool isNew);

  std::unique_ptr<TGridSet> FSet;
  // The set's file as it was on disk when last read or saved here, so a save can tell whether
  // another program has replaced it since; none for a set not read from a file.
  TFileStamp FDiskStamp;
  std::optional<TMapSetLock> FLock;
  TFileIdentity FLockedFile;
};

}  // namespace quorvan
