// The job block of a phase: its title, and for every pattern it contributes to the radiation, the
// kind of refinement, the magnetic descriptions and domains, profile matching and the profile
// function. Besides the lines it fixes what later stages read: Str of integrated-data phases, the
// divergence test of profile matching, the peak-shape tables and the magnetic-domain file.
#include <array>
#include <string>

#include "phase_report_lines.hpp"
#include "reflections/axial_divergence.hpp"
#include "refine/setup/setup_stages.hpp"
#include "refine/setup/model_notes.hpp"

namespace refine {

namespace {

using namespace phase_report;

// Writes the job block of one phase to the listing and the summary. Report_Phase_Jobs prints the
// title and the output request once, then hands each pattern the phase contributes to to
// pattern_lines, which picks its lines from Jbt, Irf, Jtyp and the magnetic settings and passes on
// to domains and profile_block. The reporting also changes state: Str and DIV_CHECK are altered in
// the engine, and the set-up context remembers whether the domain file has been started. That
// memory must outlive the single phase, because all requests of a run share one file.
const std::string dashes = " " + std::string(80, '-');

std::string tag(int p) { return I(p, 2); }

// A line on the listing, and on the summary with " for phase:" and the phase.
void line_for_phase(std::string_view text, int p) {
    out7(text);
    out8(std::string(text) + " for phase:" + tag(p));
}

void title(const Engine_State& st, int p) {
    out7(dashes);
    out7(" => Phase  No." + tag(p));
    out7("      " + st.Ph.Phase_Name(p).text.substr(0, 70));
    out7(dashes);
}

void output_request(const Engine_State& st, int p) {
    // With More at zero the value of Jvi is not looked at, so nothing is announced.
    if (st.Ph.More(p) == 0) return;
    const int jvi = st.Ph.Jvi(p);
    // The sign of Jvi is ignored only for 11 and 12: -11 still announces the clusters, while -1
    // leaves the text null and prints nothing.
    const char* text = jvi == 1                 ? " => Schakal File (*.sch) is output for phase:"
                       : jvi == 2               ? " => STRUPLO File (*.sch) is output for phase:"
                       : iabs(jvi) == 11 || iabs(jvi) == 12 ? " => Clusters of overlapped reflections is output for phase:"
                                                            : nullptr;
    if (text) both(text + tag(p));
}


// The per-domain lines of a set on a unit; with translations each matrix row carries its component.
void domain_lines(int unit, const Magdom_Set_Type& set, bool translations) {
    // Domains count from 1 but are stored from 0, and Max_Domains bounds the loop even when N_Dom
    // is larger.
    for (int d = 1; d <= set.N_Dom && d <= Max_Domains; ++d) {
        const auto& dom = set.Dom[std::size_t(d - 1)];
        std::string l = "      Matrix of Magnetic Domain #:" + I(d, 2);
        // A chiral set has two populations and two codes per domain, one for each chirality;
        // otherwise only the first entry of each pair is shown.
        if (set.Chiral)
            l += " -> Populations: " + F(dom.Dom_Pop[0], 12, 4) + F(dom.Dom_Pop[1], 12, 4) + "  Codes:" +
                 F(dom.Dom_Code[0], 12, 4) + F(dom.Dom_Code[1], 12, 4);
        else
            l += " -> Population: " + F(dom.Dom_Pop[0], 12, 4) + "  Code:" + F(dom.Dom_Code[0], 12, 4);
        Tessera::write_record(unit, l);
        for (int r = 0; r < 3; ++r) {
            std::string row = X(20);
            for (int c = 0; c < 3; ++c) row += I(dom.Dom_Rot[std::size_t(r)][std::size_t(c)], 4);
            if (translations) row += F(dom.Dom_Trans[std::size_t(r)], 8, 4);
            Tessera::write_record(unit, row);
        }
    }
}

// The head of the domain file. The run's first request replaces the file; later requests of the same
// run append their heads to it, so no phase's head is lost.
void domain_file(Engine_State& st, Setup_Context& cx, const Magdom_Set_Type& set, int p) {
    const int u = Run_Unit::Magdom;
    // Two cases open the file: nothing started yet in this run, or started but the unit has since
    // been disconnected. When the unit is still connected, the new head simply follows what is
    // already written there. The unit is closed first so that the open starts from a free unit.
    if (!cx.Magdom_File_Started || !Tessera::unit_connected(u)) {
        Tessera::close_unit(u);
        const std::string name = Job_Code(st.Pat).trimmed() + "_mdom.hkl";
        const auto action = cx.Magdom_File_Started ? Tessera::Unit_Action::Append : Tessera::Unit_Action::Write;
        if (Tessera::open_unit(u, name, action) != 0)
            Stop_Warning_Message(st.Msg, " => Error opening file: " + name + " Unit:" + I(u, 2), 1);
        cx.Magdom_File_Started = true;
    }
    Tessera::write_record(
        u, " => Contributions to the square of Magnetic interaction vector of Magnetic Domains for phase:" + tag(p));
    Tessera::write_record(u, " => Calculations displayed only for the first cycle");
    if (set.Chiral) Tessera::write_record(u, "  => Chirality domains are included for this phase");
    // The matrices in the file carry translations when Crys_Op is set, whereas the listing in
    // domains prints the same matrices without them.
    domain_lines(u, set, set.Crys_Op);
    const std::string rule = "  " + std::string(85, '=');
    Tessera::write_record(u, "   ");
    Tessera::write_record(u, rule);
    Tessera::write_record(u, set.Chiral
                                 ? "  = h      k      l      F2mag      F2-for each domain + F2-for each chirality domain ="
                                 : "  = h      k      l      F2mag                  F2-for each domain                    =");
    Tessera::write_record(u, rule);
    // The 31 blanks pass over the columns of indices and F2mag, and each label is 10 characters
    // wide. Two domains of a chiral set thus give 31 + 20 + 20 = 71 characters, the chirality
    // labels following all the domain labels.
    std::string labels = X(31);
    for (int d = 1; d <= set.N_Dom; ++d) labels += "      D:" + I(d, 2);
    if (set.Chiral)
        for (int d = 1; d <= set.N_Dom; ++d) labels += "     Ch:" + I(d, 2);
    Tessera::write_record(u, labels);
}

void domains(Engine_State& st, Setup_Context& cx, int p, int k) {
    const int e = st.Ph.MAGDOM_INDEX(p);
    // The index is 1-based into Magdom_Set; one outside the stored sets returns without a line.
    if (e < 1 || e > int(st.Rec.Magdom_Set.size())) return;
    const auto& set = st.Rec.Magdom_Set[std::size_t(e - 1)];
    out7(" => Magnetic Domains read for phase:" + tag(p));
    if (set.Chiral) out7("    Chirality domains are included for this phase");
    domain_lines(Run_Unit::Listing, set, false);
    out8(" => Magnetic Domains read for phase:" + tag(p));
    // The domain file is written only for a pattern whose Hkl is 10. As this function runs per
    // contributing pattern, one phase can add several heads.
    if (st.Pat.Hkl(k) == 10) domain_file(st, cx, set, p);
}

void profile_block(Engine_State& st, int p, int k) {
    const int jbt = st.Ph.Jbt(p), irf = st.PP.Irf(p, k);
    if (iabs(jbt) == 2 || iabs(jbt) == 3) {
        line_for_phase(iabs(jbt) == 2 ? " => Profile Matching (fixed scale)" : " => Profile Matching (variable scale)", p);
        // DIV_CHECK belongs to the whole run, not to the phase: one phase with a fixed scale
        // switches the test off, and nothing in this block switches it on again. The
        // variable-scale kind leaves it alone.
        if (iabs(jbt) == 2) st.Ctl.DIV_CHECK = false;
        // The sign of Jbt tells the two kinds of input apart, positive for integrated intensities
        // and negative for squared structure factors.
        out7(jbt > 0 ? " => Input data if irf=2: Integrated Intensities" : " => Input data if irf=2: F(H)^2");
    }
    // The comparison uses Irf with its sign, so -2 is refused as well as 0 or 1.
    if (iabs(jbt) == 3 && irf != 2) {
        const int pp[1] = {p};
        Write_Message_Ints(st.Msg, "  Illegal JBT and IRF for phase:", pp);
        Write_Message_Line(st.Msg, "  If ABS(JBT)=3 then IRF must be = 2");
        Stop_Warning_Message(st.Msg, " Illegal JBT and IRF ", 1);
    }
    if (irf == 3) out7(" => Reflection list & partial structure factors read from file");
    const int npr = st.PP.Npr(p, k);
    // The function is named only where it differs from the pattern's own, and not for integrated
    // intensities or when ICRYG is 4, where no profile is used. The tables for functions 7 and 12
    // are set up in the same branch, so a phase that shares the pattern's function does not
    // trigger them here.
    if (npr != st.Pat.Npr_Patt(k) && iabs(irf) != 4 && st.Ctl.ICRYG != 4) {
        both(" => The " + I(npr, 4) + "th profile function was selected for phase no. " + tag(p));
        if (npr == 7 || npr == 12) TSML_Peak_Shapes::Init_Profile_Tables();
    }
    // Only the first axis is shown here; further axes appear with the March-Dollase lines of the
    // profile block.
    std::string po = " => Preferred orientation vector: ";
    for (int c = 1; c <= 3; ++c) po += F(st.PP.Pref_Dir(p, c, 1, k), 8, 4);
    out7(po);
}

void pattern_lines(Engine_State& st, Setup_Context& cx, int p, int k) {
    auto& Ph = st.Ph;
    const int jbt = Ph.Jbt(p), irf = st.PP.Irf(p, k), jtyp = st.PP.Jtyp(p, k);
    both(" =>-------> Pattern#" + I(k, 3));
    // A Jtyp without a text of its own, such as 2, still gets the line saying that the job
    // differs, but no radiation line.
    if (jtyp != st.Pat.Job(k)) {
        both(" => Different job for phase: " + tag(p));
        const char* r = jtyp == 0    ? "    X-ray diffraction data"
                        : jtyp == 1  ? "    Neutron diffraction data"
                        : jtyp == -1 ? "    Neutron T.O.F. diffraction data"
                        : jtyp == 4  ? "    Electron diffraction data"
                                     : nullptr;
        if (r) both(r);
    }
    if (iabs(irf) == 4) {
        both(" => Integrated intensities or Flipping Ratios as observations for phase: " + tag(p));
        if (irf == -4) both("    Partial Structure Factors, Fp=A+iB, read from file");
        // Str is held per phase, so a single pattern with integrated data clears it for the phase
        // in all its patterns.
        Ph.Str(p) = 0;
    }
    // The tests on Jbt from here on are separate, not a chain, so one value can print several
    // lines. Jbt -15 first gives the modulated line on the listing and then the spherical crystal
    // and magnetic line on both outputs.
    if (jbt == 0) line_for_phase(" => Crystal Structure Refinement", p);
    // An axis outside 1 to 3 means no layer line, which also keeps the index into the array of
    // texts within its three entries.
    if (const int ax = Ph.LAYER_AXIS(p); ax >= 1 && ax <= 3) {
        static const std::array<const char*, 3> along = {"along a: x-coordinates", "along b: y-coordinates",
                                                         "along c: z-coordinates"};
        const std::string t = std::string(" => Layered structure ") + along[std::size_t(ax - 1)] +
                              " in Angstroms trasformed to fractional ";
        out7(t);
        // The text already ends in a blank, so the phase is appended here without a leading one
        // and line_for_phase cannot be used.
        out8(t + "for phase:" + tag(p));
    }
    if (iabs(jbt) == 4) {
        out7(" => Structural model: Rigid-Body refinement");
        Write_Rigid_Body_Banner(p);
        out8(" => Rigid-Body refinement for phase:" + tag(p));
    }
    if (jbt == 6) line_for_phase(" => Structural model: Refinement in terms of amplitudes of symmetry modes", p);
    if (jbt == -6)
        line_for_phase(" => Structural & Magnetic model: Refinement in terms of amplitudes of structural/magnetic "
                       "symmetry modes",
                       p);
    if (jbt == 1) line_for_phase(" => Magnetic Structure Refinement", p);
    if (jbt == -1) line_for_phase(" => Magnetic Structure Refinement (Spherical)", p);
    if (iabs(jbt) == 15) out7(" => Modulated structure description");
    if (iabs(jbt) == 10 || iabs(jbt) == 15)
        line_for_phase(jbt > 0 ? " => Crystal+Magnetic Structure or Magnetic Form-Factor Refinement"
                               : " => Crystal+Magnetic(Spherical) Structure or Magnetic Form-Factor Refinement",
                       p);
    // The two helical descriptions exclude each other. For 2 the listing explains the parameters
    // in full, while the summary gets a single line with their names.
    if (Ph.Hel(p) == 1) {
        both(" => Fourier coefficients: S=1/2 (m1 u+ i m2 v), with u.v=0");
        out7("    ( -> M3(imag) or Phi(imag) is calculated to satisfy u.v=0 )");
    } else if (Ph.Hel(p) == 2) {
        out7(" => Multi Helical structure described in real space");
        out7("    Parameters/atom: Mr, Mi, Chi, Phi, Theta, Phase (Chi & Phase should not be refined simultaneously)");
        out7("    Fourier coefficients: Sk=1/2 (Mr u + i Mi v) exp{-2pii Phase}");
        out7("    The angles Chi,Phi,Theta correspond to the orientation of the orthonormal frame (u,v,w)");
        out7("    The moment amplitudes Mr and Mi should be equal for a circular enveloppe helix");
        out8(" => Multi Helical structure described in real space: Mr, Mi, Chi, Phi, Theta, Phase ");
    }
    if (iabs(jbt) == 5) {
        out7(" => Magnetic model provided by user");
        Write_Conical_Notes(p);
        out8(" => Magnetic model provided by user for phase:" + tag(p));
    }
    if (Ph.Mag_Sym_Follows(p) != 0) out7(" => Time reversal operations used to describe magnetic symmetry");
    // Zero means that no domains were read; other values are checked against the stored sets
    // inside domains.
    if (Ph.MAGDOM_INDEX(p) != 0) domains(st, cx, p, k);
    // INT_FLAG is tested per pattern, so the same phase can have a profile block in one pattern
    // and none in another.
    if (st.Pat.INT_FLAG(k) == 0) profile_block(st, p, k);
}

} // namespace

// The title and the output request concern the phase as a whole and stay outside the loop; a phase
// that contributes to no pattern still gets them.
void Report_Phase_Jobs(Engine_State& st, Setup_Context& cx, int p) {
    title(st, p);
    output_request(st, p);
    for (int k = 1; k <= st.Ctl.Num_Patterns; ++k)
        if (st.PP.Contrib(p, k) != 0) pattern_lines(st, cx, p, k);
}

} // namespace refine
