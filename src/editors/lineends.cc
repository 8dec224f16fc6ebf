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

char* putCrBeforeEachLf(const char* from, size_t count, char* out, bool& crBefore) {
  const char* const end = from + count;
  while (from < end) {
    const auto* lf = static_cast<const char*>(std::memchr(from, LF, static_cast<size_t>(end - from)));
    if (!lf) {
      const auto n = static_cast<size_t>(end - from);
      std::memcpy(out, from, n);
      crBefore = end[-1] == CR;
      return out + n;
    }
    if (lf > from ? lf[-1] == CR : crBefore) return nullptr;
    const auto n = static_cast<size_t>(lf - from);
    std::memcpy(out, from, n);
    out += n;
    *out++ = CR;
    *out++ = LF;
    from = lf + 1;
    crBefore = false;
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
