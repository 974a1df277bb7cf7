/*
 * Builds the JSON table by which the page learns the numbers, as one string assembled left to
 * right. The outer object is opened with its first member, each group is appended behind it, and
 * the closing brace comes last. The values are read from the header's enums, but the names are
 * typed here by hand, so a new enumerator reaches the page only once it is listed here too.
 */
#include "hosts/web/page_numbers.h"

#include <initializer_list>
#include <utility>

namespace kiseki {
namespace {

using Named = std::pair<const char*, int>;

// Writes its own leading comma, so `json` must already hold a member of the still open object.
// Names go in unescaped and must need no JSON escaping.
void append_group(std::string& json, const char* group, std::initializer_list<Named> members) {
  json.append(",\"").append(group).append("\":{");
  bool first = true;
  for (const auto& [name, value] : members) {
    // Separates members without a trailing comma, which JSON forbids; an empty list gives {}.
    if (!first) json += ',';
    first = false;
    json.append("\"").append(name).append("\":").append(std::to_string(value));
  }
  json += '}';
}

}  // namespace

std::string page_numbers_json() {
  std::string json = "{\"nothing\":" + std::to_string(kPageNothing);
  append_group(json, "controls",
               {{"hold", page_number(PageControl::Hold)},
                {"step", page_number(PageControl::Step)},
                {"showAgain", page_number(PageControl::ShowAgain)}});
  // "step" and "showAgain" are also names in "controls"; the nesting keeps them apart.
  append_group(json, "holdReasons",
               {{"teacher", page_number(HoldReason::Teacher)},
                {"sweepStart", page_number(HoldReason::SweepStart)},
                {"step", page_number(HoldReason::Step)},
                {"showAgain", page_number(HoldReason::ShowAgain)}});
  append_group(json, "pointerKinds",
               {{"press", page_number(PointerKind::Press)},
                {"move", page_number(PointerKind::Move)},
                {"lift", page_number(PointerKind::Lift)},
                {"cancel", page_number(PointerKind::Cancel)}});
  append_group(json, "waitKinds",
               {{"deadline", page_number(WaitKind::Deadline)},
                {"keyOrControl", page_number(WaitKind::KeyOrControl)},
                {"control", page_number(WaitKind::Control)}});
  append_group(json, "keypadScreens",
               {{"none", page_number(KeypadScreen::None)},
                {"menu", page_number(KeypadScreen::Menu)},
                {"pointFigure", page_number(KeypadScreen::PointFigure)},
                {"lineFigure", page_number(KeypadScreen::LineFigure)},
                {"pointLineFigure", page_number(KeypadScreen::PointLineFigure)},
                {"anyKeyWait", page_number(KeypadScreen::AnyKeyWait)},
                {"endConfirmation", page_number(KeypadScreen::EndConfirmation)}});
  return json + "}";
}

}  // namespace kiseki
