// Counts and run-wide control items of the control file and the codes: the header items, the output
// flags, the cycle and convergence items, the title and the Chi2 of the previous run, the form of the
// header and the state of the refinement codes. One value each, for the whole run.
#pragma once

#include <array>
#include <cstdint>

#include "math/fixed_text.hpp"
#include "refine/state/engine_array.hpp"
#include "refine/state/limits.hpp"
#include "refine/state/registry.hpp"

namespace refine {

// Every other member starts as zero (a fresh state equals a cleared one); the values a run starts from
// (Pcr 1, one cycle, Eps 0.1, ...) are set by the reset and the reader. The two counts start at one
// and are not enrolled: a clear walk over the registry leaves the counts that size the run.
struct Run_Control {
    int Num_Patterns = 1; // patterns of the run (the limit is Refinement_Dims::NPATT)
    int NPHASE = 1;       // phases of the run (header item Nph; 0 is read as 1)

    // Run-wide header items.
    int ICRYG = 0;  // Cry: 0 powder; 1 integrated; |2| Monte Carlo; |3| annealing; 4 simulation
    int IDUM = 0;   // Dum
    int IASG = 0;   // Ias
    int NRELL = 0;  // Nre: entries of the limits list
    bool OPT_FLAG = false; // Opt = 1
    bool AUT_FLAG = false; // Aut = 1

    // Run-wide output flags.
    int MAT = 0;   // Mat
    int NXT = 0;   // Pcr: 0 no rewrite, 1 in place, other values the ".new" file
    int NLIN = 0;  // NLI: linear restraints
    int JCIL = 0;  // Rpa
    int JSY = 0;   // Sym
    int ISHOR = 0; // Sho

    // Cycle line and the number of refined parameters.
    int NCY = 0;
    float EPS = 0.0f;
    std::array<float, 4> RELAX{}; // R_at, R_an, R_pr, R_gl (element k-1)
    int MAXS = 0;
    int IPLOT = 0; // pattern shown by the live plot

    // Title, the Chi2 of the comment line, the form the header was read in.
    Tessera::FixedText<150> TITLE;
    float CHI2_INI = 0.0f;
    bool SINGLE_FORM = false;
    bool DIV_CHECK = false; // divergence test of the cycles

    // Refinement codes: true while the code tables hold multipliers and the number tables numbers.
    bool Codes_Split = false;
    int Maximum_Lcode = 0;
    int Cycle_Now = 0;

    // Size the fixed arrays from the limits of the build profile (dynamic arrays: Allocate_Refinement_Arrays).
    void size_fixed(const Refinement_Dims& d) { (void)d; }
    // Enrol every store in the registry.
    void enrol(Registry& r) {
        const Store_Axes none{};
        const auto t = Store_Table::Run_Wide;
        r.add_value("ICRYG", ICRYG, none, t);
        r.add_value("IDUM", IDUM, none, t);
        r.add_value("IASG", IASG, none, t);
        r.add_value("NRELL", NRELL, none, t);
        r.add_value("OPT_FLAG", OPT_FLAG, none, t);
        r.add_value("AUT_FLAG", AUT_FLAG, none, t);
        r.add_value("MAT", MAT, none, t);
        r.add_value("NXT", NXT, none, t);
        r.add_value("NLIN", NLIN, none, t);
        r.add_value("JCIL", JCIL, none, t);
        r.add_value("JSY", JSY, none, t);
        r.add_value("ISHOR", ISHOR, none, t);
        r.add_value("NCY", NCY, none, t);
        r.add_value("EPS", EPS, none, t);
        r.add_value("RELAX", RELAX, none, t);
        r.add_value("MAXS", MAXS, none, t);
        r.add_value("IPLOT", IPLOT, none, t);
        r.add_value("TITLE", TITLE, none, t);
        r.add_value("CHI2_INI", CHI2_INI, none, t);
        r.add_value("SINGLE_FORM", SINGLE_FORM, none, t);
        r.add_value("DIV_CHECK", DIV_CHECK, none, t);
        r.add_value("Codes_Split", Codes_Split, none, t);
        r.add_value("Maximum_Lcode", Maximum_Lcode, none, t);
        r.add_value("Cycle_Now", Cycle_Now, none, t);
    }
};

} // namespace refine
