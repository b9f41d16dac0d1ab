// The scattering-factor set-up: species by name, by the X-ray, element and <j> tables and as user
// objects; the store against the library's tables evaluated directly and f', f'' of the PbSO4 job
// against cctbx; the species count over phases and patterns; the listing; and every stop.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "refine/sfac/form_factor.hpp"
#include "refine/sfac/scattering_setup.hpp"
#include "refine/state/engine_state.hpp"
#include "refine/state/global_slots.hpp"
#include "refine/state/messages.hpp"
#include "tables/element_lookups.hpp"

namespace {

namespace TET = TSML_Element_Tables;
using refine::Fatal_Stop;

refine::Refinement_Dims test_dims() {
    refine::Refinement_Dims d;
    d.NPATT = 3;
    d.NPHT = 4;
    d.NATS = 40;
    d.MPAR = 200;
    d.N_EQ = 48;
    return d;
}

struct Atom {
    const char* label;
    const char* typ;
    int n_t = 0;
};

struct Job : ::testing::Test {
    std::unique_ptr<refine::Engine_State> st = refine::Make_Engine_State(test_dims());
    refine::Scattering_Tables t = refine::Library_Scattering_Tables();
    refine::Capture_Messages cap;
    std::vector<std::string> listing;
    refine::Listing_Sink out = [this](std::string_view s) { listing.emplace_back(s); };
    int atoms = 0; // atoms of the run so far

    void SetUp() override { st->Msg = cap.iface(); }

    void phase(int k, int jbt, std::vector<Atom> list) {
        st->Ph.Nat(k) = int(list.size());
        st->Ph.Jbt(k) = jbt;
        for (const auto& a : list) {
            ++atoms;
            st->At.Atom_Label(atoms) = a.label;
            st->At.Atom_Typ(atoms) = a.typ;
            st->At.N_t(atoms) = a.n_t;
        }
    }
    void set(int n, int k, int nsc, int w, int job) {
        refine::Set_Scattering_Factors(*st, t, out, n, k, st->Ph.Nat(k), nsc, w, job);
    }
    int sp(int a, int n, int c = 1) const { return st->PP.Atom_Scat(a, c, n); }
    std::string name(int j, int n) const { return st->Pat.Scat_Name(j, n).str(); }
    float coef(int i, int j, int n) const { return st->Pat.Scat_Coef(i, j, n); }
    // Runs f, expecting the stop with the given text; returns the message lines.
    template <class F> std::vector<std::string> stops(F f, const std::string& text) {
        try {
            f();
            ADD_FAILURE() << "no stop";
        } catch (const Fatal_Stop& e) {
            EXPECT_EQ(e.what(), text);
        }
        return cap.lines;
    }
};

const TET::Xray_Form_Type& xray_row(std::string_view key) {
    const auto* r = TET::Find_Xray_Form(TET::Xray_Form_Table_Rows(), key);
    EXPECT_NE(r, nullptr) << key;
    return *r;
}

void expect_xray_record(const refine::Engine_State& st, int j, int n, const TET::Xray_Form_Type& r) {
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(st.Pat.Scat_Coef(2 * i + 1, j, n), r.A[i]);
        EXPECT_EQ(st.Pat.Scat_Coef(2 * i + 2, j, n), r.B[i]);
    }
    EXPECT_EQ(st.Pat.Scat_Coef(9, j, n), r.C);
    EXPECT_FLOAT_EQ(st.Pat.Scat_Coef(10, j, n), r.A[0] + r.A[1] + r.A[2] + r.A[3] + r.C);
    EXPECT_EQ(st.Pat.Scat_Coef(11, j, n), float(r.Z));
}

