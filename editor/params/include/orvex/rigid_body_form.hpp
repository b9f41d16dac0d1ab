// The atom page of a rigid-body phase (167) as a form model: the phase's one atom list unfolded by the
// engine's label rule into free atoms, blocks (position and orientation) and each block's members
// (internal coordinates), and folded back on OK with the block atoms named so that they read back as
// the same blocks. Every row remembers the atom it came from, so what the page does not show (kinds,
// angle units, form factors, texts) stays with that atom. A block may be a Z-matrix molecule (option 4
// in its first atom's P6): its members then hold distance, bond angle and torsion in slots 9-11 and,
// after the first, the connectivity N1-N3 in slots 6-8, as the engine reads them.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "orvex/param_pages.hpp"

namespace orvex {

struct Rigid_Free_Atom {
    std::string label, typ;
    std::array<Field_Row, 5> pairs; // X, Y, Z, B, Occ (slots 1-5)
    int source = 0;                 // atom of the phase it came from (1-based), 0 new
};

struct Rigid_Member {
    std::string typ;
    std::array<Field_Row, 5> pairs; // R, Theta, Phi (slots 9-11), B, Occ (slots 4, 5)
    std::array<int, 3> conn{};      // Z-matrix N1-N3: earlier members of the block, 0 none
    int source = 0;
};

struct Rigid_Block {
    std::string name;
    std::array<Field_Row, 6> record; // X, Y, Z, Theta, Phi, Chi (slots 12, 13, 14, 7, 8, 15)
    std::vector<Rigid_Member> members; // the "N. Atoms" of the block is their number
    bool molecule = false;             // Z-matrix coordinates (P6 option 4)
    int source = 0;                    // the block's first atom
};

struct Rigid_Body_Form {
    int phase = 0, offset = 0;
    std::string title;
    std::vector<Rigid_Free_Atom> free_atoms;
    std::vector<Rigid_Block> blocks;
    std::vector<std::string> warnings; // shown at opening
    bool z_matrix_enabled = false;     // the box is offered while there are blocks
    bool z_matrix = false;             // ticked: every block a Z-matrix molecule (the member grid's layout)
};

extern const std::array<int, 6> Rigid_Block_Slots; // 12, 13, 14, 7, 8, 15
inline constexpr const char* Rigid_Free_Message = "Some Cells are undefined in free atoms area";
inline constexpr const char* Rigid_Block_Message = "Some Cells are undefined in ridig blocks area";

// The label's block number by the engine's rule: 0 a free atom, 1 the first atom of a block, 2 a
// further atom.
int Rigid_Label_Class(const std::string& label);
// The block name of a first atom: the label before its first "1".
std::string Rigid_Block_Name(const std::string& label);
// The label of member m of block `name`.
std::string Rigid_Member_Label(const std::string& name, int m);

Rigid_Body_Form Fill_Rigid_Body(const refine::Engine_State& st, int phase);
// Spinners: the free atoms and the blocks (new rows empty), a block's "N. Atoms" (new members empty).
void Rigid_Free_Count_Changed(Rigid_Body_Form& f, int count);
void Rigid_Block_Count_Changed(Rigid_Body_Form& f, int count);
void Rigid_Members_Changed(Rigid_Body_Form& f, int block, int count);
// The Z-matrix box: every block becomes a molecule (ticked) or a standard group (clear). A block left
// alone keeps its own kind, so an unchanged page writes what it read.
void Rigid_Z_Matrix_Changed(Rigid_Body_Form& f, bool ticked);
// The member grid: (block, member) of each row, 1-based, blocks in order; "#" and the block number.
std::vector<std::pair<int, int>> Rigid_Member_Rows(const Rigid_Body_Form& f);
std::string Rigid_Block_Caption(int block);
void Rigid_Refine_Positions(Rigid_Body_Form& f);
void Rigid_Refine_Biso(Rigid_Body_Form& f);
void Rigid_Fix_All(Rigid_Body_Form& f);
Apply_Result Apply_Rigid_Body(const Rigid_Body_Form& f, refine::Engine_State& st);

} // namespace orvex
