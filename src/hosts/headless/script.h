#pragma once
// Scripted keys for the headless host, as kiseki-play's KEY tokens give them.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kiseki {

// The most statements a K@N token may wait: about 42 minutes of the program at
// its pace of 4,000,000 a second, a few seconds of the runner's time.
inline constexpr std::uint64_t kMaxStatementsBeforeKeys = 10'000'000'000;

struct ScriptedKeys {
  std::string keys;  // typed at once, in order
  // Typed once this many statements have run since the previous token was typed;
  // without it, typed when the program polls an empty keyboard.
  std::optional<std::uint64_t> after_statements;
};

// Parses one token: a digit or letter, ENTER, UP, DOWN, LEFT, RIGHT or SPACE
// (names in any case), several joined by "+", optionally followed by "@N".
// Returns nothing if the token is not one of these, or N is above
// kMaxStatementsBeforeKeys.
std::optional<ScriptedKeys> parse_key_token(std::string_view token);

}  // namespace kiseki
