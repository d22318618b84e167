#pragma once
// Helpers of map creation that read regions from vector files. The map set's own steps
// (ComputeGeometry, LoadPoints, CreateMaps and the fillers) are members of TGridSet.

#include "mapsets/gridding/GridCells.h"
#include "mapsets/model/Regions.h"

namespace quorvan {

class TGrid;
class TGridSet;
class TSourceFile;

// The loaded points of Layer's source file that have a value for it; with SkipZeros, without
// those whose value is 0.
TGriddingPoints LayerPoints(const TGridSet& set, const TGrid& layer, bool skipZeros);
// How many of the loaded points of Layer's source file have the value 0 for it: the points
// "Skip Zeros" leaves out.
int ZeroValuedPoints(const TGridSet& set, const TGrid& layer);
// How many of them have no value for it (a missing value in the file): they are left out.
int MissingValuePoints(const TGridSet& set, const TGrid& layer);

// Every object of the open file that has parts becomes a region, one ring per part; objects
// without parts give none. Regions is replaced; the errors of TMapFile pass to the caller.
void ReadMapFileRegions(TSourceFile& file, TRegionList& regions);

// One region for each object of the open file that TGridSet::LoadPoints turns into a point, in
// the same order (empty for an object without parts), so that region k belongs to point k.
void ReadPointRegions(TSourceFile& file, TRegionList& regions);

}  // namespace quorvan
