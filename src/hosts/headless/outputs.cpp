#include "hosts/headless/outputs.h"

#include <cmath>
#include <nlohmann/json.hpp>

#include "hosts/words/description.h"

namespace kiseki {
namespace {

// Keys in the order they are set, numbers of single precision (written as the
// shortest text that reads back as the same float).
using Json =
    nlohmann::basic_json<nlohmann::ordered_map, std::vector, std::string, bool, std::int64_t, std::uint64_t, float>;

// A whole number as an integer ("3", not "3.0"), anything else as a float.
Json number(float value) {
  const bool negative_zero = value == 0.0F && std::signbit(value);
  if (std::isfinite(value) && std::trunc(value) == value && std::fabs(value) < 1e15F && !negative_zero)
    return static_cast<std::int64_t>(value);
  return value;
}

// One line for each entry and for each variable, every value on its line.
std::string layout(const Json& state) {
  // Invalid UTF-8 in a text row would end the run with an exception: replace it.
  auto text = [](const Json& value) {
    if (!value.is_array()) return value.dump(-1, ' ', false, nlohmann::detail::error_handler_t::replace);
    std::string list = "[";
    for (const Json& element : value) {
      if (list.size() > 1) list += ", ";
      list += element.dump(-1, ' ', false, nlohmann::detail::error_handler_t::replace);
    }
    return list + "]";
  };
  std::string out = "{";
  const char* separator = "\n  ";
  for (const auto& [key, value] : state.items()) {
    out += separator + text(key) + ": ";
    separator = ",\n  ";
    if (!value.is_object()) {
      out += text(value);
      continue;
    }
    out += "{";
    const char* inner = "\n    ";
    for (const auto& [name, variable] : value.items()) {
      out += inner + text(name) + ": " + text(variable);
      inner = ",\n    ";
    }
    out += value.empty() ? "}" : "\n  }";
  }
  return out + "\n}\n";
}

}  // namespace

std::string plane_pgm(const Plane& plane) {
  std::string pgm = "P5\n640 400\n255\n";
  pgm.append(reinterpret_cast<const char*>(plane.pixels().data()), plane.pixels().size());
  return pgm;
}

std::string state_json(const Runtime& runtime, bool ended, const std::optional<std::string>& replay) {
  Json state = Json::object();
  state["ended"] = ended;
  state["statements"] = runtime.statements();
  state["frames"] = runtime.frames();
  Json vars = Json::object();
  if (const ModuleRecord* module = runtime.module()) {
    for (const VariableEntry& entry : module->variable_table) {
      if (entry.type == VarType::String) {
        vars[std::string(entry.name) + "$"] = *static_cast<const std::string*>(entry.address);
      } else if (entry.kind == VarKind::Array) {
        Json elements = Json::array();
        for (const Sng& element : static_cast<const SngArray*>(entry.address)->elements)
          elements.push_back(number(element.value()));
        vars[std::string(entry.name)] = std::move(elements);
      } else {
        vars[std::string(entry.name)] = number(static_cast<const Sng*>(entry.address)->value());
      }
    }
  }
  state["vars"] = std::move(vars);
  Json text = Json::array();
  Json colours = Json::array();
  for (int row = 0; row < kRows; ++row) {
    text.push_back(runtime.text().row_text(row));
    std::string digits;
    for (int column = 0; column < kColumns; ++column)
      digits += "0123456789abcdef"[runtime.text().cell(column, row).colour & 0x0F];
    colours.push_back(std::move(digits));
  }
  state["text"] = std::move(text);
  state["colors"] = std::move(colours);
  state["replay"] = replay ? Json(*replay) : Json(nullptr);
  const Description description = describe(runtime);
  state["description"] = Json{{"ja", description.ja}, {"en", description.en}};
  return layout(state);
}

}  // namespace kiseki
