// Line ends a piece at a time: LF made CR LF as a Unix file is read, a CR LF pair found
// however the pieces fall, and CR LF made LF again in the pieces a save writes.
#include "editors/lineends.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The pieces of text fed one after the other; "DOS" when a CR LF pair stopped them.
std::string crBeforeEachLf(const std::vector<std::string>& pieces) {
  std::string out;
  bool crBefore = false;
  for (const std::string& piece : pieces) {
    std::string room(piece.size() * 2, '?');
    const char* end = putCrBeforeEachLf(piece.data(), piece.size(), room.data(), crBefore);
    if (!end) return "DOS";
    out.append(room.data(), static_cast<size_t>(end - room.data()));
  }
  return out;
}

TEST(LineEnds, EachLfGetsACrUntilACrLfPairShowsADosFile) {
  const struct {
    std::vector<std::string> pieces;
    std::string expected;
  } cases[] = {
      {{"a\nb\n"}, "a\r\nb\r\n"},   {{"\n\n", "", "x"}, "\r\n\r\nx"},
      {{"a\rb", "\rc"}, "a\rb\rc"},  // lone CRs stay as they are
      {{"a\r", "b\n"}, "a\rb\r\n"},  // a CR before a piece's end is not a pair by itself
      {{"a\nb\r\nc"}, "DOS"},       {{"a\nb\r", "\nc"}, "DOS"},  // the pair split between two pieces
      {{"\r", "", "\n"}, "DOS"},  // an empty piece between the two changes nothing
  };
  for (const auto& c : cases) {
    EXPECT_EQ(crBeforeEachLf(c.pieces), c.expected) << testing::PrintToString(c.pieces);
  }
}

TEST(LineEnds, CountsBytesAtAnyLengthAndAlignment) {
  std::string text;
  for (int i = 0; i < 5000; ++i) text += i % 7 == 0 ? "\r\n" : i % 3 == 0 ? "\r" : "ab";
  for (size_t from : {size_t{0}, size_t{1}, size_t{15}}) {
    const std::string part = text.substr(from);
    size_t crs = 0, lfs = 0;
    for (char c : part) crs += c == '\r', lfs += c == '\n';
    EXPECT_EQ(countBytes(part.data(), part.size(), '\r'), crs) << from;
    EXPECT_EQ(countBytes(part.data(), part.size(), '\n'), lfs) << from;
    EXPECT_EQ(countLines(part.data(), part.size()), static_cast<int>(crs)) << from;
  }
}

// Every piece joined; count gets their number. No piece is empty, and a Unix file's
// come in chunks of at most chunkSize bytes.
std::string joined(std::string_view front, std::string_view back, bool unix, size_t& count) {
  FilePieces pieces(front, back, unix);
  std::string out;
  count = 0;
  for (std::string_view piece; pieces.next(piece); ++count) {
    EXPECT_FALSE(piece.empty());
    if (unix) {
      EXPECT_LE(piece.size(), FilePieces::chunkSize);
    }
    out += piece;
  }
  return out;
}

TEST(LineEnds, ASaveGetsTheTextInPiecesWithCrLfMadeLf) {
  // CR LF pairs on both sides of every chunk boundary, and lone CRs and LFs beside them.
  const size_t chunk = FilePieces::chunkSize;
  std::string front, expected;
  while (front.size() < 3 * chunk) {
    front += std::string(chunk - 1 - front.size() % chunk, 'x') + "\r\n\ra\nb\r\n";
  }
  for (size_t i = 0; i < front.size(); ++i) {
    if (front[i] == '\r' && i + 1 < front.size() && front[i + 1] == '\n') continue;
    expected += front[i];
  }
  const std::string back = "tail\r\nend";
  size_t count = 0;
  EXPECT_EQ(joined(front, back, true, count), expected + "tail\nend");
  EXPECT_GE(count, 4u);  // chunks, not one piece per line

  // A DOS file's pieces are the two runs as they are; an empty run gives no piece.
  EXPECT_EQ(joined(front, back, false, count), front + back);
  EXPECT_EQ(count, 2u);
  EXPECT_EQ(joined("", "a\r\nb", false, count), "a\r\nb");
  EXPECT_EQ(count, 1u);
  EXPECT_EQ(joined("", "", true, count), "");
  EXPECT_EQ(count, 0u);
}

}  // namespace
