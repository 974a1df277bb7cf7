#pragma once
// The line numbers the program gives PbSetCurLineDbg: a fatal report names
// them, and the figure model tells the screen by them.

namespace kiseki::program_line {

inline constexpr unsigned kStart = 10;
inline constexpr unsigned kMenu = 100;  // the menu being drawn
inline constexpr unsigned kMenuWait = 200;
inline constexpr unsigned kEndConfirmation = 900;

// Each lesson: its set-up, its key loop and its demonstration (the wait for a
// key, then the sweep).
inline constexpr unsigned kPointSetUp = 1000;
inline constexpr unsigned kPointKeyLoop = 1100;
inline constexpr unsigned kPointDemonstration = 1500;
inline constexpr unsigned kLineSetUp = 2000;
inline constexpr unsigned kLineKeyLoop = 2100;
inline constexpr unsigned kLineDemonstration = 2500;
inline constexpr unsigned kPointLineSetUp = 3000;
inline constexpr unsigned kPointLineKeyLoop = 3100;
inline constexpr unsigned kPointLineDemonstration = 3500;

}  // namespace kiseki::program_line
