#pragma once
// The .v files of an operation's map inputs, kept between operations: a layer that has not
// changed since an earlier step gives the same file again, and that file is copied (in the
// kernel, no cells converted) instead of written afresh. A value is reused only when its cells
// are a layer's, untouched (TVariable::LayerStamp, from TGrid::DataStamp: any change
// to the layer's cells gives a new stamp) and everything else the file holds is the same: the
// map name, the set's coordinates and cell size, the null marker. The module gets a copy of
// its own, never the kept file, so a module that writes into an input cannot spoil a later
// step. The kept files live in the process's private temporary folder, the least recently
// used dropped beyond a few files or a total size; any failure to reuse or keep a file falls
// back to writing it.

#include <QString>
#include <memory>
#include <optional>

#include "mapsets/model/GridSet.h"
#include "mapsets/model/Variable.h"

namespace quorvan {

// Files written from cells and files copied from a kept one.
struct TInputFileCounts {
  long written = 0;
  long reused = 0;
};

// The kept files of one owner (a script window, a tool's run); they are removed with it.
class TInputFileCache {
 public:
  TInputFileCache();
  ~TInputFileCache();
  TInputFileCache(const TInputFileCache&) = delete;
  TInputFileCache& operator=(const TInputFileCache&) = delete;

  TInputFileCounts Counts() const;
  // Drops every kept file.
  void Clear();

 private:
  friend void WriteInputFile(TInputFileCache*, const TVariable&, const QString&, const TGridSet*,
                             std::optional<float>);
  struct TFiles;
  std::unique_ptr<TFiles> files_;
};

// Writes Value to FileName as WriteVariableToVFile (no NullMarker) or
// WriteVariableToVFileWithNull (NullMarker) does, byte for byte, from Cache's kept copy where
// it has one. Cache null: written afresh and kept nowhere (a single step, whose copy would
// only be removed at exit).
void WriteInputFile(TInputFileCache* cache, const TVariable& value, const QString& fileName, const TGridSet* set,
                    std::optional<float> nullMarker = std::nullopt);

}  // namespace quorvan
