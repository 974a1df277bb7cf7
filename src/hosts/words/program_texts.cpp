/*
 * Keeps the fixed table of the program's texts and turns their bracketed readings into printed,
 * spoken and HTML forms. A lookup trims the row and each table text before comparing them, and
 * yields the entry whose annotated string a caller can pass on. The three converters share one
 * parser, walk, and differ only in what their two callbacks append for plain stretches and for
 * base and reading pairs. The table is constant, so the functions need no set-up and no order of
 * calls.
 */
#include "hosts/words/program_texts.h"

#include <array>

namespace kiseki {
namespace {

// Entries view string literals, so pointers and spans into the table hold for the whole run. Texts
// must stay distinct after trimming, since the lookup returns the first match.
constexpr std::array kTexts = {
    // The menu.
    ProgramText{"１．１点から等しい距離にある点の集合",
                "１．[１点:いってん]から[等:ひと]しい[距離:きょり]にある[点:てん]の[集合:しゅうごう]",
                "1. The set of points at an equal distance from one point"},
    ProgramText{"２．直線から等しい距離にある点の集合",
                "２．[直線:ちょくせん]から[等:ひと]しい[距離:きょり]にある[点:てん]の[集合:しゅうごう]",
                "2. The set of points at an equal distance from a straight line"},
    ProgramText{"３．点と直線の両方から等しい距離にある点",
                "３．[点:てん]と[直線:ちょくせん]の[両方:りょうほう]から[等:ひと]しい[距離:きょり]にある[点:てん]",
                "3. Points at an equal distance from both a point and a straight line"},
    ProgramText{"４．画面のプリントアウト（１または２）", "４．[画面:がめん]のプリントアウト（１または２）",
                "4. Print out the screen (1 or 2)"},
    ProgramText{"１から３の数字キ－を押して下さい。", "１から３の[数字:すうじ]キ－を[押:お]して[下:くだ]さい。",
                "Press a number key from 1 to 3."},
    ProgramText{"４はできません。", "４はできません。", "4 is not available."},
    // The end confirmation.
    ProgramText{"終了しますか。（Ｙ＝１，Ｎ＝９）         ", "[終了:しゅうりょう]しますか。（Ｙ＝１，Ｎ＝９）",
                "Quit? (Yes = 1, No = 9)"},
    // The point lesson and the line lesson.
    ProgramText{"点Ｐは，点Ａから常に一定の距離にあります。",
                "[点:てん]Ｐは，[点:てん]Ａから[常:つね]に[一定:いってい]の[距離:きょり]にあります。",
                "Point P is always at a fixed distance from point A."},
    ProgramText{"点Ｐは，直線Ｌ（点Ａ）から一定の距離にあります。",
                "[点:てん]Ｐは，[直線:ちょくせん]Ｌ（[点:てん]Ａ）から[一定:いってい]の[距離:きょり]にあります。",
                "Point P is at a fixed distance from line L (point A)."},
    ProgramText{"矢印キ－で点Ｐが移動します。（跡を残す＝エンター、終了＝１、デモ＝５）",
                "[矢印:やじるし]キ－で[点:てん]Ｐが[移動:いどう]します。（[跡:あと]を[残:のこ]す＝エンター、[終了:"
                "しゅうりょう]＝１、デモ＝５）",
                "The arrow keys move point P. (Leave a trace = Enter, quit = 1, demonstration = 5)"},
    ProgramText{"点Ｐが移動する時、どんなことが言えそうでしょう。",
                "[点:てん]Ｐが[移動:いどう]する[時:とき]、どんなことが[言:い]えそうでしょう。",
                "As point P moves, what can you say?"},
    ProgramText{"点Ｐを連続的に表示します。エンターキ－を押して下さい。",
                "[点:てん]Ｐを[連続的:れんぞくてき]に[表示:ひょうじ]します。エンターキ－を[押:お]して[下:くだ]さい。",
                "Point P will be shown moving all the way. Press the Enter key."},
    ProgramText{"直線Ｌ", "[直線:ちょくせん]Ｌ", "Line L"},
    // The point-and-line lesson.
    ProgramText{"矢印キ－で点Ｐと点Ｑが移動します。",
                "[矢印:やじるし]キ－で[点:てん]Ｐと[点:てん]Ｑが[移動:いどう]します。",
                "The arrow keys move points P and Q."},
    ProgramText{"（終了＝１、デモンストレ－ション＝５）", "（[終了:しゅうりょう]＝１、デモンストレ－ション＝５）",
                "(Quit = 1, demonstration = 5)"},
    ProgramText{"点Ｐ，Ｑが移動する時、どんなことが言えそうでしょう。",
                "[点:てん]Ｐ，Ｑが[移動:いどう]する[時:とき]、どんなことが[言:い]えそうでしょう。",
                "As points P and Q move, what can you say?"},
    ProgramText{
        "点Ｐ，Ｑを連続的に表示します。エンターキ－を押して下さい。",
        "[点:てん]Ｐ，Ｑを[連続的:れんぞくてき]に[表示:ひょうじ]します。エンターキ－を[押:お]して[下:くだ]さい。",
        "Points P and Q will be shown moving all the way. Press the Enter key."},
    // The labels drawn into the picture.
    ProgramText{"Ａ", "[Ａ:エー]", "A"},
    ProgramText{"Ｂ", "[Ｂ:ビー]", "B"},
    ProgramText{"Ｐ", "[Ｐ:ピー]", "P"},
    ProgramText{"Ｐ’", "[Ｐ’:ピーダッシュ]", "P′"},
    ProgramText{"Ｑ", "[Ｑ:キュー]", "Q"},
    ProgramText{"Ｑ’", "[Ｑ’:キューダッシュ]", "Q′"},
};

// Calls `plain(text)` for each stretch outside brackets and `annotated(base,
// reading)` for each bracket.
template <typename Plain, typename Annotated>
void walk(std::string_view annotated_text, Plain plain, Annotated annotated) {
  // Each pass consumes the text through one closing bracket. "[直線:ちょくせん]Ｌ" gives plain(""),
  // annotated("直線", "ちょくせん"), then plain("Ｌ").
  while (!annotated_text.empty()) {
    const auto open = annotated_text.find('[');
    // Without a bracket, open is npos and substr takes the whole rest, so this call must come
    // before the return. A leading bracket makes it an empty stretch.
    plain(annotated_text.substr(0, open));
    if (open == std::string_view::npos) return;
    const auto colon = annotated_text.find(':', open);
    const auto close = annotated_text.find(']', open);
    // A colon beyond the closing bracket belongs to later text: in "a[b]c[d:e]" the colon is at 7
    // and the bracket closes at 3. Everything from "[b]" on then goes out as plain, later
    // annotations included.
    if (colon == std::string_view::npos || close == std::string_view::npos || colon > close) {
      plain(annotated_text.substr(open));  // not an annotation: as written
      return;
    }
    // For "[ab:cd]e", open is 0, colon 3 and close 6: the base is 2 bytes from 1, the reading 2
    // bytes from 4, and 7 bytes are dropped.
    annotated(annotated_text.substr(open + 1, colon - open - 1), annotated_text.substr(colon + 1, close - colon - 1));
    annotated_text.remove_prefix(close + 1);
  }
}

// Works byte by byte in a single pass, so the ampersands it writes are not escaped again and
// multibyte UTF-8 characters pass through unchanged.
void append_escaped(std::string& html, std::string_view text) {
  for (const char c : text) {
    switch (c) {
      case '&':
        html += "&amp;";
        break;
      case '<':
        html += "&lt;";
        break;
      case '>':
        html += "&gt;";
        break;
      case '"':
        html += "&quot;";
        break;
      default:
        html += c;
    }
  }
}

}  // namespace

std::span<const ProgramText> program_texts() { return kTexts; }

// Takes one blank off per pass, so mixed runs of both kinds go too; a text of blanks alone ends
// empty. The result views the caller's characters, which must outlive it.
std::string_view trim_blanks(std::string_view text) {
  constexpr std::string_view kWideBlank = "\u3000";
  while (true) {
    if (text.starts_with(' '))
      text.remove_prefix(1);
    else if (text.starts_with(kWideBlank))
      text.remove_prefix(kWideBlank.size());
    else if (text.ends_with(' '))
      text.remove_suffix(1);
    else if (text.ends_with(kWideBlank))
      text.remove_suffix(kWideBlank.size());
    else
      return text;
  }
}

// Table texts are trimmed as well, because the end confirmation is stored with trailing blanks.
// Blanks inside a text must still match exactly.
const ProgramText* find_program_text(std::string_view text) {
  text = trim_blanks(text);
  for (const ProgramText& entry : kTexts)
    if (trim_blanks(entry.text) == text) return &entry;
  return nullptr;
}

std::string plain_text(std::string_view annotated) {
  std::string out;
  walk(
      annotated, [&](std::string_view part) { out += part; },
      [&](std::string_view base, std::string_view) { out += base; });
  return out;
}

// "[点:てん]Ｐは" becomes "てんＰは".
std::string kana_text(std::string_view annotated) {
  std::string out;
  walk(
      annotated, [&](std::string_view part) { out += part; },
      [&](std::string_view, std::string_view reading) { out += reading; });
  return out;
}

std::string ruby_html(std::string_view annotated) {
  std::string html;
  // Base and reading are escaped separately from the tags, which must reach the output as markup.
  walk(
      annotated, [&](std::string_view part) { append_escaped(html, part); },
      [&](std::string_view base, std::string_view reading) {
        html += "<ruby>";
        append_escaped(html, base);
        html += "<rt>";
        append_escaped(html, reading);
        html += "</rt></ruby>";
      });
  return html;
}

}  // namespace kiseki
