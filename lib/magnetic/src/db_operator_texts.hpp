// Texts of data-base operators for the group listings: Seitz symbols with the label table chosen
// explicitly per group, translations, setting changes and magnetic positions. Private to the module.
#pragma once

#include <array>
#include <string>

#include "symmetry/sym_oper.hpp"

namespace TSML_Mag_Database::Db_Texts {

using TSML_Symmetry::Rot3;
using TSML_Symmetry::Vec3f;

// Seitz labels of the data-base point operators, by the data base's own operator number.
extern const std::array<const char*, 24> Hex_Op_Labels;
extern const std::array<const char*, 48> Nonhex_Op_Labels;

// "(label|t1,t2,t3)" with "'" appended when time is -1; a number outside the table gives a blank label.
std::string Seitz_Symbol(int number, int time, const Vec3f& t, bool hexagonal);
// "(t1,t2,t3)" of fractions, a "+" leaving a blank in place: (0, 1/2, 1/4).
std::string Translation_Text(const Vec3f& t);
// Rows written with a, b, c and the origin as fractions: "(origin; rows)", or "(rows; origin)" in
// the setting form.
std::string Xyz_Text_From_Matrix(const Rot3& m, const Vec3f& origin, bool setting_form);
// "(x,y,z;u,v,w)", or with mxyz "x,y,z mx,my,mz +1" (+1 when M = det(W) W).
std::string Magnetic_Op_Texts(const Rot3& w, const Rot3& m, const Vec3f& t, bool mxyz);

} // namespace TSML_Mag_Database::Db_Texts
