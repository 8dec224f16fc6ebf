#include "editors/lineends.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace {

constexpr char CR = '\r';
constexpr char LF = '\n';

// Sixteen bytes compared at once: each lane of a comparison is all ones (-1) where the
// byte matched, so subtracting it counts.
using Bytes16 = uint8_t __attribute__((vector_size(16)));

}  // namespace

size_t countBytes(const char* buf, size_t count, char c) {
  // A lane counts at most 255 blocks before the lanes are added up.
  size_t n = 0;
  size_t i = 0;
  const Bytes16 sought = Bytes16{} + static_cast<uint8_t>(c);
  while (i + 16 <= count) {
    Bytes16 lanes = {};
    for (int blocks = 0; blocks < 255 && i + 16 <= count; ++blocks, i += 16) {
      Bytes16 v;
      std::memcpy(&v, buf + i, 16);
      lanes -= reinterpret_cast<Bytes16>(v == sought);
    }
    for (int k = 0; k < 16; ++k) n += lanes[k];
  }
  for (; i < count; ++i) n += buf[i] == c;
  return n;
}

LineBreaks scanLineBreaks(const char* from, size_t count, bool crBefore) {
  LineBreaks found;
  if (count == 0) return found;
  found.crLf = crBefore && from[0] == LF;
  // Sixteen bytes at a time from the second byte on, each compared with the byte
  // before it too: a lane is a pair where that byte is a CR and this one an LF.
  const Bytes16 crs = Bytes16{} + static_cast<uint8_t>(CR);
  const Bytes16 lfs = Bytes16{} + static_cast<uint8_t>(LF);
  Bytes16 pairs = {};
  size_t i = 1;
  while (i + 16 <= count) {
    Bytes16 crLanes = {}, lfLanes = {};
    for (int blocks = 0; blocks < 255 && i + 16 <= count; ++blocks, i += 16) {
      Bytes16 v, before;
      std::memcpy(&v, from + i, 16);
      std::memcpy(&before, from + i - 1, 16);
      const auto isLf = reinterpret_cast<Bytes16>(v == lfs);
      crLanes -= reinterpret_cast<Bytes16>(v == crs);
      lfLanes -= isLf;
      pairs |= isLf & reinterpret_cast<Bytes16>(before == crs);
    }
    for (int k = 0; k < 16; ++k) {
      found.crs += crLanes[k];
      found.lfs += lfLanes[k];
      found.crLf = found.crLf || pairs[k] != 0;
    }
  }
  for (; i < count; ++i) {
    found.crs += from[i] == CR;
    found.lfs += from[i] == LF;
    found.crLf = found.crLf || (from[i] == LF && from[i - 1] == CR);
  }
  found.crs += from[0] == CR;
  found.lfs += from[0] == LF;
  return found;
}

char* putCrBeforeEachLf(const char* from, size_t count, char* out) {
  const char* const end = from + count;
  while (from < end) {
    const auto* lf = static_cast<const char*>(std::memchr(from, LF, static_cast<size_t>(end - from)));
    const auto n = static_cast<size_t>((lf ? lf : end) - from);
    std::memcpy(out, from, n);
    out += n;
    if (!lf) break;
    *out++ = CR;
    *out++ = LF;
    from = lf + 1;
  }
  return out;
}

FilePieces::FilePieces(std::string_view front, std::string_view back, bool unix)
    : runs_{front, back}, unix_(unix) {
  if (unix_) chunk_.reserve(std::min(chunkSize, front.size() + back.size()));
}

bool FilePieces::next(std::string_view& piece) {
  while (run_ < 2 && runs_[run_].empty()) ++run_;
  if (run_ == 2) return false;
  std::string_view& run = runs_[run_];
  if (!unix_) {
    piece = run;
    run = {};
    return true;
  }
  // The run goes into the chunk up to each CR; a CR LF pair goes in as its LF.
  chunk_.clear();
  while (!run.empty() && chunk_.size() < chunkSize) {
    const std::string_view part = run.substr(0, chunkSize - chunk_.size());
    const size_t cr = part.find(CR);
    if (cr == std::string_view::npos) {
      chunk_.append(part);
      run.remove_prefix(part.size());
      continue;
    }
    chunk_.append(part.data(), cr);
    const bool pair = cr + 1 < run.size() && run[cr + 1] == LF;
    chunk_ += pair ? LF : CR;
    run.remove_prefix(cr + (pair ? 2 : 1));
  }
  piece = chunk_;
  return true;
}
