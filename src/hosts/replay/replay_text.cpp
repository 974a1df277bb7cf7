/*
 * Turns a RunRecord into text and text back into a RunRecord. Writing joins version, clock values,
 * key deliveries and end count, each closed by "_", and adds a check computed over all of that.
 * Reading trims and screens the text in parse_replay, then hands it to Reader, whose section
 * methods share one cursor, run in the text's order and stop at the first failure. The reader
 * calls the writer's own clock_text, append_key and check_of, so a change to any of them changes
 * what is accepted as well as what is written.
 */
#include "hosts/replay/replay_text.h"

#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <locale.h>

#include "runtime/keyboard.h"

namespace kiseki {
namespace {

// Keys that have a letter of their own; any other byte is "X" and two hex digits.
struct NamedKey {
  char code;
  char letter;
};
// Searched both ways: append_key goes from code to letter, read_key from letter to code. A letter
// must therefore be unique, and cannot be "X", a digit or a small letter, which already mean
// something else in the keys.
constexpr NamedKey kNamedKeys[] = {
    {kKeyEnter, 'E'}, {kKeyUp, 'U'}, {kKeyDown, 'D'}, {kKeyLeft, 'L'}, {kKeyRight, 'R'}, {' ', 'S'},
};
// Tied to the modulus in check_of, 36 to the power of this length; change both together.
constexpr std::size_t kCheckLength = 4;
// Twelve digits stay far below the limit of std::uint64_t, so read_count can convert without an
// overflow test.
constexpr std::size_t kMaxCountDigits = 12;

// Marks a reason for refusing a record for the message catalogues (po/): it
// is English, each "%s" a value that ReplayParse gives beside it, and each host
// shows it in its reader's language.
constexpr const char* replay_reason(const char* english) { return english; }

// The parts of a record, as a reason names them where it is cut short or a
// character is out of place.
enum class Part { Version, Clocks, Keys, End, Check };

const char* cut_short_in(Part part) {
  switch (part) {
    case Part::Version:
      return replay_reason("the record is cut short in its version");
    case Part::Clocks:
      return replay_reason("the record is cut short in its clock values");
    case Part::Keys:
      return replay_reason("the record is cut short in its keys");
    case Part::End:
      return replay_reason("the record is cut short in its end");
    case Part::Check:
      break;
  }
  return replay_reason("the record is cut short in its check");
}

// Each message takes two values in this order, the character and its position, as
// Reader::unexpected passes them.
const char* unexpected_in(Part part) {
  switch (part) {
    case Part::Version:
      return replay_reason("unexpected '%s' at character %s in the record's version");
    case Part::Clocks:
      return replay_reason("unexpected '%s' at character %s in the record's clock values");
    case Part::Keys:
      return replay_reason("unexpected '%s' at character %s in the record's keys");
    case Part::End:
      return replay_reason("unexpected '%s' at character %s in the record's end");
    case Part::Check:
      break;
  }
  return replay_reason("unexpected '%s' at character %s in the record's check");
}

// The blanks and line ends that mail and chat put around a pasted text.
bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

// Plain range tests rather than std::isdigit and its kin: the locale has no say, and a negative
// char is no problem.
bool is_digit(char c) { return c >= '0' && c <= '9'; }
bool is_lower(char c) { return c >= 'a' && c <= 'z'; }
bool is_url_safe(char c) {
  return is_digit(c) || is_lower(c) || (c >= 'A' && c <= 'Z') || c == '-' || c == '.' || c == '_' || c == '~';
}

// Written as itself: digits and small letters, the keys the program and a
// learner type most.
bool is_plain_key(char c) { return is_digit(c) || is_lower(c); }

// Tries the forms in a fixed order, plain, named, then hex, so a key has just one spelling: 'a'
// gives "a", a space gives "S", and a byte 0x2B without a letter gives "X2B". read_key relies on
// this to detect other spellings.
void append_key(std::string& text, char key) {
  if (is_plain_key(key)) {
    text += key;
    return;
  }
  for (const NamedKey& named : kNamedKeys)
    if (named.code == key) {
      text += named.letter;
      return;
    }
  constexpr char kHex[] = "0123456789ABCDEF";
  // Unsigned first: where char is signed, a byte from 0x80 up would otherwise give a negative
  // index into kHex.
  const auto byte = static_cast<unsigned char>(key);
  text += 'X';
  text += kHex[byte >> 4];
  text += kHex[byte & 0x0F];
}

// FNV-1a over the text, as four base-36 digits: a record cut short, or changed
// by a character, reads as such instead of as another run.
std::string check_of(std::string_view text) {
  std::uint32_t hash = 2166136261u;
  for (const char c : text) {
    hash ^= static_cast<unsigned char>(c);
    hash *= 16777619u;
  }
  // Leaves 1,679,616 possible checks, so two different texts can share one; a match makes an
  // accidental change unlikely, not impossible.
  std::uint32_t value = hash % (36u * 36u * 36u * 36u);
  // Filled from the last digit back, with the zeros in front kept: a value of 37 gives "0011".
  std::string digits(kCheckLength, '0');
  for (std::size_t k = kCheckLength; k-- > 0; value /= 36u)
    digits[k] = "0123456789abcdefghijklmnopqrstuvwxyz"[value % 36u];
  return digits;
}

// Numbers are written and read in the C locale's form ("." before the fraction),
// whatever locale the program runs in.
class CLocaleNumbers {
 public:
  CLocaleNumbers() : c_(newlocale(LC_NUMERIC_MASK, "C", static_cast<locale_t>(0))) {
    // uselocale changes the calling thread's locale only. When newlocale fails, nothing is
    // installed and the destructor has nothing to undo.
    if (c_ != static_cast<locale_t>(0)) previous_ = uselocale(c_);
  }
  ~CLocaleNumbers() {
    if (c_ == static_cast<locale_t>(0)) return;
    // The earlier locale goes back first, since a locale must not be freed while the thread still
    // uses it.
    uselocale(previous_);
    freelocale(c_);
  }
  // A copy would restore and free the same locale a second time.
  CLocaleNumbers(const CLocaleNumbers&) = delete;
  CLocaleNumbers& operator=(const CLocaleNumbers&) = delete;

