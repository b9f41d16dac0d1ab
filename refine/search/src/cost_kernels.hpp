// The annealing cost's kernels for magnetic and symmetry-mode phases, and the atom x reflection table
// they read: column 1 of VAR the scattering factor, column 2 the magnetic form factor, row
// (last - r) x nat + a for atom a of the phase and reflection r.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "refine/search/search.hpp"
#include "refine/sfac/sfac_dispatch.hpp"
#include "refine/state/engine_state.hpp"

namespace refine {

// Checked access to the atom x reflection table of one phase: t = last - r, atom a = 1..nat.
class Anneal_Table_View {
public:
    Anneal_Table_View(Engine_State& st, int nat, int nref);
    // False when the table does not fit the variance array (the caller refuses the phase).
    bool fits() const { return fits_; }
    float& factor(int t, int a) { return at(t, a, 1); }
    float& mag_factor(int t, int a) { return at(t, a, 2); }

private:
    float& at(int t, int a, int col);
    Engine_State& st_;
    int nat_, nref_;
    bool fits_;
};

// The magnetic form factor of every atom of the phase for one reflection (t = last - r), from its
// magnetic species: the pattern's interpolated table or the <j0> expansion; 0 for an atom without one.
void Annealing_Magnetic_Factors(Engine_State& st, int n, int d, int nat, Anneal_Table_View& tab, int t, float s2);

// Whether the annealing cost has a kernel for a phase of this kind.
bool Annealing_Kind_Has_Kernel(int jbt);

// The intensities of the kinds other than 0 and 4 for one evaluation of the cost. Made at the entry
// of the cost, it clears the phase's recompute flags and, for a symmetry-mode phase, puts the
// displaced positions in place of the atoms' own; those come back when it goes.
class Annealing_Phase_Kernels {
public:
    Annealing_Phase_Kernels(Engine_State& st, int n, int ph, int d, int last);
    ~Annealing_Phase_Kernels();
    Annealing_Phase_Kernels(const Annealing_Phase_Kernels&) = delete;
    Annealing_Phase_Kernels& operator=(const Annealing_Phase_Kernels&) = delete;

    // Intensity of reflection r; the magnetic part goes to BK where the kind keeps it.
    float intensity(int r, const std::array<int, 3>& ihkl, const std::array<float, 3>& H, float s2);

private:
    enum class Mag { Fourier, Basis, Helical };
    float magnetic(const Sfac_Call& c, Mag which, bool chirality);
    float call(const Sfac_Call& c, Mag which, const Sfac_Mag_Options& o);
    float joint(const Sfac_Call& c, bool modes, float& magnetic);
    Sfac_Mag_Options domain_options(const Magdom_Set_Type& set, int j) const;
    float nuclear(const Sfac_Call& c);
    void keep_magnetic(int r, float M);
    Mag choice(bool helical_allowed) const;

    Engine_State& st_;
    int n_, ph_, d_, last_, jbt_;
    bool twin_letter_ = false;
    std::vector<std::array<float, 3>> saved_; // the reference positions of a mode phase
};

} // namespace refine

namespace refine {

// The coefficients of phase ph whose real or imaginary choice the annealing switches, in list order:
// those of the annealing block for a phase given by basis functions, none for any other phase.
std::vector<int> Annealing_Switch_Coefficients(const Engine_State& st, int ph);
// The refusal of a switch list naming a coefficient the phase does not have (empty text: none).
std::string Annealing_Switch_Refusal(const Engine_State& st, int ph);

// One switch move of coefficient c: a drawn choice, the cost over the range, the Metropolis test at
// temperature T against the current cost E; a rejected move takes the old choice back.
struct Switch_Move {
    bool accepted = false;
    float cost = 0.0f, dE = 0.0f;
};
Switch_Move Annealing_Switch_Move(Engine_State& st, int n, int ph, const Anneal_Range& g, int c, float E, float T);

} // namespace refine

namespace refine {

// Kinds the Monte Carlo search has a kernel for.
bool Monte_Carlo_Kind_Has_Kernel(int jbt);
// The Monte Carlo search's intensity of a magnetic phase (kinds 1, 5, 10 and their negatives) with
// the refinement kernels, no domains; the magnetic part goes to BK. Clear the phase's recompute
// flags before the first reflection of every configuration.
float Monte_Carlo_Magnetic_Intensity(Engine_State& st, const Sfac_Call& c);

} // namespace refine

namespace refine {

// The refusal of a search parameter that no value of the searched phases (|Irf| 4 in pattern n)
// carries: its moves would change nothing (empty text: every one is carried).
std::string Search_Parameter_Refusal(Engine_State& st, int n, int nre);

} // namespace refine
