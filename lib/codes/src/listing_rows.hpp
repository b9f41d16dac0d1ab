// The row layouts every parameter table shares: the head, the parameter row and the relation row.
#pragma once

#include <ostream>
#include <string>
#include <string_view>

#include "atoms/atom_records.hpp"
#include "codes/code_store.hpp"
#include "math/fortran_format.hpp"

namespace TSML_Code_Parser::detail {

inline void Records(std::ostream& out, const Tessera::Format_Result& r) {
    for (const auto& line : r.records) out << line << '\n';
}

inline void Title(std::ostream& out, std::string_view text, int count, std::string_view header, std::string_view rule,
                  int blank_lines = 1) {
    out << " \n" << text << Tessera::fmt_I(count, 5) << '\n';
    for (int i = 0; i < blank_lines; ++i) out << " \n";
    out << header << '\n' << rule << '\n';
}

// A field's row; nothing for a code outside 1..Refinable_Count.
inline void Parameter_Row(std::ostream& out, const Code_Parser_State& s, std::string_view name, int n, float mult) {
    if (n < 1 || n > s.Refinable_Count) return;
    const std::size_t i = static_cast<std::size_t>(n - 1);
    const auto& b = s.Refinable_Bounds[i];
    Records(out, Tessera::write_format(
                     "(t5,a,t16,i3,t27,a,t39,f8.4,t53,f8.4,t67,f8.4,t81,f8.4,t97,i2,t105,f8.3,i9)",
                     {std::string(name), n, s.Refinable_Names[i].trimmed(), s.Refinable_Values[i], b[0], b[1], b[2],
                      s.Refinable_Bcond[i], mult, s.Refinable_Owner[i]}));
}

inline const std::string Parameter_Header = "    Name      N.Param   Code-Name       Value        L.Bound       "
                                            "U.Bound         Step    Condition   Multiplier";

inline void Constraint_Title(std::ostream& out, int count) {
    Title(out, " => Constraints relations: ", count, "       N.Constr     Name      Father    Factor",
          "    " + std::string(45, '='));
}

inline void Relation_Row(std::ostream& out, int r, std::string_view name, std::string_view father, float mult) {
    Records(out, Tessera::write_format("(t10,i3,t21,a,t31,a,t39,f8.4)",
                                       {r, std::string(name), std::string(father), mult}));
}

inline const std::string Atom_Parameter_Header = Parameter_Header + "    N.Atom";
inline const std::string Atom_Parameter_Rule = " " + std::string(123, '=');

// The rows of the first na atoms: fields X, Y, Z, occupancy, B, B11..B23 with a code.
void Atom_Parameter_Rows(std::ostream& out, const Code_Parser_State& s, const TSML_Atoms::Atom_Type* atoms, int na);

// The relation rows of the first na atoms, numbered on from r; returns the last number written.
int Atom_Constraint_Rows(std::ostream& out, const Code_Parser_State& s, const TSML_Atoms::Atom_Type* atoms, int na,
                         int r);

} // namespace TSML_Code_Parser::detail
