// Every text of the program has its readings and an English rendering. The
// texts are collected from the sources of control and the lessons, and from the
// character screen over a run through every screen, so a new text without its
// entry fails here.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>

#include "hosts/words/program_texts.h"
#include "test_support.h"

namespace kiseki::testing {
namespace {

// The code points of a UTF-8 string (the table's texts are valid UTF-8).
std::vector<char32_t> code_points(std::string_view text) {
  std::vector<char32_t> points;
  for (std::size_t k = 0; k < text.size();) {
    const auto lead = static_cast<unsigned char>(text[k]);
    const int length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    char32_t point = length == 1 ? lead : lead & (0x7F >> length);
    for (int m = 1; m < length && k + m < text.size(); ++m)
      point = (point << 6) | (static_cast<unsigned char>(text[k + m]) & 0x3F);
    points.push_back(point);
    k += static_cast<std::size_t>(length);
  }
  return points;
}

bool is_kanji(char32_t c) { return (c >= 0x4E00 && c <= 0x9FFF) || (c >= 0x3400 && c <= 0x4DBF); }
bool is_kana(char32_t c) { return (c >= 0x3041 && c <= 0x309F) || (c >= 0x30A0 && c <= 0x30FF); }

// Every string literal with a character beyond ASCII in the program's sources.
std::set<std::string> texts_in_sources() {
  std::set<std::string> texts;
  const std::regex literal(R"re("((?:[^"\\]|\\.)*)")re");
  for (const char* folder : {"src/control", "src/lessons"}) {
    for (const auto& entry :
         std::filesystem::recursive_directory_iterator(std::filesystem::path(KISEKI_SOURCE_DIR) / folder)) {
      if (!entry.is_regular_file()) continue;
      std::ifstream in(entry.path());
      std::stringstream source;
      source << in.rdbuf();
      const std::string code = source.str();
      for (auto it = std::sregex_iterator(code.begin(), code.end(), literal); it != std::sregex_iterator(); ++it) {
        const std::string text = (*it)[1];
        if (std::any_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; }))
          texts.insert(text);
      }
    }
  }
  return texts;
}

TEST(ProgramTexts, EveryTextInTheSourcesHasAnEntry) {
  const std::set<std::string> texts = texts_in_sources();
  ASSERT_GE(texts.size(), 20U);  // the menu, the prompt, three lessons, the labels
  for (const std::string& text : texts) {
    const ProgramText* entry = find_program_text(text);
    ASSERT_NE(entry, nullptr) << "no entry for \"" << text << "\"";
    EXPECT_EQ(entry->text, text) << "the entry is not byte for byte the printed text";
  }
  for (const ProgramText& entry : program_texts())
    EXPECT_TRUE(texts.contains(std::string(entry.text))) << "\"" << entry.text << "\" is no text of the program";
}

TEST(ProgramTexts, EachHasItsReadingsAndAnEnglishRendering) {
  for (const ProgramText& entry : program_texts()) {
    SCOPED_TRACE(std::string(entry.text));
    EXPECT_EQ(plain_text(entry.annotated), trim_blanks(entry.text)) << "the readings' base is not the text";
    const std::string kana = kana_text(entry.annotated);
    for (const char32_t c : code_points(kana)) EXPECT_FALSE(is_kanji(c)) << "a kanji without its reading in: " << kana;
    // Every reading is kana, and none is empty.
    const std::regex annotation(R"(\[([^:\]]*):([^\]]*)\])");
    const std::string annotated(entry.annotated);
    for (auto it = std::sregex_iterator(annotated.begin(), annotated.end(), annotation); it != std::sregex_iterator();
         ++it) {
      const std::string reading = (*it)[2];
      EXPECT_FALSE(reading.empty()) << (*it)[0];
      for (const char32_t c : code_points(reading)) EXPECT_TRUE(is_kana(c)) << "not kana in " << (*it)[0];
    }
    EXPECT_FALSE(entry.english.empty());
    for (const char32_t c : code_points(entry.english)) EXPECT_FALSE(is_kanji(c) || is_kana(c)) << entry.english;
  }
}

TEST(ProgramTexts, RubyMarksEachReadingAndEscapesTheRest) {
  EXPECT_EQ(ruby_html("[直線:ちょくせん]Ｌ"), "<ruby>直線<rt>ちょくせん</rt></ruby>Ｌ");
  EXPECT_EQ(ruby_html("a<b>&\"[点:てん]"), "a&lt;b&gt;&amp;&quot;<ruby>点<rt>てん</rt></ruby>");
  EXPECT_EQ(kana_text("１．[１点:いってん]から"), "１．いってんから");
  EXPECT_EQ(plain_text("[broken"), "[broken");  // no annotation: as written
}

// What the character screen shows over a run through every screen: each row is
// one of the program's texts.
TEST(ProgramTexts, EveryRowTheScreenShowsHasAnEntry) {
  const std::vector<Tokens> runs = {
      {},    {"1"},      {"1", "5"},          {"1", "5", "ENTER"}, {"2"}, {"2", "5"}, {"2", "5", "ENTER"},
      {"3"}, {"3", "5"}, {"3", "5", "ENTER"}, {"3", "1"}};
  int rows_seen = 0;
  for (const Tokens& tokens : runs) {
    const Played played(tokens);
    for (int row = 0; row < kRows; ++row) {
      const std::string text = played.text().row_text(row);
      if (trim_blanks(text).empty()) continue;
      ++rows_seen;
      EXPECT_NE(find_program_text(text), nullptr) << "row " << row << ": \"" << text << "\"";
    }
  }
  EXPECT_GE(rows_seen, 30);
}

}  // namespace
}  // namespace kiseki::testing
