#pragma once
// The general heap as views see it: memAlloc hands out a block, or nullptr when the
// platform signals low memory or the allocation fails, so that a caller can report
// running out of memory instead of crashing. memFree releases a block of memAlloc.

#include <cstddef>

void* memAlloc(size_t size);
void memFree(void* block);
// Whether the platform signals low memory: what takes more memory from the system (a
// view, a large text's growth) is refused meanwhile.
bool memoryLow();
