#pragma once
// Grid values to and from .v files, through the grid-file control (TKLYNVarrayX): how the
// engine hands a layer to an analysis control and takes the result back. A value's row r
// (from 1, counted from the south) is file row Rows - r and its column c file column c - 1,
// so the layer's top row is row 0 of the file. Cells travel whole rows at a time in file
// order. Every failure (the control cannot be made, the file cannot be written or read, a
// file of another size) throws EOperationFailure with the control's records.

#include <QString>

#include "engine/OperationControl.h"
#include "mapsets/model/GridSet.h"
#include "mapsets/model/Variable.h"

namespace quorvan {

// A new file holding Value's cells, null cells as 3.4e38, with the value's name as map name
// and the geometry of Set (may be null: no coordinates) in the header.
void WriteVariableToVFile(const TVariable& value, const QString& fileName, const TGridSet* set);
// The same without map name or coordinates; every cell equal to NullValue (compared in
// single precision) is made null.
void WriteVariableToVFileWithNull(const TVariable& value, const QString& fileName, float nullValue);

// Fills Value, a grid of the file's size, from the file; null cells become exactly 3.4e38.
void ReadVFileToVariable(TVariable& value, const QString& fileName);
// The same with Replacement in place of every null cell.
void ReadVFileToVariableNullAs(TVariable& value, const QString& fileName, float replacement);
// The same with Replacement in place of every cell above half of 3.4e38.
void ReadVFileToVariableHalfNullAs(TVariable& value, const QString& fileName, float replacement);

// The rows and columns in the header of a .v file; false when it has no readable header.
bool ReadVFileDimensions(const QString& fileName, int& rows, int& columns);

}  // namespace quorvan
