// The pieces of the atom block that every atom family shares: the global atom numbering, the count
// check, the plausibility warnings, the comment text and its CONN instruction, the column factors of
// layered phases, the form-factor and SASH object lines, and the crystal-atom family itself.
#pragma once

#include <array>
#include <string_view>

#include "refine/controlfile/pcr_io.hpp"

namespace refine {

// Whether phase p has an atom block at all (the reader reads it and the writer writes it exactly
// then): not for |Jbt| 3, nor for |Jbt| 2 without atoms.
bool Has_Atom_Block(const Engine_State& st, int p);

// The atom count nat of phase p, read at the given line: at least 0 and, with the atoms of the
// phases before it, at most NATS. false: code 100 with the count, the limit and the line.
bool Check_Atom_Count(Pcr_Reader& r, int p, int nat, int line);

// The plausibility warnings of an atom, one message line each; they never change a value.
enum class Coordinate_Spelling { Family, Nuclear_Magnetic };
void Warn_Coordinates(const Engine_State& st, int u, bool layered, Coordinate_Spelling spelling);
void Warn_Biso(const Engine_State& st, int u);
void Warn_Occupancy(const Engine_State& st, int u, float threshold);
// The three above on the first line's values (x y z in the family spelling, Biso, occupancy).
void Warn_Position_Biso_Occupancy(const Engine_State& st, int u, bool layered, float occupancy_threshold);
void Warn_Moments(const Engine_State& st, int u);

// A vector index of atom u (its Vek, or the vector of a Fourier term) names vectors phase p has (the
// count on its phase line, Vector_Index_Names_Vectors); a phase without vectors takes any atom's Vek,
// which it does not use. false: code 100 naming the item, the atom, the phase and the line.
bool Check_Vector_Index(Pcr_Reader& r, int p, int u, int index, Vector_Index kind, std::string_view item);
void Warn_Betas(const Engine_State& st, int u);
// The six betas of atom u (with their warnings), then their codewords: six, or seven on the magnetic
// families' code line.
bool Read_Betas(Pcr_Reader& r, int u, bool seven_codes = false);

// The "#" text of the first atom line (the "#" included, cut to 80 characters; blank without one).
void Store_Atom_Text(Engine_State& st, int u, std::string_view line);
// CONN normalisation of a comment text: the two species tokens after CONN get the case of a
// chemical symbol and lose their charges; the scan never leaves the text.
void Normalise_Conn(Tessera::FixedText<80>& text);

// Rigid-body label rules: no digit 1-9 at all; the number after the element letters is 1.
bool Has_No_Digit(std::string_view text);
bool Suffix_Is_One(std::string_view text);

// Factors for columns 1-5 (x, y, z, B, Occ) as the writer writes them: 1, except the layer axis of a
// layered phase whose coordinates the run turned into fractions (then the cell length).
std::array<float, 5> Atom_Column_Factors(const Engine_State& st, int p);

// The su of value c of atom u for the rewrite (Pcr_Value_Edit): 0 for a fixed value (codeword 0),
// |multiplier| times its parameter's su for a refined one, -1 where the run has no su for it.
float Atom_Item_Su(const Engine_State& st, int u, int c);

// Values and codewords of columns first..first+6 (one pair of form-factor lines); the two pairs of
// the fourteen form-factor parameters are columns 19-25 and 26-32.
bool Read_Form_Factor_Lines(Pcr_Reader& r, int u);
void Write_Form_Factor_Lines(Pcr_Writer& w, int u);
// The SASH object of atom u: its object line and index line (the atom's Spc becomes its number).
bool Read_Sash_Object(Pcr_Reader& r, int u);
void Write_Sash_Object(Pcr_Writer& w, int u);

// The crystal family (Jbt 0, 2, -2, 6) of phase p.
bool Read_Crystal_Atoms(Pcr_Reader& r, int p, int nat);
void Write_Crystal_Atoms(Pcr_Writer& w, int p);

} // namespace refine
