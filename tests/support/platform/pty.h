#pragma once
// A pseudo-terminal pair, to drive the terminal layer without a real terminal.

#include <string>
#include <string_view>

namespace quilltest {

// The controlling side is held here (what a terminal emulator holds); terminalFd() is
// the side a program works on as its terminal. It is not made this process's
// controlling terminal.
class PseudoTerminal {
 public:
  PseudoTerminal(int cols = 80, int rows = 25);
  ~PseudoTerminal();
  PseudoTerminal(const PseudoTerminal&) = delete;
  PseudoTerminal& operator=(const PseudoTerminal&) = delete;

  bool ok() const { return controller_ >= 0 && terminal_ >= 0; }
  int terminalFd() const { return terminal_; }

  // The terminal goes away, as when its window is closed: the controlling side is
  // closed, and the terminal side reads its end and takes no more writes.
  void hangUp();
  // Bytes as the terminal would send them (typed keys, replies).
  void send(std::string_view bytes);
  // What the program wrote: waits up to timeoutMs for output to begin, then takes all
  // that follows without a pause of quietMs.
  std::string receive(int timeoutMs = 1000, int quietMs = 20);

  // Sets the size. The kernel signals a size change only to the terminal's foreground
  // process group; signalThisProcess sends this process the SIGWINCH it would get.
  void resize(int cols, int rows, bool signalThisProcess);

  // The terminal side's line discipline, as far as raw mode is concerned.
  struct Modes {
    bool canonical, echo, signals, extensions;   // ICANON ECHO ISIG IEXTEN
    bool flowControl, crToNl, outputProcessing;  // IXON ICRNL OPOST
    bool eightBit;                               // CS8 without parity
    int minBytes, timeTenths;                    // VMIN VTIME
  };
  Modes modes() const;
  // Turns echo on the terminal side on or off, as stty would before a program starts.
  void setEcho(bool on);

 private:
  int controller_ = -1;
  int terminal_ = -1;
};

}  // namespace quilltest
