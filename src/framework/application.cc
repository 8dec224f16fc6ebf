/*
 * Ties the history lists to the application's lifetime and pairs each service stopped with a later
 * start.
 */
#include "framework/application.h"

#include "framework/history.h"

TApplication::TApplication() { initHistory(); }

TApplication::~TApplication() { doneHistory(); }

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
