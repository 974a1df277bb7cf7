#include <iostream>
#include <string_view>
#include <vector>

#include "hosts/headless/play.h"

int main(int argc, char** argv) {
  const std::vector<std::string_view> args(argv + 1, argv + argc);
  return kiseki::play_main(args, std::cerr);
}
