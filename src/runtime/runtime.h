#pragma once
// The runtime layer: the operations that the BASIC program's statements call,
// under the names the compiler gives them, and the Runtime that carries them out
// on its host.
//
// One Runtime is current at a time; the operations act on it. The program calls
// PbCheckTrapMsg() before every statement and on every turn of a loop: that is
// where the runtime counts statements, keeps pace, takes input from the host and
// shows frames.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/host.h"
#include "runtime/keyboard.h"
#include "runtime/module.h"
#include "runtime/random.h"
#include "runtime/run_record.h"
#include "runtime/screen.h"
#include "runtime/sng.h"

namespace kiseki {

enum class LineMode { Draw = 0, TakeAway = 1 };
enum class LineStyle { Segment = 0, BoxOutline = 1, FilledBox = 2 };
enum class ClearMode { TextAndGraphics = 0, TextOnly = 1 };
enum class PrintEnd { NewLine = 0, KeepCursor = 2 };

inline constexpr double kStatementsPerSecond = 4'000'000.0;
// Statements between two calls of the host's pump and the pace check.
inline constexpr std::uint64_t kServiceInterval = 1000;

struct RuntimeOptions {
  double statements_per_second = kStatementsPerSecond;
  // The first values that PaRnd returns, before the seeded generator's.
  std::vector<float> forced_rnd;
  // A delay loop counts the turns between two services of the runtime all at
  // once; false: every turn goes through the per-statement check (the same
  // statements, frames and pictures, only slower: for tests that compare both).
  bool bulk_delay_loops = true;
  // A record to replay from the start: its clock values are what TIME returns and
  // its keys are typed where they were typed (run_record.h); where it ends, input
  // and the clock are the host's again. A run that leaves it (a key due at a
  // statement the program never runs, a key the buffer cannot take, a clock value
  // or a key the run never asks for) ends with Outcome::BadReplay.
  std::optional<RunRecord> replay = std::nullopt;
  // The replay at machine speed: no pace kept and no frame shown until it is
  // over (a window that opens at the record's state); else at the pace, with
  // its frames, as the record's run had them.
  bool fast_replay = false;
};

namespace detail {
inline std::uint64_t statements = 0;
inline std::uint64_t next_service = 0;
[[gnu::cold]] void service();
}  // namespace detail

// The per-statement check. Inline: in the common case it is one count and one
// comparison.
inline void PbCheckTrapMsg() {
  if (++detail::statements >= detail::next_service) detail::service();
}

class Runtime {
 public:
  explicit Runtime(Host& host, RuntimeOptions options = {});
  ~Runtime();
  Runtime(const Runtime&) = delete;
  Runtime& operator=(const Runtime&) = delete;

  // Runs the program until it ends, the host stops it or a fatal fault occurs.
  Outcome run(void (*program)());

  static Runtime& current();

  const Plane& plane() const { return plane_; }
  const TextScreen& text() const { return text_; }
  const ModuleRecord* module() const { return module_; }
  // The line number last given to PbSetCurLineDbg: where in the program it runs.
  unsigned line() const { return line_; }
  // The line number given before line() (0 before there was one): where the
  // program came from. Giving the same number again does not change it.
  unsigned previous_line() const { return previous_line_; }
  std::uint64_t statements() const { return detail::statements; }
  std::uint64_t frames() const { return frames_; }
  int missing_glyphs() const { return missing_glyphs_; }
  int text_colour() const { return colours_[0]; }
  // Whether the program pauses in a delay loop (rather than polling the keys).
  bool pausing() const { return pausing_; }
  // The picture as a viewer would see it now: the plane with the texts over it.
  Picture picture() const;
  KeyFifo& keys() { return keys_; }
  // The run so far as a record: replayed from the start it makes this same run.
  // Taken while the program works (in a demonstration), it says how far.
  RunRecord record() const;
  // The run up to its last poll of the keyboard, which read a key: replayed at
  // machine speed, it stops one statement after that read, with nothing of what
  // came later (in a demonstration's sweep, which reads no keys, that read is
  // the key that started the sweep). Nothing if the last poll found no key.
  std::optional<RunRecord> record_to_last_read() const;
  bool replaying() const { return replay_active_; }
  // Why a run ended with Outcome::BadReplay.
  const std::string& replay_error() const { return replay_error_; }
  // Pace control: statements per second of host time.
  void set_statements_per_second(double rate);
  double statements_per_second() const { return rate_; }

  // --- Used by the operations below.
  void service();
  std::string inkey();
  double read_clock();
  [[noreturn]] void fault(const std::string& details);
  void touch() { dirty_ = true; }
  // The texts changed: the next frame looks at every tile.
  void touch_text() {
    plane_.touch_all();
    dirty_ = true;
    ++text_changes_;
  }
  // How often the texts have changed so far: a host that shows them elsewhere
  // (as text for a screen reader) looks at them again only when this moved.
  std::uint64_t text_changes() const { return text_changes_; }
  bool bulk_delay_loops() const { return options_.bulk_delay_loops; }
  // A delay loop runs; counted in bulk, its last turn is statement `last_turn`
  // (else pass the current count: no service is left out).
  void begin_pause(std::uint64_t last_turn) {
    pausing_ = true;
    pause_last_turn_ = last_turn;
  }
  void end_pause() { pausing_ = false; }
  void set_module(const ModuleRecord& module) { module_ = &module; }
  void set_line(unsigned line) {
    if (line == line_) return;
    previous_line_ = line_;
    line_ = line;
  }
  void set_colours(const int (&values)[4], unsigned mask);
  void count_missing(int glyphs) { missing_glyphs_ += glyphs; }
  Plane& plane() { return plane_; }
  TextScreen& text() { return text_; }
  Host& host() { return host_; }
  float rnd();
  void randomize(double seed) { random_.seed(seed); }

