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
#include <optional>

#include "mapsets/model/GridSet.h"
#include "mapsets/model/Variable.h"

namespace quorvan {

// Writes Value to FileName as WriteVariableToVFile (no NullMarker) or
// WriteVariableToVFileWithNull (NullMarker) does, byte for byte.
void WriteInputFile(const TVariable& value, const QString& fileName, const TGridSet* set,
                    std::optional<float> nullMarker = std::nullopt);

// Whether written files are kept (they are unless told otherwise). A process that runs a single
// step keeps none: the copy would only be removed at exit.
void KeepInputFiles(bool keep);

// Files written from cells and files copied from a kept one since the process started.
struct TInputFileCounts {
  long written = 0;
  long reused = 0;
};
TInputFileCounts InputFileCounts();
// Drops every kept file.
void ClearInputFiles();

}  // namespace quorvan
