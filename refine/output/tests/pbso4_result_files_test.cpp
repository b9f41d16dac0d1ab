// The PbSO4 job refined and closed by the final output with Rpa -1: its structure CIF gives back
// P n m a, the refined cell and the five sites in gemmi; its profile CIF holds one row per point
// outside the excluded regions; its VESTA file imports the structure CIF that the run wrote.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "../../../tests/support/peer_skip.hpp"
#include "../../listing/tests/listing_fixture.hpp"
#include "refine/run/refinement_cycles.hpp"
#include "refine/state/slot_names.hpp"
#include "refine/final/final_output.hpp"
#include "refine/output/result_file_text.hpp"
#include "result_files_fixture.hpp"

namespace {

std::string Data(const char* name) { return std::string(TESSERA_SOURCE_DIR) + "/refine/" + name; }

TEST(PbSO4ResultFiles, StructureAndProfileCifReadBack) {
    listing_tests::Listing_Run r;
    r.load_job(Data("console/tests/data/pbso4_xy.pcr"), {Data("data/tests/data/pbso4_xy.dat")},
               {{"   0   1   0   0   0   0\n!Ipr", "   0   0   0  -1   0   0\n!Ipr"}});
    auto& st = *r.st;
    int status = 0;
    listing_tests::stop_of([&] { refine::Refinement_Cycles(st, status, st.Ctl.MAXS); });
    ASSERT_EQ(status, 0);
    refine::Write_Final_Output(st, r.files);
    Tessera::close_unit(refine::Cif_Unit);

    const std::string cif = r.dir.file("job.cif"), prof = r.dir.file("pbso4_xy_prof.cif");
    const std::string vesta = result_files_tests::Slurp(r.dir.file("job.vesta"));
    ASSERT_TRUE(std::filesystem::exists(cif));
    ASSERT_TRUE(std::filesystem::exists(prof));
    EXPECT_NE(vesta.find("IMPORT_STRUCTURE\njob.cif\n"), std::string::npos);

    int points = 0;
    for (int i = 1; i <= st.Pat.NPTS(1); ++i) {
        bool out = false;
        for (int j = 1; j <= st.Pat.Nex(1); ++j)
            out = out || (st.Pat.LowT(j, 1) <= st.Dyn.TXV(i, 1) && st.Dyn.TXV(i, 1) <= st.Pat.HighT(j, 1));
        points += !out;
    }
    std::vector<std::string> args{cif, prof, std::to_string(points)};
    for (int i = 1; i <= 3; ++i) args.push_back(std::to_string(st.PP.Phase_Cell(1, i, 1)));
    // The refined B of the five atoms (this short fit leaves some negative): the CIF gives B / (8 pi^2) to
    // the digits its su allows.
    for (int a = 1; a <= 5; ++a) args.push_back(std::to_string(st.At.Atom_Par(a, refine::Atom::Biso)));
    const int rc = result_files_tests::Gemmi_Check(
        "import gemmi,sys\n"
        "d=gemmi.cif.read(sys.argv[1])\n"
        "assert len(d)==1,[b.name for b in d]\n"
        "s=gemmi.read_small_structure(sys.argv[1])\n"
        "assert s.spacegroup_hm=='P n m a',s.spacegroup_hm\n"
        "abc=[float(x) for x in sys.argv[4:7]]\n"
        "assert max(abs(u-v) for u,v in zip([s.cell.a,s.cell.b,s.cell.c],abc))<1e-4,(s.cell,abc)\n"
        "assert (s.cell.alpha,s.cell.beta,s.cell.gamma)==(90,90,90)\n"
        "assert len(s.sites)==5 and [x.type_symbol for x in s.sites].count('O')==3,s.sites\n"
        "assert all(abs(x.occ-1)<2e-3 for x in s.sites),[x.occ for x in s.sites]\n"
        "b=[float(x) for x in sys.argv[7:12]]\n"
        "assert all(abs(x.u_iso-v/78.95683521)<6e-4 for x,v in zip(s.sites,b)),([x.u_iso for x in s.sites],b)\n"
        "p=gemmi.cif.read(sys.argv[2])[0]\n"
        "assert p.name=='pbso4_xy'\n"
        "assert len(p.find_loop('_pd_proc_point_id'))==int(sys.argv[3])\n"
        "assert len(p.find_loop('_refln_index_h'))>100\n",
        args);
    if (rc == -2) TESSERA_PEER_SKIP() << "no gemmi";
    EXPECT_EQ(rc, 0);
}

} // namespace
