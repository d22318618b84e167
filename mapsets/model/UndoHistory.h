#pragma once
// An undo history: steps that were done, newest last, and the steps undone that can be redone.
// A step is recorded after its change is made. The history is bounded by memory: beyond its
// byte budget (what the steps hold, cells mostly) the oldest steps are dropped, the newest
// always kept; beyond MaxUndoSteps too. Steps recorded between BeginGroup and EndGroup (or in
// a TUndoGroup's life) undo and redo as one, and keep to the budget too: the older steps give
// way to an open group first, and a group that alone outgrows the budget lets go of what it
// holds at once and records nothing more; as it ends, the history is emptied (nothing before
// it can be reached again) and Overflowed() says so. While a step undoes or redoes,
// Replaying() is true and the changes it makes are not recorded; nor are they while the
// history is paused (TUndoPause) or switched off (SetEnabled). The history keeps one clean point, the
// position of the last save (SetClean): undoing or redoing back to it makes it clean again;
// recording a step where the clean point could only be redone to, or trimming away the steps
// that lead back to it, makes it unreachable.

#include <QString>
#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <vector>

namespace quorvan {

class TUndoStep {
 public:
  virtual ~TUndoStep() = default;
  // What the step did, for "Undo ..." and "Redo ...".
  virtual QString Text() const = 0;
  virtual void Undo() = 0;
  virtual void Redo() = 0;
  // The memory the step holds now (it may change as the step is undone and redone).
  virtual std::size_t Bytes() const { return 0; }
};

// Steps that undo and redo as one, the last first when undone.
class TUndoGroupStep final : public TUndoStep {
 public:
  explicit TUndoGroupStep(QString text) : FText(std::move(text)) {}
  QString Text() const override { return FText; }
  void Undo() override;
  void Redo() override;
  std::size_t Bytes() const override;
  std::vector<std::unique_ptr<TUndoStep>> FSteps;

 private:
  QString FText;
};

inline constexpr std::size_t DefaultUndoBudget = std::size_t(512) << 20;
inline constexpr int MaxUndoSteps = 100;

class TUndoHistory {
 public:
  explicit TUndoHistory(std::size_t byteBudget = DefaultUndoBudget) : FBudget(byteBudget) {}
  TUndoHistory(const TUndoHistory&) = delete;
  TUndoHistory& operator=(const TUndoHistory&) = delete;
  ~TUndoHistory();

  // Called after every change of the history.
  void SetOnChanged(std::function<void()> onChanged) { FOnChanged = std::move(onChanged); }
  // Called when IsClean() turns, with its new value.
  void SetOnCleanChanged(std::function<void(bool)> onCleanChanged) { FOnCleanChanged = std::move(onCleanChanged); }

  // The present position is the clean point (the set as saved or read).
  void SetClean();
  bool IsClean() const { return FClean == int(FUndo.size()); }

  // Records a change just made: the steps undone so far can no longer be redone. Ignored
  // while replaying.
  void Push(std::unique_ptr<TUndoStep> step);
  void BeginGroup(const QString& text);
  void EndGroup();

  bool CanUndo() const { return !FUndo.empty(); }
  bool CanRedo() const { return !FRedo.empty(); }
  QString UndoText() const;
  QString RedoText() const;
  // False when there was nothing to undo (redo). A step that throws is dropped together with
  // every other step (the history could not be trusted any more) and the error passes on.
  bool Undo();
  bool Redo();
  // Drops every step; the present stays clean if it was.
  void Clear();

  bool Replaying() const { return FReplaying; }
  // Whether a change made now is recorded: not while replaying, paused or switched off.
  bool Recording() const { return FEnabled && !FReplaying && FPaused == 0; }
  // A history switched off records nothing and holds nothing (a program where nobody can
  // undo); switching it off drops every step.
  void SetEnabled(bool enabled);
  // The newest change was a group that outgrew the budget: it, and all before it, cannot be
  // undone. Cleared by the next step or group.
  bool Overflowed() const { return FOverflowed; }
  int UndoCount() const { return int(FUndo.size()); }
  int RedoCount() const { return int(FRedo.size()); }
  std::size_t Bytes() const;
  std::size_t Budget() const { return FBudget; }
  void SetBudget(std::size_t bytes);

 private:
  friend class TUndoPause;
  void Trim(const TUndoStep* keep);
  void Changed();
  // What the open groups hold.
  std::size_t OpenBytes() const;
  // The open groups kept to the budget after a step joined them.
  void KeepOpenGroupsInBudget();

  std::size_t FBudget;
  std::deque<std::unique_ptr<TUndoStep>> FUndo;
  std::vector<std::unique_ptr<TUndoStep>> FRedo;  // the next to redo last
  std::vector<std::unique_ptr<TUndoGroupStep>> FGroups;
  bool FReplaying = false;
  bool FEnabled = true;
  int FPaused = 0;
  bool FOverflowing = false;  // the open groups outgrew the budget
  bool FOverflowed = false;
  int FClean = 0;  // the undo count at the clean point; -1 when it cannot be reached
  bool FWasClean = true;
  std::function<void()> FOnChanged;
  std::function<void(bool)> FOnCleanChanged;
};

// The steps recorded in its life undo as one (nothing when none is recorded).
class TUndoGroup {
 public:
  TUndoGroup(TUndoHistory& history, const QString& text) : FHistory(history) { FHistory.BeginGroup(text); }
  ~TUndoGroup() { FHistory.EndGroup(); }
  TUndoGroup(const TUndoGroup&) = delete;
  TUndoGroup& operator=(const TUndoGroup&) = delete;

 private:
  TUndoHistory& FHistory;
};

// The changes made in its life are not recorded: they are part of making what a recorded step
// holds already (the layers of a new set, filled as they are made).
class TUndoPause {
 public:
  explicit TUndoPause(TUndoHistory& history) : FHistory(history) { ++FHistory.FPaused; }
  ~TUndoPause() { --FHistory.FPaused; }
  TUndoPause(const TUndoPause&) = delete;
  TUndoPause& operator=(const TUndoPause&) = delete;

 private:
  TUndoHistory& FHistory;
};

}  // namespace quorvan
