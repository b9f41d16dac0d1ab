// The final output: one pass over the steps below, in their order. The writers of the larger files
// are called in their places (final_writers.hpp).
#include "refine/final/final_output.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <sstream>

#include "math/findfmt.hpp"
#include "math/output_file.hpp"
#include "math/units.hpp"
#include "refine/controlfile/control_file.hpp"
#include "refine/final/final_writers.hpp"
#include "refine/final/microstructure_files.hpp"
#include "refine/output/prf_file.hpp"
#include "refine/output/result_file_text.hpp"
#include "refine/setup/cell_content.hpp"
#include "refine/state/dim_file.hpp"
#include "refine/state/slot_names.hpp"
#include "refine/state/written_files.hpp"

namespace refine {

bool Pattern_In_Calc_Mode(const Engine_State& st, int p) {
    return std::abs(st.Pat.Job(p)) >= 2 && st.Pat.Job(p) != 4;
}

bool Pattern_Integrated(const Engine_State& st, int p) {
    return st.Pat.INT_FLAG(p) != L_False || (p == 1 && st.Ctl.ICRYG > 0);
}

bool Control_File_Diverted(const Engine_State& st, bool calc_pattern) {
    return std::abs(st.Ctl.ICRYG) < 2 && !calc_pattern && st.Ctl.NXT != 2 &&
           !(1.2f * st.Ctl.CHI2_INI > st.Rec.Chi2_Global) && !st.Run.Seq_Mode_Flag;
}

namespace {

struct Final_Run {
    Engine_State& st;
    const Run_Streams& io;
    Run_Files& files;

    // A failed open ends the run with the open's message.
    void open(int nopf, int k, int i, bool variant = false) {
        st.Run.Run_Error_Flag = 0;
        Open_Run_File(st, files, nopf, k, i, variant);
        if (st.Run.Run_Error_Flag != 0) Stop_Warning_Message(st.Msg, st.Run.Run_Error_Text.trimmed(), 1);
    }
    void open_named(int unit, const std::string& name, Tessera::Unit_Action a) {
        Tessera::close_unit(unit);
        if (Tessera::open_unit(unit, name, a) != 0)
            Stop_Warning_Message(st.Msg,
                                 " => Error opening file: " + name + " Unit:" + std::to_string(unit) + " (" +
                                     Tessera::open_output_problem(name) + ")",
                                 1);
    }
    void open_named(const Run_Stream& s, const std::string& name, Tessera::Unit_Action a) {
        open_named(s.unit(), name, a);
    }
    // A failed close is taken up before the control file is replaced (commit_control_file).
    void close(int unit) { Tessera::close_unit(unit); }
    void close(const Run_Stream& s) { s.close(); }

    int npatt() const { return st.Ctl.Num_Patterns; }
    int nphase() const { return st.Ctl.NPHASE; }
    bool in_use(int p) const { return st.Pat.Patt_Flag(p) != 0; }
    bool idle(int ph) const { return st.Ph.Phase_Excluded(ph) != L_False; }
    // The Shubnikov-group flag: the phase reads its own magnetic group (|Jbt| 10 with Isy 2, or Jbt -6).
    bool shubnikov(int ph) const { return st.Ph.SHUB_INPUT(ph) != 0; }
    int jbt(int ph) const { return std::abs(st.Ph.Jbt(ph)); }
    int offset(int ph) const { return Atom_Offset(st.Ph, ph); }
    std::string code() const { return Job_Code(st.Pat).trimmed(); }

    std::optional<Control_File_Rewrite> rewrite{};
    // Why the control file is not rewritten because of a value that is not finite (the run then fails).
    std::string not_finite;

