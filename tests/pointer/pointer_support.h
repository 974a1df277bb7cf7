#pragma once
// The program on the headless host with a pointer as well as keys: a script of
// key tokens and pointer actions, one step each time the program is idle at an
// empty poll with nothing more to type. At every empty poll PointerKeys is asked
// first, as the window and the page ask it; what it types is kept.
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "control/entry_points.h"
#include "hosts/headless/headless_host.h"
#include "hosts/headless/script.h"
#include "hosts/pointer/pointer_keys.h"
#include "runtime/runtime.h"
#include "test_support.h"

namespace kiseki::testing {

struct PointerAction {
  enum Kind { Press, Move, Release, Cancel, LoseAll } kind;
  double x;
  double y;
  int pointer = 1;
  // Done as soon as the pointer has typed this many keys since the step before
  // (in the middle of a drag); else once it has stopped typing.
  std::optional<int> after_keys = std::nullopt;
};
inline PointerAction press(double x, double y, int pointer = 1) { return {PointerAction::Press, x, y, pointer}; }
inline PointerAction move(double x, double y, int pointer = 1) { return {PointerAction::Move, x, y, pointer}; }
inline PointerAction release(double x, double y, int pointer = 1) { return {PointerAction::Release, x, y, pointer}; }
inline PointerAction cancel(int pointer = 1) { return {PointerAction::Cancel, 0, 0, pointer}; }
// The host lost every pointer (PointerKeys::cancel_held).
inline PointerAction lose_all() { return {PointerAction::LoseAll, 0, 0}; }
inline PointerAction after(int keys, PointerAction action) {
  action.after_keys = keys;
  return action;
}

// A key token (as kiseki-play takes it) or a pointer action.
using PointerStep = std::variant<std::string, PointerAction>;

class PointerHost : public HeadlessHost {
 public:
  PointerHost(std::vector<PointerStep> steps, double clock) : HeadlessHost({}, clock), steps_(std::move(steps)) {}

  void attach(PointerKeys& pointer) { pointer_ = &pointer; }

  AfterWait wait_events_until(KeyFifo& keys, std::uint64_t statements, double deadline_s) override {
    if (next_ < steps_.size()) {
      const auto* action = std::get_if<PointerAction>(&steps_[next_]);
      if (action && action->after_keys && typed_since_step_ >= *action->after_keys) take_step(keys);
    }
    if (type_from_pointer(keys)) return AfterWait::Continue;
    if (deadline_s != kForever) return HeadlessHost::wait_events_until(keys, statements, deadline_s);
    if (on_key_wait) on_key_wait();
    if (next_ == steps_.size()) return AfterWait::EndRun;
    take_step(keys);
    if (keys.empty()) type_from_pointer(keys);
    return AfterWait::Continue;
  }

  // Every key that the pointer typed, in order; and every key typed at all.
  std::string typed;
  std::string all_keys;

 private:
  void take_step(KeyFifo& keys) {
    const PointerStep& step = steps_[next_++];
    typed_since_step_ = 0;
    if (const auto* token = std::get_if<std::string>(&step)) {
      const auto parsed = parse_key_token(*token);
      if (parsed) {
        for (const char key : parsed->keys) keys.push(key);
        all_keys += parsed->keys;
      } else {
        ADD_FAILURE() << "not a key token: " << *token;
      }
      return;
    }
    const auto& action = std::get<PointerAction>(step);
    switch (action.kind) {
      case PointerAction::Press:
        pointer_->press(action.pointer, action.x, action.y);
        break;
      case PointerAction::Move:
        pointer_->move(action.pointer, action.x, action.y);
        break;
      case PointerAction::Release:
        pointer_->release(action.pointer, action.x, action.y);
        break;
      case PointerAction::Cancel:
        pointer_->cancel(action.pointer);
        break;
      case PointerAction::LoseAll:
        pointer_->cancel_held();
        break;
    }
  }

  bool type_from_pointer(KeyFifo& keys) {
    // A pointer that never stops would hold the run forever: no place on the
    // picture is further than 300 steps from any other.
    if (typed.size() >= kMostKeys) {
      if (typed.size() == kMostKeys) ADD_FAILURE() << "the pointer does not stop typing";
      typed.push_back(0);
      throw ProgramStop{Outcome::ScriptFinished};
    }
    const auto key = pointer_->key_for_empty_poll();
    if (!key) return false;
    keys.push(*key);
    typed.push_back(*key);
    all_keys.push_back(*key);
    ++typed_since_step_;
    return true;
  }

  static constexpr std::size_t kMostKeys = 2000;
  int typed_since_step_ = 0;

  std::vector<PointerStep> steps_;
  std::size_t next_ = 0;
  PointerKeys* pointer_ = nullptr;
};

struct PointerMachine {
  PointerMachine(std::vector<PointerStep> steps, std::vector<float> rnd, double clock = 0.0)
      : host(std::move(steps), clock), runtime(host, with_rnd(std::move(rnd))), pointer(runtime) {
    host.attach(pointer);
  }
  Outcome run() { return runtime.run(BAS_MAIN); }

  PointerHost host;
  Runtime runtime;
  PointerKeys pointer;
};

// The key tokens that type `keys`, for kiseki-play.
inline Tokens tokens_for(const std::string& keys) {
  Tokens tokens;
  for (const char key : keys) {
    switch (key) {
      case kKeyUp:
        tokens.emplace_back("UP");
        break;
      case kKeyDown:
        tokens.emplace_back("DOWN");
        break;
      case kKeyLeft:
        tokens.emplace_back("LEFT");
        break;
      case kKeyRight:
        tokens.emplace_back("RIGHT");
        break;
      case kKeyEnter:
        tokens.emplace_back("ENTER");
        break;
      default:
        tokens.emplace_back(1, key);
        break;
    }
  }
  return tokens;
}

}  // namespace kiseki::testing
