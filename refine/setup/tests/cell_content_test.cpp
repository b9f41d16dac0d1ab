// The unit-cell content of a phase: cell mass and density of real structures read from CIF files
// against pymatgen, the rock-salt case in its listed form, the first-site rule, the ATZ choice, and the
// guards of an empty first site and a cell without volume.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "cell_density_reference.hpp"
#include "file_text.hpp"
#include "math/fortran_format.hpp"
#include "refine/setup/cell_content.hpp"
#include "refine/setup/setup_stages.hpp"
#include "setup_fixture.hpp"
#include "structfiles/cif_structure.hpp"
#include "symmetry/construction.hpp"
#include "symmetry/orbits.hpp"
#include "tables/element_lookups.hpp"

namespace {

using setup_tests::Setup_Run_Dir;

struct Site {
    const char* label;
    const char* typ;
    float x, y, z, occ;
};

struct Content_Run : Setup_Run_Dir {
    Content_Run() { st->Ctl.NPHASE = 1; }

    void group(const char* symbol) {
        TSML_Symmetry::Set_SpaceGroup(symbol, st->Ph.Phase_SpaceGroup(1));
        ASSERT_GT(st->Ph.Phase_SpaceGroup(1).Multiplicity, 0) << symbol;
    }
    void cell(float a, float b, float c, float al = 90.0f, float be = 90.0f, float ga = 90.0f) {
        TSML_Crystal_Metrics::Set_Cell({a, b, c}, {al, be, ga}, st->Ph.Phase_Metrics(1));
    }
    void atoms(const std::vector<Site>& sites) {
        st->Ph.Nat(1) = int(sites.size());
        for (std::size_t j = 0; j < sites.size(); ++j) {
            const int a = int(j) + 1;
            st->At.Atom_Label(a).assign(sites[j].label);
            st->At.Atom_Typ(a).assign(sites[j].typ);
            st->At.Atom_Par(a, 1) = sites[j].x;
            st->At.Atom_Par(a, 2) = sites[j].y;
            st->At.Atom_Par(a, 3) = sites[j].z;
            st->At.Atom_Par(a, 5) = sites[j].occ;
        }
    }
    // The listing lines the report writes.
    std::vector<std::string> report() {
        const std::size_t before = listing().size();
        refine::Report_Cell_Content(*st, cx, 1);
        auto all = listing();
        return {all.begin() + std::ptrdiff_t(before), all.end()};
    }
};

std::string mass_line(const char* typ, const char* symbol) {
    return std::string("      -> Atom: ") + typ + ",  Chemical element: " + symbol +
           "  Atomic Mass: " + Tessera::fmt_F(TSML_Element_Tables::Elem_Atomic_Weight(symbol), 10, 4);
}

TEST(CellContent, RockSaltListsFullSitesItsMassAsATZAndItsDensity) {
    Content_Run r;
    r.group("F m -3 m");
    EXPECT_EQ(r.st->Ph.Phase_SpaceGroup(1).Multiplicity, 192);
    r.cell(5.6402f, 5.6402f, 5.6402f);
    r.atoms({{"Na", "NA", 0.0f, 0.0f, 0.0f, 4.0f / 192.0f}, {"Cl", "CL", 0.5f, 0.5f, 0.5f, 4.0f / 192.0f}});
    const auto lines = r.report();
    const float mass = 4.0f * (TSML_Element_Tables::Elem_Atomic_Weight("NA") + TSML_Element_Tables::Elem_Atomic_Weight("CL"));
    const float density = mass * 1.66058f / r.st->Ph.Phase_Metrics(1).Volume;
    const std::vector<std::string> expected = {
        "",
        " => IT IS ASSUMED THAT THE FIRST GIVEN SITE IS FULLY OCCUPIED ",
        "    OR THE FIRST AND SECOND ATOMS ARE IN THE SAME SITE WITH TOTAL FULL OCCUPATION",
        "  (If this is not the case, change the order of atoms to obtain correct values for the content of the unit "
        "cell)",
        "    The given occupation factors have been obtained mutiplying m/M by   1.0000",
        mass_line("NA  ", "NA"),
        mass_line("CL  ", "CL"),
        " => The suggested value of ATZ is" + Tessera::fmt_F(mass, 10, 2),
        "    This value will be used for quantitative analysis and ouput to the PCR/NEW file",
        " => The chemical content of the unit cell is: ",
        "       4.0000 NA   +   4.0000 CL     ",
        " => The normalized site occupation numbers in % are: ",
        "     100.0000 Na     :      100.0000 Cl       ",
        " => The density (volumic mass) of the compound is: " + Tessera::fmt_F(density, 8, 3) + " g/cm3",
    };
    EXPECT_EQ(lines, expected);
    EXPECT_FLOAT_EQ(r.st->Ph.Occ_Scale(1), 1.0f);
    EXPECT_FLOAT_EQ(r.st->Ph.ATZ(1), mass);
    EXPECT_EQ(r.st->At.Site_Mult(1), 4);
    EXPECT_EQ(r.st->At.Site_Mult(2), 4);
    const auto sum = r.summary();
    ASSERT_FALSE(sum.empty());
    EXPECT_EQ(sum.back(), " => The density (volumic mass) of phase 1 is: " + Tessera::fmt_F(density, 8, 3) + " g/cm3");
}

// Real structures read by the library's CIF reader, which gives the occupations as the control file
// does (occupancy times m/M): cell mass and density against pymatgen's.
TEST(CellContent, MassAndDensityOfCifStructuresMatchPymatgen) {
    for (const auto& ref : cell_content_reference::Structures) {
        SCOPED_TRACE(ref.file);
        Content_Run r;
        const auto lines = Test_Support::Text_Lines(Test_Support::File_Text(
            std::string(TESSERA_SOURCE_DIR) + "/refine/setup/tests/data/cell_content/" + ref.file));
        TSML_Structure_Files::Atom_List_Type list;
        TSML_Structure_Files::Read_Cif_Structure(lines, int(lines.size()), r.st->Ph.Phase_Metrics(1),
                                                 r.st->Ph.Phase_SpaceGroup(1), list);
        const auto& g = r.st->Ph.Phase_SpaceGroup(1);
        ASSERT_GT(g.Multiplicity, 0);
        std::vector<Site> sites;
        std::vector<std::string> labels, typs;
        const int n = TSML_Atoms::Atom_Count(list);
        labels.reserve(std::size_t(n));
        typs.reserve(std::size_t(n));
        int sites_in_cell = 0;
        for (int i = 0; i < n; ++i) {
            const auto& a = list.Atoms[std::size_t(i)];
            const int m = TSML_Symmetry::Site_Multiplicity({a.X[0], a.X[1], a.X[2]}, g);
            sites_in_cell += m;
            labels.push_back(a.Label.trimmed());
            typs.push_back(a.Chem_Symbol.trimmed());
            EXPECT_FLOAT_EQ(a.Occ, float(m) / float(g.Multiplicity)) << labels.back();
            sites.push_back({labels.back().c_str(), typs.back().c_str(), a.X[0], a.X[1], a.X[2], a.Occ});
        }
        EXPECT_EQ(sites_in_cell, ref.sites);
        r.atoms(sites);
        float mass = 0.0f, atz = 0.0f;
        refine::Write_Atom_Masses(*r.st, 1, mass, atz, false);
        const float v = r.st->Ph.Phase_Metrics(1).Volume;
        EXPECT_NEAR(v, ref.volume, 2.0e-5 * ref.volume);
        // The element tables differ from pymatgen's in the last digits of some weights, and the
        // amu-to-gram factor is the engine's 1.66058 against CODATA's 1.6605390666.
        EXPECT_NEAR(mass, ref.mass, 1.0e-4 * ref.mass);
        EXPECT_NEAR(refine::Cell_Density(mass, v), ref.density, 1.5e-4 * ref.density);
        EXPECT_FLOAT_EQ(atz, mass); // occupations given as m/M: the first site is full
    }
}

// The first-site rule: two atoms closer than 0.001 in |dx| + |dy| + |dz| share the first site.
TEST(CellContent, FirstTwoAtomsShareTheSiteOnlyBelowTheTolerance) {
    struct Case {
        float dz;
        float factor;
    };
    for (const Case c : {Case{0.0009f, 1.0f}, Case{0.001f, 0.5f}}) {
        SCOPED_TRACE(c.dz);
        Content_Run r;
        r.group("P 1");
        r.cell(4.0f, 4.0f, 4.0f);
        r.atoms({{"Fe1", "FE", 0.1f, 0.1f, 0.1f, 0.5f}, {"Co1", "CO", 0.1f, 0.1f, 0.1f + c.dz, 0.5f}});
        float mass = 0.0f, atz = 0.0f;
        refine::Write_Atom_Masses(*r.st, 1, mass, atz, false);
        EXPECT_FLOAT_EQ(r.st->Ph.Occ_Scale(1), c.factor);
        EXPECT_FLOAT_EQ(r.st->Pat.Occ_Norm[0], 0.5f / c.factor);
        EXPECT_FLOAT_EQ(atz, c.factor * c.factor * mass);
    }
}

// The derivatives of ln(ATZ) by the occupations that the weight fractions' su take: against central
// differences of the ATZ itself, for a partly occupied first site alone, two atoms sharing the first
// site, and an atom off it (only the mass sum moves).
TEST(CellContent, AtzOccupationDerivativesFollowTheAtz) {
    struct Case {
        const char* name;
        std::vector<Site> sites;
    };
    const std::vector<Case> cases = {
        {"first site alone", {{"Mn1", "MN", 0.1f, 0.2f, 0.3f, 0.46f}, {"O1", "O", 0.3f, 0.2f, 0.1f, 0.9f}}},
        {"mixed first site",
         {{"Fe1", "FE", 0.1f, 0.1f, 0.1f, 0.3f}, {"Co1", "CO", 0.1f, 0.1f, 0.1f, 0.6f}, {"O1", "O", 0.4f, 0.2f, 0.3f, 0.8f}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Content_Run r;
        r.group("P -1");
        r.cell(5.0f, 6.0f, 7.0f, 80.0f, 85.0f, 95.0f);
        r.atoms(c.sites);
        const std::vector<double> d = refine::ATZ_Occupancy_Log_Derivatives(*r.st, 1);
        ASSERT_EQ(d.size(), c.sites.size());
        for (std::size_t j = 0; j < c.sites.size(); ++j) {
            auto ln_atz = [&](float occ) {
                r.st->At.Atom_Par(int(j) + 1, 5) = occ;
                float mass = 0.0f, atz = 0.0f;
                refine::Write_Atom_Masses(*r.st, 1, mass, atz, false);
                return std::log(double(atz));
            };
            const float occ = c.sites[j].occ, h = 0.01f * occ;
            const double numeric = (ln_atz(occ + h) - ln_atz(occ - h)) / (2.0 * double(h));
            ln_atz(occ);
            EXPECT_NEAR(d[j], numeric, 2.0e-3 * std::fabs(numeric)) << c.sites[j].label;
        }
    }
}

// A half-occupied first site given as occupancy times m/M: the site is taken as full, every
// occupation scaled by 2; the mean of the given occupations is short, so the phase has partial sites.
TEST(CellContent, HalfOccupiedFirstSiteScalesEveryOccupation) {
    Content_Run r;
    r.group("P -1");
    r.cell(5.0f, 6.0f, 7.0f, 80.0f, 85.0f, 95.0f);
    r.atoms({{"Mn1", "MN", 0.1f, 0.2f, 0.3f, 0.5f}, {"O1", "O", 0.3f, 0.2f, 0.1f, 1.0f}});
    refine::Set_Site_Occupations(*r.st, 1);
    const auto lines = r.report();
    EXPECT_FLOAT_EQ(r.st->Ph.Occ_Scale(1), 0.5f);
    EXPECT_FLOAT_EQ(r.st->Pat.Occ_Norm[1], 2.0f);
    EXPECT_EQ(lines.at(4), "    The phase contains sites partially occupied");
}

TEST(CellContent, GivenATZIsKeptFromTwoUpExceptInSequentialMode) {
    struct Case {
        float given;
        bool sequential;
        bool kept;
    };
    for (const Case c : {Case{1.99f, false, false}, Case{2.0f, false, true}, Case{2.0f, true, false}}) {
        SCOPED_TRACE(c.given);
        Content_Run r;
        r.group("P 1");
        r.cell(3.0f, 3.0f, 3.0f);
        r.atoms({{"Cu", "CU", 0.0f, 0.0f, 0.0f, 1.0f}});
        r.st->Ph.ATZ(1) = c.given;
        r.st->Run.Seq_Mode_Flag = c.sequential;
        const auto lines = r.report();
        const float w = TSML_Element_Tables::Elem_Atomic_Weight("CU");
        if (c.kept) {
            EXPECT_FLOAT_EQ(r.st->Ph.ATZ(1), c.given);
            EXPECT_EQ(lines.at(6), " => The given value of ATZ is" + Tessera::fmt_F(c.given, 14, 2) +
                                       " the program has calculated: " + Tessera::fmt_F(w, 14, 2));
            EXPECT_EQ(lines.at(7), "    The value of ATZ given in the input PCR file will be used for quantitative analysis");
        } else {
            EXPECT_FLOAT_EQ(r.st->Ph.ATZ(1), w);
            EXPECT_EQ(lines.at(6), " => The suggested value of ATZ is" + Tessera::fmt_F(w, 10, 2));
        }
    }
}

// Ten entries to a line; the eleventh starts a new line.
TEST(CellContent, ContentListsBreakAfterTenEntries) {
    Content_Run r;
    r.group("P 1");
    r.cell(10.0f, 10.0f, 10.0f);
    std::vector<Site> sites;
    for (int i = 0; i < 11; ++i) sites.push_back({"C", "C", 0.05f * float(i), 0.0f, 0.0f, 1.0f});
    r.atoms(sites);
    const auto lines = r.report();
    std::string first = "     ";
    for (int i = 0; i < 10; ++i) first += "  1.0000 C    + ";
    const auto at = std::find(lines.begin(), lines.end(), " => The chemical content of the unit cell is: ");
    ASSERT_NE(at, lines.end());
    EXPECT_EQ(*(at + 1), first);
    EXPECT_EQ(*(at + 2), "       1.0000 C      ");
    EXPECT_EQ(*(at + 3), " => The normalized site occupation numbers in % are: ");
    EXPECT_EQ((at + 4)->size(), std::size_t(10 * 23));
    EXPECT_EQ(*(at + 5), "     100.0000 C        ");
}

// The sound forms of the two divisions: a first site without occupation leaves the occupations as
// given (factor 1, warned), and a cell without volume gets density 0 with a warning naming the phase.
TEST(CellContent, EmptyFirstSiteAndMissingCellAreGuarded) {
    Content_Run r;
    r.group("P 1");
    r.atoms({{"Vac", "O", 0.0f, 0.0f, 0.0f, 0.0f}, {"O1", "O", 0.5f, 0.5f, 0.5f, 1.0f}});
    const auto lines = r.report();
    EXPECT_FLOAT_EQ(r.st->Ph.Occ_Scale(1), 1.0f);
    EXPECT_FLOAT_EQ(r.st->Pat.Occ_Norm[1], 1.0f);
    EXPECT_TRUE(std::isfinite(r.st->Ph.ATZ(1)));
    EXPECT_NE(std::find(lines.begin(), lines.end(),
                        " => WARNING: first site has zero occupation: occupations not normalised"),
              lines.end());
    EXPECT_EQ(lines.back(), " => The density (volumic mass) of the compound is:    0.000 g/cm3");
    EXPECT_EQ(lines.at(lines.size() - 2),
              " => WARNING: phase 1 has no usable cell (volume     0.0000): its density is not computed");
    EXPECT_FLOAT_EQ(refine::Cell_Density(10.0f, -1.0f), 0.0f);
}

// Phases of the kinds without a cell content list only their multiple-cell matrix; an empty crystal
// phase has mass, ATZ and density 0 and no occupation message.
TEST(CellContent, KindsWithoutContentAndEmptyPhases) {
    {
        Content_Run r;
        r.group("P 1");
        r.cell(3.0f, 3.0f, 3.0f);
        r.atoms({{"Cu", "CU", 0.0f, 0.0f, 0.0f, 1.0f}});
        r.st->Ph.Jbt(1) = 5;
        r.st->Ph.Jdi(1) = -2;
        for (int i = 1; i <= 3; ++i) r.st->Ph.Cell_Transform(1, i, i) = 2.0f;
        r.st->Ph.Cell_Origin(1, 3) = 0.5f;
        const std::vector<std::string> expected = {
            " => Transformation Matrix for Multiple Cell coordinate calculations: ",
            "    Transpose of International Tables convention :   (a',b',c')t = M . (a, b, c)t  ",
            "   2.0   0.0   0.0 0.00000",
            "   0.0   2.0   0.0 0.00000",
            "   0.0   0.0   2.0 0.50000",
        };
        EXPECT_EQ(r.report(), expected);
    }
    {
        Content_Run r;
        r.group("P 1");
        r.cell(3.0f, 3.0f, 3.0f);
        r.atoms({});
        const auto lines = r.report();
        ASSERT_EQ(lines.size(), std::size_t(9));
        EXPECT_EQ(lines[4], " => The suggested value of ATZ is      0.00");
        EXPECT_EQ(lines[6], " => The chemical content of the unit cell is: ");
        EXPECT_EQ(lines[7], " => The normalized site occupation numbers in % are: ");
        EXPECT_EQ(lines[8], " => The density (volumic mass) of the compound is:    0.000 g/cm3");
    }
}

TEST(CellContent, ElementSymbolOfTheMassSums) {
    EXPECT_EQ(refine::Atom_Element_Symbol("Fe1", "MFE3", 1), "FE");
    EXPECT_EQ(refine::Atom_Element_Symbol("Ni2", "MULT", 4), "NI");
    EXPECT_EQ(refine::Atom_Element_Symbol("O1", "O2-", 0), "O ");
    EXPECT_EQ(refine::Atom_Element_Symbol("x", "sr", 2), "SR");
}

} // namespace
