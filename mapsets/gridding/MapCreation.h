#pragma once
// Helpers of map creation that read regions from vector files. The map set's own steps
// (ComputeGeometry, LoadPoints, CreateMaps and the fillers) are members of TGridSet.

#include "mapsets/model/Regions.h"

namespace quorvan {

class TMapFile;

// Every object of the open file that has parts becomes a region, one ring per part; objects
// without parts give none. Regions is replaced; the errors of TMapFile pass to the caller.
void ReadMapFileRegions(TMapFile& file, TRegionList& regions);

// One region for each object of the open file that TGridSet::LoadPoints turns into a point, in
// the same order (empty for an object without parts), so that region k belongs to point k.
void ReadPointRegions(TMapFile& file, TRegionList& regions);

}  // namespace quorvan