 private:
  locale_t c_;
  locale_t previous_ = static_cast<locale_t>(0);
};

// "1.5e+07" as "1.5e7", "1e-05" as "1e-5".
std::string without_exponent_padding(std::string text) {
  const auto e = text.find('e');
  if (e == std::string::npos) return text;
  std::string exponent = text.substr(e + 1);
  // The sign is set aside so that the zeros behind it can go; a "+" is dropped for good. One digit
  // is always left: "5e+00" becomes "5e0".
  const bool negative = !exponent.empty() && exponent[0] == '-';
  if (!exponent.empty() && (exponent[0] == '-' || exponent[0] == '+')) exponent.erase(0, 1);
  while (exponent.size() > 1 && exponent[0] == '0') exponent.erase(0, 1);
  return text.substr(0, e + 1) + (negative ? "-" : "") + exponent;
}

// The shortest text that reads back as the same double, as a fraction or with an
// exponent, whichever is shorter (the fraction when both are as long). The same
// loops in every build, so that every host writes the same text.
std::optional<std::string> clock_text(double value) {
  // Infinity and NaN have no form in the grammar, and NaN would never compare equal in the loops
  // below.
  if (!std::isfinite(value)) return std::nullopt;
  const CLocaleNumbers c_locale;
  char buffer[400];
  std::optional<std::string> fixed;
  // The first count of decimals that reads back equal is the shortest fraction: 0.1 fails as "0"
  // and succeeds as "0.1". Large values stop at once, because doubles from 2^53 up are whole
  // numbers.
  for (int decimals = 0; decimals <= 345 && !fixed; ++decimals) {
    std::snprintf(buffer, sizeof buffer, "%.*f", decimals, value);
    if (std::strtod(buffer, nullptr) == value) fixed = buffer;
  }
  std::string scientific;
  // Seventeen significant digits identify any double, and this loop allows eighteen, so it leaves
  // by the break with a matching text in the buffer.
  for (int digits = 0; digits <= 17; ++digits) {
    std::snprintf(buffer, sizeof buffer, "%.*e", digits, value);
    if (std::strtod(buffer, nullptr) == value) break;
  }
  scientific = without_exponent_padding(buffer);
  // 15000000 becomes "1.5e7", five characters against eight; 100 stays "100", as "1e2" is no
  // shorter.
  if (fixed && fixed->size() <= scientific.size()) return fixed;
  return scientific;
}

// True when strtod used up the whole text. It also takes forms the grammar lacks, such as "inf" or
// hex, and turns an overflow into infinity, so read_clocks tests the form before and the
// finiteness after.
bool read_double(std::string_view text, double& value) {
  const CLocaleNumbers c_locale;
  // strtod needs a terminating null, which a string_view into the record does not have.
  const std::string copy(text);
  char* end = nullptr;
  value = std::strtod(copy.c_str(), &end);
  return end == copy.c_str() + copy.size();
}

// A refusal: its reason and the values it names.
ReplayParse refused(const char* reason, std::vector<std::string> values) {
  // `record` stays empty, which is how a caller tells a refusal from a success.
  ReplayParse result;
  result.reason = reason;
  result.values = std::move(values);
  result.error = replay_refusal(result.reason, result.values);
  return result;
}

// Reads one record once: parse() moves the results out. Each read_ method starts at at_, leaves it
// behind what it accepted, and on failure stores the reason and returns false. Where a whole item
// is at fault, at_ first goes back to the item's start, so that here() names that place.
class Reader {
 public:
  // `text` is the record alone; it stood `offset` characters into what was
  // given, and the reasons count characters there.
  Reader(std::string_view text, std::size_t offset) : text_(text), offset_(offset) {}

