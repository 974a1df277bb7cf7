/*
 * Reads one key token into the characters to type and an optional statement count. parse_key_token
 * cuts off the "@N" part first, then splits the rest at each "+" and gives the pieces to
 * parse_key. One bad piece refuses the whole token.
 */
#include "hosts/headless/script.h"

#include <algorithm>
#include <cctype>
#include <charconv>

#include "runtime/keyboard.h"

namespace kiseki {
namespace {

std::optional<char> parse_key(std::string_view name) {
  // A single letter keeps its case, while names are compared in capitals: "a" types a small a,
  // "up" is the Up key.
  if (name.size() == 1 && std::isalnum(static_cast<unsigned char>(name[0]))) return name[0];
  std::string upper(name);
  std::transform(upper.begin(), upper.end(), upper.begin(), [](unsigned char c) { return std::toupper(c); });
  if (upper == "ENTER") return kKeyEnter;
  if (upper == "UP") return kKeyUp;
  if (upper == "DOWN") return kKeyDown;
  if (upper == "LEFT") return kKeyLeft;
  if (upper == "RIGHT") return kKeyRight;
  if (upper == "SPACE") return ' ';
  return std::nullopt;
}

}  // namespace

std::optional<ScriptedKeys> parse_key_token(std::string_view token) {
  ScriptedKeys result;
  const auto at = token.find('@');
  if (at != std::string_view::npos) {
    const std::string_view count = token.substr(at + 1);
    std::uint64_t n = 0;
    const auto [end, error] = std::from_chars(count.data(), count.data() + count.size(), n);
    if (count.empty() || error != std::errc{} || end != count.data() + count.size() || n > kMaxStatementsBeforeKeys)
      return std::nullopt;
    result.after_statements = n;
    token = token.substr(0, at);
  }
  while (true) {
    const auto plus = token.find('+');
    // An empty piece is no key, so "1+" and "+1" are refused.
    const auto key = parse_key(token.substr(0, plus));
    if (!key) return std::nullopt;
    result.keys += *key;
    if (plus == std::string_view::npos) break;
    token = token.substr(plus + 1);
  }
  return result;
}

}  // namespace kiseki
