#pragma once
// The Drain operation: where the water from the source cells runs over a surface, and how much
// of it. From every source cell (SourceMap neither null nor 0) the flow takes the steps of the
// Stream operation's descending paths, with the same neighbourhood and modes:
//   STEEPEST    on to the neighbours of the steepest descent (rise over Scale, Scale x sqrt 2
//               to a corner), ABSOLUTELY to the lowest neighbours, THINNED to the lowest
//               neighbours thinned to the middle of each run around the cell;
// and stops at a cell with no lower neighbour: in every pit and on every flat. ROUTED (Mode 3)
// routes the flow across them to the map's edge or a null cell instead, as hydrological tools
// do: the depressions are filled to their spill level (Priority-Flood) and each flat drained
// towards its lower edge and away from the higher ground around it (Barnes, Lehman and Mulla
// 2014; controls/drain/FlowRouting.h); over that surface the flow takes the steepest descent,
// on a flat the neighbours of the same height with the smallest key. It stops only where it
// leaves the map: at an edge cell or a cell beside a null one with no lower neighbour. Every cell the flow reaches gets the flow that
// passes through it, the cell's own included (flow accumulation over the paths):
//   SIMPLY      each source sends 1: the number of sources draining through the cell;
//   WEIGHTED    each source sends its SourceMap value.
// Where a path forks among tied neighbours its flow is shared equally, so every source's flow
// is kept whole to the end of its paths. Cells no flow reaches are 0; cells without a surface
// null.
//
// Paths only descend, so the cells reached form an acyclic graph: one breadth-first pass from
// the sources finds them and their steps, a second passes the flow on in topological order
// (each cell once its uphill neighbours are done). Time and memory grow with the cells reached;
// the surface, the sources and the flow are held in memory (a 4000 x 4000 run drained from
// every cell needs about 290 MB at its peak; ROUTED keeps a key a cell more, and the filling's
// queues).
//
// Contract: the setters return false with a fatal record on a map that cannot be opened as this
// map (Varray codes 10, 13), an empty path (code 20), a mode, weighting or Scale out of range
// (codes 21 to 23). The result is written beside ForMap and renamed over it at the end of
// ExecuteDrain, so a failed run leaves ForMap as it was.

#include <cstdint>
#include <string_view>
#include <vector>

#include "controls/common/Command.h"
#include "controls/common/WholeMaps.h"
#include "controls/stream/FlowNeighbourhood.h"

namespace quorvan {

// The mode beyond the Stream operation's three (StreamMode): flow routed across pits and flats.
inline constexpr std::int32_t DrainROUTED = 3;

// "Constants that define how the flow is counted"
enum DrainWeight : std::int32_t { DrainSIMPLY = 0, DrainWEIGHTED = 1 };

class Drain : public Command {
 public:
  static constexpr std::int32_t kNotSet = 20;
  static constexpr std::int32_t kBadMode = 21;
  static constexpr std::int32_t kBadWeight = 22;
  static constexpr std::int32_t kBadScale = 23;

  // Rows or columns <= 0 report code 16.
  Drain(std::int32_t rows, std::int32_t columns);
  const ErrorTable& GetErrorTable() const override;

  bool SetSourceMap(std::string_view path);
  bool SetOverMap(std::string_view path);
  bool SetForMap(std::string_view path);
  bool SetMode(std::int32_t mode);      // a StreamMode or DrainROUTED
  bool SetWeight(std::int32_t weight);  // a DrainWeight
  bool SetScale(double scale);

  bool ExecuteDrain();

 private:
  // Marks the cells the flow reaches (state_) and the steps it takes from each (next_); the
  // reached cells in breadth-first order.
  std::vector<std::int32_t> Reach();
  // The slots (FlowNeighbourhood's) the flow steps on to from `cell`; none where it stops.
  int Steps(FlowNeighbourhood& around, std::int32_t cell, int (&slots)[8]) const;
  // Passes the flow down the steps; `order` is used up as the queue.
  BigVector<double> Accumulate(std::vector<std::int32_t>& order);

  std::int32_t rows_;
  std::int32_t columns_;
  std::int32_t mode_ = StreamSTEEPEST;
  std::int32_t weight_ = DrainSIMPLY;
  double scale_ = 1;
  bool haveSources_ = false;
  bool haveSurface_ = false;
  BigVector<float> sources_;  // SourceMap's cells
  BigVector<float> surface_;
  BigVector<std::uint8_t> next_;   // per cell: bit k set when the flow steps on to neighbour k
  BigVector<std::uint8_t> state_;  // per cell: uphill steps not yet passed on, and flags
  BigVector<std::int32_t> flatKeys_;  // ROUTED: FlatKeys of the filled surface
  ResultMap result_;
};

}  // namespace quorvan