  ReplayParse parse() {
    // The order is that of the text. The check comes last, so a break in the grammar is reported
    // by its place rather than as a mere mismatch.
    if (!read_version() || !read_clocks() || !read_keys() || !read_end() || !read_check())
      return refused(reason_, std::move(values_));
    ReplayParse result;
    result.record = std::move(record_);
    return result;
  }

 private:
  bool at_end() const { return at_ == text_.size(); }
  // Only valid when at_end() is false; callers test that first.
  char next() const { return text_[at_]; }
  // The character at `at` as the reasons number it.
  std::string character(std::size_t at) const { return std::to_string(offset_ + at + 1); }
  std::string here() const { return character(at_); }
  // Returns false so that a caller can refuse in a single return statement. `values` must follow
  // the order of the "%s" in `reason`.
  bool fail(const char* reason, std::vector<std::string> values = {}) {
    reason_ = reason;
    values_ = std::move(values);
    return false;
  }
  bool cut_short(Part part) { return fail(cut_short_in(part)); }
  bool unexpected(Part part) { return fail(unexpected_in(part), {std::string(1, next()), here()}); }
  // A section ends at "_"; the record ends with its check.
  bool end_of_section(Part part) {
    if (at_end()) return cut_short(part);
    if (next() != '_') return unexpected(part);
    ++at_;
    return true;
  }

  bool read_version() {
    const std::size_t start = at_;
    while (!at_end() && is_digit(next())) ++at_;
    if (at_ == start) return fail(replay_reason("the record does not start with its version number"));
    const std::string_view digits = text_.substr(start, at_ - start);
    // Compared as text, so "01" is refused too, and an overlong number needs no conversion.
    if (digits != std::to_string(kReplayVersion))
      return fail(replay_reason("version %s of the record is not known (this program reads version %s)"),
                  {std::string(digits), std::to_string(kReplayVersion)});
    return end_of_section(Part::Version);
  }

  bool read_clocks() {
    // A "_" right away means no clock values. After a "~", by contrast, a number must follow.
    if (!at_end() && next() == '_') return end_of_section(Part::Clocks);
    while (true) {
      const std::size_t start = at_;
      while (!at_end() && (is_digit(next()) || next() == '-' || next() == '.' || next() == 'e')) ++at_;
      const std::string_view number = text_.substr(start, at_ - start);
      double value = 0;
      // The loop above gathers characters, not numbers: "1-2" and ".5" fail on their form, "1e999"
      // is well formed but reads as infinity.
      if (!well_formed_number(number) || !read_double(number, value) || !std::isfinite(value)) {
        at_ = start;
        if (at_end()) return cut_short(Part::Clocks);
        return fail(replay_reason("clock value #%s at character %s is not a number"),
                    {std::to_string(record_.clock_values.size() + 1), here()});
      }
      // One text for each record: a value in another form than its shortest.
      const auto shortest = clock_text(value);
      // "1.50" is refused in favour of "1.5", and "100000" in favour of "1e5".
      if (shortest != number) {
        at_ = start;
        return fail(
            replay_reason("clock value #%s at character %s is written %s; a record writes it %s"),
            {std::to_string(record_.clock_values.size() + 1), here(), std::string(number), shortest.value_or("?")});
      }
      record_.clock_values.push_back(value);
      if (at_end() || next() != '~') break;
      ++at_;
    }
    return end_of_section(Part::Clocks);
  }

