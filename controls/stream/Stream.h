#pragma once
// The Stream operation: traces flow paths over a surface map. From each starting cell a path
// steps, cell by cell, to the neighbour that is steepest (or lowest, or highest) in the chosen
// direction and marks every cell it passes on the result map; where neighbours tie, it goes on
// into each of them.
//
// Contract: a run (the hand-over, then ExecuteStream) expects the module's error stack empty
// at its start, as the control leaves it, and finds its own failures through HasErrors. Every
// setter returns false on a bad value or map, with a record on the stack. ExecuteStream returns
// false only when it lacks the surface, the result or the starters (code 21); the failures of
// the tracing and of the maps it leaves on the stack. The result is written beside ForMap and
// renamed over it only when the run reported no error. A path may go anywhere, so the surface
// is held whole (a float a cell), the starters and the marked cells as a bit a cell and, when
// numbering, the step numbers in 16 bits a cell (the rare higher ones apart); maps are read and
// written a row at a time.
//
// Paths are traced breadth-first: the cell a path goes on to waits in the queue like its ties,
// so cells are traced in the order of their step numbers. Each cell is so marked once, with the
// lowest step number any path reaches it with (the marks of following each path to its end),
// and traced once: flat ground terminates and the time grows with the cells marked. The
// neighbourhood and the descending step are FlowNeighbourhood's, which Drain shares.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "controls/common/Command.h"
#include "controls/common/Estack.h"
#include "controls/common/StagedFile.h"
#include "controls/stream/FlowNeighbourhood.h"

namespace quorvan {

// "Constants that define the numbers that are created on the ForMap"
enum StreamType : std::int32_t { StreamSIMPLY = 0, StreamINCREMENTALLY = 1 };
// "Constants that define direction of Steam". The names are the type library's; the values
// mean the opposite: 0 descends (the keyword DOWNHILL) and 1 climbs (UPHILL).
enum StreamHill : std::int32_t { StreamUPHILL = 0, StreamDOWNHILL = 1 };

// One start or queued cell. The starter value is carried along and never read.
struct PathRecord {
  std::int16_t row;
  std::int16_t column;
  std::int32_t step;  // 32 bits: a winding path on a large map passes 32767 steps
  double starter;
  double surface;
};

class Stream : public Command {
 public:
  static constexpr std::int32_t kStartCellOutside = 20;
  static constexpr std::int32_t kNotInitialized = 21;

  // Rows, columns or scale not positive report code 16.
  Stream(std::int32_t rows, std::int32_t columns, double scale);
  ~Stream() override;
  const ErrorTable& GetErrorTable() const override;

  // Opens the surface (V_OPEN) and keeps its cells in memory.
  bool SetSurfaceMap(std::string_view path);
  // Creates the result beside the path (V_CREATE); it replaces the path after a clean run.
  bool SetForMap(std::string_view path);
  // Opens the starter map (V_OPEN), keeps which cells start paths, and selects starter-map mode.
  bool SetStarterMap(std::string_view path);
  bool SetType(std::int32_t type);
  bool SetMode(std::int32_t mode);
  bool SetHill(std::int32_t hill);
  bool SetAcross(std::int32_t across);
  bool SetCompletely(std::int32_t completely);

  // A starting cell (step number 1) on the start stack; a cell outside the map reports code 20
  // (not fatal) and returns false. Leaves starter-map mode.
  bool PushStartCell(std::int16_t row, std::int16_t column, float value);

  bool ExecuteStream();

 private:
  std::size_t Index(int row, int column) const {
    return static_cast<std::size_t>(row) * static_cast<std::size_t>(columns_) +
           static_cast<std::size_t>(column);
  }
  bool Descending() const { return hill_ == 0; }
  bool IsStarter(std::size_t index) const { return starterCells_[index]; }
  // Marks the cell with the step number a path reaches it with; null cells are marked from
  // the start and never numbered.
  void Mark(std::size_t index, std::int32_t step);
  // What the result holds for a cell that is not null.
  std::int32_t MarkOf(std::size_t index);

  // Each returns false when a record could not be queued (code 9).
  bool TraceStarts();
  bool DrainQueue();
  // One step of a path: from the cell with its step number to the neighbours it leads to,
  // which are marked and queued.
  bool TraceFrom(std::int32_t index, std::int32_t step, double starter);
  bool TakeStep();
  bool QueueUp(std::int32_t index, std::int32_t step);
  void MarkStart(std::int32_t index);
  // Writes the marks and renames the result over ForMap, unless a failure was reported.
  void WriteResult();

  std::int32_t rows_;
  std::int32_t columns_;
  double scale_;
  std::uint8_t type_ = StreamSIMPLY;
  std::uint8_t hill_ = 0;
  std::uint8_t across_ = 0;
  std::uint8_t completely_ = 0;
  std::int32_t mode_ = StreamSTEEPEST;

  Estack startStack_;
  std::unique_ptr<Estack> queue_;
  std::uint8_t starterMapMode_ = 1;
  bool haveStarterMap_ = false;
  bool haveSurface_ = false;
  std::optional<StagedFile> result_;  // removed unless the run committed it

  std::vector<float> surface_;       // cells as the file holds them
  std::vector<bool> starterCells_;   // starter-map mode: the cells that start paths
  // Marked cells: reached by a path, or null. Cells are traced in the order of their step
  // numbers, so a marked cell never holds a step number above the current one.
  std::vector<bool> marked_;
  // Numbering: the step numbers in blocks of 16 x 16 cells, each made when a path first
  // reaches it, so that memory follows the ground the paths cover; kHighStep stands for a step
  // number beyond 16 bits, kept apart.
  static constexpr int kStepBlockSide = 16;
  static constexpr std::uint16_t kHighStep = 0xFFFF;
  std::uint16_t& StepOf(std::size_t index);
  std::int32_t stepBlocksAcross_ = 0;
  std::vector<std::unique_ptr<std::uint16_t[]>> stepBlocks_;
  std::unordered_map<std::int32_t, std::int32_t> highSteps_;  // cell -> step from kHighStep up

  std::optional<FlowNeighbourhood> around_;  // of the current cell
  std::int32_t current_ = 0;
  std::int32_t step_ = 0;
  double starter_ = 0;  // of the path being traced, handed on to its ties
};

}  // namespace quorvan