 private:
  double keep_pace();
  bool fast_forwarding() const { return replay_active_ && options_.fast_replay; }
  double pace_target_s(std::uint64_t statements) const;
  void present(double now_s);
  void schedule_service();
  void rebase_pace();
  // The recorder: the keys that entered the buffer since it held `before`.
  void note_new_keys(int before);
  // The first `clocks` clock values and `deliveries` key deliveries as a record.
  RunRecord record_of(std::size_t clocks, std::size_t deliveries, bool too_long) const;
  // The replay: what is due at a service, at an empty poll, and when.
  void replay_at_service();
  bool replay_at_wait();
  std::uint64_t replay_due_statement() const;
  void finish_replay();
  [[noreturn]] void refuse_replay(const std::string& why);

  Host& host_;
  RuntimeOptions options_;
  Plane plane_;
  TextScreen text_;
  KeyFifo keys_;
  Random random_;
  std::size_t forced_used_ = 0;
  const ModuleRecord* module_ = nullptr;
  unsigned line_ = 0;
  unsigned previous_line_ = 0;
  int colours_[4] = {7, 0, 7, 0};
  // The picture of the last frame and where that frame changed it.
  Picture shown_{};
  std::vector<PixelRect> changed_;
  bool dirty_ = true;
  std::uint64_t text_changes_ = 0;
  bool pausing_ = false;
  std::uint64_t pause_last_turn_ = 0;
  bool stop_requested_ = false;
  std::uint64_t frames_ = 0;
  int missing_glyphs_ = 0;
  double next_frame_s_ = 0.0;
  double rate_ = kStatementsPerSecond;
  double pace_base_s_ = 0.0;
  std::uint64_t pace_base_statements_ = 0;
  // The recorder's view of the run: what it took so far, whether the last poll
  // found the keyboard empty, the statement of that poll, whether the newest
  // delivery came after it.
  // Kept compact, as key storms fill it (record() makes the RunRecord): the
  // keys back to back, and for each delivery where its keys start and end.
  struct RecordedDelivery {
    std::uint64_t after_statements;  // since the last poll; unused at a wait
    std::uint32_t first_key;
    std::uint16_t key_count;
    bool at_wait;
  };
  std::vector<double> recorded_clocks_;
  std::string recorded_keys_;
  std::vector<RecordedDelivery> recorded_deliveries_;
  std::size_t recorded_items_ = 0;
  bool record_too_long_ = false;
  bool running_ = false;
  bool idle_ = false;
  std::uint64_t last_poll_ = 0;
  bool delivered_since_poll_ = false;
  // What the recorder held at the last poll, and whether that poll read a key.
  std::size_t clocks_at_poll_ = 0;
  std::size_t deliveries_at_poll_ = 0;
  bool too_long_at_poll_ = false;
  bool poll_read_key_ = false;
  // The replay: the next clock value and key delivery of options_.replay.
  bool replay_active_ = false;
  std::size_t replay_clock_ = 0;
  std::size_t replay_delivery_ = 0;
  std::string replay_error_;
};

// --- The operations.

void PbSetMcbMain(const ModuleRecord& module);  // also starts every variable at 0
void PbSetMcb(const ModuleRecord& module);
void PbSetCurLineDbg(unsigned line);  // the line number that a fatal report names

// mask bit k set: parameter k+1 given. p1 is the text colour, p2 the background.
void PsCOLOR(int p1, int p2, int p3, int p4, unsigned mask);
void PsCLS(ClearMode mode);
void PsLOCATE(int column, int row);
void PsPRINTs();
void PsPRINT5(std::string_view text, PrintEnd end);
void PsPRINTend();

// Style Segment: the line between two points; BoxOutline: the rectangle's edges;
// FilledBox: the rectangle filled with `fill`. Mode TakeAway sets the shape's
// pixels to colour 0, taking away what mode Draw drew with the same arguments.
void PsLINE(Sng x1, Sng y1, Sng x2, Sng y2, LineMode mode, int colour, LineStyle style, int fill);
// A circle outline (the program draws only its dots of radius 2).
void PsCIRCLE(Sng x, Sng y, Sng radius, int colour);
// Draws a text as graphics, top left at (x, y), 16 x 16 pixels per full-width
// character; sets only the glyphs' pixels.
void PsSYMBOL40(Sng x, Sng y, std::string_view text, int colour);

// The next waiting key as a one-character string, "" if none. Never waits.
std::string PfINKEY24();
std::string PfCHR24(int code);
double PfTIME();
void PaRandomize(double seed);
// The next random value, in [0, 1). A Sng, so that RND × 200 + 150 is worked out
// like every other expression and rounded once where it is stored.
Sng PaRnd(int argument);

void PsDIM(SngArray& array, int upper_bound);
// Element `index` of the array; an index outside 0..upper bound is a fatal fault.
Sng& PbAryVarAdr(SngArray& array, double index);

[[noreturn]] void PsEND();

// FOR counter = first TO last: NEXT, an empty loop that only lets time pass. Each
// turn is one statement; frames may be shown while it runs.
void delay_loop(Sng& counter, double first, double last);

}  // namespace kiseki
