// A source file of one layer that includes a header of another: QUILL_PROBE_HEADER, set by
// the build. Built for each header a layer may not include, it must fail to compile.
#include QUILL_PROBE_HEADER