// PbSO4 with Cu K-alpha1 (anomalous column 3): one species per element, records and f(s) as the
// library's tables give them, f' and f'' of the Cu column.
TEST_F(Job, LeadSulphateWithCopperRadiation) {
    phase(1, 0, {{"Pb", "Pb"}, {"S", "S"}, {"O1", "O"}, {"O2", "O"}, {"O3", "O"}});
    set(1, 1, 0, 3, 0);
    EXPECT_EQ(st->Pat.Species_Count(1), 3);
    const int expected[] = {1, 2, 3, 3, 3};
    for (int a = 1; a <= 5; ++a) EXPECT_EQ(sp(a, 1), expected[a - 1]) << a;

    // f' and f'' of Pb, S and O at Cu K-alpha1 (1.540562 A) from cctbx.eltbx.sasaki
    // (table(el).at_angstrom(1.540562).fp(), .fdp()).
    const struct {
        const char* key;
        float fp, fpp;
    } peer[] = {{"pb", -4.817971f, 8.501850f}, {"s", 0.319101f, 0.556682f}, {"o", 0.046428f, 0.032228f}};
    const auto& anom = TET::Anomalous_Table_Rows();
    for (int j = 1; j <= 3; ++j) {
        const auto& r = xray_row(peer[j - 1].key);
        EXPECT_EQ(st->Pat.Scat_Name(j, 1), peer[j - 1].key);
        expect_xray_record(*st, j, 1, r);
        EXPECT_EQ(st->Pat.Scat_Val1(j, 1), anom[std::size_t(r.Z - 1)].Fp[2]);
        EXPECT_EQ(st->Pat.Scat_Val2(j, 1), anom[std::size_t(r.Z - 1)].Fpp[2]);
        EXPECT_NEAR(st->Pat.Scat_Val1(j, 1), peer[j - 1].fp, 1e-3) << peer[j - 1].key;
        EXPECT_NEAR(st->Pat.Scat_Val2(j, 1), peer[j - 1].fpp, 1e-3) << peer[j - 1].key;
        // The kernels' factor from the stored record against the table row evaluated here.
        for (float s2 : {0.0f, 0.05f, 0.25f, 1.0f}) {
            double f = r.C + anom[std::size_t(r.Z - 1)].Fp[2];
            for (int i = 0; i < 4; ++i) f += r.A[i] * std::exp(-double(r.B[i]) * s2);
            const auto ff = refine::Species_Form_Factor(st->Pat, 1, j, 0, s2);
            EXPECT_NEAR(ff.re, f, 1e-4 * std::abs(f) + 1e-5) << peer[j - 1].key << " s2 " << s2;
            EXPECT_EQ(ff.im, anom[std::size_t(r.Z - 1)].Fpp[2]);
        }
    }
    // The listing block: heading, where f' and f'' come from, then one line per new species in
    // (1X,A,1X,13F9.4).
    ASSERT_EQ(listing.size(), 10u);
    EXPECT_EQ(listing[0], " => Scattering coefficients from internal table");
    EXPECT_EQ(listing[1], "");
    EXPECT_EQ(listing[2], "");
    EXPECT_EQ(listing[3], " => X-ray scattering coeff. (A1, B1, A2,...C, f(0), Z, Dfp,Dfpp)");
    EXPECT_EQ(listing[4], "");
    EXPECT_EQ(listing[5], " => Dfp, Dfpp from the anomalous-dispersion table at the CU K-alpha1 line (1.54059 A)");
    EXPECT_EQ(listing[6], "");
    EXPECT_EQ(listing[9],
              " O       3.0485  13.2771   2.2868   5.7011   1.5463   0.3239   0.8670  32.9089   0.2508"
              "   7.9994   8.0000   0.0470   0.0320");
    EXPECT_EQ(listing[7].substr(0, 6), " PB   ");
    EXPECT_TRUE(cap.lines.empty());
}

// Species are shared by the phases of a pattern and restart after the user-declared ones at phase 1.
TEST_F(Job, SpeciesCountOverPhasesAndPatterns) {
    phase(1, 0, {{"Fe1", "Fe"}, {"O1", "O"}});
    phase(2, 0, {{"O2", "O"}, {"Si", "Si"}});
    st->Pat.Nsc(2) = -3; // pattern 2 keeps species 1..3 for its tables
    set(1, 1, 0, 3, 0);
    const auto lines_phase1 = listing.size();
    set(1, 2, 0, 3, 0);
    EXPECT_EQ(listing.size() - lines_phase1, 7u + 1u); // heading, and only Si listed
    EXPECT_EQ(sp(3, 1), 2);                            // O of phase 2 shares the species of phase 1
    EXPECT_EQ(sp(4, 1), 3);
    EXPECT_EQ(st->Pat.Species_Count(1), 3);

    set(2, 1, 3, 4, 0);
    set(2, 2, 3, 4, 0);
    EXPECT_EQ(sp(1, 2), 4); // the first table species found is species 4
    EXPECT_EQ(sp(2, 2), 5);
    EXPECT_EQ(sp(4, 2), 6);
    EXPECT_EQ(st->Pat.Species_Count(2), 6);
    EXPECT_TRUE(st->Pat.Scat_Name(1, 2).blank());
    // Mo K-alpha1 is column 4.
    EXPECT_EQ(st->Pat.Scat_Val2(4, 2), TET::Anomalous_Table_Rows()[25].Fpp[3]);

    // Setting pattern 1 up again from phase 1 gives the same numbers, whatever pattern 2 holds.
    set(1, 1, 0, 3, 0);
    EXPECT_EQ(sp(1, 1), 1);
    EXPECT_EQ(st->Pat.Species_Count(1), 2);
}

