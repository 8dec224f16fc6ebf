#include "framework/application.h"

void TApplication::suspend() {
  doneSysError();
  doneEvents();
  doneVideo();
  doneMemory();
}

void TApplication::resume() {
  initMemory();
  initVideo();
  initEvents();
  initSysError();
  redraw();
}
