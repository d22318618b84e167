#pragma once
// A set of sibling files (a MapInfo table, a shapefile, a MIF/MID pair ...) written into a
// private folder beside their destination and moved into place only when complete, so that a
// failed export leaves whatever the destination held before.
//
// Contract: the constructor makes the destination's folder when needed and a new private
// folder of this process inside it (platform/files/PrivateFolder.h); it throws EInOutError when
// it cannot. Writers write to Path(), the destination's file name inside that folder as its
// descriptor names it (so a link put under the folder's name later leads nowhere else), and to
// its siblings there. Commit moves every file of the private folder into the destination's
// folder as one set, replacing the files of the same names (links written through and other
// users' files in shared folders refused, as every save does), and removes with them the other
// files of the set that the new files replace: the same base name with one of the new files'
// extensions or one of ReplacedExtensions, in any case of letters. Every member is checked
// before any is moved, and a move that fails part-way puts back the members already replaced:
// the old set stays whole, and so it does when the process is killed part-way, once the next
// run that writes into the folder has passed (platform/files/CommitRecord.h). It throws
// EInOutError naming the member that could not be written. The private folder and whatever is
// still in it go with the object; the next run that writes into the folder removes what a
// killed export left.

#include <QString>
#include <QStringList>
#include <memory>

namespace quorvan {

class TPrivateFolder;

class TStagedFileSet {
 public:
  // ReplacedExtensions: with their dots (".tab", ".ind").
  explicit TStagedFileSet(const QString& destination, QStringList replacedExtensions = {});
  ~TStagedFileSet();
  TStagedFileSet(const TStagedFileSet&) = delete;
  TStagedFileSet& operator=(const TStagedFileSet&) = delete;

  const QString& Path() const { return path_; }
  void Commit();

 private:
  QString folder_;    // the destination's folder
  QString baseName_;  // the destination's file name up to its last "."
  QStringList replaced_;
  std::unique_ptr<TPrivateFolder> staging_;
  QString path_;
};

}  // namespace quorvan