// Away from the anode lines f' and f'' come from xraylib at the wavelength's energy, and the listing says
// so; in energy dispersion the kernels take them at each reflection's energy, Dtt1 s + Dtt2 s^2, while the
// user's own species keep theirs. Expected values from python3-xraylib (Fi, -Fii), and cctbx.eltbx.sasaki
// (at_angstrom, at_kev) as a second table within 0.3 electron.
TEST_F(Job, AnomalousTermsAwayFromTheAnodeLines) {
    const struct {
        const char* key;
        float fp, fpp, sasaki_fp, sasaki_fpp;
    } at_1A[] = {{"zn", -0.300266f, 2.564345f, -0.3868f, 2.5639f}, {"o", 0.023436f, 0.013300f, 0.0197f, 0.0128f}};
    phase(1, 0, {{"Zn1", "Zn"}, {"O1", "O"}});
    refine::Set_Scattering_Factors(*st, t, out, 1, 1, 2, 0, refine::Anomalous_Source{0, 1.0f}, 2);
    for (int j = 1; j <= 2; ++j) {
        const auto& c = at_1A[j - 1];
        EXPECT_EQ(name(j, 1).substr(0, 2), std::string(c.key).append(" ").substr(0, 2));
        EXPECT_NEAR(st->Pat.Scat_Val1(j, 1), c.fp, 2e-4) << c.key;
        EXPECT_NEAR(st->Pat.Scat_Val2(j, 1), c.fpp, 2e-4) << c.key;
        EXPECT_NEAR(st->Pat.Scat_Val1(j, 1), c.sasaki_fp, 0.3) << c.key;
        EXPECT_NEAR(st->Pat.Scat_Val2(j, 1), c.sasaki_fpp, 0.3) << c.key;
    }
    ASSERT_EQ(listing.size(), 9u); // no edge of Zn or O near 12.4 keV
    EXPECT_EQ(listing[5],
              " => Dfp, Dfpp from xraylib (Kissel's tables) at 1.00000 A (12.3984 keV), not an anode line of the table");
    EXPECT_TRUE(cap.lines.empty());

    // At the Zn K edge (9.6586 keV): a warning under Zn, on the listing and the screen.
    listing.clear();
    refine::Set_Scattering_Factors(*st, t, out, 3, 1, 2, 0, refine::Anomalous_Source{0, 1.2837f}, 2);
    const std::string warning = " => W A R N I N G: 9.6583 keV is within 2 % of the K edge of ZN (9.6586 keV): its "
                                "Dfp, Dfpp are uncertain there; give them on the additional scattering-factor lines";
    ASSERT_EQ(listing.size(), 10u);
    EXPECT_EQ(listing[7].substr(0, 6), " ZN   ");
    EXPECT_EQ(listing[8], warning);
    ASSERT_EQ(cap.lines.size(), 1u);
    EXPECT_EQ(cap.lines[0], warning);
    cap.lines.clear();

    // Energy dispersion: species 1 declared by the user (Nsc 1) keeps its values, Zn takes those at 10 and
    // 20 keV (Dtt1 = 10 keV A, Dtt2 = 0: s = 1/d = 1 and 2).
    listing.clear();
    atoms = 0;
    phase(1, 0, {{"O1", "O"}, {"Zn1", "Zn"}});
    auto& P = st->Pat;
    P.Uni(2) = 2;
    P.Job(2) = 2;
    P.Nsc(2) = 1;
    P.Scat_Name(1, 2) = "o";
    P.Scat_Val1(1, 2) = 0.5f;
    P.Scat_Val2(1, 2) = 0.25f;
    P.Glb_Par(refine::Glb::Dtt1, 2) = 10.0f;
    refine::Set_Scattering_Factors(*st, t, out, 2, 1, 2, 1, refine::Anomalous_Source{0, 0.0f, true}, 2);
    ASSERT_EQ(sp(1, 2), 1);
    ASSERT_EQ(sp(2, 2), 2);
    EXPECT_EQ(listing[5], " => Dfp, Dfpp from xraylib (Kissel's tables) at the energy of each reflection (0 below)");
    EXPECT_EQ(P.Scat_Val1(2, 2), 0.0f);
    const auto& zn = xray_row("zn");
    const struct {
        float s2, fp, fpp, sasaki_fp, sasaki_fpp;
    } energies[] = {{0.25f, -2.546964f, 3.611956f, -2.6343f, 3.6340f}, {1.0f, 0.329082f, 1.132199f, 0.2607f, 1.1277f}};
    for (const auto& e : energies) {
        const auto f = refine::Species_Form_Factor(P, 2, 2, 2, e.s2);
        double f0 = zn.C;
        for (int i = 0; i < 4; ++i) f0 += zn.A[i] * std::exp(-double(zn.B[i]) * e.s2);
        EXPECT_NEAR(f.re - f0, e.fp, 2e-4) << e.s2;
        EXPECT_NEAR(f.im, e.fpp, 2e-4) << e.s2;
        EXPECT_NEAR(f.re - f0, e.sasaki_fp, 0.3) << e.s2;
        EXPECT_NEAR(f.im, e.sasaki_fpp, 0.3) << e.s2;
        EXPECT_EQ(refine::Species_Form_Factor(P, 2, 1, 2, e.s2).im, 0.25f);
    }
}

