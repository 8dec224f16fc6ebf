#pragma once
// Line ends as a file editor reads and writes them, a piece at a time: no step needs a
// copy of the whole text or works line by line through an allocation.
//
// The editor's lines end at CR, and Enter inserts CR LF. A Unix file's lines end at LF:
// reading puts a CR before each LF, writing makes each CR LF a lone LF again. A file
// that holds a CR LF pair is a DOS file and keeps every byte as it is.

#include <cstddef>
#include <string>
#include <string_view>

// The number of bytes c among count raw bytes, at the speed of memory.
size_t countBytes(const char* buf, size_t count, char c);
// The number of CRs, the editor's line breaks, among count raw bytes.
inline int countLines(const char* buf, size_t count) {
  return static_cast<int>(countBytes(buf, count, '\r'));
}

// The line breaks among count bytes: their CRs and LFs, and whether a CR LF pair is
// among them, what makes a file a DOS file (crBefore: the byte before them was a CR,
// so that a leading LF makes a pair with it). One pass at the speed of memory.
struct LineBreaks {
  size_t crs = 0;
  size_t lfs = 0;
  bool crLf = false;
};
LineBreaks scanLineBreaks(const char* from, size_t count, bool crBefore);

// Reading a Unix file: the count bytes at from go to out with a CR before each LF (out
// has room for count bytes and one more for each LF); answers the end of what was
// written.
char* putCrBeforeEachLf(const char* from, size_t count, char* out);

// A text held in two runs (a gap buffer's text before and after its gap) as a file
// holds it: the two runs as they are, or for a Unix file, each CR LF made LF, in chunks
// of up to chunkSize bytes. No CR LF pair may be split between the runs.
class FilePieces {
 public:
  static constexpr size_t chunkSize = 262144;

  FilePieces(std::string_view front, std::string_view back, bool unix);
  // Sets piece to the next piece and answers true, or answers false when every piece
  // has been handed out. A piece stays valid until the next call.
  bool next(std::string_view& piece);

 private:
  std::string_view runs_[2];
  int run_ = 0;
  bool unix_ = false;
  std::string chunk_;
};
