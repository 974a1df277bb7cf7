// kiseki: the program in its window.
#include "control/entry_points.h"
#include "hosts/sdl/window_main.h"

int main(int argc, char** argv) { return kiseki::window_main(argc, argv, kiseki::BAS_MAIN); }
