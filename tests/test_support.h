#pragma once
// A runtime on the headless host, for tests that call the runtime's operations
// directly or run the whole program with scripted keys.
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "control/entry_points.h"
#include "hosts/headless/headless_host.h"
#include "hosts/headless/script.h"
#include "runtime/runtime.h"

namespace kiseki::testing {

inline std::vector<ScriptedKeys> script(std::initializer_list<const char*> tokens) {
  std::vector<ScriptedKeys> keys;
  for (const char* token : tokens) keys.push_back(*parse_key_token(token));
  return keys;
}

struct Machine {
  explicit Machine(std::vector<ScriptedKeys> keys = {}, RuntimeOptions options = {}, double clock = 0.0)
      : host(std::move(keys), clock), runtime(host, std::move(options)) {}
  Outcome run() { return runtime.run(BAS_MAIN); }

  HeadlessHost host;
  Runtime runtime;
};

}  // namespace kiseki::testing
