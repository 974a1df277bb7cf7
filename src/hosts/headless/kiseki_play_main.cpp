/*
 * Chooses the message language, then hands the arguments without the program name to play_main.
 */
#include <iostream>
#include <string_view>
#include <vector>

#include "hosts/headless/play.h"
#include "hosts/messages/messages.h"

int main(int argc, char** argv) {
  kiseki::use_readers_language();
  const std::vector<std::string_view> args(argv + 1, argv + argc);
  return kiseki::play_main(args, std::cerr);
}
