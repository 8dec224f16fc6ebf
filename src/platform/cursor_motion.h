#pragma once
// Cursor moves on an xterm-style terminal: the cheapest way from where the cursor is
// to a cell, and its bytes.

#include <cstdint>

#include "platform/encoder_screens.h"
#include "platform/encoder_sink.h"

namespace platform::encoding {

// A cursor move: an absolute position, or a vertical step and a horizontal one, and
// the bytes it takes.
struct Move {
  enum Vertical : uint8_t { Stay, LineFeed, Down, ReverseIndex, Up, Row };
  enum Horizontal : uint8_t { Keep, Return, Column, ReturnRight, Right, Backspace, Left };
  bool absolute = true;
  Vertical v = Stay;
  Horizontal h = Keep;
  int cost = 0;
};

// The cheapest move from the pen to (toX, toY): an absolute position, or a vertical
// move (line feeds, reverse index, CUU/CUD, VPA) with a horizontal one (CR, backspaces,
// CUF/CUB, CHA). Line feeds and CUD stop or scroll at the margins' bottom, reverse
// index and CUU at their top, so they are used only where they do not meet them.
Move planMove(const Pen& pen, int toX, int toY, Margins margins);

// Cursor position, 0-based in, 1-based out, with the defaults left out ("\e[;5H").
template <class Sink>
void putCup(Sink& sink, int x, int y) {
  sink.put("\x1b[");
  if (y != 0) sink.putNumber(y + 1);
  if (x != 0) {
    sink.put(';');
    sink.putNumber(x + 1);
  }
  sink.put('H');
}
inline int cupCost(int x, int y) {
  return 3 + (y != 0 ? digits(y + 1) : 0) + (x != 0 ? 1 + digits(x + 1) : 0);
}

// Writes a move that planMove planned from the pen to (toX, toY): move.cost bytes.
template <class Sink>
void writeMove(Sink& sink, const Move& move, const Pen& pen, int toX, int toY) {
  if (move.absolute) {
    putCup(sink, toX, toY);
    return;
  }
  // A lone carriage return goes first, as in "\r\n".
  if (move.h == Move::Return) sink.put('\r');
  const int dy = toY - pen.y;
  switch (move.v) {
    case Move::Stay: break;
    case Move::LineFeed: sink.put('\n', static_cast<size_t>(dy)); break;
    case Move::Down: putCsi(sink, dy, 'B'); break;
    case Move::ReverseIndex: sink.put("\x1bM"); break;
    case Move::Up: putCsi(sink, -dy, 'A'); break;
    case Move::Row: putCsi(sink, toY + 1, 'd'); break;
  }
  const int dx = toX - pen.x;
  switch (move.h) {
    case Move::Keep:
    case Move::Return: break;
    case Move::Column: putCsi(sink, toX + 1, 'G'); break;
    case Move::ReturnRight:
      sink.put('\r');
      putCsi(sink, toX, 'C');
      break;
    case Move::Right: putCsi(sink, dx, 'C'); break;
    case Move::Backspace: sink.put('\b', static_cast<size_t>(-dx)); break;
    case Move::Left: putCsi(sink, -dx, 'D'); break;
  }
}

}  // namespace platform::encoding
