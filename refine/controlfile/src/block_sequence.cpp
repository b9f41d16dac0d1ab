// The second half of the control file: the number of refined parameters, the global parameters of
// each pattern, every phase block in its fixed order, then the closing blocks chosen by the kind of
// run. Every reader returns at once on a failure, leaving its code and message lines.
#include <cstdlib>
#include <string>

#include "refine/controlfile/blocks.hpp"

namespace refine {

namespace {

bool check_refined_count(Pcr_Reader& r) {
    const int maxs = r.st.Ctl.MAXS;
    const int at = r.src.line_count();
    if (maxs > r.st.Dims.MaxPARAM)
        return r.fail({" Too many refined parameters (" + std::to_string(maxs) + "), maximum " +
                           std::to_string(r.st.Dims.MaxPARAM),
                       Pcr_Reader::at_line(at)});
    if (maxs < 0)
        return r.fail({" Invalid number of refined parameters (" + std::to_string(maxs) + "), minimum 0",
                       Pcr_Reader::at_line(at)});
    return true;
}

// The atoms of all phases share one numbering of at most NATS entries.
bool check_atom_total(Pcr_Reader& r, int p, int nat, int total) {
    const int at = r.src.line_count();
    if (nat < 0)
        return r.fail({" Invalid number of atoms (" + std::to_string(nat) + "), minimum 0 in phase " + std::to_string(p),
                       Pcr_Reader::at_line(at)});
    if (total > r.st.Dims.NATS)
        return r.fail({" Too many atoms (" + std::to_string(total) + "), maximum " + std::to_string(r.st.Dims.NATS) +
                           " in phase " + std::to_string(p),
                       Pcr_Reader::at_line(at)});
    return true;
}

// The joint kernel of a phase of structural and magnetic modes runs over its magnetic group's
// operators; the symbol line alone (Isy 0) gives it none and every intensity would be 0. The editor
// still reads such a file, so that it can be mended. Called right after the symbol line is read.
bool check_mode_phase_group(Pcr_Reader& r, int p) {
    const auto& ph = r.st.Ph;
    if (r.st.Dims.Profile == Build_Profile::Editor || ph.Jbt(p) != -6 || ph.Isy(p) != 0) return true;
    return r.fail({" Phase " + std::to_string(p) +
                       " (Jbt -6) has no magnetic space group: with Isy 0 only its symbol is read (Isy 2 reads the"
                       " group's lines)",
                   Pcr_Reader::at_line(r.src.line_count())});
}

} // namespace

bool Read_Pattern_Phase_Blocks(Pcr_Reader& r) {
    Engine_State& st = r.st;
    auto& C = st.Ctl;
    if (!Read_Refined_Count(r) || !check_refined_count(r)) return false;
    if (C.ICRYG == 0)
        for (int n = 1; n <= C.Num_Patterns; ++n)
            if (!st.Pat.INT_FLAG(n) && !Read_Global_Parameters(r, n)) return false;

    st.PP.Phase_Nref.clear();
    st.Rec.RESTRAINTS_FLAG = false;
    st.Rec.INT_CALC_FLAG = false;
    st.Rec.DOMAINS_FLAG = false;

    int atoms = 0;
    for (int p = 1; p <= C.NPHASE; ++p) {
        st.Ph.N_Species(p) = 0;
        int nat = 0;
        if (!Read_Phase_Header(r, p, nat) || !check_mode_phase_group(r, p)) return false;
        atoms += nat;
        if (!check_atom_total(r, p, nat, atoms)) return false;
        const int jbt = std::abs(st.Ph.Jbt(p));
        if (!(jbt == 3 || (jbt == 2 && st.Ph.Nat(p) == 0)) && !Read_Atoms_Block(r, p, nat)) return false;
        if (!Read_Profile_Block(r, p)) return false;
        if ((st.Ph.Dis(p) != 0 || st.Ph.Ang(p) != 0 || st.Ph.Mom(p) != 0) && !Read_Soft_Constraints(r, p))
            return false;
    }

    if (C.NRELL != 0 && !Read_Parameter_Limits(r)) return false;
    // The grid search (Cry -2) is the same random search: it reads the same block.
    if (std::abs(C.ICRYG) == 2 && !Read_MonteCarlo_Block(r)) return false;
    if (C.ICRYG == 3) {
        if (!Read_Annealing_Block(r)) return false;
        if ((st.Pat.Ipr(1) == -2 || st.Pat.Ipr(1) == -1) && !Read_Spr_File(r, 1)) return false;
    }
    if (C.ICRYG == 4 && !Read_SX_Calc_Block(r)) return false;
    if (C.NLIN >= 1 && !Read_Linear_Restraints(r)) return false;
    return true;
}

} // namespace refine
