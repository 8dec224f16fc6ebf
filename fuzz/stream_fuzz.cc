// Feeds arbitrary bytes to TStream::get with every framework type registered. Aborts
// when a loaded object does not store again, or when what it stores does not load
// back to the same bytes; the sanitizers catch reads and writes outside any buffer
// and leaks of what a refused stream built. A loaded view is also drawn on a headless
// screen, so that fields a stream can set cannot make a view draw out of bounds.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "framework/application.h"
#include "framework/desktop.h"
#include "framework/streams.h"
#include "platform/headless.h"

namespace {

void check(bool ok) {
  if (!ok) std::abort();
}

class FuzzApp : public TApplication {
 public:
  FuzzApp() { initProgram(); }
};

std::string storeOf(const TView* p) {
  TMemoryStream s;
  s.put(p);
  check(s.status == stOk);
  return std::string(s.view());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static platform::HeadlessPlatform host(80, 25);
  static FuzzApp* app = [] {
    platform::setHost(&host);
    registerDialogs();
    registerMenus();
    return new FuzzApp();
  }();
  (void)app;

  TMemoryStream s(data, size);
  TView* p = s.get();
  if (!p) {
    check(s.status != stOk || (size >= 2 && data[0] == 0 && data[1] == 0));
    return 0;
  }
  check(s.status == stOk && s.getPos() <= size);

  std::string once = storeOf(p);
  TMemoryStream again(once);
  TView* q = again.get();
  check(q && again.status == stOk && again.remaining() == 0);
  check(storeOf(q) == once);
  delete q;

  desktop->insert(p);
  p->drawView();
  delete p;
  return 0;
}
