// The atom page of a modulated-structure phase (189) as a form model: per atom its position, the
// magnetic Fourier coefficients, the betas and its displacement waves (at most 6, seven slots each from
// slot 19, with Dep and Dvek). The lower grids are views keyed by atom and wave, so a change of an
// atom's type or wave count moves its values with it. OK reads the whole page first.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "orvex/param_pages.hpp"

namespace orvex {

inline constexpr int Max_Displacement_Waves = 6;
inline constexpr int Modulated_Slots = 18 + 7 * Max_Displacement_Waves; // 60

struct Modulated_Atom {
    std::string label, typ;
    int mag = 0, vek = 0;
    int n_type = 0, old_n_type = 0;
    std::optional<int> nki = 0; // "Ndvk"
    std::array<Field_Row, Modulated_Slots> slots;
    std::array<std::optional<int>, Max_Displacement_Waves> dep, dvek;
};

struct Modulated_Atoms_Form {
    int phase = 0, offset = 0, jbt = 0, nvk = 0;
    std::string title, help_page = "dialog_refphaatm6.htm";
    std::array<std::string, 6> magnetic_captions;
    int count = 0;
    std::vector<Modulated_Atom> atoms;
};

Modulated_Atoms_Form Fill_Modulated_Atoms(const refine::Engine_State& st, int phase);
void Modulated_Count_Changed(Modulated_Atoms_Form& f, int count);
// The engine reads moments for every type but 0, 2, 4 and 5, and betas for types 2 and 5.
bool Modulated_Has_Moments(int n_type);
bool Modulated_Has_Betas(int n_type);
std::vector<int> Modulated_Magnetic_Atoms(const Modulated_Atoms_Form& f);
std::vector<int> Modulated_Aniso_Atoms(const Modulated_Atoms_Form& f);
// The rows of the wave grid: (atom, wave), atoms in order.
std::vector<std::pair<int, int>> Modulated_Wave_Rows(const Modulated_Atoms_Form& f);
void Modulated_Refine_Positions(Modulated_Atoms_Form& f);
void Modulated_Refine_Biso(Modulated_Atoms_Form& f);
void Modulated_Refine_Aniso(Modulated_Atoms_Form& f);
void Modulated_Fix_All(Modulated_Atoms_Form& f);
Apply_Result Apply_Modulated_Atoms(const Modulated_Atoms_Form& f, refine::Engine_State& st);

} // namespace orvex
