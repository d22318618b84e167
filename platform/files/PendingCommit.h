#pragma once
// A reader's guard against a set of files caught part-way through its commit (CommitRecord.h):
// a shapefile whose ".shp" is new and ".dbf" old, a GeoTIFF beside its old ".aux.xml". Until the
// next save into the folder sweeps it, a killed commit leaves such a set, and a commit under way
// shows one for a moment; read then, it gives values of neither set.
//
// Contract: given a file about to be read, the commit records in the private staging folders
// beside it (PrivateFolder.h) that are not marked done and name a file of its set (its folder,
// its base name: "field.shp" has "field.dbf" and "field.shp.xml", "out.tif" has
// "out.tif.aux.xml" and "out.aux") are judged. Those a killed process of this user left are
// finished or undone by a sweep of the folder, so the reader sees the old set or the new one
// whole. Any still there afterwards (a live process is committing, or the commit is another
// user's, or its old files could not be put back) refuse the read: the reason names the folder
// holding the record. Records this user cannot read (another user's private folders) are
// not judged.

#include <string>

namespace quorvan {

// Empty when Path may be read; else why not, for a message that names Path itself.
std::string SettlePendingCommit(const std::string& path);

}  // namespace quorvan