// Electrons: the X-ray coefficients without anomalous terms, listed in 11F9.4 under the Mott-Bethe note.
TEST_F(Job, ElectronPatternStoresXrayCoefficients) {
    phase(1, 0, {{"Si", "Si"}});
    st->Pat.Scat_Val1(1, 1) = 5.0f;
    set(1, 1, 0, 3, -4);
    expect_xray_record(*st, 1, 1, xray_row("si"));
    EXPECT_EQ(st->Pat.Scat_Val1(1, 1), 0.0f);
    EXPECT_EQ(st->Pat.Scat_Val2(1, 1), 0.0f);
    ASSERT_EQ(listing.size(), 10u);
    EXPECT_EQ(listing[5],
              "    These coefficients are used together with the Mott-Bethe formula { fe(s) = 0.023934 * "
              "(Z-fx(s))/s^2 } ");
    EXPECT_EQ(listing[8], "");
    EXPECT_EQ(listing[9].size(), 1u + 4 + 1 + 11 * 9);
    EXPECT_EQ(listing[9].substr(0, 6), " SI   ");
}

// A combined nuclear and magnetic phase with neutrons: MFE3 takes Fe's length and its <j0> record, the
// oxygen its nuclear species in both roles.
TEST_F(Job, CombinedPhaseWithNeutrons) {
    phase(1, 10, {{"Fe1", "MFE3", 1}, {"O1", "O", 0}});
    set(1, 1, 0, 0, 1);
    EXPECT_EQ(name(1, 1), "FE  ");
    EXPECT_EQ(name(2, 1), "O   ");
    EXPECT_EQ(st->Pat.Scat_Val1(1, 1), TET::Elem_Scattering_Length(TET::Element_Table_Rows(), "FE"));
    EXPECT_EQ(st->Pat.Scat_Val1(2, 1), TET::Elem_Scattering_Length(TET::Element_Table_Rows(), "O"));
    EXPECT_EQ(sp(1, 1), 1);
    EXPECT_EQ(sp(2, 1), 2);
    EXPECT_EQ(sp(1, 1, 2), 3);
    EXPECT_EQ(sp(2, 1, 2), 2);
    EXPECT_EQ(name(3, 1), "MFE3");
    const auto* j0 = TET::Find_Magnetic_Form(TET::Magnetic_J0_Table_Rows(), "MFE3");
    for (int i = 1; i <= 7; ++i) EXPECT_EQ(coef(i, 3, 1), j0->Coeff[std::size_t(i - 1)]);
    EXPECT_EQ(st->Pat.Species_Count(1), 3);
    const std::vector<std::string> expected = {" => Scattering coefficients from internal table",
                                               "",
                                               " => Scattering lengths:",
                                               "",
                                               " FE     0.9450",
                                               " O      0.5803",
                                               "",
                                               " => Magnetic form-factor coeff. (A,a,B,b,C,c,D)",
                                               "",
                                               listing.back()};
    EXPECT_EQ(listing, expected);
    EXPECT_EQ(listing.back().substr(0, 6), " MFE3 ");
}

