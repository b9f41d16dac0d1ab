// CIF powder-profile skeleton, written line for line as the report forms' closing lines expect.
#include "structfiles/cif_powder_profile.hpp"

#include <fstream>

#include "math/fixed_text.hpp"
#include "math/fortran_format.hpp"
#include "structfile_common.hpp"
#include "structfiles/structure_files.hpp"

namespace TSML_Structure_Files {

// The four character-set test lines that close every CIF the module writes.
extern const char* const Cif_Charset_Lines[4];
const char* const Cif_Charset_Lines[4] = {
    "# The following lines are used to test the character set of files sent by     ",
    "# network email or other means. They are not part of the CIF data set.        ",
    "# abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789              ",
    "# !@#$%^&*()_+{}:\"~<>?|\\-=[];'`,./ "};

void Write_Cif_Powder_Profile(std::string_view filename, int block) {
    std::ofstream out;
    if (!detail::open_output(filename, out)) return;
    out << "data_profile\n \n";
    if (block == 0) out << "_pd_block_id      ?\n";
    else out << "_pd_block_id       " << Tessera::fmt_I(block, 3) << '\n';
    out << " \nloop_\n";
    out << "_pd_proc_point_id\n";
    out << Tessera::fixed("_pd_proc_2theta_corrected", 38) << "# one of \n";
    out << Tessera::fixed("_pd_proc_energy_incident", 38) << "# these \n";
    out << Tessera::fixed("_pd_proc_d_spacing", 38) << "# three\n";
    out << "_pd_proc_intensity_net\n_pd_calc_intensity_net\n_pd_proc_ls_weight\n";
    out << "?     ?     ?     ?     ?     ?     ?\n \n";
    for (const char* l : Cif_Charset_Lines) out << l << '\n';
    detail::close_output(filename, out);
}

} // namespace TSML_Structure_Files
