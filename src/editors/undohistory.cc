#include "editors/undohistory.h"

#include <utility>

UndoHistory::UndoHistory(size_t maxSteps, size_t maxBytes)
    : maxSteps_(maxSteps < 1 ? 1 : maxSteps), maxBytes_(maxBytes) {}

void UndoHistory::startOrChangeRun() {
  if (liveRun_ == 0) {
    liveRun_ = nextId_++;
    // A new edit: what was undone cannot come back.
    for (const Step& s : redo_) cost_ -= s.cost();
    redo_.clear();
  } else {
    // The run saved goes on: the saved text is gone for good.
    saved_ = never;
  }
}

void UndoHistory::recordRun(UndoPos pos, UndoPos inserted, const char* deleted, UndoPos deletedLen) {
  const uint64_t run = liveRun_;
  liveRun_ = 0;
  if (inserted == 0 && deletedLen == 0) {
    // Everything typed was deleted again: the text is as it was before the run.
    if (saved_ == run) saved_ = stateId();
    return;
  }
  if (grouping()) {
    // The group's text so far was saved, and this run changed it since.
    if (saved_ == open_.id) saved_ = never;
    open_.edits.push_back({pos, inserted, deletedLen});
    open_.bytes.append(deleted, deletedLen);
    if (saved_ == run) saved_ = open_.id;
    return;
  }
  Step step;
  step.edits.push_back({pos, inserted, deletedLen});
  step.bytes.assign(deleted, deletedLen);
  step.id = run;
  push(undo_, std::move(step));
}

void UndoHistory::beginGroup(UndoSelection before) {
  if (groupDepth_++ > 0) return;
  open_ = Step{};
  open_.group = true;
  open_.before = before;
  open_.id = nextId_++;
}

void UndoHistory::endGroup(UndoSelection after) {
  if (groupDepth_ == 0 || --groupDepth_ > 0) return;
  Step step = std::move(open_);
  open_ = Step{};
  if (step.edits.empty()) return;
  step.after = after;
  step.edits.shrink_to_fit();
  step.bytes.shrink_to_fit();
  push(undo_, std::move(step));
}

UndoHistory::Step UndoHistory::take(std::deque<Step>& stack) {
  Step step = std::move(stack.back());
  stack.pop_back();
  cost_ -= step.cost();
  return step;
}

void UndoHistory::push(std::deque<Step>& stack, Step step) {
  cost_ += step.cost();
  stack.push_back(std::move(step));
  trim();
}

void UndoHistory::trim() {
  while (steps() > 1 && (steps() > maxSteps_ || cost_ > maxBytes_)) {
    if (!undo_.empty()) {
      base_ = undo_.front().id;
      cost_ -= undo_.front().cost();
      undo_.pop_front();
    } else {
      cost_ -= redo_.front().cost();
      redo_.pop_front();
    }
  }
}

void UndoHistory::clear(bool saved) {
  undo_.clear();
  redo_.clear();
  cost_ = 0;
  open_.edits.clear();
  open_.bytes.clear();
  open_.id = nextId_++;
  liveRun_ = 0;
  // The states met so far are gone; the text as it stands is a new one.
  base_ = nextId_++;
  saved_ = saved ? base_ : never;
}