  // [-] digits [. digits] [e [-] digits]
  static bool well_formed_number(std::string_view number) {
    std::size_t k = 0;
    // Moves k over a run of digits and tells whether there was at least one.
    auto digits = [&] {
      const std::size_t start = k;
      while (k < number.size() && is_digit(number[k])) ++k;
      return k > start;
    };
    if (k < number.size() && number[k] == '-') ++k;
    if (!digits()) return false;
    // The comma steps over the point before asking for digits, so "1." is refused.
    if (k < number.size() && number[k] == '.' && (++k, !digits())) return false;
    if (k < number.size() && number[k] == 'e') {
      ++k;
      if (k < number.size() && number[k] == '-') ++k;
      if (!digits()) return false;
    }
    return k == number.size();
  }

  bool read_count(Part part, std::uint64_t& count) {
    const std::size_t start = at_;
    while (!at_end() && is_digit(next())) ++at_;
    const std::string_view digits = text_.substr(start, at_ - start);
    // No digits at the end of the text means a cut; anywhere else the character standing there is
    // the culprit.
    if (digits.empty()) return at_end() ? cut_short(part) : unexpected(part);
    if (digits[0] == '0') {
      at_ = start;
      return fail(replay_reason(
                      "a statement count at character %s starts with 0 (counts are 1 or more, without leading zeros)"),
                  {here()});
    }
    if (digits.size() > kMaxCountDigits) {
      at_ = start;
      return fail(replay_reason("a statement count at character %s has more than %s digits"),
                  {here(), std::to_string(kMaxCountDigits)});
    }
    std::from_chars(digits.data(), digits.data() + digits.size(), count);
    return true;
  }

  bool read_key(std::string& keys) {
    if (at_end()) return cut_short(Part::Keys);
    const char c = next();
    if (is_plain_key(c)) {
      keys += c;
      ++at_;
      return true;
    }
    for (const NamedKey& named : kNamedKeys)
      if (named.letter == c) {
        keys += named.code;
        ++at_;
        return true;
      }
    if (c != 'X') return unexpected(Part::Keys);
    const std::size_t start = at_;
    // An "X" needs two more characters, so a text ending in "X4" counts as cut short.
    if (text_.size() - at_ < 3) return cut_short(Part::Keys);
    unsigned byte = 0;
    for (std::size_t k = 1; k <= 2; ++k) {
      const char h = text_[at_ + k];
      if (!is_digit(h) && !(h >= 'A' && h <= 'F')) {
        // Moves to the offending digit, so that the message shows it and not the "X". Small hex
        // letters are refused here, as append_key writes capitals.
        at_ += k;
        return unexpected(Part::Keys);
      }
      byte = byte * 16 + static_cast<unsigned>(is_digit(h) ? h - '0' : h - 'A' + 10);
    }
    // Writes the byte again to see whether hex is its proper form: "X61" is refused because 'a' is
    // written "a", and "X20" because a space is "S".
    const auto key = static_cast<char>(byte);
    std::string canonical;
    append_key(canonical, key);
    if (canonical[0] != 'X')
      return fail(replay_reason("the key %s at character %s has a letter of its own: %s"),
                  {std::string(text_.substr(start, 3)), character(start), canonical});
    keys += key;
    at_ += 3;
    return true;
  }

  bool read_keys() {
    // One delivery per round: an optional count between dashes, then keys joined by dots. Nothing
    // separates deliveries, so "a.b" is one delivery of two keys and "ab" two deliveries of one
    // key each.
    while (!at_end() && next() != '_') {
      KeyDelivery delivery;
      if (next() == '-') {
        ++at_;
        std::uint64_t count = 0;
        if (!read_count(Part::Keys, count)) return false;
        if (at_end()) return cut_short(Part::Keys);
        if (next() != '-') return unexpected(Part::Keys);
        ++at_;
        delivery.after_statements = count;
      }
      const std::size_t start = at_;
      if (!read_key(delivery.keys)) return false;
      while (!at_end() && next() == '.') {
        ++at_;
        if (!read_key(delivery.keys)) return false;
      }
      if (delivery.keys.size() > static_cast<std::size_t>(KeyFifo::kCapacity)) {
        // Back to the delivery's first key, behind any count.
        at_ = start;
        return fail(replay_reason("the keys typed at once at character %s are more than the key buffer holds (%s)"),
                    {here(), std::to_string(KeyFifo::kCapacity)});
      }
      record_.deliveries.push_back(std::move(delivery));
    }
    return end_of_section(Part::Keys);
  }

  bool read_end() {
    // An empty section is allowed and leaves ends_after_statements as it was.
    if (!at_end() && next() != '_') {
      std::uint64_t count = 0;
      if (!read_count(Part::End, count)) return false;
      record_.ends_after_statements = count;
    }
    return end_of_section(Part::End);
  }

