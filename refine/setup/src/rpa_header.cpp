// The head of each run's record in the .rpa file, and the run title in the .sym file. The .rpa file
// collects the runs of one control file: each run appends one block, read back by the REM line that
// names the columns of each group.
#include "refine/setup/run_reports.hpp"

#include <vector>

#include "report_lines.hpp"

namespace refine {

void Write_Sym_Title(const Engine_State& st) {
    if (st.Ctl.JSY == 1) report::out(Run_Unit::Sym, " " + report::Title_Text(st));
}

void Write_Rpa_Header(const Engine_State& st) {
    using report::out;
    using report::out_f;
    const int u = Run_Unit::Rpa;
    const auto& C = st.Ctl;
    const auto& P = st.Pat;
    const int np = C.Num_Patterns;

    out(u, "TITL " + report::Title_Text(st));
    out(u, "FILES => PCR-file : " + Job_Code(P).trimmed());
    // The names go whole through one (A,A20): the label and the first 20 characters of the first
    // name fill the first line, then the layout restarts for the other names.
    std::vector<Tessera::Format_Value> names{"FILES => DAT-files: "};
    for (int k = 1; k <= np; ++k) names.emplace_back(P.Dat_File(k).str());
    for (const auto& r : Tessera::write_format("(A,A20)", names).records) out(u, r);
    out(u, "DATE & TIME " + st.Run.Run_Start_Date.str());

    out(u, "REM   NPHASE    IDUM   IASG    NRELL   ICRYG ");
    out_f(u, "(A,5(I5,3X))", {"GLB1 ", C.NPHASE, C.IDUM, C.IASG, C.NRELL, C.ICRYG});
    out(u, "REM   JOBTYP   NPROF  NBCKGD   NEXCRG   NSCAT   NORI");
    for (int k = 1; k <= np; ++k)
        out_f(u, "(A,6(I5,3X))", {"GLB1 ", P.Job(k), P.Npr_Patt(k), P.Nba(k), P.Nex(k), P.Nsc(k), P.Nor(k)});
    out(u, "REM    IWGT    ILOR   IRESO    ISTEP    IXUNIT  ICORR ");
    for (int k = 1; k <= np; ++k)
        out_f(u, "(A,6(I5,3X))", {"GLB2 ", P.Iwg(k), P.Ilo(k), P.Res(k), P.Ste(k), P.Uni(k), P.Cor(k)});
    out(u, "REM   IOT   IPL   IPC   MAT   NXT  lst1  lst2  lst3  NLIN  PL_PRF");
    for (int k = 1; k <= np; ++k)
        out_f(u, "(A,10(I4,2X))",
              {"OUT1 ", P.Ipr(k), P.Ppl(k), P.Ioc(k), C.MAT, C.NXT, P.Ls1(k), P.Ls2(k), P.Ls3(k), C.NLIN, P.Prf(k)});
    out(u, "REM   instr  JCIL  JSY  jlkh  jfou ISHOR ianaly");
    for (int k = 1; k <= np; ++k)
        out_f(u, "(A,7(I4,2X))", {"OUT2 ", P.Ins(k), C.JCIL, C.JSY, P.Hkl(k), P.Fou(k), C.ISHOR, P.Ana(k)});
    out(u, "REM    MAT   NXT   NLIN  JCIL  JSY  ISHOR ");
    out_f(u, "(A,6(I4,2X))", {"OUT1 ", C.MAT, C.NXT, C.NLIN, C.JCIL, C.JSY, C.ISHOR});
    out(u, "REM    IOT   IPL   IPC  LST1  LST2  LST3  ");
    for (int k = 1; k <= np; ++k)
        out_f(u, "(A,10(I4,2X))", {"OUT2 ", P.Ipr(k), P.Ppl(k), P.Ioc(k), P.Ls1(k), P.Ls2(k), P.Ls3(k)});
    out(u, "REM  PL_PRF INSTR  JLKH JFOU  IANALY");
    for (int k = 1; k <= np; ++k)
        out_f(u, "(A,10(I4,2X))", {"OUT3 ", P.Prf(k), P.Ins(k), P.Hkl(k), P.Fou(k), P.Ana(k)});
}

} // namespace refine
