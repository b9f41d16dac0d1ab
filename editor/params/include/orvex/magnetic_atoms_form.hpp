// The atom pages of magnetic phases as form models: crystal and magnetic phases (185, |Jbt| 10),
// magnetic phases (178, |Jbt| 1) and user magnetic models (183, |Jbt| 5). Every row carries all the
// parameter slots of its atom, so the lower grids are views keyed by atom: a change of an atom's type
// moves its values with it. OK reads the whole page first; one unreadable cell stores nothing.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "orvex/atom_page_resources.hpp"
#include "orvex/param_pages.hpp"

namespace orvex {

inline constexpr int Atom_Slots = 32;
inline constexpr const char* Atom_Page_Cells_Message = "Some Cells are undefined";

// The one atom list of all phases: phase q's slice takes n atoms, the later phases' atoms move by the
// difference, new slots start cleared. A total above the build's limit is refused with a message.
std::optional<std::string> Atom_Total_Refusal(const refine::Engine_State& st, int phase, int count);
void Resize_Phase_Atoms(refine::Engine_State& st, int phase, int count);
// A vector index typed for atom `atom` of phase q (its Vek, a wave's Dvek) that names no vector the phase
// has (refine::Vector_Index_Names_Vectors, the control-file reader's rule) is refused with a message; a
// phase without vectors takes any Vek.
std::optional<std::string> Vector_Index_Refusal(const refine::Engine_State& st, int phase, int atom, int index,
                                                refine::Vector_Index kind, const std::string& item);
int Phase_Atom_Offset(const refine::Engine_State& st, int phase);
// "Atoms Information: Phase" and the number in two characters.
std::string Atoms_Page_Title(int phase);

enum class Magnetic_Page {
    Crystal_Magnetic = Dlg_Atoms_Crystal_Magnetic,
    Magnetic = Dlg_Atoms_Magnetic,
    User_Magnetic = Dlg_Atoms_User_Magnetic
};

struct Slot_Atom {
    std::string label, typ;
    int mag = 0, vek = 0;
    int n_type = 0; // the stored type; on page 185 the option of column 15 (option k is N_type k - 1)
    int spc = 0;
    int old_n_type = 0; // as read
    std::array<Field_Row, Atom_Slots> slots; // slot k at k - 1
};

struct Magnetic_Atoms_Form {
    Magnetic_Page page = Magnetic_Page::Crystal_Magnetic;
    int phase = 0, offset = 0, jbt = 0, isy = 0;
    std::string title, help_page;
    int count = 0;
    std::vector<Slot_Atom> atoms; // rows beyond the count stay (shown again when it grows)
    // Captions of the magnetic grid's six component columns (185: 1363; 178: 1358).
    std::array<std::string, 6> magnetic_captions;
    bool basis_functions = false; // Isy -2
};

extern const std::array<const char*, 6> Crystal_Magnetic_Options; // column 15 of grid 1362

Magnetic_Atoms_Form Fill_Magnetic_Atoms(const refine::Engine_State& st, int phase, Magnetic_Page page);
void Magnetic_Atoms_Count_Changed(Magnetic_Atoms_Form& f, int count);
// The slots of an atom the page shows and stores (1-based).
std::vector<int> Shown_Slots(const Magnetic_Atoms_Form& f, const Slot_Atom& a);

// Page 185: the rows of the magnetic grid (types 1 and 3) and of the anisotropic grid (types 2 to 5),
// 1-based atom numbers in atom order; the anisotropic grid's layout.
std::vector<int> Magnetic_Grid_Atoms(const Magnetic_Atoms_Form& f);
std::vector<int> Aniso_Grid_Atoms(const Magnetic_Atoms_Form& f);
struct Aniso_Layout {
    int columns = 14;
    std::vector<std::string> captions; // of the value columns 1, 3, ...
    bool last_pair_read_only = false;  // columns 13 and 14 when only betas are shown
};
Aniso_Layout Aniso_Grid_Layout(const Magnetic_Atoms_Form& f);
// The slots an anisotropic-grid row shows for its atom: 13-18 or 19-32.
std::vector<int> Aniso_Row_Slots(const Slot_Atom& a);
// "Atom #" and the atom's number without blanks (the lower grids of page 185).
std::string Lower_Row_Caption(int atom);

// Buttons: Refine Positions, Refine B_iso, Refine B_aniso (185) and Fix All.
void Magnetic_Refine_Positions(Magnetic_Atoms_Form& f);
void Magnetic_Refine_Biso(Magnetic_Atoms_Form& f);
void Magnetic_Refine_Aniso(Magnetic_Atoms_Form& f);
void Magnetic_Fix_All(Magnetic_Atoms_Form& f);

Apply_Result Apply_Magnetic_Atoms(const Magnetic_Atoms_Form& f, refine::Engine_State& st);

} // namespace orvex
