#pragma once
// The key buffer between the host and the program: a FIFO of 16 key codes. A key
// that arrives while it is full is dropped, as a keyboard buffer does.
#include <array>
#include <cstdint>

namespace kiseki {

inline constexpr char kKeyEnter = 13;
inline constexpr char kKeyRight = 28;
inline constexpr char kKeyLeft = 29;
inline constexpr char kKeyUp = 30;
inline constexpr char kKeyDown = 31;

class KeyFifo {
 public:
  static constexpr int kCapacity = 16;

  // Returns false if the key was dropped.
  bool push(char key) {
    if (count_ == kCapacity) return false;
    keys_[static_cast<std::size_t>((head_ + count_) % kCapacity)] = key;
    ++count_;
    return true;
  }
  bool empty() const { return count_ == 0; }
  int size() const { return count_; }
  char pop() {
    const char key = keys_[static_cast<std::size_t>(head_)];
    head_ = (head_ + 1) % kCapacity;
    --count_;
    return key;
  }
  void clear() { head_ = count_ = 0; }
  // The key `index` places from the front (0: the one pop() returns next).
  char peek(int index) const { return keys_[static_cast<std::size_t>((head_ + index) % kCapacity)]; }

 private:
  std::array<char, kCapacity> keys_{};
  int head_ = 0;
  int count_ = 0;
};

}  // namespace kiseki