  bool read_check() {
    // Everything before this point, the last "_" included, is what the check covers.
    const std::size_t start = at_;
    while (!at_end() && at_ - start < kCheckLength) {
      if (!is_digit(next()) && !is_lower(next())) return unexpected(Part::Check);
      ++at_;
    }
    if (at_ - start < kCheckLength) return cut_short(Part::Check);
    if (!at_end()) return fail(replay_reason("something follows the end of the record at character %s"), {here()});
    // The tests above leave exactly four characters from `start` on, so the two sides have equal
    // length.
    if (text_.substr(start) != check_of(text_.substr(0, start)))
      return fail(replay_reason("the record's check does not match: it was changed or cut short"));
    return true;
  }

  std::string_view text_;
  std::size_t offset_;
  std::size_t at_ = 0;
  RunRecord record_;
  const char* reason_ = "";
  std::vector<std::string> values_;
};

}  // namespace

std::string replay_check(std::string_view body) { return check_of(body); }

// A clock value of 1.5, the keys 'a' and Enter delivered together and an end after 12 statements
// give "1_1.5_a.E_12_" and then the check.
std::optional<std::string> write_replay(const RunRecord& record) {
  if (record.too_long) return std::nullopt;
  std::string text = std::to_string(kReplayVersion) + "_";
  for (std::size_t k = 0; k < record.clock_values.size(); ++k) {
    const auto value = clock_text(record.clock_values[k]);
    if (!value) return std::nullopt;
    if (k > 0) text += '~';
    text += *value;
  }
  text += '_';
  for (const KeyDelivery& delivery : record.deliveries) {
    // Without keys there is nothing to write, and a count alone would be refused by read_key.
    if (delivery.keys.empty()) continue;
    if (delivery.after_statements) text.append("-").append(std::to_string(*delivery.after_statements)).append("-");
    for (std::size_t k = 0; k < delivery.keys.size(); ++k) {
      if (k > 0) text += '.';
      append_key(text, delivery.keys[k]);
    }
  }
  text += '_';
  if (record.ends_after_statements) text += std::to_string(*record.ends_after_statements);
  text += '_';
  // Must come after the last "_", as read_check computes its value over the same stretch.
  text += check_of(text);
  // Measured with the check included, as parse_replay measures it.
  if (text.size() > kMaxReplayText) return std::nullopt;
  return text;
}

std::string replay_refusal(std::string_view reason, const std::vector<std::string>& values) {
  std::string text;
  auto value = values.begin();
  for (std::size_t k = 0; k < reason.size(); ++k) {
    // Inserted values are not searched again, so a "%s" inside one stays as it is. With the values
    // used up, a further "%s" is copied literally; surplus values are ignored.
    if (reason.compare(k, 2, "%s") == 0 && value != values.end()) {
      text += *value++;
      ++k;
    } else {
      text += reason[k];
    }
  }
  return text;
}

ReplayParse parse_replay(std::string_view given) {
  // The record within the blanks and line ends around it, where a paste puts them.
  std::size_t offset = 0;
  while (offset < given.size() && is_blank(given[offset])) ++offset;
  std::size_t end = given.size();
  while (end > offset && is_blank(given[end - 1])) --end;
  const std::string_view text = given.substr(offset, end - offset);
  if (text.empty()) return refused(replay_reason("the record is empty"), {});
  // The blanks around the record do not count towards the limit. Testing here bounds the work of
  // everything after it.
  if (text.size() > kMaxReplayText)
    return refused(replay_reason("the record is %s characters long; at most %s are accepted"),
                   {std::to_string(text.size()), std::to_string(kMaxReplayText)});
  // Done before Reader runs, so its messages can quote any character as it stands.
  for (std::size_t k = 0; k < text.size(); ++k)
    if (!is_url_safe(text[k])) {
      char shown[8];
      const auto byte = static_cast<unsigned char>(text[k]);
      // Other bytes, such as those of an accented letter in UTF-8, appear as hex, since half a
      // character would spoil the message. Positions count bytes.
      if (byte > 0x20 && byte < 0x7F)
        std::snprintf(shown, sizeof shown, "'%c'", text[k]);
      else
        std::snprintf(shown, sizeof shown, "0x%02X", byte);
      return refused(replay_reason("character %s of the record (%s) is none of the letters, digits, '-', '.', '_' "
                                   "and '~' a record is written in"),
                     {std::to_string(offset + k + 1), shown});
    }
  return Reader(text, offset).parse();
}

}  // namespace kiseki