// Charged types take the length of their element: O2-, Mn3+ and Cl1- as LaMnO3 and NaCl are written
// from ionic CIFs. Lengths in 1e-12 cm against cctbx.eltbx.neutron.neutron_news_1992_table (fm / 10).
TEST_F(Job, ChargedTypesTakeTheirElementsLength) {
    phase(1, 0, {{"La1", "La3+"}, {"Mn1", "Mn3+"}, {"O1", "O2-"}, {"O2", "O2-"}, {"Cl1", "Cl1-"}});
    set(1, 1, 0, 0, 1);
    EXPECT_EQ(st->Pat.Species_Count(1), 4);
    const int expected[] = {1, 2, 3, 3, 4};
    for (int a = 1; a <= 5; ++a) EXPECT_EQ(sp(a, 1), expected[a - 1]) << a;
    const float peer[] = {0.824f, -0.373f, 0.5803f, 0.9577f};
    for (int j = 1; j <= 4; ++j) EXPECT_NEAR(st->Pat.Scat_Val1(j, 1), peer[j - 1], 1e-4f) << name(j, 1);
    EXPECT_EQ(name(3, 1), "O2- ");
}

// The table of look-ups that fail: each stop names the symbol, the atom, the phase and the pattern.
TEST_F(Job, MissingSpeciesStopNamingAtomPhaseAndPattern) {
    const struct {
        int jbt, job;
        Atom atom;
        const char* line;
        const char* stop;
    } cases[] = {
        {0,
         0,
         {"Fe1", "Fe3+"},
         " => Scattering coefficients NOT FOUND for * Fe3+ *",
         " Some scattering coefficients NOT FOUND"},
        {0,
         0,
         {"Mn1", "MMN3"},
         " => Scattering coefficients NOT FOUND for * MMN3 *",
         " Some scattering coefficients NOT FOUND"},
        {0,
         1,
         {"Q1", "Q2-"},
         " => Scattering length NOT FOUND for *Q2-  *",
         " Some scattering length NOT FOUND"},
        {0,
         1,
         {"O1", "O2-x"},
         " => Scattering length NOT FOUND for *O2-x *",
         " Some scattering length NOT FOUND"},
        {1,
         1,
         {"O1", "O"},
         " => Scattering coefficients NOT FOUND for * O    *",
         " Some scattering coefficients NOT FOUND"},
        {5,
         3,
         {"Qq1", "MPOL"},
         " => Scattering coefficients NOT FOUND for * MPOL *",
         " Some scattering coefficients NOT FOUND"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.atom.typ);
        cap.lines.clear();
        listing.clear();
        atoms = 0;
        phase(1, 0, {{"Si", "Si"}});
        phase(2, c.jbt, {c.atom});
        set(2, 1, 0, 3, c.job);
        const auto msgs = stops([&] { set(2, 2, 0, 3, c.job); }, c.stop);
        const std::string where = std::string(" => Atom ") + c.atom.label + " of phase 2 in pattern 2";
        ASSERT_EQ(msgs.size(), 3u);
        EXPECT_EQ(msgs[0], c.line);
        EXPECT_EQ(msgs[1], where);
        EXPECT_EQ(msgs[2], refine::Route_Message_Text(c.stop));
        ASSERT_GE(listing.size(), 2u);
        EXPECT_EQ(listing[listing.size() - 2], c.line);
        EXPECT_EQ(listing.back(), where);
    }
}

// The 31st species of a pattern stops, with the limit on the screen only; the 30th passes.
TEST_F(Job, ThirtyFirstSpeciesStops) {
    phase(1, 0, {{"Si", "Si"}, {"O1", "O"}});
    set(1, 1, 28, 3, 0);
    EXPECT_EQ(sp(2, 1), 30);
    cap.lines.clear();
    const auto msgs = stops([&] { set(2, 1, 30, 3, 0); }, " Too many chemical species");
    ASSERT_EQ(msgs.size(), 2u);
    EXPECT_EQ(msgs[0], " => Maximum number of chemical species: 30");
    for (const auto& l : listing) EXPECT_EQ(l.find("Maximum"), std::string::npos);
    // An X-ray species like the magnetic and object ones: all new species count.
    cap.lines.clear();
    atoms = 0;
    phase(1, 1, {{"Fe1", "MFE3"}});
    stops([&] { set(1, 1, 30, 0, 1); }, " Too many chemical species");
}

