/*
 * Walks a module's variable table to compute its encoded size, to find a name by address and to
 * reset the variables.
 */
#include "runtime/module.h"

namespace kiseki {

std::size_t encoded_table_size(std::span<const VariableEntry> table) {
  std::size_t size = 4;
  // The fixed part is 20 bytes, so a table with one entry named AB takes 4 + 20 + 2 = 26.
  for (const VariableEntry& entry : table) size += 1 + 1 + 4 + 13 + 1 + entry.name.size();
  return size;
}

std::string_view variable_name(const ModuleRecord& module, const void* address) {
  for (const VariableEntry& entry : module.variable_table)
    if (entry.address == address) return entry.name;
  return {};
}

void zero_variables(const ModuleRecord& module) {
  for (const VariableEntry& entry : module.variable_table) {
    if (entry.type == VarType::String) {
      static_cast<std::string*>(entry.address)->clear();
    } else if (entry.kind == VarKind::Array) {
      *static_cast<SngArray*>(entry.address) = SngArray{};
    } else {
      *static_cast<Sng*>(entry.address) = 0.0;
    }
  }
}

}  // namespace kiseki
