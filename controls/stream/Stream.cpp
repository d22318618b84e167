#include "controls/stream/Stream.h"

#include <algorithm>
#include <vector>

#include "controls/common/ModuleErrors.h"
#include "controls/common/NumericHelpers.h"
#include "controls/common/Varray.h"
#include "controls/common/WholeMaps.h"
#include "platform/text/NumberText.h"

namespace quorvan {
namespace {

constexpr ErrorTableEntry kStreamEntries[] = {
    {Stream::kStartCellOutside,
     "Illegal dimensions for startercell; either below zero or greater than number of rows or columns in "
     "maps"},
    {Stream::kNotInitialized, "Must initialize OverMap and Start Map or Start List"},
    {0, nullptr},
};


}  // namespace

Stream::Stream(std::int32_t rows, std::int32_t columns, double scale)
    : rows_(rows), columns_(columns), scale_(scale), startStack_(sizeof(PathRecord)) {
  if (rows <= 0 || columns <= 0 || !(scale > 0)) ReportError(16, "Stream::Stream", 1, "");
}

Stream::~Stream() = default;

const ErrorTable& Stream::GetErrorTable() const {
  static const ErrorTable table{&Command::BaseErrorTable(), kStreamEntries};
  return table;
}

bool Stream::SetSurfaceMap(std::string_view path) {
  haveSurface_ = false;
  // Paths jump about the map: its cells stay in memory, and the file may then be replaced by
  // the result.
  const std::size_t width = static_cast<std::size_t>(columns_);
  surface_.resize(static_cast<std::size_t>(rows_) * width);
  if (!ReadMapRows(rows_, columns_, path, [&](std::int32_t row, const float* cells) {
        std::copy(cells, cells + width, surface_.begin() + static_cast<std::ptrdiff_t>(Index(row, 0)));
      }))
    return false;
  haveSurface_ = !HasErrors();
  return haveSurface_;
}

bool Stream::SetForMap(std::string_view path) {
  result_.emplace(std::string(path));
  if (result_->Made()) return true;
  const std::string reason = result_->Failure();
  result_.reset();
  ReportError(12, "Stream::SetForMap", 1, reason, std::string(path));
  return false;
}

bool Stream::SetStarterMap(std::string_view path) {
  haveStarterMap_ = false;
  starterCells_.assign(static_cast<std::size_t>(rows_) * static_cast<std::size_t>(columns_), false);
  if (!ReadMapRows(rows_, columns_, path, [&](std::int32_t row, const float* cells) {
        for (int column = 0; column < columns_; ++column) {
          const double value = cells[column];
          starterCells_[Index(row, column)] = !IsNullCell(value) && !NearlyEqual(value, 0);
        }
      }))
    return false;
  starterMapMode_ = 1;
  haveStarterMap_ = !HasErrors();
  return haveStarterMap_;
}

bool Stream::SetType(std::int32_t type) {
  if (type != StreamSIMPLY && type != StreamINCREMENTALLY) {
    ReportError(3, "Stream::SetType", 1, "", "Type", FormatInt(type));
    return false;
  }
  type_ = static_cast<std::uint8_t>(type);
  return true;
}

bool Stream::SetMode(std::int32_t mode) {
  if (mode < StreamSTEEPEST || mode > StreamTHINNED) {
    ReportError(3, "Stream::SetMode", 1, "", "Mode", FormatInt(mode));
    return false;
  }
  mode_ = mode;
  return true;
}

bool Stream::SetHill(std::int32_t hill) {
  if (hill != 0 && hill != 1) {
    ReportError(3, "Stream::SetHill", 1, "", "Hill", FormatInt(hill));
    return false;
  }
  hill_ = static_cast<std::uint8_t>(hill);
  return true;
}

bool Stream::SetAcross(std::int32_t across) {
  across_ = across != 0;
  return true;
}

bool Stream::SetCompletely(std::int32_t completely) {
  completely_ = completely != 0;
  return true;
}

bool Stream::PushStartCell(std::int16_t row, std::int16_t column, float value) {
  if (row < 0 || column < 0 || row >= rows_ || column >= columns_) {
    ReportError(kStartCellOutside, "Stream::PushStartCell", 0, "");
    return false;
  }
  starterMapMode_ = 0;
  const double surface = haveSurface_ ? surface_[Index(row, column)] : NullCellValue;
  const PathRecord record{row, column, 1, value, surface};
  return startStack_.PushBlock(&record, sizeof record);
}

bool Stream::ExecuteStream() {
  if (!haveSurface_ || !result_ || (starterMapMode_ && !haveStarterMap_)) {
    ReportError(kNotInitialized, "ExecuteStream", 1, "");
    return false;
  }
  queue_ = std::make_unique<Estack>(static_cast<int>(sizeof(PathRecord)));
  around_.emplace(surface_.data(), rows_, columns_, scale_);
  StartProgress("Stream Working\n");
  // Cells without a surface are null on the result whichever way the starts come.
  marked_.assign(surface_.size(), false);
  for (std::size_t i = 0; i < surface_.size(); ++i)
    if (IsNullCell(surface_[i])) marked_[i] = true;
  highSteps_.clear();
  stepBlocksAcross_ = (columns_ + kStepBlockSide - 1) / kStepBlockSide;
  stepBlocks_.clear();
  if (type_ == StreamINCREMENTALLY)
    stepBlocks_.resize(std::size_t(stepBlocksAcross_) * std::size_t((rows_ + kStepBlockSide - 1) / kStepBlockSide));
  const bool traced = TraceStarts() && DrainQueue();
  // A failed trace has its records on the stack; the result then stays unwritten.
  if (traced && !HasErrors()) WriteResult();
  result_.reset();
  return true;
}

// With Completely every start traces, else only those at the lowest surface (the highest when
// climbing). Starts are marked before any is traced from, so a start is never first reached
// as another one's neighbour with a higher step number.
bool Stream::TraceStarts() {
  const bool descending = Descending();
  double extreme = descending ? kLargestFlowValue : -kLargestFlowValue;
  auto consider = [&](double surface) {
    // A start on a null cell traces nothing, so it cannot be the extreme.
    extreme = descending ? MinIgnoringNull(surface, extreme) : MaxIgnoringNull(surface, extreme);
  };
  auto selected = [&](double surface) { return completely_ || NearlyEqual(surface, extreme); };

  if (starterMapMode_) {
    if (!completely_)
      for (std::size_t i = 0; i < surface_.size(); ++i)
        if (IsStarter(i)) consider(surface_[i]);
    // Without Completely the starters are pushed in scan order and popped last first.
    const std::int64_t cells = static_cast<std::int64_t>(surface_.size());
    auto each = [&](auto&& visit) {
      for (std::int64_t n = 0; n < cells; ++n) {
        const std::size_t i = static_cast<std::size_t>(completely_ ? n : cells - 1 - n);
        if (IsStarter(i) && !IsNullCell(surface_[i]) && selected(surface_[i]) && !visit(i)) return false;
      }
      return true;
    };
    each([&](std::size_t i) {
      MarkStart(static_cast<std::int32_t>(i));
      return true;
    });
    return each([&](std::size_t i) {
      ProgressMark();
      return TraceFrom(static_cast<std::int32_t>(i), 1, 0);
    });
  }

  // The host's cells, the first added on top of the stack.
  std::vector<PathRecord> starts;
  PathRecord record{};
  while (startStack_.PopBlock(&record, sizeof record)) starts.push_back(record);
  if (!completely_)
    for (const PathRecord& start : starts) consider(start.surface);
  std::erase_if(starts, [&](const PathRecord& start) { return !selected(start.surface); });
  for (const PathRecord& start : starts) MarkStart(static_cast<std::int32_t>(Index(start.row, start.column)));
  for (const PathRecord& start : starts) {
    ProgressMark();
    if (!TraceFrom(static_cast<std::int32_t>(Index(start.row, start.column)), start.step, start.starter))
      return false;
  }
  return true;
}

void Stream::MarkStart(std::int32_t index) {
  if (!IsNullCell(surface_[index])) Mark(static_cast<std::size_t>(index), 1);
}

std::uint16_t& Stream::StepOf(std::size_t index) {
  const std::size_t row = index / std::size_t(columns_), column = index % std::size_t(columns_);
  std::unique_ptr<std::uint16_t[]>& block =
      stepBlocks_[row / kStepBlockSide * std::size_t(stepBlocksAcross_) + column / kStepBlockSide];
  if (!block) block = std::make_unique<std::uint16_t[]>(kStepBlockSide * kStepBlockSide);
  return block[row % kStepBlockSide * kStepBlockSide + column % kStepBlockSide];
}

void Stream::Mark(std::size_t index, std::int32_t step) {
  marked_[index] = true;
  if (type_ != StreamINCREMENTALLY) return;
  if (step < kHighStep) {
    StepOf(index) = static_cast<std::uint16_t>(step);
    return;
  }
  StepOf(index) = kHighStep;
  highSteps_[static_cast<std::int32_t>(index)] = step;
}

std::int32_t Stream::MarkOf(std::size_t index) {
  if (!marked_[index]) return 0;
  if (type_ != StreamINCREMENTALLY) return 1;
  const std::uint16_t step = StepOf(index);
  return step < kHighStep ? step : highSteps_.at(static_cast<std::int32_t>(index));
}

bool Stream::DrainQueue() {
  PathRecord record{};
  while (queue_->DequeueBlock(&record, sizeof record)) {
    ProgressMark();
    if (!TraceFrom(static_cast<std::int32_t>(Index(record.row, record.column)), record.step, record.starter))
      return false;
  }
  return true;
}

bool Stream::TraceFrom(std::int32_t index, std::int32_t step, double starter) {
  const double centre = surface_[index];
  if (IsNullCell(centre)) return true;  // marked from the start
  current_ = index;
  step_ = step;
  starter_ = starter;
  around_->LookAround(index, mode_ == StreamSTEEPEST);
  if (Descending()) {
    const double lowest = around_->Lowest();
    if (across_ ? centre < lowest : centre <= lowest) return true;
  } else {
    const double highest = around_->Highest();
    if (across_ ? centre > highest : !(centre < highest)) return true;
  }
  return TakeStep();
}

bool Stream::TakeStep() {
  ++step_;
  const FlowNeighbourhood& around = *around_;
  int candidates[8];
  int count = 0;
  if (Descending()) {
    count = around.DescentCandidates(mode_, candidates);
  } else if (mode_ == StreamSTEEPEST) {
    if (NearlyEqual(around.HighestSlope(), 0)) return true;
    for (int k = 0; k < 8; ++k)
      if (around[k].index >= 0 && around[k].slope == around.HighestSlope()) candidates[count++] = k;
  } else {
    bool occupied[8] = {};
    for (int k = 0; k < 8; ++k) {
      const FlowNeighbour& slot = around[k];
      if (slot.index < 0) continue;
      // Cells already marked (with this step number or a lower one) are passed over first.
      if (!NearlyEqual(slot.value, around.Highest()) || marked_[slot.index]) continue;
      if (mode_ == StreamTHINNED)
        occupied[kClockwiseSlot[k]] = true;
      else
        candidates[count++] = k;
    }
    if (mode_ == StreamTHINNED) {
      int kept[8];
      const int slots = ThinSlots(occupied, kept);
      for (int i = 0; i < slots; ++i) candidates[count++] = kNeighbourInSlot[kept[i]];
    }
  }

  for (int i = 0; i < count; ++i) {
    const std::int32_t index = around[candidates[i]].index;
    // Only a cell this step marks goes on: one marked before is null or holds a step number
    // no higher (cells are traced in the order of their step numbers) and has been traced or
    // waits.
    if (marked_[index]) continue;
    Mark(static_cast<std::size_t>(index), step_);
    if (!QueueUp(index, step_)) return false;
  }
  return true;
}

bool Stream::QueueUp(std::int32_t index, std::int32_t step) {
  const PathRecord record{static_cast<std::int16_t>(index / columns_),
                          static_cast<std::int16_t>(index % columns_), step, starter_, surface_[index]};
  if (queue_->PushBlock(&record, sizeof record)) return true;
  ReportError(9, "Stream::QueueUp", 1, "");
  return false;
}

void Stream::WriteResult() {
  {
    SweptVarray map(rows_, columns_);
    if (!map.OpenVFile(result_->Path(), V_CREATE)) return;
    std::vector<float> cells(static_cast<std::size_t>(columns_));
    for (int row = 0; row < rows_; ++row) {
      for (int column = 0; column < columns_; ++column) {
        const std::size_t index = Index(row, column);
        cells[column] = IsNullCell(surface_[index]) ? Varray::kNullCell32 : static_cast<float>(MarkOf(index));
      }
      if (!map.SetRow(row, cells.data())) return;
    }
    map.CloseVFile();
    // Write failures surface at the latest on closing.
    if (map.WriteFailed()) return;
  }
  if (!result_->Commit()) ReportError(15, "Stream::ExecuteStream", 1, result_->Failure(), result_->Destination());
}

}  // namespace quorvan
