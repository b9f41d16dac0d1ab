// Apply_PDF_State and the crystal-system ties of the refined cells.
#include "pdf/apply_state.hpp"

#include <cmath>
#include <string>

#include "codes/apply_vector.hpp"
#include "math/fixed_text.hpp"
#include "math/trigonometry.hpp"
#include "pdf/model_pdf.hpp"
#include "reflections/reciprocal_asu.hpp"

namespace pdf {

namespace {

// The index is 1-based as in Pattern_Entry and Phase_Entry. An index outside the counted entries
// gives null, which take skips and Fix_Cell_By_System answers by returning early.
TSML_Code_Parser::NonAtomic_Param* entry_at(PDF_Run& run, int index) {
    if (index < 1 || index > TSML_Code_Parser::NonAtomic_Count(run.Params)) return nullptr;
    return &run.Params.Params[static_cast<std::size_t>(index - 1)];
}

// value and sigma from a refined entry.
void take(TSML_Code_Parser::NonAtomic_Param* e, float& value, float& sigma, bool absolute = false) {
    // Code 0 marks an entry that is not refined, so the value and sigma already in the model stay
    // as they are.
    if (!e || e->Code == 0) return;
    // With absolute the model gets the magnitude while the entry keeps its sign: an entry of -0.03
    // gives 0.03 in the model and remains -0.03 in the list.
    value = absolute ? std::fabs(e->Value) : e->Value;
    sigma = e->Sigma;
}

} // namespace

// These cosines and sines are a cache of Cell.Angles, in degrees, and must be renewed whenever the
// cell is replaced, as Fix_Cell_By_System does after its assignment.
void Set_Cell_Angle_Functions(PDF_Phase& phase) {
    for (int a = 0; a < 3; ++a) {
        phase.Cell_Angle_Cos[a] = TSML_Maths::Cos_Deg(phase.Cell.Angles[a]);
        phase.Cell_Angle_Sin[a] = TSML_Maths::Sin_Deg(phase.Cell.Angles[a]);
    }
}

// Writes the ties into the list entries first and builds the cell from them, so that list and cell
// hold the same numbers. It must run after the entries have received the current state.
void Fix_Cell_By_System(PDF_Run& run, int k) {
    auto& ph = run.Phases[static_cast<std::size_t>(k - 1)];
    std::array<TSML_Code_Parser::NonAtomic_Param*, 6> e{};
    bool refined = false;
    for (int q = 0; q < 6; ++q) {
        e[q] = entry_at(run, Phase_Entry(run, k, E_Cell_a + q));
        if (!e[q]) return;
        refined = refined || e[q]->Code != 0;
    }
    // One refined cell parameter is enough to go on, because the ties can then move the other
    // five; with none refined the cell is not rebuilt.
    if (!refined) return;
    const std::string system = ph.Group.Crystal_System.str();
    const std::string choice = ph.Group.Setting_Choice.str();
    // Index q counts within the six cell entries: 0 to 2 are the lengths, 3 to 5 are alpha, beta
    // and gamma.
    const auto angles = [&](int q, float v) { e[q]->Value = v; };
    if (Tessera::fixed_equal(system, "Monoclinic")) {
        // The first letter found in the order b, c, a names the unique axis, whose angle stays
        // free: for b, alpha and gamma become 90 and beta is kept. A choice with none of these
        // letters leaves the angles alone.
        if (choice.find('b') != std::string::npos) { angles(3, 90.0f); angles(5, 90.0f); }
        else if (choice.find('c') != std::string::npos) { angles(3, 90.0f); angles(4, 90.0f); }
        else if (choice.find('a') != std::string::npos) { angles(4, 90.0f); angles(5, 90.0f); }
    } else if (Tessera::fixed_equal(system, "Orthorhombic")) {
        angles(3, 90.0f); angles(4, 90.0f); angles(5, 90.0f);
    } else if (Tessera::fixed_equal(system, "Tetragonal")) {
        e[1]->Value = e[0]->Value;
        angles(3, 90.0f); angles(4, 90.0f); angles(5, 90.0f);
    } else if (Tessera::fixed_equal(system, "Trigonal") && TSML_Hkl_Tools::On_Rhombohedral_Axes(ph.Group)) {
        // Rhombohedral axes: a = b = c and alpha = beta = gamma (the hexagonal ties would make another cell).
        e[1]->Value = e[0]->Value;
        e[2]->Value = e[0]->Value;
        angles(4, e[3]->Value); angles(5, e[3]->Value);
    } else if (Tessera::fixed_equal(system, "Trigonal") || Tessera::fixed_equal(system, "Hexagonal")) {
        // Trigonal groups on rhombohedral axes were caught by the branch before, so the order of
        // these two tests matters.
        e[1]->Value = e[0]->Value;
        angles(3, 90.0f); angles(4, 90.0f); angles(5, 120.0f);
    } else if (Tessera::fixed_equal(system, "Cubic")) {
        e[1]->Value = e[0]->Value;
        e[2]->Value = e[0]->Value;
        angles(3, 90.0f); angles(4, 90.0f); angles(5, 90.0f);
    }
    const TSML_Crystal_Metrics::Vec3 lengths{e[0]->Value, e[1]->Value, e[2]->Value};
    const TSML_Crystal_Metrics::Vec3 angl{e[3]->Value, e[4]->Value, e[5]->Value};
    const TSML_Crystal_Metrics::Vec3 lsig{e[0]->Sigma, e[1]->Sigma, e[2]->Sigma};
    const TSML_Crystal_Metrics::Vec3 asig{e[3]->Sigma, e[4]->Sigma, e[5]->Sigma};
    TSML_Crystal_Metrics::Cell_Type cell;
    TSML_Crystal_Metrics::Set_Cell(lengths, angl, cell, {}, lsig, asig);
    // Set_Cell worked on a local cell, so on an error the phase keeps its former cell and angle
    // functions, although the entries already hold the rejected values.
    if (TSML_Crystal_Metrics::Err_Cell.Err_Flag) {
        *run.Screen << " => Bad cell parameters for phase " << k << ": cell not changed\n";
        return;
    }
    ph.Cell = cell;
    Set_Cell_Angle_Functions(ph);
}

// Copies the refinable state into the list first, since the take calls below read it, and then
// moves patterns and phases. Only the first letter of mode counts, and an empty mode means "s".
void Apply_PDF_State(PDF_Run& run, std::string_view mode) {
    const std::string_view m = mode.empty() ? std::string_view("s") : mode.substr(0, 1);
    TSML_Code_Parser::State_To_NonAtomic(run.Codes, run.Params, m);
    const int npatt = static_cast<int>(run.Patterns.size());
    for (int p = 1; p <= npatt; ++p) {
        auto& pat = run.Patterns[static_cast<std::size_t>(p - 1)];
        take(entry_at(run, Pattern_Entry(p, E_Scale)), pat.Scale, pat.Scale_Sigma);
        take(entry_at(run, Pattern_Entry(p, E_Qdamp)), pat.Qdamp, pat.Qdamp_Sigma, true);
        take(entry_at(run, Pattern_Entry(p, E_Qbroad)), pat.Qbroad, pat.Qbroad_Sigma, true);
    }
    const int nphase = static_cast<int>(run.Phases.size());
    float sum = 0.0f;
    for (int k = 1; k <= nphase; ++k) {
        auto& ph = run.Phases[static_cast<std::size_t>(k - 1)];
        // The last phase takes the remainder, so the fractions sum to 1: with 0.3 for the first of
        // two phases the second gets 0.7, and a single phase gets 1. Its own fraction entry is not
        // read.
        if (k == nphase) ph.Fraction = 1.0f - sum;
        else take(entry_at(run, Phase_Entry(run, k, E_Fraction)), ph.Fraction, ph.Fraction_Sigma);
        sum += ph.Fraction;
        take(entry_at(run, Phase_Entry(run, k, E_Delta1)), ph.Delta1, ph.Delta1_Sigma);
        take(entry_at(run, Phase_Entry(run, k, E_Delta2)), ph.Delta2, ph.Delta2_Sigma);
        Fix_Cell_By_System(run, k);
        take(entry_at(run, Phase_Entry(run, k, E_Size)), ph.Size, ph.Size_Sigma);
        take(entry_at(run, Phase_Entry(run, k, E_Sharpf)), ph.Sharpf, ph.Sharpf_Sigma);
        TSML_Code_Parser::State_To_Atoms(run.Codes, ph.Atoms, m);
        // The supercell is rebuilt from the asymmetric unit, so this has to follow the atom
        // update; without a builder the old supercell list stays.
        if (run.Build_Supercell_Atoms) run.Build_Supercell_Atoms(run, k);
    }
}

} // namespace pdf
