// kiseki-play's --svg, --pdf, --pdf-scale and --lang: the files of the run
// where it stops, the same bytes for the same run, the language and palette
// asked, and the usual errors.
#include <gtest/gtest.h>

#include <cstdio>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "hosts/headless/play.h"
#include "play_support.h"
#include "temporary_folder.h"

namespace kiseki::testing {
namespace {

// The first 2 is the value of --time and the second is the first key typed, so the keys proper
// start after two arguments. With the clock given, two runs over this list can be compared byte
// for byte.
const std::vector<std::string> kSweptLine = {"--time", "2", "2", "RIGHT", "RIGHT", "RIGHT", "ENTER", "5", "ENTER"};

// Puts the options before the keys; `options` is a copy, so the shared default list stays
// unchanged for the next call.
std::vector<std::string> with(std::vector<std::string> options, const std::vector<std::string>& keys = kSweptLine) {
  options.insert(options.end(), keys.begin(), keys.end());
  return options;
}

// Gives an empty string when `open` is missing. When only `close` is missing, the count wraps to a
// huge number and substr stops at the end of the text. With "<a>x</a>" and the two tags, from is
// 3, `close` is found at 4, and the result is "x".
std::string between(const std::string& text, const std::string& open, const std::string& close) {
  const std::size_t start = text.find(open);
  if (start == std::string::npos) return {};
  const std::size_t from = start + open.size();
  return text.substr(from, text.find(close, from) - from);
}

// A4 landscape in points, or the page that a larger figure needs.
std::string page_size(const std::filesystem::path& pdf) {
  std::string out;
  // The single quotes keep spaces in the path from splitting it, so the path itself must hold no
  // single quote. If pdfinfo cannot be run, the pipe is simply empty and the caller's search for a
  // size fails the test.
  FILE* pipe = ::popen(("pdfinfo '" + pdf.string() + "' 2>/dev/null").c_str(), "r");
  if (pipe == nullptr) return out;
  char line[512];
  while (std::fgets(line, sizeof line, pipe) != nullptr)
    if (std::string(line).rfind("Page size:", 0) == 0) out = line;
  ::pclose(pipe);
  return out;
}

TEST(PlayVector, WritesTheSameFilesForTheSameRunInTheLanguageAndPaletteAsked) {
  TemporaryFolder folder;
  const auto svg = folder.path() / "figure.svg";
  const auto pdf = folder.path() / "figure.pdf";
  const PlayedCommandLine first(with({"--svg", svg.string(), "--pdf", pdf.string()}));
  ASSERT_EQ(first.status, 0) << first.err;
  // Both files are read into memory before the second run, because that run writes to the same two
  // paths.
  const std::string svg_bytes = file_bytes(svg);
  const std::string pdf_bytes = file_bytes(pdf);
  ASSERT_FALSE(svg_bytes.empty());
  ASSERT_EQ(pdf_bytes.rfind("%PDF-", 0), 0U);
  const PlayedCommandLine second(with({"--svg", svg.string(), "--pdf", pdf.string()}));
  ASSERT_EQ(second.status, 0) << second.err;
  EXPECT_EQ(file_bytes(svg), svg_bytes);
  EXPECT_EQ(file_bytes(pdf), pdf_bytes);
  // Nothing left under a hidden name beside them.
  for (const auto& entry : std::filesystem::directory_iterator(folder.path()))
    EXPECT_NE(entry.path().filename().string()[0], '.') << entry.path();

  // The state carries the description in both languages, so this one run serves the Japanese check
  // here and the English check further down; the keys are the same in both. The text is compared
  // as it stands in the SVG, without turning entities back.
  const auto description = nlohmann::json::parse(first.state())["description"];
  EXPECT_EQ(between(svg_bytes, "<desc id=\"figure-desc\">", "</desc>"), description["ja"].get<std::string>());
  EXPECT_NE(svg_bytes.find("<rect width=\"640\" height=\"400\" fill=\"#000000\"/>"), std::string::npos);
  EXPECT_NE(pdf_bytes.find("/Lang (ja)"), std::string::npos);
  EXPECT_EQ(pdf_bytes.find("CreationDate (D:20"), std::string::npos) << "no date of the clock's";
  EXPECT_NE(page_size(pdf).find("841.89 x 595.276"), std::string::npos) << page_size(pdf);

  // At scale 1 the page is 640 + 20 by 400 + 20 mm, and 660 x 72 / 25.4 gives 1870.87 points, 420
  // x 72 / 25.4 gives 1190.55.
  const PlayedCommandLine english(
      with({"--svg", svg.string(), "--pdf", pdf.string(), "--lang", "en", "--palette", "print", "--pdf-scale", "1"}));
  ASSERT_EQ(english.status, 0) << english.err;
  const std::string english_svg = file_bytes(svg);
  EXPECT_EQ(between(english_svg, "<title id=\"figure-title\">", "</title>"), "The locus figure");
  EXPECT_EQ(between(english_svg, "<desc id=\"figure-desc\">", "</desc>"), description["en"].get<std::string>());
  EXPECT_NE(english_svg.find("<rect width=\"640\" height=\"400\" fill=\"#FFFFFF\"/>"), std::string::npos);
  EXPECT_NE(file_bytes(pdf).find("/Lang (en)"), std::string::npos);
  // 1 mm a pixel: 640 x 400 mm and 10 mm each side, past A4.
  EXPECT_NE(page_size(pdf).find("1870.87 x 1190.55"), std::string::npos) << page_size(pdf);

  const PlayedCommandLine contrast(with({"--svg", svg.string(), "--contrast", "high"}));
  ASSERT_EQ(contrast.status, 0) << contrast.err;
  // L in the high-contrast white, the sweep's dots in its light blue.
  EXPECT_NE(file_bytes(svg).find("fill=\"#FFFFFF\"/>"), std::string::npos);
  EXPECT_NE(file_bytes(svg).find("stroke=\"#58B8FF\""), std::string::npos);
}

TEST(PlayVector, RefusesBadValuesAndNamesTheFileItCannotWrite) {
  struct Case {
    std::vector<std::string> args;
    std::string reason;
  };
  const std::string scale = "--pdf-scale needs millimetres from 0.1 to 4";
  // The values 0.09 and 4.01 lie just outside the two ends of the range; nan reads as a number but
  // lies in no range, and 1mm starts as a number but has text after it.
  const std::vector<Case> cases = {
      {{"--lang", "fr"}, "--lang needs ja or en"},
      {{"--lang", "JA"}, "--lang needs ja or en"},
      {{"--pdf-scale", "0"}, scale},
      {{"--pdf-scale", "0.09"}, scale},
      {{"--pdf-scale", "4.01"}, scale},
      {{"--pdf-scale", "nan"}, scale},
      {{"--pdf-scale", "1mm"}, scale},
      {{"--svg"}, "--svg needs a value"},
      {{"--pdf"}, "--pdf needs a value"},
  };
  for (const Case& c : cases) {
    TemporaryFolder folder;
    // The case's arguments go last, so a lone --svg or --pdf ends the command line and has nothing
    // to take as its value.
    std::vector<std::string> args = {"--out", folder.path().string()};
    args.insert(args.end(), c.args.begin(), c.args.end());
    // The views point into the strings of `args`, which must not change until play_main has
    // returned.
    const std::vector<std::string_view> views(args.begin(), args.end());
    std::ostringstream err;
    EXPECT_EQ(play_main(views, err), kExitUsage) << c.args[0];
    // Only the start of the message is compared: the reason, a newline and the first words of the
    // usage text, so the rest of the usage can grow freely.
    EXPECT_EQ(err.str().rfind("kiseki-play: " + c.reason + "\nusage: kiseki-play", 0), 0U) << err.str();
    EXPECT_TRUE(std::filesystem::is_empty(folder.path()));
  }
  for (const char* option : {"--svg", "--pdf"}) {
    // /dev/full can be opened but every write to it fails with "No space left on device", which
    // gives a failure in writing without filling a disk.
    const PlayedCommandLine played({option, "/dev/full", "1"});
    EXPECT_EQ(played.status, kExitCannotWrite) << option;
    EXPECT_EQ(played.err, "kiseki-play: cannot write /dev/full: No space left on device\n") << option;
    EXPECT_FALSE(played.state().empty()) << "the other files are still written";
  }
}

}  // namespace
}  // namespace kiseki::testing
