/*
 * Plans a cursor move by pricing an absolute position against a vertical step joined to a
 * horizontal one, and keeps the cheaper. The plan is data only: writeMove turns it into bytes, and
 * needs the same pen and target to do so.
 */
#include "platform/cursor_motion.h"

namespace platform::encoding {

Move planMove(const Pen& pen, int toX, int toY, Margins margins) {
  Move best;
  best.cost = cupCost(toX, toY);
  if (pen.y < 0) return best;
  Move m;
  m.absolute = false;
  int vCost = 0;
  const int dy = toY - pen.y;
  if (dy > 0) {
    // Only a path across the bottom margin is barred; a cursor that starts below the region may
    // step down.
    const bool free = !(pen.y <= margins.bottom && toY > margins.bottom);
    m.v = Move::Row;
    vCost = csiCost(toY + 1);
    if (free) {
      // Three line feeds take 3 bytes where CUD by 3 takes 4.
      const int step = dy <= 3 ? dy : csiCost(dy);
      if (step <= vCost) {
        m.v = dy <= 3 ? Move::LineFeed : Move::Down;
        vCost = step;
      }
    }
  } else if (dy < 0) {
    const bool free = !(pen.y >= margins.top && toY < margins.top);
    m.v = Move::Row;
    vCost = csiCost(toY + 1);
    if (free) {
      const int step = dy == -1 ? 2 : csiCost(-dy);
      if (step <= vCost) {
        m.v = dy == -1 ? Move::ReverseIndex : Move::Up;
        vCost = step;
      }
    }
  }
  int hCost = 0;
  if (pen.x < 0 || pen.x != toX) {
    // The first candidate stands unless a later one is shorter.
    bool placed = false;
    auto consider = [&](Move::Horizontal h, int cost) {
      if (!placed || cost < hCost) {
        m.h = h;
        hCost = cost;
      }
      placed = true;
    };
    if (toX == 0) consider(Move::Return, 1);
    consider(Move::Column, csiCost(toX + 1));
    if (toX > 0) consider(Move::ReturnRight, 1 + csiCost(toX));
    // Relative steps need a known column.
    if (pen.x >= 0) {
      const int dx = toX - pen.x;
      if (dx > 0)
        consider(Move::Right, csiCost(dx));
      else if (dx >= -2)
        consider(Move::Backspace, -dx);
      else
        consider(Move::Left, csiCost(-dx));
    }
  }
  m.cost = vCost + hCost;
  // A tie goes to the absolute position.
  return m.cost < best.cost ? m : best;
}

}  // namespace platform::encoding
