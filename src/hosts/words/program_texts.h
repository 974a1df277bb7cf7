#pragma once
// Every text the program prints or draws, with its reading and an English
// rendering, for the hosts that show or speak the screen's texts (furigana on
// the page, a screen reader's live region, English words).
#include <span>
#include <string>
#include <string_view>

namespace kiseki {

struct ProgramText {
  // Byte for byte as the program prints it (trailing blanks included).
  std::string_view text;
  // The text with the reading of each run of kanji: "[漢字:かんじ]" stands for
  // the base 漢字 read かんじ; everything outside brackets reads as written.
  std::string_view annotated;
  std::string_view english;
};

// The whole fixed set: menu, end confirmation, each lesson's and demonstration's
// instructions, and the labels drawn into the picture.
std::span<const ProgramText> program_texts();

// The entry for a text as a screen row shows it: blanks around it do not count.
// nullptr when the text is none of the program's.
const ProgramText* find_program_text(std::string_view text);

// The annotated form without its readings: the text as printed, trimmed.
std::string plain_text(std::string_view annotated);
// The text read aloud: each annotated base replaced by its reading.
std::string kana_text(std::string_view annotated);
// HTML with <ruby> for each annotated base (<rt> its reading), the rest escaped.
std::string ruby_html(std::string_view annotated);

// Blanks (ASCII and full-width) taken off both ends.
std::string_view trim_blanks(std::string_view text);

}  // namespace kiseki
