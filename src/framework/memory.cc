#include "framework/memory.h"

#include <cstdlib>

#include "platform/platform.h"

bool memoryLow() { return platform::hasHost() && platform::host().lowMemory(); }

void* memAlloc(size_t size) {
  if (memoryLow()) return nullptr;
  // A block of no bytes is still a block of its own, distinct from nullptr.
  return std::malloc(size ? size : 1);
}

void memFree(void* block) { std::free(block); }