// Shaped objects: the species of the label's element, or a unit scatterer when there is none.
TEST_F(Job, ObjectsTakeTheSpeciesOfTheirLabel) {
    phase(1, 0, {{"O1", "SPHS"}, {"Xq1", "CYLI"}, {"O2", "ELLI"}});
    st->Pat.Scat_Coef(5, 2, 1) = 7.0f; // cleared for the new unit species
    set(1, 1, 0, 2, 0);
    EXPECT_EQ(sp(1, 1), -1);
    EXPECT_EQ(name(1, 1), "o   ");
    expect_xray_record(*st, 1, 1, xray_row("o"));
    EXPECT_EQ(st->Pat.Scat_Val1(1, 1), TET::Anomalous_Table_Rows()[7].Fp[1]);
    EXPECT_EQ(st->Pat.Scat_Val2(1, 1), TET::Anomalous_Table_Rows()[7].Fpp[1]);
    EXPECT_EQ(sp(2, 1), -2);
    EXPECT_TRUE(st->Pat.Scat_Name(2, 1).blank());
    EXPECT_EQ(st->Pat.Scat_Val1(2, 1), 1.0f);
    for (int i = 1; i <= 60; ++i) EXPECT_EQ(coef(i, 2, 1), 0.0f);
    EXPECT_EQ(sp(3, 1), -1);
    ASSERT_EQ(listing.size(), 7u + 3 + 1 + 3);
    EXPECT_EQ(listing[7], " SPHS   Form-factor of an user-supplied object");
    EXPECT_EQ(listing[8], " => X-ray chemical Species form-factor associated to the object:");
    EXPECT_EQ(listing[9].substr(0, 6), " O    ");
    EXPECT_EQ(listing[10], " CYLI   Form-factor of an user-supplied object");
    EXPECT_EQ(listing[11], " ELLI   Form-factor of an user-supplied object");

    // With neutrons: the element's length under its symbol; the magnetic objects' own text.
    listing.clear();
    phase(2, 0, {{"Fe1", "SPHS"}, {"Fe2", "MPOL"}, {"Xq1", "SPHS"}});
    set(2, 2, 0, 0, 1);
    EXPECT_EQ(sp(4, 2), -1);
    EXPECT_EQ(name(1, 2), "FE  ");
    EXPECT_EQ(st->Pat.Scat_Val1(1, 2), TET::Elem_Scattering_Length(TET::Element_Table_Rows(), "Fe"));
    EXPECT_EQ(sp(5, 2), -1);
    EXPECT_EQ(sp(6, 2), -2);
    EXPECT_EQ(st->Pat.Scat_Val1(2, 2), 0.0f);
    const std::vector<std::string> expected = {
        " => Scattering coefficients from internal table",
        "",
        " => Scattering lengths:",
        "",
        " Fe1      SPHS   Form-factor of an user-supplied object",
        " => Fermi length of the Chemical Species of the object: FE      0.9450",
        " Fe2      MPOL   User-supplied Refinable Magnetic Form-factor  ",
        " => Associated Fermi length: FE      0.9450",
        " Xq1      SPHS   Form-factor of an user-supplied object",
    };
    EXPECT_EQ(listing, expected);
}

