// The magnetic CIF of a phase in the magnetic group Pn'ma' (BNS 62.448): its layout, and the file read
// back by python3-gemmi (the moment loop), python3-pymatgen (the expanded magnetic structure) and the
// library's own reader, each with the moments the listing stored.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "atoms/mag_atoms.hpp"
#include "cell/crystal_cell.hpp"
#include "magnetic/magnetic_cif_reader.hpp"
#include "magnetic/magsym_from_db.hpp"
#include "peer_skip.hpp"
#include "refine/final/final_writers.hpp"
#include "refine/output/magnetic_cif_file.hpp"
#include "refine/sfac/sfac_magnetic.hpp"
#include "refine/state/array_allocation.hpp"
#include "result_files_fixture.hpp"
#include "run_program.hpp"
#include "scratch_dir.hpp"

namespace {

// The installed magnetic data base: $CORVALIN, else the user's ~/.zevra (as the programs look for it).
void point_at_data_base() {
    const char* c = std::getenv("CORVALIN");
    const char* h = std::getenv("HOME");
    if ((c == nullptr || *c == '\0') && h != nullptr) ::setenv("CORVALIN", (std::string(h) + "/.zevra").c_str(), 1);
}

std::unique_ptr<refine::Engine_State> pnma_magnetic(bool& ok) {
    point_at_data_base();
    auto st = refine::Make_Engine_State(result_files_tests::Dims());
    st->Ctl.Num_Patterns = 1;
    st->Ctl.NPHASE = 1;
    refine::Allocate_Refinement_Arrays(*st);
    refine::Job_Code(st->Pat) = "jobs/fe_run"; // a code given with its folder
    auto& g = st->Ph.Msg_Phase(1);
    TSML_Mag_Structures::Set_Magnetic_Space_Group("Pn'ma'", "", g);
    ok = !TSML_Mag_Structures::Err_Mag_Structures.Err_Flag && g.multiplicity == 8;
    st->Ph.SHUB_INPUT(1) = 1;
    st->Ph.Jbt(1) = -10;
    st->Ph.Laue(1) = 7;
    st->Ph.Nat(1) = 2;
    st->Ph.Occ_Scale(1) = 1.0f;
    const float cell[6] = {5.5f, 7.6f, 5.3f, 90.f, 90.f, 90.f};
    for (int i = 0; i < 6; ++i) st->PP.Phase_Cell(1, i + 1, 1) = cell[i];
    TSML_Crystal_Metrics::Set_Cell({cell[0], cell[1], cell[2]}, {cell[3], cell[4], cell[5]}, st->Ph.Phase_Metrics(1));
    // a refined with parameter 1
    st->PP.Prof_Code(1, 6, 1) = 1;
    st->Dyn.VALX(1) = 5.5012f;
    st->Dyn.SVALX(1) = 0.0003f;
    struct A { const char* lab; const char* typ; float x, y, z, B, occ; int nt, mult; };
    const A atoms[] = {{"Fe1", "MFE3", 0.0f, 0.0f, 0.5f, 0.4f, 0.5f, 1, 4}, {"O1", "O", 0.1f, 0.25f, 0.3f, 0.6f, 0.5f, 0, 4}};
    for (int j = 1; j <= 2; ++j) {
        const A& a = atoms[j - 1];
        st->At.Atom_Label(j) = a.lab;
        st->At.Atom_Typ(j) = a.typ;
        st->At.Atom_Par(j, 1) = a.x;
        st->At.Atom_Par(j, 2) = a.y;
        st->At.Atom_Par(j, 3) = a.z;
        st->At.Atom_Par(j, 4) = a.B;
        st->At.Atom_Par(j, 5) = a.occ;
        st->At.N_t(j) = a.nt;
        st->At.Site_Mult(j) = a.mult;
    }
    refine::Store_Moment_Row(*st, 1, 1, {3.6, 0.0, 0.7}, {0.05, 0.0, 0.00005});
    return st;
}

TEST(MagneticCif, LayoutAndReadBackByThreePeers) {
    bool ok = false;
    auto st = pnma_magnetic(ok);
    if (!ok) TESSERA_PEER_SKIP() << "no magnetic data base: " << TSML_Mag_Structures::Err_Mag_Structures.message() << " mult " << st->Ph.Msg_Phase(1).multiplicity;
    const std::string text = refine::Magnetic_Cif_Text(*st, 1);
    EXPECT_TRUE(result_files_tests::Has_Line(text, "_space_group.magn_number_BNS 62.448"));
    EXPECT_TRUE(result_files_tests::Has_Line(text, "_cell_length_a    5.5012(3)"));
    EXPECT_TRUE(result_files_tests::Has_Line(text, "_cell_length_b    7.60000"));
    // The operators with their time reversal, the sites (Fe from MFE3, occupancies of full sites),
    // the moment row (a sigma below 0.0001 is not written).
    EXPECT_TRUE(result_files_tests::Has_Line(text, "   3  -x+1/2,-y,z+1/2,-1")) << text;
    EXPECT_TRUE(result_files_tests::Has_Line(text, " Fe1 Fe 0.00000 0.00000 0.50000 0.00507 1.00000 Uiso")) << text;
    EXPECT_TRUE(result_files_tests::Has_Line(text, " Fe1 3.60(5) 0.00000 0.70000")) << text;
    // A half-occupied first site (Fe1 Occ 0.25 at m/M = 1/2, the normaliser 0.5 of the run's cell
    // content): Fe1 its own 0.5, O1 still full.
    st->At.Atom_Par(1, 5) = 0.25f;
    st->Ph.Occ_Scale(1) = 0.5f;
    const std::string half = refine::Magnetic_Cif_Text(*st, 1);
    EXPECT_TRUE(result_files_tests::Has_Line(half, " Fe1 Fe 0.00000 0.00000 0.50000 0.00507 0.50000 Uiso")) << half;
    EXPECT_NE(half.find(" O1 O 0.10000 0.25000 0.30000 0.00760 1.00000 Uiso"), std::string::npos) << half;
    st->At.Atom_Par(1, 5) = 0.5f;
    st->Ph.Occ_Scale(1) = 1.0f;

    // The block is named after the run (a bare data_ is refused by cctbx's reader).
    EXPECT_TRUE(result_files_tests::Has_Line(text, "data_fe_run")) << text;

    Test_Support::Scratch_Dir dir{"mag_cif"};
    const std::string f = dir.file("fe.mcif");
    std::ofstream(f) << text;

    // The library's reader.
    TSML_Crystal_Metrics::Cell_Type cell;
    TSML_Mag_Structures::Magnetic_Space_Group_Type g;
    TSML_Atoms::Mag_Atom_List_Type atoms;
    TSML_Mag_Structures::Read_Magnetic_Cif(f, cell, g, atoms);
    ASSERT_FALSE(TSML_Mag_Structures::Err_Mag_Structures.Err_Flag) << TSML_Mag_Structures::Err_Mag_Structures.message();
    ASSERT_EQ(atoms.N_Atoms, 2);
    EXPECT_NEAR(atoms.Atoms[0].SkR[0][0], 3.6f, 1e-5);
    EXPECT_NEAR(atoms.Atoms[0].SkR[0][2], 0.7f, 1e-5);
    EXPECT_EQ(g.multiplicity, 8);

    const int rc = result_files_tests::Gemmi_Check(
        "import gemmi,sys\n"
        "d=gemmi.cif.read(sys.argv[1])\n"
        "b=d[1]\n"
        "t=b.find('_atom_site_moment.',['label','crystalaxis_x','crystalaxis_y','crystalaxis_z'])\n"
        "rows=[list(r) for r in t]\n"
        "assert rows==[['Fe1','3.60(5)','0.00000','0.70000']],rows\n"
        "assert len(b.find_loop('_space_group_symop_magn_operation.xyz'))==8\n"
        "from pymatgen.io.cif import CifParser\n"
        "import warnings; warnings.simplefilter('ignore')\n"
        "txt=open(sys.argv[1]).read()\n"
        "txt=txt[txt.index('\\ndata_fe_run\\n')+1:]\n" // pymatgen reads the first block only: the structure block
        "s=CifParser.from_string(txt).get_structures(primitive=False)[0]\n"
        "fe=[x for x in s if x.specie.symbol=='Fe']\n"
        "assert len(fe)==4,len(fe)\n"
        "import numpy as np\n"
        "m=[np.linalg.norm(x.properties['magmom'].moment) for x in fe]\n"
        "assert all(abs(v-np.hypot(3.6,0.7))<1e-4 for v in m),m\n",
        {f});
    if (rc == -2) TESSERA_PEER_SKIP() << "no gemmi";
    EXPECT_EQ(rc, 0);

    // cctbx's parser: both blocks, the moments in the named one.
    const int cc = result_files_tests::Gemmi_Check(
        "import sys\n"
        "try:\n"
        "    import iotbx.cif\n"
        "except ImportError:\n"
        "    sys.exit(3)\n"
        "m=iotbx.cif.reader(file_path=sys.argv[1],strict=True).model()\n"
        "assert list(m.keys())==['global','fe_run'],list(m.keys())\n"
        "b=m['fe_run']\n"
        "assert list(b['_atom_site_moment.label'])==['Fe1'],b['_atom_site_moment.label']\n"
        "assert len(b['_space_group_symop_magn_operation.xyz'])==8\n",
        {f});
    if (cc == 3) TESSERA_PEER_SKIP() << "no python3-cctbx";
    EXPECT_EQ(cc, 0);
}

} // namespace
