// Key decoding, including split input, the lone Esc, paste and garbage.
#include "lib/tui/key.h"

#include <random>

#include <gtest/gtest.h>

namespace plovet::tui {
namespace {

std::vector<std::string> Names(const std::vector<Key>& keys) {
  std::vector<std::string> out;
  for (const Key& k : keys)
    out.push_back(k.String());
  return out;
}

// Everything the decoder makes of `bytes` once input has ended.
std::vector<std::string> DecodeAll(std::string_view bytes) {
  KeyDecoder d;
  std::vector<Key> keys = d.Feed(bytes);
  for (Key& k : d.Flush(FlushAt::kEnd))
    keys.push_back(std::move(k));
  return Names(keys);
}

TEST(KeyDecoder, NamesKeysFromTheirSequences) {
  struct Case {
    const char* bytes;
    std::vector<std::string> names;
  } cases[] = {
      {"a", {"a"}},
      {" ", {" "}},
      {"é日🚀", {"é", "日", "🚀"}},
      {"\r", {"enter"}},
      {"\n", {"enter"}},
      {"\t", {"tab"}},
      {"\x1b[Z", {"shift+tab"}},
      {"\x7f", {"backspace"}},
      {"\x08", {"backspace"}},
      {"\x03", {"ctrl+c"}},
      {"\x01\x1a", {"ctrl+a", "ctrl+z"}},
      {"\x1b[A\x1b[B\x1b[C\x1b[D", {"up", "down", "right", "left"}},
      {"\x1bOA\x1bOD", {"up", "left"}},
      {"\x1b[H\x1b[F\x1b[1~\x1b[4~\x1bOH", {"home", "end", "home", "end", "home"}},
      {"\x1b[5~\x1b[6~\x1b[3~\x1b[2~", {"pgup", "pgdown", "delete", "insert"}},
      {"\x1bOP\x1b[15~\x1b[24~", {"f1", "f5", "f12"}},
      {"\x1b[1;5A\x1b[1;2C\x1b[1;3D\x1b[3;5~",
       {"ctrl+up", "shift+right", "alt+left", "ctrl+delete"}},
      {"\x1b"
       "x\x1b\x7f\x1b\r",
       {"alt+x", "alt+backspace", "alt+enter"}},
      {"\x1bé", {"alt+é"}},
      {"\x1b", {"esc"}},
      {"\x1b\x1b[A", {"esc", "up"}},
      {"\x1b[I\x1b[O\x1b[12;40R\x1b[?62;c", {}},     // focus and terminal reports are dropped
      {"\x1b]11;rgb:0000/0000/0000\x1b\\q", {"q"}},  // a late colour answer is dropped
      {"\x1b[200~pasted\ntext\x1b[201~", {"pasted\ntext"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(std::string(c.bytes)));
    EXPECT_EQ(DecodeAll(c.bytes), c.names);
  }
  EXPECT_EQ(DecodeAll(std::string_view("\0", 1)), std::vector<std::string>{"ctrl+@"});
}

TEST(KeyDecoder, HoldsALoneEscUntilFlushed) {
  KeyDecoder d;
  EXPECT_TRUE(d.Feed("\x1b").empty());
  EXPECT_TRUE(d.Pending());
  // The rest of an arrow arriving in a later read still makes one key.
  EXPECT_EQ(Names(d.Feed("[A")), std::vector<std::string>{"up"});
  EXPECT_FALSE(d.Pending());
  // No more bytes within the time-out: a lone Esc.
  EXPECT_TRUE(d.Feed("\x1b").empty());
  EXPECT_EQ(Names(d.Flush(FlushAt::kTimeout)), std::vector<std::string>{"esc"});
  // A sequence cut short reads as Esc and the text after it.
  EXPECT_TRUE(d.Feed("\x1b[1;").empty());
  EXPECT_EQ(Names(d.Flush(FlushAt::kTimeout)), (std::vector<std::string>{"esc", "[", "1", ";"}));
  // A character split across reads.
  EXPECT_TRUE(d.Feed("\xe6\x97").empty());
  EXPECT_EQ(Names(d.Feed("\xa5")), std::vector<std::string>{"日"});
}

TEST(KeyDecoder, KeepsAPasteWholeAcrossReadsAndPauses) {
  KeyDecoder d;
  EXPECT_TRUE(d.Feed("\x1b[200~hello ").empty());
  EXPECT_TRUE(d.Flush(FlushAt::kTimeout).empty());  // a pause inside a paste does not cut it
  std::vector<Key> keys = d.Feed("world\x1b[201~x");
  ASSERT_EQ(keys.size(), 2U);
  EXPECT_TRUE(keys[0].paste);
  EXPECT_EQ(keys[0].text, "hello world");
  EXPECT_EQ(keys[1].String(), "x");
  // A paste whose end never comes is delivered when input ends.
  EXPECT_TRUE(d.Feed("\x1b[200~cut").empty());
  keys = d.Flush(FlushAt::kEnd);
  ASSERT_EQ(keys.size(), 1U);
  EXPECT_EQ(keys[0].text, "cut");
}

TEST(KeyDecoder, DropsGarbageAndRecovers) {
  const std::string cases[] = {
      "\xff\xfe\x80",  // invalid UTF-8
      "\xe6\x97",      // a character cut by the end of input
      "\x1b[1;2;3;4;5;6;7;8;9;10;11;12;13;14;15;16;17;18;19;20;21;22;23;24;25;26;27;28;"
      "29",                           // runaway
      "\x1b[\x01",                    // a sequence broken by a control byte
      "\x1b[999999999999999999999~",  // overflowing number
      "\x1b[;;;A",                    // empty parameters
      "\x1b]unterminated",            // a string sequence that never ends
      "\x1bO",                        // SS3 cut short
      std::string("\x1b[\0A", 4),
  };
  for (const std::string& garbage : cases) {
    SCOPED_TRACE(::testing::PrintToString(garbage));
    KeyDecoder d;
    (void)d.Feed(garbage);
    (void)d.Flush(FlushAt::kEnd);
    EXPECT_FALSE(d.Pending());
    // The decoder is usable afterwards.
    EXPECT_EQ(Names(d.Feed("\x1b[Bz")), (std::vector<std::string>{"down", "z"}));
  }
}

TEST(KeyDecoder, SurvivesRandomBytesInRandomChunks) {
  std::mt19937 rng(12345);
  static constexpr char kBytes[] =
      "\x1b[O];~0123456789ABCDPZ\x07\\\x7f\r\t a\xc3\xa9\xe6\x97\xa5\xff";
  const std::string alphabet(kBytes, sizeof kBytes - 1);
  for (int round = 0; round < 2000; ++round) {
    KeyDecoder d;
    std::string input;
    const int len = static_cast<int>(rng() % 64);
    for (int i = 0; i < len; ++i)
      input += alphabet[rng() % alphabet.size()];
    std::size_t at = 0;
    while (at < input.size()) {
      const std::size_t n = std::min<std::size_t>(1 + rng() % 8, input.size() - at);
      for (const Key& k : d.Feed(std::string_view{input}.substr(at, n))) {
        EXPECT_FALSE(k.String().empty() && !k.paste);
      }
      if (rng() % 4 == 0) (void)d.Flush(FlushAt::kTimeout);
      at += n;
    }
    (void)d.Flush(FlushAt::kEnd);
    ASSERT_FALSE(d.Pending()) << ::testing::PrintToString(input);
  }
}

}  // namespace
}  // namespace plovet::tui