// Multipolar objects: <j0> only beyond row 97 of <j0>, all four expansions for rows 59 to 97; the
// orbital codes get the species of their label when the tables hold it (their tabulated radial model
// reads it) and nothing, without a failure, when they do not.
TEST_F(Job, MultipolarObjectsAndOrbitalCodes) {
    phase(1, 5,
          {{"Fe3a", "MPOL"},
           {"Ho3", "MPOL"},
           {"O1", "MPOL"},
           {"Cu1", "DIPO"},
           {"Cu2", "MULT"},
           {"Fe3b", "MPOL"},
           {"Xq1", "QUAD"}});
    set(1, 1, 0, 0, 1);
    const auto& j0 = TET::Magnetic_J0_Table_Rows();
    const auto& j2 = TET::Magnetic_J2_Table_Rows();
    const auto& j4 = TET::Magnetic_J4_Table_Rows();
    const auto& j6 = TET::Magnetic_J6_Table_Rows();
    EXPECT_EQ(sp(1, 1, 2), -1);
    EXPECT_EQ(name(1, 1), "MFE3");
    EXPECT_EQ(coef(8, 1, 1), j2[26].Coeff[0]); // MFE3 is row 27
    EXPECT_EQ(coef(21, 1, 1), j4[26].Coeff[6]);
    EXPECT_EQ(coef(22, 1, 1), 0.0f);
    EXPECT_EQ(name(2, 1), "MHO3"); // row 73: <j6> row 15
    EXPECT_EQ(coef(1, 2, 1), j0[72].Coeff[0]);
    EXPECT_EQ(coef(22, 2, 1), j6[14].Coeff[0]);
    EXPECT_EQ(coef(28, 2, 1), j6[14].Coeff[6]);
    EXPECT_EQ(name(3, 1), "MO1 "); // row 98: <j0> only
    EXPECT_EQ(coef(7, 3, 1), j0[97].Coeff[6]);
    EXPECT_EQ(coef(8, 3, 1), 0.0f);
    EXPECT_EQ(sp(4, 1, 2), -4);
    EXPECT_EQ(name(4, 1), "MCU1");
    EXPECT_EQ(sp(5, 1, 2), -5);
    EXPECT_EQ(name(5, 1), "MCU2");
    EXPECT_EQ(sp(6, 1, 2), -1); // Fe3b finds MFE3 again
    EXPECT_EQ(sp(7, 1, 2), 0);  // no table for MXQ1: its model needs a radial function of its own
    EXPECT_EQ(st->Pat.Species_Count(1), 5);
    int j_lines = 0;
    for (const auto& l : listing)
        j_lines += l.find("<j") != std::string::npos && l.find("moment") == std::string::npos;
    EXPECT_EQ(j_lines, 3 + 4 + 1 + 3 + 3);
    ASSERT_EQ(listing.size(), 5u + 4 + 5 + 2 + 4 + 4 + 2);
    EXPECT_EQ(listing[5], " MPOL   Magnetic Form-factor of an user-supplied object");
    EXPECT_EQ(listing[6].substr(0, 12), " MFE3 <j0>: ");
    EXPECT_EQ(listing[listing.size() - 2], " => Spin component of the magnetic moment <j0> :");
    EXPECT_EQ(listing.back(), " MFE3 " + listing[6].substr(12)); // the coefficients of the first
    EXPECT_TRUE(cap.lines.empty());
}

// Magnetic atoms of combined phases: the key's letter dropped and a digit after it blanked (MV3 -> V)
// for X-rays too; atoms without a moment keep their key.
TEST_F(Job, MagneticLetterDroppedInCombinedPhases) {
    phase(1, -6, {{"V1", "MV3", 3}, {"Fe1", "MFE3", 0}});
    stops([&] { set(1, 1, 0, 3, 2); }, " Some scattering coefficients NOT FOUND");
    EXPECT_EQ(name(1, 1), "v   ");
    ASSERT_FALSE(cap.lines.empty());
    EXPECT_EQ(cap.lines[0], " => Scattering coefficients NOT FOUND for * MFE3 *");
    cap.lines.clear();
    st->At.N_t(2) = 1;
    set(1, 1, 0, 3, 2);
    EXPECT_EQ(name(2, 1), "fe  ");

    // A multipolar object keeps its code: MPOL without its letter would be polonium.
    phase(2, 10, {{"Ho3", "MPOL", 1}});
    cap.lines.clear();
    stops([&] { set(2, 2, 0, 3, 0); }, " Some scattering coefficients NOT FOUND");
    ASSERT_GE(cap.lines.size(), 2u);
    EXPECT_EQ(cap.lines[0], " => Scattering coefficients NOT FOUND for * MPOL *");
    EXPECT_EQ(cap.lines[1], " => Atom Ho3 of phase 2 in pattern 2");
    set(3, 2, 0, 0, 1);
    EXPECT_EQ(sp(3, 3), -1);
    EXPECT_EQ(name(1, 3), "HO  ");
    EXPECT_EQ(name(2, 3), "MHO3");
}

