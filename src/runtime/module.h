#pragma once
// The module record and variable table that a BASIC program hands the runtime.
// The runtime reads them to name the module in its fatal report, to name an
// array in a fault's details, to start every variable at 0, and for tools that
// list the program's variables.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/sng.h"

namespace kiseki {

enum class VarType : std::uint8_t { Single = 2, String = 16 };
enum class VarKind : std::uint8_t { Plain = 1, Array = 17 };

// A one-dimensional array of singles; `PsDIM` gives it its upper bound.
struct SngArray {
  int upper_bound = -1;  // not declared yet
  std::vector<Sng> elements;
};

struct VariableEntry {
  VarType type;
  VarKind kind;
  void* address;          // Sng, std::string or SngArray, as type and kind say
  std::string_view name;  // in capitals, without "$"
};

struct ModuleRecord {
  std::uint32_t first_word = 0;
  void* variables = nullptr;  // the first global variable
  std::span<const VariableEntry> variable_table;
  std::string_view name;  // the module's file name
};

// Size in bytes of the variable table as the compiler lays it out: a 32-bit
// count, then per entry type, kind, a 32-bit address, 13 bytes of extra data, the
// name's length and the name.
std::size_t encoded_table_size(std::span<const VariableEntry> table);

// The table's name for a variable at `address`, or "" if it has none.
std::string_view variable_name(const ModuleRecord& module, const void* address);

// Every variable of the table back to 0 ("" for strings, undeclared for arrays).
void zero_variables(const ModuleRecord& module);

}  // namespace kiseki
