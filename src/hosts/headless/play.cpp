/*
 * Turns command-line arguments into one windowless run and writes its results as files. The
 * arguments are checked first, and a bad one ends with the usage text before any folder is made.
 * The run then goes through a HeadlessHost, whose callbacks feed the GIF, the frame images and the
 * figure kept for the vector picture while the program is running. Once it stops, the state, the
 * pictures and the documents are written from the same Runtime. File failures are gathered along
 * the way and reported at the end, so one failed file does not keep the others from being tried.
 */
#include "hosts/headless/play.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "control/entry_points.h"
#include "hosts/controls/clock_value.h"
#include "hosts/headless/headless_host.h"
#include "hosts/headless/outputs.h"
#include "hosts/messages/messages.h"
#include "hosts/pictures/gif_recording.h"
#include "hosts/pictures/palette.h"
#include "hosts/pictures/png_image.h"
#include "hosts/pictures/whole_file.h"
#include "hosts/replay/replay_text.h"
#include "hosts/vector/vector_picture.h"
#include "hosts/vector_pdf/vector_pdf.h"
#include "runtime/runtime.h"

namespace kiseki {
namespace {

// Kept here as the source text; translated() is applied only where it is printed, by usage_error
// and by --help.
constexpr const char* kUsage = to_translate(
    "usage: kiseki-play [--time N] [--rnd V,V,...] [--out DIR] [--frames DIR] [--palette screen|print]\n"
    "                   [--contrast normal|high] [--gif FILE [--gif-hold S] [--gif-last S] [--gif-once]]\n"
    "                   [--svg FILE] [--pdf FILE [--pdf-scale MM]] [--lang ja|en]\n"
    "                   [--replay RECORD] [KEY...]\n"
    "       kiseki-play --help | --version\n");

// Printed straight after kUsage, hence the empty first line. The limits in it are plain text: the
// 3600 repeats kMaxGifSeconds, and the PDF range is written out again in the --pdf-scale error, so
// a changed limit has to be changed in each place.
constexpr const char* kHelp = to_translate(
    "\n"
    "Runs kiseki without a window: each KEY is typed when the program waits for a key;\n"
    "when the keys are used up and it waits, or when it ends, the run is written into DIR.\n"
    "\n"
    "  --time N         the clock value that seeds the random figures (default 0)\n"
    "  --rnd V,...      the first values RND returns, each from 0 up to, not including, 1\n"
    "  --out DIR        where screen.png, plane.pgm and state.json go (default .)\n"
    "  --frames DIR     every presented frame as DIR/frame-00001.png, ...\n"
    "  --palette NAME   screen (default) or print: white paper, every colour dark enough to read on it\n"
    "  --contrast high  the screen palette in lighter colours: texts 4.5:1, figures 3:1 on black\n"
    "  --gif FILE       every presented frame as an animated GIF, at its time on the runner's clock\n"
    "  --gif-hold S     seconds a frame that waits for a key is held in the GIF (0 to 3600, default 0.5)\n"
    "  --gif-last S     seconds the last frame is shown (0 to 3600, default 3)\n"
    "  --gif-once       play the GIF once instead of over and over\n"
    "  --svg FILE       the picture where the run stops as SVG: the figure's shapes, real text, each part named\n"
    "  --pdf FILE       the same as a one-page PDF, A4 landscape, the font embedded\n"
    "  --pdf-scale MM   millimetres a picture pixel in the PDF (0.1 to 4, default 0.4)\n"
    "  --lang ja|en     the language of the SVG's and the PDF's title and description (default ja)\n"
    "  --replay RECORD  make the run of a record (state.json's \"replay\"), then go on with the KEYs\n"
    "\n"
    "KEY: a digit or letter, ENTER, UP, DOWN, LEFT, RIGHT or SPACE; K1+K2 types keys at\n"
    "once; K@N types K once N statements (at most 10000000000) have run since the previous key.\n"
    "Every file is written whole under a temporary name and then renamed into place.\n"
    "Exit status: 0; 1 when a file cannot be written (the message names it); 2 on a fatal\n"
    "runtime fault (the report on stderr); 64 on bad arguments or a record it cannot replay.\n");

// Reads the whole text as one finite number, in the same way under every locale. On false, value
// may already be overwritten ("5x" leaves 5 in it), so callers give up on the argument instead of
// using it.
bool parse_double(std::string_view text, double& value) {
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // from_chars stops quietly at the first character it cannot use, so the end has to be compared:
  // "1.5x" stops at the x and is refused. It also accepts "inf" and "nan", which isfinite turns
  // away.
  return !text.empty() && error == std::errc{} && end == text.data() + text.size() && std::isfinite(value);
}

// Takes one item per pass: "0.25,0.5" gives 0.25, then the rest "0.5", where no comma is left and
// the list is done. An empty item fails, so "0.25," is refused. Values are appended, so a second
// --rnd continues the first one's list.
bool parse_rnd(std::string_view list, std::vector<float>& values) {
  while (true) {
    const auto comma = list.find(',');
    double value = 0;
    if (!parse_double(list.substr(0, comma), value)) return false;
    // Narrowed before the range test, since rounding can reach the excluded end: 0.99999999 is
    // below 1 as a double but becomes 1.0F, and is refused.
    const auto single = static_cast<float>(value);
    if (!(single >= 0.0F && single < 1.0F)) return false;  // RND's own range
    values.push_back(single);
    if (comma == std::string_view::npos) return true;
    list = list.substr(comma + 1);
  }
}

// The longest --gif-hold and --gif-last: an hour, far past any slide, and well
// inside what the GIF's delays can add up to.
constexpr double kMaxGifSeconds = 3600.0;

// Why a KEY token was refused.
std::string key_token_error(std::string_view token) {
  // Called once the whole token has been refused. If the part before "@" is a key by itself and
  // only digits follow, the count is what was wrong, as in ENTER@99999999999. Anything else, such
  // as "A@" with no count, is reported as an unknown key.
  const auto at = token.find('@');
  if (at != std::string_view::npos && at + 1 < token.size() &&
      token.find_first_not_of("0123456789", at + 1) == std::string_view::npos && parse_key_token(token.substr(0, at)))
    return filled(translated("K@N: N is at most %s statements"), {std::to_string(kMaxStatementsBeforeKeys)});
  return filled(translated("unknown key '%s'"), {token});
}

// Returns the exit status so that a caller can report and leave in one return statement.
int usage_error(std::ostream& err, std::string_view why) {
  err << "kiseki-play: " << why << "\n" << translated(kUsage);
  return kExitUsage;
}

}  // namespace

// Parsing starts at the first element, so args must not contain the program's own name. The result
// is the process's exit status; messages go to err, while --help and --version print to standard
// output.
int play_main(std::span<const std::string_view> args, std::ostream& err) {
  double clock_value = 0.0;
  RuntimeOptions options;
  std::filesystem::path out_dir = ".";
  std::filesystem::path frames_dir;
  std::vector<ScriptedKeys> script;
  bool print_palette = false;
  Palette screen_palette = kScreenPalette;
  std::filesystem::path gif_path;
  GifTiming timing;
  std::filesystem::path svg_path;
  std::filesystem::path pdf_path;
  double pdf_scale = kDefaultPdfMmPerPixel;
  VectorOptions vector_options;

  for (std::size_t k = 0; k < args.size(); ++k) {
    const std::string_view arg = args[k];
    const bool has_value = k + 1 < args.size();
    // Acts as soon as it is reached, so a bad argument before it is still reported first, and
    // whatever follows it is not looked at.
    if (arg == "--help" || arg == "-h") {
      std::cout << translated(kUsage) << translated(kHelp);
      return 0;
    }
    if (arg == "--version") {
      std::cout << "kiseki-play " << KISEKI_VERSION << "\n";
      return 0;
    }
    if (arg == "--gif-once") {
      timing.loop = false;
      continue;
    }
    // An option with a value needs both its name in this list and a branch below. A name missing
    // here would fall through to the key parser.
    if (arg == "--time" || arg == "--rnd" || arg == "--out" || arg == "--frames" || arg == "--palette" ||
        arg == "--contrast" || arg == "--gif" || arg == "--gif-hold" || arg == "--gif-last" || arg == "--replay" ||
        arg == "--svg" || arg == "--pdf" || arg == "--pdf-scale" || arg == "--lang") {
      if (!has_value) return usage_error(err, filled(translated("%s needs a value"), {arg}));
      // The next argument is taken as the value whatever it looks like, even if it starts with
      // "--"; advancing k keeps it from being parsed again as an option or a key.
      const std::string_view value = args[++k];
      if (arg == "--time") {
        const std::optional<double> clock = parse_clock_value(value);
        if (!clock) return usage_error(err, translated("--time needs a number"));
        clock_value = *clock;
      }
      if (arg == "--rnd" && !parse_rnd(value, options.forced_rnd))
        return usage_error(err, translated("--rnd needs numbers from 0 up to, not including, 1"));
      if (arg == "--out") out_dir = std::string(value);
      if (arg == "--frames") frames_dir = std::string(value);
      if (arg == "--gif") gif_path = std::string(value);
      if (arg == "--svg") svg_path = std::string(value);
      if (arg == "--pdf") pdf_path = std::string(value);
      if (arg == "--pdf-scale" &&
          (!parse_double(value, pdf_scale) || !(pdf_scale >= kMinPdfMmPerPixel && pdf_scale <= kMaxPdfMmPerPixel)))
        return usage_error(err, translated("--pdf-scale needs millimetres from 0.1 to 4"));
      if (arg == "--lang") {
        if (value != "ja" && value != "en") return usage_error(err, translated("--lang needs ja or en"));
        vector_options.lang = value == "ja" ? Language::Ja : Language::En;
      }
      if (arg == "--gif-hold" || arg == "--gif-last") {
        // The reference picks the field to fill, so both options share one check. An out-of-range
        // number is already stored when the check fails, which does no harm because the run is
        // given up.
        double& seconds = arg == "--gif-hold" ? timing.key_hold_s : timing.last_s;
        if (!parse_double(value, seconds) || !(seconds >= 0 && seconds <= kMaxGifSeconds))
          return usage_error(err, filled(translated("%s needs a number of seconds from 0 to %s"),
                                         {arg, std::to_string(static_cast<int>(kMaxGifSeconds))}));
      }
      if (arg == "--replay") {
        ReplayParse parsed = parse_replay(value);
        if (!parsed.record) {
          err << "kiseki-play: --replay: " << parsed.error << "\n";
          return kExitUsage;
        }
        options.replay = std::move(parsed.record);
      }
      if (arg == "--palette") {
        const auto named = palette_named(value);
        if (!named) return usage_error(err, translated("--palette needs screen or print"));
        // The choice is recorded twice: print_palette decides the colours of the PNG and GIF
        // pictures, vector_options those of the SVG and PDF. The two must stay in step, as must
        // the pair set by --contrast.
        print_palette = value == "print";
        vector_options.palette = print_palette ? PaletteKind::Print : PaletteKind::Screen;
      }
      if (arg == "--contrast") {
        const auto named = screen_palette_for_contrast(value);
        if (!named) return usage_error(err, translated("--contrast needs normal or high"));
        screen_palette = *named;
        vector_options.high_contrast = value == "high";
      }
      continue;
    }
    // Everything that is not an option is a key, so options and keys may be mixed; only the order
    // among the keys matters.
    const auto keys = parse_key_token(arg);
    if (!keys) return usage_error(err, key_token_error(arg));
    script.push_back(*keys);
  }
  // White paper has its own dark colours; the contrast chooses the screen's.
  const Palette palette = print_palette ? kPrintPalette : screen_palette;

  // A record carries clock values, not RND's: it could not make such a run again.
  if (options.replay && !options.forced_rnd.empty())
    return usage_error(err, translated("--rnd cannot go with --replay"));
  // When false, state.json gets a null "replay".
  const bool reproducible = options.forced_rnd.empty();

  // Every file or folder that could not be written, each named on a line of its
  // own. After a frame fails no more frames are tried; the other files still are.
  std::vector<std::string> failures;
  // An empty string stands for success; any other text is the message to keep for the end.
  auto succeeded = [&failures](std::string failure) {
    if (failure.empty()) return true;
    failures.push_back(std::move(failure));
    return false;
  };
  auto write = [&succeeded](const std::filesystem::path& path, auto&& bytes) {
    return succeeded(write_whole_file(path, bytes));
  };
  // A failure here does not stop the run. It only skips the three files that go into this folder;
  // the GIF, SVG and PDF have paths of their own.
  const bool out_ok = succeeded(make_folder(out_dir));
  // Without --frames this is false from the start and no folder is made, so the frame callback
  // needs no other test.
  bool frames_ok = !frames_dir.empty() && succeeded(make_folder(frames_dir));

  HeadlessHost host(std::move(script), clock_value);
  std::optional<GifRecording> gif;
  if (!gif_path.empty()) gif.emplace(palette, timing);
  // The lesson's figure that a sweep will be drawn over, for the vector picture.
  SweepGround ground;
  // The callbacks need the runtime, but the runtime is built on the host that carries them. The
  // pointer is filled in once the runtime exists, and stays null until then.
  const Runtime* running = nullptr;
  host.on_key_wait = [&gif, &ground, &running] {
    if (gif) gif->hold_for_key();
    if (running) ground.at_key_wait(*running);
  };
  // The GIF takes its frame before the frames_ok test, so a PNG that cannot be written does not
  // cut the recording short.
  host.on_frame = [&](const Picture& picture) {
    if (gif) gif->add_frame(picture, host.now_s());
    if (!frames_ok) return;
    char name[32];
    // Zero padding makes names sort in time order up to frame 99999: 7 gives frame-00007.png. Even
    // a 20-digit count needs only 31 characters with the final null, so it fits the buffer.
    std::snprintf(name, sizeof name, "frame-%05llu.png", static_cast<unsigned long long>(host.frames()));
    frames_ok = write(frames_dir / name, encode_png(picture, palette));
  };
  Runtime runtime(host, options);
  running = &runtime;
  const Outcome outcome = runtime.run(BAS_MAIN);
  if (outcome == Outcome::BadReplay) {
    // Not the record's run: nothing of it is written as if it were.
    err << "kiseki-play: --replay: " << runtime.replay_error() << "\n";
    return kExitUsage;
  }

  if (out_ok) {
    const auto replay = reproducible ? write_replay(runtime.record()) : std::nullopt;
    // "ended" is true only when the program itself finished. A run that stopped for lack of keys,
    // or on a fatal fault, is written too, with false.
    write(out_dir / "state.json", state_json(runtime, outcome == Outcome::Ended, replay));
    write(out_dir / "screen.png", encode_png(runtime.picture(), palette));
    write(out_dir / "plane.pgm", plane_pgm(runtime.plane()));
  }
  // A recording without a single frame leaves no file and counts as no failure.
  if (gif && !gif->empty()) write(gif_path, gif->finish());
  if (!svg_path.empty() || !pdf_path.empty()) {
    // Built once, so that the SVG and the PDF show the same figure.
    const VectorFigure figure = vector_figure(runtime, ground.model());
    if (!svg_path.empty()) write(svg_path, svg_document(figure, vector_options));
    if (!pdf_path.empty()) {
      const std::vector<unsigned char> pdf = pdf_document(figure, vector_options, pdf_scale);
      // Empty bytes mean the document could not be made at all, so the failure is noted here and
      // write is not called.
      if (pdf.empty()) {
        failures.push_back(filled(translated("cannot write %s: the PDF could not be made"), {pdf_path.string()}));
      } else {
        write(pdf_path, std::span<const unsigned char>(pdf));
      }
    }
  }
  if (outcome == Outcome::Fatal) err << host.fatal_report() << "\n" << host.fatal_details() << "\n";
  for (const std::string& failure : failures) err << "kiseki-play: " << failure << "\n";
  // A fatal fault outranks unwritten files: with both, the messages of both are printed but the
  // status is the fatal one.
  if (outcome == Outcome::Fatal) return kExitFatal;
  return failures.empty() ? 0 : kExitCannotWrite;
}

}  // namespace kiseki
