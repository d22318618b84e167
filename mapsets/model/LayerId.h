#pragma once
// Which layer of its map set a window, graph, report or script step means. A layer gets its id
// when it joins a set, keeps it while other layers come and go, and no other layer of that set
// ever gets it again, so a holder whose layer was deleted finds nothing instead of a neighbour.
// Ids live in memory only: the map-set file numbers layers by position, and its reader and
// writer translate (TGridSet::LayerIdAt, TGridSet::IndexOf).

namespace quorvan {

enum class TLayerId : int { None = 0 };

}  // namespace quorvan
