#pragma once
// TApplication: the program with the service stops and starts that running another
// program needs. suspend() stops the services (system errors, events, video, memory)
// and leaves the terminal's full-screen mode; resume() starts them again in the
// reverse order and redraws everything. The history lists of the input lines last
// from its construction to its destruction.

#include "framework/program.h"

class TApplication : public TProgram {
 public:
  TApplication();
  ~TApplication() override;

  void suspend();
  void resume();
};
