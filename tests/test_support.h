#pragma once
// The one way the tests run the program: kiseki-play's KEY tokens, read by
// kiseki-play's own parser, typed into a runtime on the headless host, with
// forced RND values and a clock; afterwards the test reads the globals, the
// plane, the picture and the texts of that runtime.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "control/entry_points.h"
#include "hosts/headless/headless_host.h"
#include "hosts/headless/script.h"
#include "runtime/runtime.h"

namespace kiseki::testing {

// KEY tokens as kiseki-play takes them on its command line.
using Tokens = std::vector<std::string>;

// The scripted keys of `tokens`; a token that kiseki-play would refuse fails the
// test and types nothing.
inline std::vector<ScriptedKeys> script(const Tokens& tokens) {
  std::vector<ScriptedKeys> keys;
  for (const std::string& token : tokens) {
    const auto parsed = parse_key_token(token);
    if (parsed) {
      keys.push_back(*parsed);
    } else {
      ADD_FAILURE() << "not a key token: " << token;
    }
  }
  return keys;
}

inline Tokens repeated(const std::string& token, int times) { return Tokens(static_cast<std::size_t>(times), token); }

inline Tokens operator+(Tokens first, const Tokens& second) {
  first.insert(first.end(), second.begin(), second.end());
  return first;
}

// RND's first values, before the seeded generator's.
inline RuntimeOptions with_rnd(std::vector<float> rnd) {
  RuntimeOptions options;
  options.forced_rnd = std::move(rnd);
  return options;
}

// A runtime on the headless host with its keys. Set the host's callbacks before
// run(); only one Runtime is current at a time, so a test ends one machine's
// life before it makes the next.
struct Machine {
  explicit Machine(const Tokens& tokens = {}, RuntimeOptions options = {}, double clock = 0.0)
      : host(script(tokens), clock), runtime(host, std::move(options)) {}
  Outcome run() { return runtime.run(BAS_MAIN); }

  HeadlessHost host;
  Runtime runtime;
};

// The program run to the end of `tokens` (or to its end), with `rnd` as RND's
// first values.
struct Played {
  Played(const Tokens& tokens, std::vector<float> rnd = {}, double clock = 0.0)
      : machine(std::make_unique<Machine>(tokens, with_rnd(std::move(rnd)), clock)), outcome(machine->run()) {}

  HeadlessHost& host() const { return machine->host; }
  Runtime& runtime() const { return machine->runtime; }
  const Plane& plane() const { return machine->runtime.plane(); }
  const TextScreen& text() const { return machine->runtime.text(); }

  std::unique_ptr<Machine> machine;
  Outcome outcome;
};

}  // namespace kiseki::testing
