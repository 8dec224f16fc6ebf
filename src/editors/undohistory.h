#pragma once
// UndoHistory: the steps of an editor's text that undo takes back and redo brings
// forward, in memory of its own outside the text's buffer.
//
// A step is a list of edits, each of which replaces bytes of the text at a position by
// bytes the step keeps: a run of edits (the text typed and deleted at one place while the
// cursor stayed there) is one edit, and a group of runs that one command made (a
// replace-all) is one step of many. Applying a step, last edit first, turns the text back
// into what it was before the step, and the bytes that the step replaces make the step
// that turns it forward again: undo and redo are the same operation on the two stacks.
// The editor applies the steps (TEditor::undo, TEditor::redo); this class keeps them.
//
// It keeps true:
//  - the steps to undo are the newest ones, newest last; the steps to redo are those
//    undone since the last new edit, the next one to redo last;
//  - together they hold at most maxSteps steps and maxBytes bytes (the steps' bytes
//    and their bookkeeping); past either bound the oldest steps to undo drop out
//    (then the furthest ones to redo), but the newest step always stays whole, however
//    large it is, so that the last change can always be undone;
//  - every state of the text that a step leads to has an id of its own, so that a text
//    brought back by undo or redo to the state it was saved in is known to be unmodified.

#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <utility>
#include <vector>

// A position in a text (as TEditor's TextPos).
using UndoPos = uint32_t;

// A selection and which end of it the cursor is at.
struct UndoSelection {
  UndoPos selStart = 0;
  UndoPos selEnd = 0;
  bool curStart = false;
};

class UndoHistory {
 public:
  // At pos, the removed bytes of the text give way to size bytes of the step.
  struct Edit {
    UndoPos pos;
    UndoPos removed;
    UndoPos size;
  };
  struct Step {
    std::vector<Edit> edits;  // in the order they were made; applied last first
    std::string bytes;        // the edits' bytes, one edit's after another's
    // A group lands on the selection it had before (undo) or after (redo); a run lands
    // as the edit leaves it.
    bool group = false;
    UndoSelection before, after;
    uint64_t id = 0;  // the state of the text the step was made in

    size_t cost() const { return sizeof(Step) + bytes.size() + edits.size() * sizeof(Edit); }
  };

  static constexpr size_t defaultMaxSteps = 1000;
  static constexpr size_t defaultMaxBytes = size_t{64} << 20;

  explicit UndoHistory(size_t maxSteps = defaultMaxSteps, size_t maxBytes = defaultMaxBytes);

  // A recorded edit is about to change the text. The first of a run gives the run its
  // state and drops the steps to redo. Costs two comparisons while the run goes on.
  void noteEdit() {
    if (liveRun_ == 0 || saved_ == liveRun_) startOrChangeRun();
  }
  // The live run ended: at pos, the inserted bytes of the text stand where the
  // deletedLen bytes at deleted stood. It becomes a step, or part of the open group.
  void endRun(UndoPos pos, UndoPos inserted, const char* deleted, UndoPos deletedLen) {
    if (liveRun_ != 0) recordRun(pos, inserted, deleted, deletedLen);
  }
  bool runLive() const { return liveRun_ != 0; }

  // The runs that end from now until endGroup make one step, which lands on these
  // selections. A group that recorded nothing leaves no step. Groups nest; the
  // outermost counts.
  void beginGroup(UndoSelection before);
  void endGroup(UndoSelection after);
  bool grouping() const { return groupDepth_ > 0; }

  bool canUndo() const { return !undo_.empty(); }
  bool canRedo() const { return !redo_.empty(); }
  // The next step to undo (or redo), taken off its stack; the caller applies it and
  // gives the step that goes the other way to pushRedo (or pushUndo).
  Step takeUndo() { return take(undo_); }
  Step takeRedo() { return take(redo_); }
  void pushUndo(Step step) { push(undo_, std::move(step)); }
  void pushRedo(Step step) { push(redo_, std::move(step)); }
  // A new state of the text, for a step that was applied only in part.
  uint64_t newId() { return nextId_++; }

  // Forgets every step. saved: the text as it stands is the one on disk (a load).
  void clear(bool saved);
  // The text as it stands has been saved.
  void markSaved() { saved_ = stateId(); }
  bool atSaved() const { return stateId() == saved_; }

  size_t steps() const { return undo_.size() + redo_.size(); }
  size_t undoSteps() const { return undo_.size(); }
  size_t redoSteps() const { return redo_.size(); }
  size_t bytes() const { return cost_; }
  size_t maxSteps() const { return maxSteps_; }
  size_t maxBytes() const { return maxBytes_; }

 private:
  static constexpr uint64_t never = UINT64_MAX;

  // The state the text is in: its live run's, else the open group's once it holds an
  // edit, else the newest step's to undo, else the one below the oldest.
  uint64_t stateId() const {
    if (liveRun_ != 0) return liveRun_;
    if (groupDepth_ > 0 && !open_.edits.empty()) return open_.id;
    return !undo_.empty() ? undo_.back().id : base_;
  }
  void startOrChangeRun();
  void recordRun(UndoPos pos, UndoPos inserted, const char* deleted, UndoPos deletedLen);
  Step take(std::deque<Step>& stack);
  void push(std::deque<Step>& stack, Step step);
  void trim();

  size_t maxSteps_;
  size_t maxBytes_;
  std::deque<Step> undo_;
  std::deque<Step> redo_;
  size_t cost_ = 0;
  Step open_;  // the group being recorded
  int groupDepth_ = 0;
  uint64_t nextId_ = 1;
  uint64_t liveRun_ = 0;  // the live run's state, 0 when none is live
  uint64_t base_ = 0;     // the state below the oldest step to undo
  uint64_t saved_ = 0;    // the state the text was loaded or saved in
};
