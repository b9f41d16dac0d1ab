// The structure report CIF: one block per phase, the first opening with the report's items (a file
// without a phase block gives them the global block), read back by gemmi's small-
// structure reader (cell, group, sites, occupancies, U), species listed once per file, cells on
// hexagonal axes, occupancies of special positions, displacement kinds and type symbols, the data
// kinds that choose the powder or single-crystal items, and blocks without a phase.
#include <gtest/gtest.h>

#include "../../../tests/support/peer_skip.hpp"
#include "refine/final/final_writers.hpp"
#include "refine/output/other_program_files.hpp"
#include "refine/output/result_file_text.hpp"
#include "result_files_fixture.hpp"

namespace {

using result_files_tests::Count_Lines_Starting;
using result_files_tests::Has_Line;
using result_files_tests::Lines;

std::string Trim(std::string s) {
    s.erase(s.find_last_not_of(' ') + 1);
    return s;
}

// The rows of the loop whose first item is key, up to the next blank line.
std::vector<std::string> loop_rows(const std::string& text, const std::string& key) {
    const auto l = Lines(text);
    std::vector<std::string> rows;
    std::size_t i = 0;
    while (i < l.size() && l[i] != key) ++i;
    while (i < l.size() && (l[i].rfind("    _", 0) == 0 || l[i].rfind("_", 0) == 0)) ++i;
    for (; i < l.size() && l[i] != " "; ++i) rows.push_back(l[i]);
    return rows;
}

TEST(StructureCif, PbSO4BlockReadsBackInGemmi) {
    result_files_tests::Run r;
    auto& st = *r.st;
    const std::string f = r.file("job.cif");
    // The file of an earlier run, longer than this one's, is written over to the last byte.
    std::ofstream(f) << std::string(200000, '#') << '\n';
    refine::Write_Structure_CIF(st, f, 1, 1);
    const std::string t = result_files_tests::Slurp(f);
    EXPECT_EQ(t, refine::Structure_Cif_Text(st, 1, 1));
    EXPECT_TRUE(Has_Line(t, "_cell_length_a                       8.47957(9)"));
    EXPECT_TRUE(Has_Line(t, "_cell_length_b                       5.39810"));
    EXPECT_TRUE(Has_Line(t, "_symmetry_space_group_name_H-M       'P n m a'"));
    EXPECT_TRUE(Has_Line(t, "; ' PbSO4 test'"));
    EXPECT_TRUE(Has_Line(t, "# 6. POWDER SPECIMEN AND CRYSTAL DATA"));
    EXPECT_TRUE(Has_Line(t, "_refine_ls_number_reflns                     3"));
    EXPECT_TRUE(Has_Line(t, "#           " REFINE_CIF_CONTACT_NAME " (" REFINE_CIF_CONTACT_ADDRESS ")"));
    const auto sites = loop_rows(t, "    _atom_site_label");
    ASSERT_EQ(sites.size(), 5u);
    // Pb on 4c: Occ 0.5 in a group of 8 operators is a full site; its x refined, B 2.02 fixed.
    EXPECT_EQ(sites[0], " Pb 0.18770(10) 0.25000 0.16750 0.02558 1.00000 Uiso Pb    ");
    EXPECT_EQ(Trim(sites[4]), " O3 0.07610 0.02590 0.81310 0.01798 1.00000 Uiso O");
    // Every symmetry operator, the identity first.
    const auto ops = loop_rows(t, "    _symmetry_equiv_pos_as_xyz   #<--must include 'x,y,z'");
    ASSERT_EQ(ops.size(), 8u);
    EXPECT_EQ(ops[0], "'x,y,z'");

    const int rc = result_files_tests::Gemmi_Check(
        "import gemmi,sys\n"
        "d=gemmi.cif.read(sys.argv[1])\n"
        "assert [b.name for b in d]==['PbSO4'],[b.name for b in d]\n"
        "s=gemmi.read_small_structure(sys.argv[1])\n"
        "c=s.cell\n"
        "assert abs(c.a-8.47957)<1e-5 and abs(c.b-5.3981)<1e-4 and abs(c.c-6.9594)<1e-4,c\n"
        "assert s.spacegroup_hm=='P n m a',s.spacegroup_hm\n"
        "assert [x.label for x in s.sites]==['Pb','S','O1','O2','O3'],[x.label for x in s.sites]\n"
        "assert all(abs(x.occ-1)<1e-6 for x in s.sites)\n"
        "assert abs(s.sites[0].fract.x-0.1877)<1e-6 and abs(s.sites[0].u_iso-2.02/78.9568352)<1e-5\n"
        "assert [x.type_symbol for x in s.sites]==['Pb','S','O','O','O']\n"
        "assert len(d[0].find_loop('_symmetry_equiv_pos_as_xyz'))==8\n"
        "assert d[0].find_value('_journal_coden_ASTM')=='?'\n",
        {f});
    if (rc == -2) TESSERA_PEER_SKIP() << "no gemmi";
    EXPECT_EQ(rc, 0);
}

TEST(StructureCif, TwoPhasesSpeciesHexagonalCellAndDisplacements) {
    result_files_tests::Run r;
    auto& st = *r.st;
    st.Ctl.NPHASE = 2;
    // Phase 2: same first word as phase 1, 6/mmm with a refined a and a refined angle, three atoms.
    st.Ph.Phase_Name(2) = "  PbSO4 second";
    TSML_Symmetry::Set_SpaceGroup("P 63/m m c", st.Ph.Phase_SpaceGroup(2));
    TSML_Crystal_Metrics::Set_Cell({3.0f, 3.0f, 5.0f}, {90, 90, 120}, st.Ph.Phase_Metrics(2), "A");
    st.Ph.Laue(2) = 12;
    st.Ph.Nat(2) = 3;
    st.Ph.Occ_Scale(2) = 1.0f;
    st.Ph.Atom_Mode(2) = 1;
    const float cell[6] = {3.0f, 3.0f, 5.0f, 90, 90, 120};
    for (int i = 1; i <= 6; ++i) st.PP.Phase_Cell(2, i, 1) = cell[i - 1];
    st.PP.Prof_Code(2, 6, 1) = 3;
    st.PP.Prof_Code(2, 11, 1) = 4;
    st.Dyn.VALX(3) = 3.0012f;
    st.Dyn.SVALX(3) = 0.0003f;
    st.Dyn.SVALX(4) = 0.01f;
    r.atom(6, "O9", "O", 3, 0.0f, 0.0f, 0.0f, 7.8957f, 2.0f / 24.0f, 2); // Biso / 8 pi^2 = 0.1
    r.atom(7, "Fe1", "MULT", 4, 0.3333f, 0.6667f, 0.25f, 0.0f, 0.25f, 6);
    r.atom(8, "O12", "DIPO", 5, 0.5f, 0.0f, 0.0f, 0.0f, 0.25f, 6);
    st.Pat.Scat_Name(4, 1) = "FE";
    st.Pat.Scat_Name(5, 1) = "CU+2";
    st.At.N_t(7) = 2; // anisotropic: a row in the U loop
    st.At.N_t(8) = 5; // Uani in the site loop, no row in the U loop
    for (int i = 13; i <= 18; ++i) {
        st.At.Atom_Par(7, i) = i <= 15 ? 0.01f : 0.0f;
        st.At.Atom_Par(8, i) = i <= 15 ? 0.02f : 0.0f;
    }
    const std::string t = refine::Structure_Cif_Text(st, 2, 1);

    // Block names are unique; species appear in the first block that uses them, once per file.
    EXPECT_TRUE(Has_Line(t, "data_PbSO4 "));
    EXPECT_TRUE(Has_Line(t, "data_PbSO4_2 "));
    EXPECT_EQ(Count_Lines_Starting(t, "O      0.00000"), 1);
    // Named in element case whatever case the species was stored in, as the site loop names them.
    EXPECT_EQ(Count_Lines_Starting(t, "Fe     0.00000"), 1);
    EXPECT_EQ(Count_Lines_Starting(t, "Cu+2   0.00000"), 1);
    // Hexagonal axes: b is a copy of a with its uncertainty; the angles carry none though coded.
    EXPECT_TRUE(Has_Line(t, "_cell_length_a                       3.0012(3)"));
    EXPECT_TRUE(Has_Line(t, "_cell_length_b                       3.0012(3)"));
    EXPECT_TRUE(Has_Line(t, "_cell_angle_gamma                    120.000"));
    const auto text2 = t.substr(t.find("data_PbSO4_2"));
    const auto sites = loop_rows(text2, "    _atom_site_label");
    ASSERT_EQ(sites.size(), 3u);
    EXPECT_EQ(Trim(sites[0]), " O9 0.00000 0.00000 0.00000 0.10000 1.00000 Uiso O");
    EXPECT_EQ(sites[1].substr(sites[1].size() - 12), " Uani Fe    ");
    EXPECT_EQ(sites[2].substr(sites[2].size() - 12), " Uani O     ");
    const auto aniso = loop_rows(text2, "    _atom_site_aniso_label ");
    ASSERT_EQ(aniso.size(), 1u);
    EXPECT_EQ(aniso[0].substr(0, 4), " Fe1");

    const std::string f = r.file("two.cif");
    refine::Write_Structure_CIF(st, f, 2, 1);
    const int rc = result_files_tests::Gemmi_Check(
        "import gemmi,sys\n"
        "d=gemmi.cif.read(sys.argv[1])\n"
        "assert [b.name for b in d]==['PbSO4','PbSO4_2'],[b.name for b in d]\n"
        "assert d[0].find_value('_journal_coden_ASTM')=='?' and d[1].find_value('_journal_coden_ASTM') is None\n"
        "s=gemmi.make_small_structure_from_block(d[1])\n"
        "assert abs(s.cell.gamma-120)<1e-6 and abs(s.cell.b-3.0012)<1e-6\n"
        "assert [round(x.occ,5) for x in s.sites]==[1.0,1.0,1.0],[x.occ for x in s.sites]\n"
        "assert abs(s.sites[0].u_iso-0.1)<1e-6\n"
        "assert len(d[0].find_loop('_atom_type_symbol'))==3 and len(d[1].find_loop('_atom_type_symbol'))==2\n"
        "types=set(d[0].find_loop('_atom_type_symbol'))|set(d[1].find_loop('_atom_type_symbol'))\n"
        "for b in d:\n"
        "    assert set(b.find_loop('_atom_site_type_symbol'))<=types,(list(b.find_loop('_atom_site_type_symbol')),types)\n",
        {f});
    if (rc == -2) TESSERA_PEER_SKIP() << "no gemmi";
    EXPECT_EQ(rc, 0);
}

TEST(StructureCif, TypeSymbols) {
    struct Case {
        const char* label;
        const char* typ;
        int jbt, nt;
        const char* symbol;
    } cases[] = {
        {"Fe1", "FE", 0, 0, "Fe    "},  {"O1", "O", 0, 0, "O     "},    {"Cu", "CU+2", 0, 0, "Cu+2  "},
        {"Fe1", "MULT", 0, 0, "Fe    "}, {"O12", "DIPO", 0, 0, "O     "}, {"Fe1", "MFE3", 10, 1, "Fe    "},
        {"Fe1", "MFE3", 0, 1, "MfE3  "}, {"X", "    ", 0, 0, "?"},
    };
    for (const auto& c : cases) {
        result_files_tests::Run r;
        auto& st = *r.st;
        st.Ph.Nat(1) = 1;
        st.At.Atom_Label(1) = c.label;
        st.At.Atom_Typ(1) = c.typ;
        st.Ph.Jbt(1) = c.jbt;
        st.At.N_t(1) = c.nt;
        const auto rows = loop_rows(refine::Structure_Cif_Text(st, 1, 1), "    _atom_site_label");
        ASSERT_EQ(rows.size(), 1u);
        const std::string& row = rows[0];
        const std::string want = std::string(" Uiso ") + c.symbol;
        EXPECT_EQ(row.substr(row.size() - want.size()), want) << c.label << " " << c.typ;
    }
}

TEST(StructureCif, KindsOfDataAndBlocksWithoutPhase) {
    result_files_tests::Run r(3);
    auto& st = *r.st;
    // Several patterns: the title loses its first four characters even without COMM.
    st.Ctl.TITLE = "Anglesite";
    std::string t = refine::Structure_Cif_Text(st, 1, 2);
    EXPECT_TRUE(Has_Line(t, "; 'esite'"));
    // A simulation: no uncertainty on refined cell parameters.
    st.Pat.Job(1) = 2;
    t = refine::Structure_Cif_Text(st, 1, 1);
    EXPECT_TRUE(Has_Line(t, "_cell_length_a                       8.47960"));
    // Integrated intensities: single-crystal items only.
    st.Pat.Job(1) = 0;
    st.Pat.INT_FLAG(1) = refine::L_True;
    t = refine::Structure_Cif_Text(st, 1, 1);
    EXPECT_TRUE(Has_Line(t, "# 6. CRYSTAL DATA"));
    EXPECT_TRUE(Has_Line(t, "_computing_data_reduction            'SCALORA (TSML-v.1)'"));
    EXPECT_EQ(t.find("_pd_spec_size_axial"), std::string::npos);
    EXPECT_EQ(t.find("_pd_proc_ls_prof_R_factor"), std::string::npos);
    // Cry not 0 with a profile: neither kind, no heading of section 6.
    st.Pat.INT_FLAG(1) = refine::L_False;
    st.Ctl.ICRYG = 1;
    t = refine::Structure_Cif_Text(st, 1, 1);
    EXPECT_EQ(t.find("# 6."), std::string::npos);
    EXPECT_EQ(t.find("_exptl_crystal_F_000"), std::string::npos);
    EXPECT_EQ(t.find("_pd_meas_number_of_points"), std::string::npos);
    st.Ctl.ICRYG = 0;

    // No phase: one block that reads no table; a negative count: no block at all.
    t = refine::Structure_Cif_Text(st, 0, 1);
    EXPECT_TRUE(Has_Line(t, "data__0 "));
    EXPECT_TRUE(Has_Line(t, "_symmetry_cell_setting                ?"));
    EXPECT_TRUE(Has_Line(t, "_symmetry_space_group_name_H-M       '?'"));
    EXPECT_TRUE(Has_Line(t, " ?"));
    EXPECT_EQ(t.find("    _atom_site_label\n"), std::string::npos);
    EXPECT_EQ(t.find("_atom_type_symbol"), std::string::npos);
    const std::string none = refine::Structure_Cif_Text(st, -1, 1);
    EXPECT_EQ(none.find("\ndata_"), std::string::npos);
    EXPECT_EQ(Lines(none).back().size(), 35u);

    const std::string f0 = r.file("zero.cif"), fn = r.file("none.cif");
    refine::Write_Structure_CIF(st, f0, 0, 1);
    refine::Write_Structure_CIF(st, fn, -1, 1);
    const int rc = result_files_tests::Gemmi_Check(
        "import gemmi,sys\n"
        "assert [b.name for b in gemmi.cif.read(sys.argv[1])]==['_0']\n"
        "assert [b.name for b in gemmi.cif.read(sys.argv[2])]==['global']\n",
        {f0, fn});
    if (rc == -2) TESSERA_PEER_SKIP() << "no gemmi";
    EXPECT_EQ(rc, 0);
}

TEST(StructureCif, OccupancyNormaliserAndModes) {
    result_files_tests::Run r;
    auto& st = *r.st;
    // The first site's normaliser (of the structure factors) leaves every site its true occupancy,
    // whether the first site is full, half occupied or empty; no warning.
    const auto full = loop_rows(refine::Structure_Cif_Text(st, 1, 1), "    _atom_site_label");
    ASSERT_EQ(full.size(), 5u);
    EXPECT_NE(full[0].find(" 1.00000 Uiso"), std::string::npos) << full[0];
    for (float norm : {0.5f, 0.0f}) {
        st.Ph.Occ_Scale(1) = norm;
        EXPECT_EQ(loop_rows(refine::Structure_Cif_Text(st, 1, 1), "    _atom_site_label"), full) << norm;
    }
    EXPECT_TRUE(r.cap.lines.empty());
    st.Ph.Occ_Scale(1) = 1.0f;
    auto rows = full;

    // A displacement type outside 0..5: "?" for the value and "." for the type, eight values a row.
    st.At.N_t(2) = 7;
    rows = loop_rows(refine::Structure_Cif_Text(st, 1, 1), "    _atom_site_label");
    EXPECT_EQ(Trim(rows[1]), " S 0.06250 0.25000 0.68360 ? 1.00000 . S");
    st.At.N_t(2) = 0;

    // Symmetry modes: the coordinate uncertainties come from the refined modes that move the atom;
    // the atom's own code does not count, and an atom no refined mode moves has none.
    st.Ph.Jbt(1) = 6;
    st.Rec.Vector_Modes.resize(1);
    refine::Mode_Vector_Type m;
    m.Nm = 1;
    m.Atm = "S";
    m.Coeff = 2.0f;
    m.V = {0.5f, 0.0f, 0.25f};
    st.Rec.Vector_Modes[0] = {m};
    st.Rec.N_vector_modes(1) = 1;
    st.PP.Prof_Code(1, 98, 1) = 5;
    st.Dyn.SVALX(5) = 0.004f;
    rows = loop_rows(refine::Structure_Cif_Text(st, 1, 1), "    _atom_site_label");
    EXPECT_EQ(rows[0].substr(0, 30), " Pb 0.18770 0.25000 0.16750 0.");
    EXPECT_EQ(rows[1].substr(0, 29), " S 0.062(4) 0.25000 0.684(2) ");
}

} // namespace
