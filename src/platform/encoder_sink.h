#pragma once
// Where the frame encoder's bytes go: AppendSink adds them to a string, CountSink only
// counts them. The code that writes a cursor move, a change of style or a run of cells
// is written once, over either sink, so that what the encoder reckons a choice costs is
// what it then sends.

#include <cstddef>
#include <string>
#include <string_view>

namespace platform::encoding {

// The decimal digits of n >= 0.
inline int digits(int n) {
  if (n < 10) return 1;
  if (n < 100) return 2;
  if (n < 1000) return 3;
  int d = 4;
  for (n /= 10000; n > 0; n /= 10) ++d;
  return d;
}

class AppendSink {
 public:
  explicit AppendSink(std::string& out) : out_(out) {}
  void put(char c) { out_ += c; }
  void put(char c, size_t count) { out_.append(count, c); }
  void put(std::string_view bytes) { out_.append(bytes); }
  // n >= 0 in decimal. Moves are tried by the dozen per frame: no printf here.
  void putNumber(int n) {
    char buf[12];
    char* p = buf + sizeof buf;
    do {
      *--p = static_cast<char>('0' + n % 10);
      n /= 10;
    } while (n);
    out_.append(p, static_cast<size_t>(buf + sizeof buf - p));
  }

 private:
  std::string& out_;
};

class CountSink {
 public:
  void put(char) { ++count_; }
  void put(char, size_t count) { count_ += count; }
  void put(std::string_view bytes) { count_ += bytes.size(); }
  void putNumber(int n) { count_ += static_cast<size_t>(digits(n)); }
  // Bytes counted before, as a cache keeps them.
  void add(size_t bytes) { count_ += bytes; }
  size_t count() const { return count_; }

 private:
  size_t count_ = 0;
};

// CSI n <final>, leaving out a parameter of 1, which is every such sequence's default.
template <class Sink>
void putCsi(Sink& sink, int n, char final) {
  sink.put("\x1b[");
  if (n != 1) sink.putNumber(n);
  sink.put(final);
}
inline int csiCost(int n) { return 3 + (n != 1 ? digits(n) : 0); }

}  // namespace platform::encoding
