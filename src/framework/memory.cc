#include "framework/memory.h"

#include <cstdlib>

#include "platform/platform.h"

void* memAlloc(size_t size) {
  if (platform::hasHost() && platform::host().lowMemory()) return nullptr;
  // A block of no bytes is still a block of its own, distinct from nullptr.
  return std::malloc(size ? size : 1);
}

void memFree(void* block) { std::free(block); }
