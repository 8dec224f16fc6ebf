/*
 * Keeps one pointer, never deleted here, that setHost() replaces and host() requires to be
 * non-null; withNoColor() works apart from it.
 */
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

// Null uninstalls the platform, after which host() aborts.
void setHost(Platform* platform) { current = platform; }
bool hasHost() { return current != nullptr; }

ScreenCaps withNoColor(ScreenCaps caps, const std::optional<std::string>& noColor) {
  // Both flags fall together, so trueColor never outlives color.
  if (noColor && !noColor->empty()) caps.color = caps.trueColor = false;
  return caps;
}

}  // namespace platform
