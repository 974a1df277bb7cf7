#pragma once
// Runs a program in the window: parses the window's options, starts SDL, runs
// `program` on the SDL host and returns the process exit status (0, 1 when the
// window cannot open, 2 on a fatal runtime fault, 64 on bad arguments).

namespace kiseki {

int window_main(int argc, char** argv, void (*program)());

}  // namespace kiseki
