#pragma once
// The terminal's own state, shared by the files of TerminalPlatform (terminal.cc: the
// modes and the output; terminal_input.cc: waiting for input; terminal_programs.cc:
// other programs and the end). Inside the terminal layer only.

#include <sys/types.h>

#include <chrono>

#include "platform/terminal.h"
#include "platform/terminal_signals.h"

namespace platform {

using TerminalClock = std::chrono::steady_clock;

struct TerminalPlatform::Tty {
  int in = -1;
  int out = -1;
  // Input is read from a description of the terminal of its own, non-blocking: a read
  // restarted after a stop in the background then never waits in the shell's line mode
  // (O_NONBLOCK on the description shared with the shell would reach the shell).
  int read = -1;
  bool own = false;  // opened here, closed here
  bool isTty = false;
  int pipe[2] = {-1, -1};
  SignalState state;
  SignalHandlers handlers;  // claimed: this terminal owns the signal handlers
  TerminalClock::time_point start = TerminalClock::now();
  TerminalClock::time_point lastByte = TerminalClock::now();
  bool endingDelivered = false;  // waitInput has answered the ending (HangUp)
  // A program runProgram left running when an ending came, and whether it has a process
  // group of its own.
  pid_t program = 0;
  bool programGroup = false;
};

}  // namespace platform