// User-declared species: type 0 lower-cased for X-rays only; type 2 takes the X-ray record and keeps
// the control file's f', f''; a name the table lacks stops naming the species and the pattern.
TEST_F(Job, UserDeclaredSpecies) {
    auto& P = st->Pat;
    P.Job(1) = 0;
    P.Nsc(1) = 3;
    P.Scat_Name(1, 1) = "Fe+3";
    P.Scat_Type(1, 1) = 2;
    P.Scat_Val1(1, 1) = -1.5f;
    P.Scat_Name(2, 1) = "Cu";
    P.Scat_Name(3, 1) = "MN+2";
    P.Scat_Type(3, 1) = 2;
    refine::Prepare_User_Species(*st, t, out, 1);
    EXPECT_EQ(name(1, 1), "fe+3");
    expect_xray_record(*st, 1, 1, xray_row("fe+3"));
    EXPECT_EQ(P.Scat_Val1(1, 1), -1.5f);
    EXPECT_EQ(name(2, 1), "cu  ");
    EXPECT_EQ(name(3, 1), "mn+2");
    const auto& mn = xray_row("mn+2");
    EXPECT_EQ(refine::Load_User_Xray_Coeffs(*st, t, out, 3, 1), mn.A[0] + mn.A[1] + mn.A[2] + mn.A[3] + mn.C);

    P.Job(2) = 1;
    P.Nsc(2) = 1;
    P.Scat_Name(1, 2) = "Cu";
    refine::Prepare_User_Species(*st, t, out, 2);
    EXPECT_EQ(name(1, 2), "Cu  ");

    P.Scat_Name(2, 2) = "Qq+1";
    P.Scat_Type(2, 2) = 2;
    P.Nsc(2) = 2;
    const auto msgs = stops([&] { refine::Prepare_User_Species(*st, t, out, 2); },
                            " Some scattering coefficients NOT FOUND");
    ASSERT_EQ(msgs.size(), 3u);
    EXPECT_EQ(msgs[0], " => Scattering coefficients NOT FOUND for * Qq+1 *");
    EXPECT_EQ(msgs[1], " => Additional scattering factor 2 of pattern 2");
}

// Calls outside the store stop with what was asked for, never reading past the arrays.
TEST_F(Job, CallsOutsideTheStoreStop) {
    phase(1, 0, {{"Si", "Si"}});
    stops([&] { refine::Set_Scattering_Factors(*st, t, out, 4, 1, 1, 0, 3, 0); },
          " Scattering-factor set-up outside the store: pattern 4, phase 1, atoms 1 to 1");
    stops([&] { refine::Set_Scattering_Factors(*st, t, out, 1, 5, 1, 0, 3, 0); },
          " Scattering-factor set-up outside the store: pattern 1, phase 5, atoms 2 to 2");
    stops([&] { refine::Set_Scattering_Factors(*st, t, out, 1, 1, 41, 0, 3, 0); },
          " Scattering-factor set-up outside the store: pattern 1, phase 1, atoms 1 to 41");
    stops([&] { refine::Load_User_Xray_Coeffs(*st, t, out, 31, 1); },
          " Additional scattering factor 31 of pattern 1 outside the store");
    // An anomalous column outside 1..5 gives no anomalous terms; a count beyond the store is held to it.
    set(1, 1, 0, 9, 0);
    EXPECT_EQ(st->Pat.Scat_Val1(1, 1), 0.0f);
    st->Pat.Species_Count(1) = 1000;
    st->Ph.Nat(2) = 1;
    st->At.Atom_Typ(2) = "O";
    stops([&] { set(1, 2, 0, 3, 0); }, " Too many chemical species");
}

TEST(ScatteringTables, LoadedAndLibraryRowsAgree) {
    const auto a = refine::Library_Scattering_Tables();
    const auto b = refine::Loaded_Scattering_Tables();
    EXPECT_EQ(a.xray.size(), 214u);
    EXPECT_EQ(a.anomalous.size(), 99u);
    EXPECT_EQ(a.j6.size(), b.j6.size());
    EXPECT_EQ(a.xray[11].Key.str(), b.xray[11].Key.str());
    EXPECT_EQ(refine::Object_Code_Number("SPHS"), 1);
    EXPECT_EQ(refine::Object_Code_Number("MULT"), 15);
    EXPECT_EQ(refine::Object_Code_Number("sphs"), 0);
}

} // namespace
