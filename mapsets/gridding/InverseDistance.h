#pragma once
// Inverse-distance weighting: each cell is Σ v / d^p over Σ 1 / d^p of the points its
// neighbourhood takes (Neighbourhood.h), d the distance from the cell's centre along the WGS 84
// surface in metres (a point closer than 0.1 µm counts as that close, so it decides the cell)
// and p the column's power. A cell whose neighbourhood holds no point takes the column's
// default value ("<Null>" or any text that is no number: null).

#include "mapsets/gridding/GridCells.h"
#include "mapsets/model/CellMatrix.h"

namespace quorvan {

class TColumnInfo;

// Fills every cell of Cells ([column][row] from 1, as the grid) that is not null; cells already
// null (outside a boundary) stay so. Unreached counts the cells whose neighbourhood held no
// point (they took the default). False when Progress cancelled the run: the columns done by
// then keep their values.
bool GridByInverseDistance(const TLonLatGrid& grid, const TGriddingPoints& points, const TColumnInfo& column,
                           TMatrixDouble& cells, const TGridProgress& progress, int& unreached,
                           int workers = GriddingWorkers());

// The value of a column's default cell text: its number, or null.
double DefaultCellValue(const TColumnInfo& column);

}  // namespace quorvan
