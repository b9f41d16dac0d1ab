// The command file of the console Fourier program: the first phase (title, cell, atoms with their true
// occupancies, group), the synthesis to compute and the reflection file the
// final output writes for the same pattern. The Fourier program reads it as it stands: every record is
// fixed here.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "math/fortran_format.hpp"
#include "math/units.hpp"
#include "refine/output/result_writers.hpp"
#include "refine/output/result_file_support.hpp"
#include "refine/host/run_files.hpp"
#include "refine/state/messages.hpp"
#include "refine/state/slot_names.hpp"

namespace refine {

void Write_Fourier_Template(Engine_State& st, int n) {
    using Tessera::fmt_F;
    using Tessera::fmt_I;
    Open_Run_File_Or_Stop(st, 17, n, 0);
    const int u = Run_Unit::Shelx;
    const int nat = st.Ph.Nat(1);
    const int fou = st.Pat.Fou(n);
    const int itypd = st.PP.Itypdata(1, n);

    // The atoms' true occupancies, Occ / (m / M).
    std::vector<float> t;
    if (nat >= 1) t = True_Occupancies(st, 1, 0, nat);

    std::string synthesis = "Fourier Fobs ";
    if (const int j = std::abs(st.Ph.Jbt(1)); j == 2 || j == 3)
        synthesis = "Fourier Patt FOSQ";
    else if (fou < 0)
        synthesis = "Fourier Diff ";
    else if (fou == 6 && itypd == 2)
        synthesis = "Fourier Fobs msf";
    // The reflection file the final output opens for this pattern.
    const std::string refl_file = Rtrim_Text(Job_Code(st.Pat).text) + Pattern_File_Suffix(st, n) +
                                  (std::abs(fou) == 6 ? ".msf" : ".fou");
    std::string form;
    if (fou == 3 || fou == -3)
        form = "Form    h k l   A  B  fo ";
    else if (fou == 4 || fou == -4 || fou == -6)
        form = "Form    h k l fo fc phase";
    else if (fou == 6)
        form = "Form    h k l fo sfo";

    const auto& cell = st.Ph.Phase_Metrics(1);
    std::string line;
    line.reserve(128);
    Put_Line(u, "  ! Template file to be used with the program FOURIER");
    Put_Line(u, "  ! Title of the job");
    Put_Line(u, "Titl  " + Title_Without_Comm(st));
    Put_Line(u, "");
    Put_Line(u, "  ! Cell parameters");
    line = "Cell  ";
    for (int i = 0; i < 3; ++i) line += fmt_F(cell.Lengths[std::size_t(i)], 10, 4);
    for (int i = 0; i < 3; ++i) line += fmt_F(cell.Angles[std::size_t(i)], 10, 4);
    Put_Line(u, line);
    Put_Line(u, "");
    if (nat >= 1) {
        Put_Line(u, "  ! Atoms in the asymmetric unit ");
        for (int j = 1; j <= nat; ++j) {
            line = "Atom  ";
            line += st.At.Atom_Label(j).text;
            for (int c = Atom::X; c <= Atom::Z; ++c) line += fmt_F(st.At.Atom_Par(j, c), 10, 5);
            line += fmt_F(t[std::size_t(j - 1)], 10, 5);
            Put_Line(u, line);
        }
    }
    Put_Line(u, "");
    Put_Line(u, "  ! Space group symbol");
    Put_Line(u, "Spgr " + st.Ph.Phase_SpG(1).text);
    Put_Line(u, "");
    Put_Line(u, "  ! Type of Fourier synthesis ");
    Put_Line(u, synthesis);
    Put_Line(u, "");
    Put_Line(u, "  ! Name of the Fourier-reflection file");
    // fourier takes a name with a blank in double quotes; other names as they always were written.
    Put_Line(u, "File  fou " + (refl_file.find(' ') == std::string::npos ? refl_file : '"' + refl_file + '"'));
    Put_Line(u, "");
    if (!form.empty()) {
        Put_Line(u, "  ! Format of the Fourier-reflection file");
        Put_Line(u, form);
        Put_Line(u, "");
    }
    if (nat >= 0) {
        Put_Line(u, "  ! List distances");
        Put_Line(u, "List   dist  0.6  2.6");
        Put_Line(u, "");
    }
    Put_Line(u, "  ! Standard output binary file");
    Put_Line(u, "File   bin");
    Put_Line(u, "");
    Put_Line(u, "  ! Peak search ");
    Put_Line(u, "Scan " + fmt_I(std::max(nat, 5), 3));
    Put_Line(u, "");
    Put_Line(u, "  ! End of file");
    Put_Line(u, "End ");
    Tessera::close_unit(u);
}

} // namespace refine
