#include "mapsets/model/UndoHistory.h"

#include <utility>

namespace quorvan {

void TUndoGroupStep::Undo() {
  for (auto it = FSteps.rbegin(); it != FSteps.rend(); ++it) (*it)->Undo();
}

void TUndoGroupStep::Redo() {
  for (auto& step : FSteps) step->Redo();
}

std::size_t TUndoGroupStep::Bytes() const {
  std::size_t n = 0;
  for (const auto& step : FSteps) n += step->Bytes();
  return n;
}

namespace {

struct TReplaying {
  bool& flag;
  explicit TReplaying(bool& f) : flag(f) { flag = true; }
  ~TReplaying() { flag = false; }
};

}  // namespace

TUndoHistory::~TUndoHistory() {
  // Steps go newest first: an older step may hold what a newer one refers to.
  FRedo.clear();
  while (!FUndo.empty()) FUndo.pop_back();
}

void TUndoHistory::Push(std::unique_ptr<TUndoStep> step) {
  if (!Recording() || !step) return;
  if (!FGroups.empty()) {
    if (FOverflowing) return;  // the group let go of what it held: a part of it would undo nothing whole
    FGroups.back()->FSteps.push_back(std::move(step));
    KeepOpenGroupsInBudget();
    return;
  }
  FOverflowed = false;
  if (FClean > int(FUndo.size())) FClean = -1;  // the clean point was among the steps undone
  FRedo.clear();
  FUndo.push_back(std::move(step));
  Trim(FUndo.back().get());
  Changed();
}

void TUndoHistory::BeginGroup(const QString& text) {
  if (FReplaying) return;
  if (FGroups.empty()) FOverflowed = false;
  FGroups.push_back(std::make_unique<TUndoGroupStep>(text));
}

void TUndoHistory::EndGroup() {
  if (FReplaying || FGroups.empty()) return;
  std::unique_ptr<TUndoGroupStep> group = std::move(FGroups.back());
  FGroups.pop_back();
  if (FOverflowing) {
    if (!FGroups.empty()) return;
    // Nothing before the group can be reached again: the state it started from is in no step.
    FOverflowing = false;
    FOverflowed = true;
    FRedo.clear();
    while (!FUndo.empty()) FUndo.pop_back();
    FClean = -1;
    Changed();
    return;
  }
  if (!group->FSteps.empty()) Push(std::move(group));
}

std::size_t TUndoHistory::OpenBytes() const {
  std::size_t n = 0;
  for (const auto& group : FGroups) n += group->Bytes();
  return n;
}

void TUndoHistory::KeepOpenGroupsInBudget() {
  const std::size_t open = OpenBytes();
  if (open + Bytes() <= FBudget) return;
  // Older steps give way first, the farthest redo before the oldest undo.
  while (open + Bytes() > FBudget && (!FRedo.empty() || !FUndo.empty())) {
    if (!FRedo.empty()) {
      if (FClean == int(FUndo.size() + FRedo.size())) FClean = -1;
      FRedo.erase(FRedo.begin());
    } else {
      FUndo.pop_front();
      FClean = FClean > 0 ? FClean - 1 : -1;
    }
  }
  if (open > FBudget) {
    // The group alone outgrows the budget: what it holds goes now, newest first, not at its end.
    FOverflowing = true;
    for (auto group = FGroups.rbegin(); group != FGroups.rend(); ++group)
      while (!(*group)->FSteps.empty()) (*group)->FSteps.pop_back();
  }
  Changed();
}

void TUndoHistory::SetEnabled(bool enabled) {
  FEnabled = enabled;
  if (!enabled) Clear();
}

QString TUndoHistory::UndoText() const { return FUndo.empty() ? QString() : FUndo.back()->Text(); }

QString TUndoHistory::RedoText() const { return FRedo.empty() ? QString() : FRedo.back()->Text(); }

bool TUndoHistory::Undo() {
  if (FUndo.empty() || FReplaying) return false;
  std::unique_ptr<TUndoStep> step = std::move(FUndo.back());
  FUndo.pop_back();
  try {
    TReplaying replaying(FReplaying);
    step->Undo();
  } catch (...) {
    step.reset();
    FClean = -1;  // what the set holds now is known to no step
    Clear();
    throw;
  }
  FRedo.push_back(std::move(step));
  Trim(FRedo.back().get());
  Changed();
  return true;
}

bool TUndoHistory::Redo() {
  if (FRedo.empty() || FReplaying) return false;
  std::unique_ptr<TUndoStep> step = std::move(FRedo.back());
  FRedo.pop_back();
  try {
    TReplaying replaying(FReplaying);
    step->Redo();
  } catch (...) {
    step.reset();
    FClean = -1;  // what the set holds now is known to no step
    Clear();
    throw;
  }
  FUndo.push_back(std::move(step));
  Trim(FUndo.back().get());
  Changed();
  return true;
}

void TUndoHistory::Clear() {
  if (FUndo.empty() && FRedo.empty()) return;
  const bool clean = IsClean();
  FRedo.clear();
  while (!FUndo.empty()) FUndo.pop_back();
  FClean = clean ? 0 : -1;
  Changed();
}

void TUndoHistory::SetClean() {
  FClean = int(FUndo.size());
  Changed();
}

std::size_t TUndoHistory::Bytes() const {
  std::size_t n = 0;
  for (const auto& step : FUndo) n += step->Bytes();
  for (const auto& step : FRedo) n += step->Bytes();
  return n;
}

void TUndoHistory::SetBudget(std::size_t bytes) {
  FBudget = bytes;
  Trim(FUndo.empty() ? nullptr : FUndo.back().get());
  Changed();
}

void TUndoHistory::Trim(const TUndoStep* keep) {
  // The farthest redo goes first, then the oldest undo; the step just done, undone or redone
  // (Keep) always stays.
  while (FUndo.size() + FRedo.size() > std::size_t(MaxUndoSteps) || Bytes() > FBudget) {
    if (!FRedo.empty() && FRedo.front().get() != keep) {
      if (FClean == int(FUndo.size() + FRedo.size())) FClean = -1;
      FRedo.erase(FRedo.begin());
    } else if (!FUndo.empty() && FUndo.front().get() != keep) {
      FUndo.pop_front();
      FClean = FClean > 0 ? FClean - 1 : -1;
    } else {
      break;
    }
  }
}

void TUndoHistory::Changed() {
  if (FOnChanged) FOnChanged();
  if (IsClean() != FWasClean) {
    FWasClean = IsClean();
    if (FOnCleanChanged) FOnCleanChanged(FWasClean);
  }
}

}  // namespace quorvan
