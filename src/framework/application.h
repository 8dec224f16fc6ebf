#pragma once
// TApplication: the program with the service stops and starts that running another
// program needs. suspend() stops the services (system errors, events, video, memory)
// and leaves the terminal's full-screen mode; resume() starts them again in the
// reverse order and redraws everything.

#include "framework/program.h"

class TApplication : public TProgram {
 public:
  TApplication() = default;

  void suspend();
  void resume();
};
