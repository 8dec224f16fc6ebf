// Line ends a piece at a time: LF made CR LF as a Unix file is read, a CR LF pair found
// however the pieces fall, and CR LF made LF again in the pieces a save writes.
#include "editors/lineends.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The pieces of text read one after the other, as a Unix file's are; "DOS" when a CR
// LF pair shows among them.
std::string asRead(const std::vector<std::string>& pieces) {
  std::string out;
  for (const std::string& piece : pieces) {
    if (scanLineBreaks(piece.data(), piece.size(), !out.empty() && out.back() == '\r').crLf) return "DOS";
    std::string room(piece.size() * 2, '?');
    const char* end = putCrBeforeEachLf(piece.data(), piece.size(), room.data());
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
      {{"a\r", "b\n"}, "a\rb\r\n"},  // a CR at a piece's end is not a pair by itself
      {{"\r\r", "x\r"}, "\r\rx\r"}, {{"a\nb\r\nc"}, "DOS"},
      {{"a\nb\r", "\nc"}, "DOS"},  // the pair split between two pieces
      {{"\r", "", "\n"}, "DOS"},   // an empty piece between the two changes nothing
  };
  for (const auto& c : cases) {
    EXPECT_EQ(asRead(c.pieces), c.expected) << testing::PrintToString(c.pieces);
  }
}

TEST(LineEnds, CountsLineBreaksAtAnyLengthAndAlignment) {
  // Lone CRs and LFs, and one CR LF pair placed in turn at every place of the first
  // blocks, past the 255 blocks a lane counts, and in the bytes after the last block.
  std::string text;
  for (int i = 0; i < 5000; ++i) text += i % 7 == 0 ? "\rx" : i % 3 == 0 ? "\n" : "ab";
  const size_t none = text.size();
  for (size_t pair :
       {size_t{0}, size_t{1}, size_t{15}, size_t{16}, size_t{17}, size_t{4081}, none - 3, none}) {
    for (size_t from : {size_t{0}, size_t{1}, size_t{15}}) {
      std::string part = text;
      if (pair < none) part.replace(pair, 2, "\r\n");
      part = part.substr(std::min(from, pair));
      size_t crs = 0, lfs = 0;
      for (char c : part) crs += c == '\r', lfs += c == '\n';
      SCOPED_TRACE(testing::Message() << "pair " << pair << " from " << from);
      const LineBreaks found = scanLineBreaks(part.data(), part.size(), false);
      EXPECT_EQ(found.crs, crs);
      EXPECT_EQ(found.lfs, lfs);
      EXPECT_EQ(found.crLf, pair < none);
      EXPECT_EQ(countLines(part.data(), part.size()), static_cast<int>(crs));
    }
  }
  // An LF first makes a pair with a CR before the bytes.
  EXPECT_TRUE(scanLineBreaks("\nab", 3, true).crLf);
  EXPECT_FALSE(scanLineBreaks("\nab", 3, false).crLf);
  EXPECT_FALSE(scanLineBreaks("a\nb", 3, true).crLf);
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
