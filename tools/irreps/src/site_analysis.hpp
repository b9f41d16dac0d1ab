// Per-site calculations: the action of the operators on the atoms of a site, the decomposition of the
// vector and permutation representations, the basis functions with their report and block of lines,
// and the whole run of one job.
#pragma once

#include <iosfwd>
#include <string>

#include "modalist_state.hpp"

namespace modalist {

void Site_Analysis(Modalist_State& st, int site);          // 1-based site; sets st.Site_Broken
void Decompose_Representation(Modalist_State& st);
void General_Information(Modalist_State& st, int site);
void Site_Basis_Functions(Modalist_State& st, int site);

// The atom onto which the image goes (1-based) and the returning vector; false when none.
bool Find_Returning_Vector(const Modalist_State& st, int site, const Vec3f& image, int& atom, Vec3f& vector);

// The report line of Sk(j) for atom j (0-based) from the functions of the representation in hand.
std::string Fourier_Coefficient_Line(const Modalist_State& st, int j);
// The BASR (imag false) or BASI line of atom j (0-based), whole however long.
std::string Basis_Line(const Modalist_State& st, int j, bool imag);

// "(" x "," y "," z ")" of component expressions, with a constant common to the three taken out.
void Factor_Common_Constant(std::array<std::string, 3>& a, std::string& out);

// One job from its code (or file name): reads, calculates and writes XX.mdl and XX.cv beside the input.
// Returns the exit status. screen receives the progress and error messages.
int Run_Modalist(const std::string& code, std::ostream& screen);

} // namespace modalist
