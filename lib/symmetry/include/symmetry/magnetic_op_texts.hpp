// Text forms of a magnetic operator: the position and moment transformations with the time inversion
// they imply, and the Seitz symbol of a magnetic data-base point operator, primed for time inversion.
// Does not touch the module's error state.
#pragma once

#include <array>
#include <string>

#include "symmetry/sym_oper.hpp"

namespace TSML_Symmetry {

// Seitz labels of the data-base point operators, by the data base's own operator number (1-based).
inline constexpr std::array<const char*, 24> Seitz_Labels_Hexagonal{
    "1", "6z", "3z", "2z", "3z-1", "6z-1", "2x", "21",
    "2xy", "22", "2y", "23", "-1", "-6z", "-3z", "mz",
    "-3z-1", "-6z-1", "mx", "m1", "mxy", "m2", "my", "m3",
};
inline constexpr std::array<const char*, 48> Seitz_Labels_Cubic{
    "1", "2x", "2y", "2z", "3xyz-1", "3xy-z", "3-xyz", "3x-yz",
    "3xyz", "3x-yz-1", "3xy-z-1", "3-xyz-1", "2-xy", "4z", "4z-1", "2xy",
    "2-yz", "2yz", "4x", "4x-1", "2-xz", "4y-1", "2xz", "4y",
    "-1", "mx", "my", "mz", "-3xyz-1", "-3xy-z", "-3-xyz", "-3x-yz",
    "-3xyz", "-3x-yz-1", "-3xy-z-1", "-3-xyz-1", "m-xy", "-4z", "-4z-1", "mxy",
    "m-yz", "myz", "-4x", "-4x-1", "m-xz", "-4y-1", "mxz", "-4y",
};

// +1 when the moment matrix is det(R) R, else -1.
int Magnetic_Time_Inversion(const Rot3& rotation, const Rot3& moment);

// "(x,y+1/2,-z;-u,v,-w)", or with mxyz "x,y+1/2,-z -mx,my,-mz -1". Empty components are written "0".
// time_inversion, when given, receives +1 or -1.
std::string Magnetic_Op_Texts(const Rot3& rotation, const Rot3& moment, const Vec3f& translation, bool mxyz = false,
                              int* time_inversion = nullptr);
// The same at the length of text (cut or blank-padded); an empty text takes the whole result.
void Magnetic_Op_Texts(const Rot3& rotation, const Rot3& moment, const Vec3f& translation, std::string& text,
                       bool mxyz = false, int* time_inversion = nullptr);

// "(2z|0,0,1/2)", with "'" appended for time_inversion -1. The label list is the hexagonal one when
// hexagonal is true; the form without the flag takes it from Work_Hexagonal (the group built last).
// A number outside the list gives an empty text.
std::string Seitz_Symbol_Db_Op(int number, int time_inversion, const Vec3f& translation, bool hexagonal);
std::string Seitz_Symbol_Db_Op(int number, int time_inversion, const Vec3f& translation);
void Seitz_Symbol_Db_Op(int number, int time_inversion, const Vec3f& translation, std::string& text, bool hexagonal);
void Seitz_Symbol_Db_Op(int number, int time_inversion, const Vec3f& translation, std::string& text);

// The position and moment parts of a magnetic operator as the listings write them: each completed so
// that no component is empty, blanks removed; the moment part in u, v, w.
std::string Magnetic_Position_Text(const Rot3& rotation, const Vec3f& translation);
std::string Magnetic_Moment_Text(const Rot3& moment);

} // namespace TSML_Symmetry
