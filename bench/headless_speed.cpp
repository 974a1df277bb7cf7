// How fast the headless host runs statements: delay loops of 100,000 counts, the
// demonstrations' pause, run back to back on the virtual clock.
#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "control/globals.h"
#include "hosts/headless/headless_host.h"
#include "runtime/runtime.h"

namespace {

long g_loops = 4000;

void delay_loops() {
  for (long k = 0; k < g_loops; ++k) {
    kiseki::PbCheckTrapMsg();
    kiseki::delay_loop(kiseki::J, 1, 100000);
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1) g_loops = std::atol(argv[1]);
  kiseki::HeadlessHost host;
  kiseki::Runtime runtime(host);
  const auto start = std::chrono::steady_clock::now();
  runtime.run(delay_loops);
  const std::chrono::duration<double> wall = std::chrono::steady_clock::now() - start;
  const double statements = static_cast<double>(runtime.statements());
  std::printf("statements: %.0f\nwall: %.3f ms\nstatements per second: %.1f million\nvirtual time: %.3f s\n",
              statements, wall.count() * 1000, statements / wall.count() / 1e6, host.now_s());
  return 0;
}
