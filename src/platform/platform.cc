#include "platform/platform.h"

#include <cstdio>
#include <cstdlib>

namespace platform {
namespace {
Platform* current = nullptr;
}

Platform& host() {
  if (!current) {
    std::fputs("quill: no platform installed\n", stderr);
    std::abort();
  }
  return *current;
}

void setHost(Platform* platform) { current = platform; }
bool hasHost() { return current != nullptr; }

}  // namespace platform
