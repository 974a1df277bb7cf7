/*
 * Defines the program's global variables and describes them to the runtime. The table holds
 * addresses rather than values, and PvMCB carries the table, so whoever holds the record can reach
 * the live variables by name.
 */
#include "control/globals.h"

namespace kiseki {

std::string A_str;
SngArray DA, DB;
Sng F, I, TT, J, UU, t0000, t0001, t0002, t0003, BAI, XX, YY, II, CEK, JJ, RD, CYY, HAN, ACT, CX, CY, DX, DY;

namespace {

// Type and kind must describe the object whose address stands in the same row: DA is an SngArray,
// so its row says single and array, while F is single and plain.
constexpr VarType kString = VarType::String;
constexpr VarType kSingle = VarType::Single;
constexpr VarKind kPlain = VarKind::Plain;
constexpr VarKind kArray = VarKind::Array;

// In the order in which the compiler met the variables in the listing.
const VariableEntry kVariableTable[] = {
    {kString, kPlain, &A_str, "A"}, {kSingle, kArray, &DA, "DA"},       {kSingle, kPlain, &F, "F"},
    {kSingle, kArray, &DB, "DB"},   {kSingle, kPlain, &I, "I"},         {kSingle, kPlain, &TT, "TT"},
    {kSingle, kPlain, &J, "J"},     {kSingle, kPlain, &UU, "UU"},       {kSingle, kPlain, &t0000, "t0000"},
    {kSingle, kPlain, &t0001, "t0001"}, {kSingle, kPlain, &t0002, "t0002"}, {kSingle, kPlain, &t0003, "t0003"},
    {kSingle, kPlain, &BAI, "BAI"}, {kSingle, kPlain, &XX, "XX"},       {kSingle, kPlain, &YY, "YY"},
    {kSingle, kPlain, &II, "II"},   {kSingle, kPlain, &CEK, "CEK"},     {kSingle, kPlain, &JJ, "JJ"},
    {kSingle, kPlain, &RD, "RD"},   {kSingle, kPlain, &CYY, "CYY"},     {kSingle, kPlain, &HAN, "HAN"},
    {kSingle, kPlain, &ACT, "ACT"}, {kSingle, kPlain, &CX, "CX"},       {kSingle, kPlain, &CY, "CY"},
    {kSingle, kPlain, &DX, "DX"},   {kSingle, kPlain, &DY, "DY"},
};

}  // namespace

// A const at namespace scope is local to its source file by default; the extern declaration in
// globals.h is what lets other files link to this one.
const ModuleRecord PvMCB{0, &A_str, kVariableTable, "KISEKI.BAS"};

}  // namespace kiseki
