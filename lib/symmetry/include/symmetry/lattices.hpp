// Lattice centring: the centring translations of a lattice letter (into the working lattice), the
// lattice, centre and crystal system of an operator list, and the naming of a set of centring vectors.
// Lattice_Trans_From_Symbol and Centring_Vectors_From_Letter reset the error state; the others do not.
#pragma once

#include <array>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "math/fixed_text.hpp"
#include "symmetry/centring_tables.hpp"
#include "symmetry/sym_oper.hpp"
#include "symmetry/work_lattice.hpp"

namespace TSML_Symmetry {

// Sets the working lattice from the lattice letter of a symbol ("-P 2ac 2n" gives P). Z (or X) takes
// its n vectors from the second form; the first form fails for Z. Reports through Err_Symmetry.
void Lattice_Trans_From_Symbol(std::string_view symbol);
void Lattice_Trans_From_Symbol(std::string_view symbol, int n, std::span<const Vec3f> vectors);
// The same into the given working lattice instead of this thread's Work_State.
void Lattice_Trans_From_Symbol(std::string_view symbol, Symmetry_Work_State& State);
void Lattice_Trans_From_Symbol(std::string_view symbol, int n, std::span<const Vec3f> vectors,
                               Symmetry_Work_State& State);
// The same without the Z form: the letter Z always fails.
void Centring_Vectors_From_Letter(std::string_view symbol);

// Lattice of an operator list: sets the working lattice and gives the crystal system, the centre of
// symmetry and the lattice symbol. With a non-blank given letter the pure translations are collected
// into a Z lattice (P when there are none). The centric code is 2 when an inversion's translation is a
// lattice translation of that lattice, else 0 with the centre of the last inversion.
// Returns the 1-based index of the inversion that decided the centric code, 0 when there is none.
int Lattice_Type_From_Ops(int& Crystal_System, int& Centric_Code, int& Lattice_Code, int n,
                          std::span<const Rot3> rotations, std::span<const Vec3f> translations,
                          Tessera::FixedText<2>& Lattice_Symbol, Vec3f& Centre,
                          Tessera::FixedText<1>& Lattice_Letter,
                          std::optional<std::string_view> Given_Letter = std::nullopt);
// The same with the given working lattice (written, then read for the centre) instead of Work_State.
int Lattice_Type_From_Ops(int& Crystal_System, int& Centric_Code, int& Lattice_Code, int n,
                          std::span<const Rot3> rotations, std::span<const Vec3f> translations,
                          Tessera::FixedText<2>& Lattice_Symbol, Vec3f& Centre,
                          Tessera::FixedText<1>& Lattice_Letter, std::optional<std::string_view> Given_Letter,
                          Symmetry_Work_State& State);

// Cleans (nulls and duplicates out, within 0.0006 on the sum of differences) and completes (all
// combinations, folded into the cell) the first count vectors, and names the lattice: P A B C I R F Z.
// More than 191 vectors fail with " Too many lattice centring vectors (more than 191)"; otherwise the
// error state is not touched. vectors is resized to count.
void Lattice_Letter_From_Vectors(int& count, std::vector<Vec3f>& vectors, char& letter);

// True when 12 t and 12 c agree modulo 12 (non-negative residues) for c the null vector or one of the
// given centring vectors: t is a lattice translation of that lattice.
bool Is_Lattice_Translation_12(const Vec3f& t, std::span<const Vec3f> centring);

} // namespace TSML_Symmetry
