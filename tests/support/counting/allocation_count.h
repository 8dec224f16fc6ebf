#pragma once
// The number of allocations made through the global operator new so far. A program
// that calls it gets the counting replacements of the allocation functions (defined
// beside it) linked in; it reads differences around the code it checks.

namespace quilltest {

long allocationCount();

}  // namespace quilltest
