#pragma once
// What the picture shows, in words: the screen, and in a lesson the values of its
// figure, as the figure model gives them.
#include <string>

#include "lessons/figure_model.h"
#include "runtime/runtime.h"

namespace kiseki {

struct Description {
  std::string ja;
  std::string en;
};

Description describe(const FigureModel& figure);
inline Description describe(const Runtime& runtime) { return describe(figure_model(runtime)); }

}  // namespace kiseki
