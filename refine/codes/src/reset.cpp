// The reset of the refinement state: the registry walked once, then the defaults of the control file.
#include "refine/codes/reset.hpp"
#include "refine/formfactors/orbital_selectors.hpp"
#include "refine/state/slot_names.hpp"

#include <array>
#include <string_view>

namespace refine {

namespace {

// Stores that belong to the process or the shell rather than to one control file.
constexpr std::array<std::string_view, 19> Kept_Stores = {
    "Op_System", "Seq_Mode_Flag", "Multi_Pattern_Flag", "Seq_Save_Calc", "Seq_Save_Prf", "Seq_Save_Hkl",
    "Seq_Save_Mic", "Seq_Save_Dis", "Data_File_Named", "Temperature_File", "Temperature_File_Flag",
    // The annealing items survive a reset (a run may start from the previous temperature schedule).
    "T_ini", "Anneal", "Accept", "NumTemps", "NumThCyc", "InitConf",
    // Handled below: only the shell's elements survive.
    "Dat_File", "Dat_Ext"};

bool Kept(std::string_view name) {
    for (std::string_view k : Kept_Stores)
        if (k == name) return true;
    return false;
}

} // namespace

void Reset_Refinement_State(Engine_State& st) {
    Reset_Orbital_Warnings();
    Registry r = st.Build_Registry();
    {
        Zero_Page_Batch batch; // the stores' pages given back together, once all are cleared
        for (const Registry_Item& it : r.items())
            if (!Kept(it.name)) it.clear(it.object);
    }

    // The job code and the first pattern's data file come from the command line or the shell.
    auto& files = st.Pat;
    for (int k = 2; k <= files.Dat_File.upper(1); ++k) files.Dat_File(k).clear();
    for (int k = 2; k <= files.Dat_Ext.upper(1); ++k) files.Dat_Ext(k).clear();

    // Rigid groups and molecules belong to one run.
    st.Rigid.reset();

    // The symmetry texts grow with the groups a run reads.
    st.Ph.Reset_Symm_Text();

    // The additional background profiles are sized by each run's set-up for its own files.
    st.Pat.Bkg_Profiles.release();
    // The intensity-file names are made again by the first HKL_FILE command of a run.
    st.Ph.HKL_FILE_NAME.release();

    // Cleared with the dynamic arrays, but a phase code of 0 would match no phase of a Laue pattern.
    if (st.Dyn.Code_ph.allocated()) st.Dyn.Code_ph.fill(1);

    // Run items.
    auto& ctl = st.Ctl;
    ctl.NPHASE = 1;
    ctl.NXT = 1;
    ctl.NCY = 1;
    ctl.EPS = 0.1f;
    ctl.RELAX = {1.0f, 1.0f, 1.0f, 1.0f};
    ctl.IPLOT = 1;
    // The reader's own starting values, so that they hold whatever the order of the two.
    ctl.Num_Patterns = 1;
    ctl.SINGLE_FORM = true;
    ctl.CHI2_INI = 1.0e8f;

    // Every pattern slot.
    auto& pat = st.Pat;
    pat.Ioc.fill(1);
    pat.Job.fill(2);
    pat.Npr_Patt.fill(7);
    pat.Prf.fill(1);
    pat.Iabscor.fill(2);
    pat.THMIN.fill(1.0f);
    pat.STEP.fill(0.02f);
    pat.THMAX.fill(150.0f);
    pat.Bkpos.fill(40.0f);
    pat.Wdt.fill(8.0f);
    pat.Cthm.fill(0.91f);
    pat.Corr_Type.fill(1);
    pat.Corr_Form.fill(1);
    pat.Corr_Val.fill(1.0f); // no correction
    pat.Patt_Flag.fill(1);
    pat.Mean_Y2_Var.fill(1.0f);
    // Pattern 1 only.
    pat.Lambda1_2(1, 1) = 1.54056f;
    pat.Lambda1_2(2, 1) = 1.54439f;
    pat.Ratio(1, 1) = 1.0f;
    pat.Ratio(2, 1) = 0.5f;
    pat.W_PAT(1) = 1.0f;

    // Every phase slot.
    st.Ph.Max_dst_Dist.fill(2.5f);
    st.Ph.FURTH_LAST.fill(97); // no further parameters, no special reflections
    st.Ph.Occ_Scale.fill(1.0f);
    st.Rec.Max_Amplitude.fill(2.0f);

    // Phase 1 in pattern 1.
    auto& pp = st.PP;
    pp.Jtyp(1, 1) = 2;
    pp.Prof_Par(1, Prof::Scale, 1) = 0.001f; // Scale
    pp.Prof_Par(1, Prof::U, 1) = 0.004133f;  // U
    pp.Prof_Par(1, Prof::V, 1) = -0.007618f; // V
    pp.Prof_Par(1, Prof::W, 1) = 0.006255f;  // W
    pp.Prof_Par(1, Prof::X, 1) = 0.018961f;  // X
}

} // namespace refine