    void run();
    void control_file(bool calc_pattern);
    void commit_control_file();
    void viewer_file(int ph);
    void phase_section(int ph, int p);
    void mem_data_set(int ph, int p, const std::vector<std::string>& rows);
    // The powder phases of the pattern that asked for a maximum-entropy data set, and those that gave one.
    int mem_asked = 0, mem_given = 0;
    void cluster_lists(int ph, int p, std::vector<Final_Phase_Sums::Cluster_Entry> list);
    bool pattern_section(int p, int tof_unit, int vector_total);
    void structure_cifs();
};

void Final_Run::control_file(bool calc_pattern) {
    auto& C = st.Ctl;
    if (C.NXT != 0) {
        // Values that are not finite never reach the control file: the file keeps its last good values,
        // and the run fails at its end.
        std::string bad;
        if (!std::isfinite(st.Rec.Chi2_Global)) bad = "the value of the global chi-square";
        for (int k = 1; bad.empty() && k <= C.MAXS && k < st.Dyn.VALX.extent(1); ++k)
            if (!std::isfinite(st.Dyn.VALX(k))) bad = "the value of parameter " + std::to_string(k);
        const bool divert = bad.empty() && Control_File_Diverted(st, calc_pattern);
        if (bad.empty()) {
            rewrite = Prepare_Control_File(st, code() + ".pcr", divert);
            if (const int line = Non_Finite_Value_Line(rewrite->text); line > 0) {
                bad = "a value on line " + std::to_string(line) + " of the new control file";
                rewrite.reset();
            }
        }
        if (!bad.empty()) {
            not_finite = " => Control file not rewritten: " + bad + " is not finite";
        } else {
            // Replaced at the end, once the files written after it are known to be whole.
            Stage_Control_File(st, *rewrite);
            if (C.NXT == 2)
                Write_Message_Line(st.Msg, " => Pcr 2: the refined values are written to " + code() + ".new; " +
                                               code() + ".pcr is kept as it was");
            if (divert) {
                Write_Message_Line(st.Msg, " W A R N I N G! ");
                Write_Message_Line(st.Msg, " Current parameters not saved to the current PCR file: final(Chi2) > 1.2*initial(Chi2) ");
                Write_Message_Line(st.Msg, " Current parameters are saved in a file of extension NEW ");
            }
        }
    }
    close(io.pcr);
}

// A listing or result file cut short (a full disk) stops the run before the control file is replaced,
// so the job's file keeps the values it had.
void Final_Run::commit_control_file() {
    Stop_On_Write_Failure(st.Msg);
    if (!not_finite.empty()) Stop_Warning_Message(st.Msg, not_finite, 1);
    if (!rewrite) return;
    std::string kept;
    if (!Commit_Control_File(st, *rewrite, &kept)) {
        const auto& f = TSML_Text_Tools::FindFMT_Status;
        Stop_Warning_Message(st.Msg, f.Mess_Count > 0 ? f.Mess_Lines[0].trimmed() : std::string(" Error writing the PCR file"), 1);
    }
    rewrite.reset();
    // A series carries its values from run to run in the control file: without the rewrite the next
    // run would start from values this one did not leave.
    if (!kept.empty() && st.Run.Seq_Mode_Flag)
        Stop_Warning_Message(st.Msg, " => The series cannot go on: its control file was not rewritten", 1);
}

// The viewer file of a phase; a magnetic phase named by "magph<n>" in an earlier phase's name goes into
// that phase's open file.
void Final_Run::viewer_file(int ph) {
    const int mode0 = (jbt(ph) == 10 || st.Ph.Jbt(ph) == -6) ? -10 : 0;
    if (jbt(ph) == 1 || jbt(ph) == 5) {
        if (const int k = Viewer_Host_Phase(st, ph); k > 0 && Tessera::unit_connected(130 + k)) {
            Write_Viewer_Structure_File(st, ph, offset(ph), 130 + k, k);
            return;
        }
        open_named(130 + ph, code() + std::to_string(ph) + ".prx", Tessera::Unit_Action::Write);
        Write_Viewer_Structure_File(st, ph, offset(ph), 130 + ph, -1);
        return;
    }
    open_named(130 + ph, code() + std::to_string(ph) + ".prx", Tessera::Unit_Action::Write);
    Write_Viewer_Structure_File(st, ph, offset(ph), 130 + ph, mode0);
}

// The maximum-entropy data set of a powder phase: the header with the number of rows, then the rows
// the final pass made. A phase without a measured reflection has no data set to give and leaves the
// file of an earlier phase; the pattern's section stops when no phase gave one.
void Final_Run::mem_data_set(int ph, int p, const std::vector<std::string>& rows) {
    const std::string name = Mem_File_Stem(st, ph, p) + ".mem";
    ++mem_asked;
    if (rows.empty()) {
        Write_Message_Line(st.Msg, " => No measured reflection of phase " + std::to_string(ph) + " for " + name);
        return;
    }
    ++mem_given;
    const int u = Write_MEM_Data_File(st, ph, p, int(rows.size()));
    if (u <= 0) Stop_Warning_Message(st.Msg, " => Error opening file: " + name, 1);
    for (const auto& r : rows) Tessera::write_record(u, r);
    close(u);
    Write_MEM_Prf_File(st, p, ph);
}

// The grouped-intensity lists of a profile-matching phase, from the pass's entries by increasing position;
// a list without an entry is refused, not written empty.
void Final_Run::cluster_lists(int ph, int p, std::vector<Final_Phase_Sums::Cluster_Entry> list) {
    if (list.empty())
        Stop_Warning_Message(st.Msg, " => No measured reflection of phase " + std::to_string(ph) +
                                         " for its grouped-intensity list (Jvi " + std::to_string(st.Ph.Jvi(ph)) + ")",
                             1);
    auto& D = st.Dyn;
    const int room = std::min({D.FOBS.extent(1), D.SIGM.extent(1), D.PHASEN.extent(1)});
    if (int(list.size()) > room) list.resize(std::size_t(room));
    std::stable_sort(list.begin(), list.end(), [&](const auto& a, const auto& b) {
        return D.REFS(a.k, Refs::Position, p) < D.REFS(b.k, Refs::Position, p);
    });
    for (std::size_t i = 0; i < list.size(); ++i) {
        const int r = int(i) + 1;
        D.FOBS(r, p) = list[i].obs;
        D.SIGM(r, p) = list[i].sigma;
        D.PHASEN(r, p) = float(list[i].k);
    }
    Write_Pow_Cdr_Files(st, int(list.size()), ph, p);
}

void Final_Run::phase_section(int ph, int p) {
    const auto& P = st.Pat;
    // The reflection pass writes the header of the phase's file, with the count of what it lists.
    if (jbt(ph) == 2) open(10, p, ph);
    Write_Phase_Banner(st, ph, p);
    if (std::abs(st.PP.Irf(ph, p)) == 4 || st.Ctl.ICRYG == 4) {
        if (jbt(ph) == 2) Write_Phase_Hkl_Header(st, ph, p, 0);
        if (P.Uni(p) == 10) {
            Laue_R_Factors(st, p, ph);
        } else {
            Intensity_R_Factors(st, p, ph);
        }
        return;
    }
    if (P.Res(p) != 0) {
        open(24, p, ph);
        Write_Mic_Header(st, ph, p);
    }
    Write_Reflection_File_Headers(st, ph, p);
    const auto sums = Final_Reflection_Pass(st, ph, p);
    // A phase of moments alone (Jbt 1, 5) has no nuclear density to give: its rows would all be F = 0.
    if (std::abs(P.Fou(p)) == 6 && jbt(ph) != 1 && jbt(ph) != 5)
        mem_data_set(ph, p, sums ? sums->Mem_Rows : std::vector<std::string>{});
    if (P.Hkl(p) == 1) io.hkl.write("        ");
    if (sums) {
        auto& PP = st.PP;
        PP.Final_RBragg(ph, p) = sums->R_Bragg;
        PP.Final_Rf(ph, p) = sums->R_f;
        PP.Final_SumIobs(ph, p) = sums->Sum_Iobs;
        PP.Final_ChiI(ph, p) = sums->Chi2_Int;
        PP.R_Bragg(ph, p) = sums->R_Bragg;
        if (sums->Sum_Iobs < 1.0e-6f)
            Write_Message_Ints(st.Msg, "Sum(Iobs)=0 for one of the phases: have you really reflections?", {});
    }
    if (jbt(ph) == 2) {
        close(io.phase_hkl);
        const int jvi = std::abs(st.Ph.Jvi(ph));
        if (jvi == 11 || jvi == 12) cluster_lists(ph, p, sums ? sums->Cluster : std::vector<Final_Phase_Sums::Cluster_Entry>{});
    }
    if (P.Res(p) != 0) {
        if (st.PP.Npr(ph, p) == 7) {
            Write_Mic_Averages(st, ph, p, sums ? *sums : Final_Phase_Sums{});
        }
        io.mic.flush();
        close(io.mic);
        if (std::abs(st.Ph.Jvi(ph)) == 5 && sums) {
            if (sums->Size_Count > 0) {
                Write_Size_File(st, ph, p, sums->Largest_Size);
            }
            if (sums->Strain_Count > 0) {
                Write_Strain_File(st, ph, p);
            }
        }
    }
}

// One pattern's sections; false when the pattern loop ends here (Cry not 0).
bool Final_Run::pattern_section(int p, int tof_unit, int vector_total) {
    auto& P = st.Pat;
    const bool tof = P.Tof_Table_Flag(p) != L_False;
    if (tof) {
        Write_Tof_Table_Bank(st, tof_unit, p);
    }

    // Weight fractions; the reflections of the phases in use.
    int nref = 0;
    for (int ph = 1; ph <= nphase(); ++ph) {
        if (st.PP.Brind(ph, p) < 1.0e-4f) st.PP.Brind(ph, p) = 1.0f;
        if (!idle(ph)) nref += st.PP.Phase_Nref(ph, p);
    }
    P.Pattern_Nref_All(p) = nref;
    Phase_Weight_Fractions(st, p);

    // Structure files of every phase (idle ones too).
    st.Run.Cif_Bond_Rows.assign(std::size_t(std::max(nphase(), 0)), {});
    for (int ph = 1; ph <= nphase(); ++ph) {
        const int off = offset(ph);
        if ((jbt(ph) == 1 || jbt(ph) == 10) && st.Ph.Nvk(ph) <= 2 && !shubnikov(ph)) {
            Write_P1_Mcif(st, ph, off);
        }
        if (shubnikov(ph)) {
            Write_Vesta_File(st, ph, 'p');
            const std::string mcif = code() + std::to_string(ph) + ".mcif";
            Write_Magnetic_CIF(st, ph, mcif);
        }
        const int jvi = st.Ph.Jvi(ph);
        if (jvi == 1 || jvi == 2) {
            Write_Sch_File(st, ph);
        } else if (jbt(ph) != 2 && jbt(ph) != 3) {
            viewer_file(ph);
        }
        if (st.Ph.Jdi(ph) == 3 || st.Ph.Jdi(ph) == 4) {
            Write_Tsl_Distances(st, ph);
        }
    }
    for (int ph = 1; ph <= nphase(); ++ph)
        if (Tessera::unit_connected(130 + ph)) close(130 + ph);

    // Reflection and Fourier files of the pattern.
    const int fou = std::abs(P.Fou(p));
    if (P.Fou(p) != 0) open(7, p, 1, fou == 6);
    if (P.Hkl(p) != 0 && P.Hkl(p) != 10) open(8, p, 1);
    if (st.Ctl.JCIL == 2) open(9, p, 1);
    if (fou == 2) {
        Write_Shelx_Ins(st, p);
    }
    if (fou >= 3) {
        if (fou == 7) {
            Write_Superflip_Input(st, p);
            Write_Edma_Input(st, p);
        } else {
            Write_Fourier_Template(st, p);
        }
    }
    if (st.Ctl.JCIL == 2) {
        Write_Sav_Header(st, p);
    }

    // Phase sections.
    mem_asked = mem_given = 0;
    for (int ph = 1; ph <= nphase(); ++ph)
        if (!idle(ph) && st.PP.Contrib(ph, p) == 1) phase_section(ph, p);
    if (mem_asked > 0 && mem_given == 0)
        Stop_Warning_Message(st.Msg, " => No phase of pattern " + std::to_string(p) + " has a measured reflection for " +
                                         (mem_asked > 1 ? "its maximum-entropy data sets" : Mem_File_Stem(st, 1, p) + ".mem"),
                             1);

    if (st.Ctl.ICRYG == 0 && !Pattern_Integrated(st, p)) {
        Write_R_Factor_Block(st, p);
    }
    if (st.Ctl.JCIL == 2) {
        Write_Sav_End(st, p);
        close(io.sav);
    }
    if (std::abs(P.Job(p)) >= 2 && st.Ctl.IDUM != 0) {
        open(14, p, 1);
        Write_Simulated_Pattern(st, p);
        close(io.sim);
    }
    const int fou1 = std::abs(P.Fou(1));
    for (int ph = 1; ph <= nphase(); ++ph) {
        const int off = offset(ph);
        if (fou1 == 6 || (p == 1 && fou1 == 4 && st.PP.Itypdata(ph, p) == 2)) {
            Write_Message_Line(st.Msg, " => Generating binary file with calculated spin density ...");
            Write_Spin_Density_File(st, p, ph, off, st.Ph.Nat(ph));
        }
        if (st.Ph.Jdi(ph) != 0 && p == 1) {
            Write_Atom_Coords_File(st, ph, off);
        }
    }
    if (st.Ctl.ICRYG != 0) return false;

    // Profile files.
    if (st.Rec.Seq_Save_Calc && st.Run.Seq_Mode_Flag && st.Rec.Data_File_Named > 0) {
        Write_Calc_Pattern(st, p, P.Ymax_Calc(p));
    }
    const int prf = P.Prf(p);
    if (prf != 0 && !Pattern_Integrated(st, p)) {
        if (P.Ins(p) == -11) {
            Reread_Pattern_Data(st, p);
        }
        switch (prf) {
        case 4: Write_Pl1_Profile(st, p); break;
        case 5: Write_Pl2_Ticks(st, p); break;
        case 6: Write_Pl2_Ticks_Scaled(st, p); break;
        case 7: Write_Grace_File(st, p); break;
        default:
            open(11, p, 1);
            if (prf == 1) {
                Write_Pattern_8col(st, p);
            } else if (prf == 2) {
                Write_Igor_File(st, p);
            } else if (prf == 3 || prf == -3) {
                Write_Prf_File(st, p, nref, vector_total, P.Ymin_Calc(p), P.Ymax_Calc(p));
            }
            close(io.prf);
            break;
        }
    }
    if (P.Ipr(p) == 1) {
        Write_Obs_Calc_Table(st, p);
    }
    for (int ph = 1; ph <= nphase(); ++ph) {
        const int irf = st.PP.Irf(ph, p);
        if (st.Ph.Isy(ph) != 0 && irf <= 0 && irf != -4 && !shubnikov(ph)) {
            Write_Mstf_File(st, p, nref, ph);
        }
    }
    if (tof) {
        Write_Tof_Table_End(st, tof_unit, p);
    }
    return true;
}

void Final_Run::structure_cifs() {
    const int rpa = st.Ctl.JCIL;
    if ((rpa != -1 && rpa != -4 && rpa != -5) || st.Ph.MAG_ONLY(1) != L_False) return;
    Write_Vesta_File(st, 0, ' ');
    const auto data_code = [&](int p) { return std::string(st.Pat.Dat_File(p).trimmed()); };
    if (st.Ctl.ICRYG != 0) {
        Write_Structure_CIF(st, code() + ".cif", nphase(), 1);
    } else if (npatt() == 1) {
        const std::string name = Structure_Cif_Name(st, 1);
        Write_Structure_CIF(st, name, nphase(), 1);
        if (!Pattern_Integrated(st, 1)) {
            Write_Profile_CIF(st, 1, data_code(1) + "_prof.cif");
        }
    } else {
        for (int p = 1; p <= npatt(); ++p) {
            if (!Pattern_Integrated(st, p)) {
                Write_Profile_CIF(st, p, data_code(p) + "_prof.cif");
            }
            const std::string name = Structure_Cif_Name(st, p);
            Write_Structure_CIF(st, name, nphase(), p);
        }
    }
}

void Final_Run::run() {
    auto& P = st.Pat;
    auto& PP = st.PP;
    auto& D = st.Dyn;

    // 1. The final-output tables.
    for (auto* t : {&PP.Final_RBragg, &PP.Final_Rf, &PP.Final_SumIobs, &PP.Final_ChiI})
        for (float& v : t->span()) v = 0.0f;

    // 2. Calculation patterns, background and difference files, the anomalous reference.
    bool calc_pattern = false;
    st.Rec.Anom_Present = false;
    st.Rec.Anom_Ref = 0;
    for (int p = 1; p <= npatt(); ++p) {
        if (!in_use(p)) continue;
        if (Pattern_In_Calc_Mode(st, p)) calc_pattern = true;
        const int ppl = P.Ppl(p);
        if (ppl >= 2 && ppl <= 4) {
            open(-12, p, 1);
            Write_Background_Difference_File(st, p, ppl);
            close(io.bac);
        }
        if (P.ANM(p) == -1) {
            st.Rec.Anom_Present = true;
            st.Rec.Anom_Ref = p;
        }
    }

    // 3. Anomalous-difference patterns.
    if (st.Rec.Anom_Present) {
        const int r = st.Rec.Anom_Ref;
        for (int p = 1; p <= npatt(); ++p) {
            if (!in_use(p)) continue;
            if (P.ANM(p) == 1) {
                Write_Vgr_Difference(st, p, r, P.NPTS(p), P.NPTS(r));
                Write_Message_Line(st.Msg, " Calculating Anomalous_Difference_Patterns ");
            } else if (P.ANM(p) == 2) {
                Write_Anomalous_Patterns(st, p, r, P.NPTS(p), P.NPTS(1));
                Write_Message_Line(st.Msg, " Calculating Anomalous_Simulated_Difference_Patterns ");
            }
        }
    }

    // 4. Masses of the cell contents.
    for (int ph = 1; ph <= nphase(); ++ph)
        if (ATZ_From_Cell_Content(st.Ph.Jbt(ph))) {
            float mass = 0.0f, atz = 0.0f;
            Write_Atom_Masses(st, ph, mass, atz, false);
            st.Ph.ATZ(ph) = atz;
        }

    // 5. The control file.
    control_file(calc_pattern);

    // 6. Symmetry-mode structures and magnetic-domain files.
    st.Run.Mode_Tsl_Lines.assign(std::size_t(std::max(nphase(), 0)), {});
    for (int ph = 1; ph <= nphase(); ++ph)
        if (jbt(ph) == 6) {
            Write_Mode_Structures(st, ph, st.Ph.Nat(ph));
        }
    for (int ph = 1; ph <= nphase(); ++ph)
        if (st.Ph.MAGDOM_INDEX(ph) > 0) {
            Write_Domain_Structure_Files(st, ph);
        }

    // 7. Inverse matrix and correlations.
    if (st.Ctl.MAXS >= 2 && st.Ctl.MAT != 0) {
        if (st.Ctl.MAT == 3) {
            Write_Inverse_Matrix_Listing(st);
        }
        Write_Correlation_Listing(st);
    }

    // 8. The calculated profile takes its background; calculation patterns take it as observed.
    for (int p = 1; p <= npatt(); ++p) {
        if (!in_use(p)) continue;
        if (P.Ipr(p) == -1 && st.Ctl.ICRYG == 0) {
            Write_Spr_Contributions(st, p, P.NPTS(p));
        }
        float hi = 0.0f, lo = 1.0e20f;
        const bool calc = Pattern_In_Calc_Mode(st, p);
        for (int i = 1; i <= P.NPTS(p); ++i) {
            const float b = Background_Point(st, i, p);
            const float c = D.YC(i, p) + b;
            hi = std::max({hi, c, D.Y(i, p)});
            lo = std::min(lo, b);
            if (calc) D.Y(i, p) = c;
            D.YC(i, p) = c;
        }
        P.Ymax_Calc(p) = hi;
        P.Ymin_Calc(p) = lo;
    }
    D.YC_Holds_Background = true;

    // 9. The TOF resolution table.
    bool tof_any = false;
    for (int p = 1; p <= npatt(); ++p) {
        const bool need = P.Res(p) == 0 && P.Uni(p) == 1;
        P.Tof_Table_Flag(p) = to_l4(need);
        tof_any = tof_any || need;
    }
    int tof_unit = 0;
    if (tof_any) {
        // Clear of the units 1..35 that the pattern loop opens and of the viewer units from 131.
        tof_unit = 40;
        while (tof_unit < 130 && Tessera::unit_connected(tof_unit)) ++tof_unit;
        open_named(tof_unit, "TOF_irf_file.irf", Tessera::Unit_Action::Write);
        Write_Tof_Table_Head(st, tof_unit);
    }

    // 10, 12. The pattern loop (Cry not 0: the first pattern in use only).
    int vector_total = 0;
    for (int ph = 1; ph <= nphase(); ++ph) vector_total += std::max(0, static_cast<int>(st.Ph.Nvk(ph)));
    for (int p = 1; p <= npatt(); ++p)
        if (in_use(p) && !pattern_section(p, tof_unit, vector_total)) break;

    // 11. Units of the whole loop.
    if (tof_any) close(tof_unit);
    bool any_fou = false, any_hkl = false;
    for (int p = 1; p <= npatt(); ++p) {
        any_fou = any_fou || P.Fou(p) != 0;
        any_hkl = any_hkl || P.Hkl(p) != 0;
    }
    if (any_fou) close(io.fou);
    if (any_hkl) close(io.hkl);

    // 13. Final analysis (patterns in use only: an excluded pattern's statistics are stale).
    if (st.Ctl.ICRYG == 0)
        for (int p = 1; p <= npatt(); ++p)
            if (in_use(p) && !Pattern_Integrated(st, p) && std::abs(P.Job(p)) < 2 && P.Ana(p) != 0 && st.Ctl.MAXS != 0) {
                Write_Refinement_Analysis(st, p, nphase(), st.Ctl.MAXS);
            }

    // 14. Symbolic names with their final values.
    Write_Symbolic_Names_Listing(st, st.Ctl.ICRYG == 3);

    // 15. The background array, for every pattern.
    for (int p = 1; p <= npatt(); ++p)
        for (int i = 1; i <= P.NPTS(p); ++i) D.BK(i, p) = Background_Point(st, i, p);

    // 16. CIF and VESTA files.
    structure_cifs();

    // 17. The sequential summary.
    if (st.Ctl.JCIL <= -2) {
        const bool anew = st.Ctl.JCIL == -5 || st.Ctl.JCIL == -3;
        open_named(io.seq, code() + ".seq",
                   anew ? Tessera::Unit_Action::Write : Tessera::Unit_Action::Append);
        if (anew) st.Ctl.JCIL = -2;
        Write_Sequential_Summary(st, io.seq);
        close(io.seq);
    }

    // 18. End of the tag file.
    if (st.Ctl.JCIL > 0) io.rpa.write(std::string(80, '-'));
    close(io.rpa);
    close(io.mic);

    // 19. Phase contribution files.
    for (int p = 1; p <= npatt(); ++p)
        if (P.Ipr(p) > 1)
            for (int ph = 1; ph <= nphase(); ++ph)
                if (PP.Contrib(ph, p) == 1) {
                    const bool flag = jbt(ph) == 10 && st.Ph.Isy(ph) == 2;
                    Write_Phase_Contributions(st, p, ph, flag);
                }

    // 20. Array dimensions of the run.
    std::ostringstream dims;
    Report_Array_Dimensions(dims, st);
    std::string text = dims.str();
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t end = text.find('\n', at);
        io.out.write(std::string_view(text).substr(at, end - at));
        at = end == std::string::npos ? text.size() : end + 1;
    }

    // 21. The control file replaced.
    commit_control_file();
}

} // namespace

void Write_Final_Output(Engine_State& st, const Run_Streams& io, Run_Files& files) {
    Final_Run{st, io, files}.run();
}

void Write_Final_Output(Engine_State& st, Run_Files& files) {
    Write_Final_Output(st, Run_Streams{}, files);
}

void Write_Final_Output(Engine_State& st) {
    Run_Files files;
    Write_Final_Output(st, files);
}

} // namespace refine
