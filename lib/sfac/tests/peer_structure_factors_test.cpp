// The list path against python3-cctbx direct structure factors (X-rays with and without the anomalous
// terms, neutrons given the library's scattering lengths) and a numpy direct sum of the Mott-Bethe
// factors (electrons), for an acentric, a centric, a centred and a centred acentric group, with
// isotropic and anisotropic atoms. Values: tools/sfac_peers/cctbx_structure_factors.py.
#include <gtest/gtest.h>

#include "sfac_fixture.hpp"

using namespace Sfac_Test;

namespace {

// Holds the library's structure factors against reference values read from a peer file: first the
// form-factor coefficients, then the list calculation, then the single-reflection and direct
// paths. Peers() reads the file at its first call and keeps it in a function-local static, so the
// tests share one constant copy and none depends on another having run. A structure carries its
// atoms, group and coefficients and, under a radiation key, a reflection list with the expected
// complex values f in the same order. Tolerances scale with the largest |f| of the list, so weak
// reflections are not held to a relative error near zero.
const std::vector<Peer_Structure>& Peers() {
    static const auto all = Read_Peer_File(std::string(TESSERA_TEST_DATA) + "/peer_structure_factors.txt");
    return all;
}

} // namespace

TEST(PeerStructureFactors, TheTablesCoefficientsAreThePeers) {
    ASSERT_EQ(Peers().size(), 4u);
    for (const auto& p : Peers())
        for (const auto& [el, c] : p.coef) {
            const auto* row = TSML_Element_Tables::Find_Xray_Form(TSML_Element_Tables::Xray_Form_Table_Rows(), el);
            ASSERT_NE(row, nullptr) << el;
            for (int m = 0; m < 4; ++m) {
                // The peer's nine numbers are pairs A, B followed by C: for m = 2, A[2] is
                // compared with c[4] and B[2] with c[5], and c[8] is left for C.
                EXPECT_NEAR(row->A[m], c[2 * m], 1e-4) << el;
                EXPECT_NEAR(row->B[m], c[2 * m + 1], 1e-3) << el;
            }
            EXPECT_NEAR(row->C, c[8], 1e-4) << el;
        }
}

TEST(PeerStructureFactors, ListPathAgreesForEveryRadiationAndGroup) {
    // The first string picks the reference values, the second is the code handed to the library.
    // XRA and XRA_CU share a code and differ by the wavelength alone, which brings in the
    // anomalous terms.
    const std::array<std::pair<const char*, const char*>, 4> runs{
        {{"XRA", "XRA"}, {"XRA_CU", "XRA"}, {"NUC", "NUC"}, {"ELE", "ELE"}}};
    for (const auto& p : Peers()) {
        const SpaceGroup_Type g = Group(p.group);
        for (const auto& [key, code] : runs) {
            SCOPED_TRACE(p.name + " " + key);
            const Peer_Values& pv = p.by_radiation.at(key);
            // Calc_SF_List writes its results into the list, so it works on a copy and the shared
            // reference stays as read.
            Hkl_Sf_List_Type refl = pv.refl;
            SF_Tables T;
            std::optional<float> lambda;
            if (std::string_view(key) == "XRA_CU") lambda = 1.54059f;
            Calc_SF_List(T, p.atoms, g, refl, code, lambda);
            ASSERT_FALSE(Err_SFac.Err_Flag) << Err_SFac.message();
            const double tol = 1e-4 * Max_Abs(pv.f);
            for (int i = 0; i < refl.Count; ++i) {
                const auto& r = refl.Reflections[i];
                EXPECT_NEAR(r.F_Real, pv.f[i].real(), tol) << r.Hkl[0] << " " << r.Hkl[1] << " " << r.Hkl[2];
                EXPECT_NEAR(r.F_Imag, pv.f[i].imag(), tol) << r.Hkl[0] << " " << r.Hkl[1] << " " << r.Hkl[2];
                EXPECT_NEAR(r.F_Calc, std::abs(pv.f[i]), tol);
                EXPECT_GE(r.Phase, 0.0f);
                EXPECT_LT(r.Phase, 360.0f);
            }
        }
    }
}

TEST(PeerStructureFactors, SingleReflectionAndDirectPathsAgreeWithThePeers) {
    for (const auto& p : Peers()) {
        const SpaceGroup_Type g = Group(p.group);
        for (const auto& [key, letter] : std::array<std::pair<const char*, char>, 3>{
                 {{"XRA_CU", 'X'}, {"NUC", 'N'}, {"ELE", 'E'}}}) {
            SCOPED_TRACE(p.name + " " + key);
            const Peer_Values& pv = p.by_radiation.at(key);
            SF_Tables T;
            Setup_Options opt;
            opt.Mode = letter == 'X' ? "XRA" : letter == 'N' ? "NUC" : "ELE";
            if (letter == 'X') opt.Lambda = 1.54059f;
            Init_Form_Factor_Tables(T, p.atoms, opt);
            ASSERT_FALSE(Err_SFac.Err_Flag) << Err_SFac.message();
            // Set_Scattering_Species writes species numbers into the atoms, and Calc_SF_Direct
            // looks them up there. The direct call below therefore needs this copy, not p.atoms.
            Atom_List_Type atoms = p.atoms;
            Scattering_Species_Type species;
            bool ok = false;
            std::string msg;
            Set_Scattering_Species(atoms, species, ok, msg, std::optional<float>(1.54059f));
            ASSERT_TRUE(ok) << msg;
            const double tol = 1e-4 * Max_Abs(pv.f);
            for (int i = 0; i < pv.refl.Count; ++i) {
                const auto& r = pv.refl.Reflections[i];
                float sf2 = 0;
                std::complex<float> fc;
                Calc_SF_Reflection(T, 'S', letter, r.Hkl, r.S * r.S, p.atoms, g, sf2, {}, &fc);
                EXPECT_NEAR(fc.real(), pv.f[i].real(), tol);
                EXPECT_NEAR(fc.imag(), pv.f[i].imag(), tol);
                std::complex<float> fn, fx, fe;
                Calc_SF_Direct({float(r.Hkl[0]), float(r.Hkl[1]), float(r.Hkl[2])}, r.S * r.S, atoms, g, species, fn,
                               fx, fe);
                // One direct call fills the factors of all three radiations; the letter picks the
                // one that belongs to pv.
                const std::complex<float> direct = letter == 'X' ? fx : letter == 'N' ? fn : fe;
                EXPECT_NEAR(direct.real(), pv.f[i].real(), tol);
                EXPECT_NEAR(direct.imag(), pv.f[i].imag(), tol);
            }
        }
    }
}
