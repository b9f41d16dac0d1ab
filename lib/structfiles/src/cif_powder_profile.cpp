// CIF powder-profile skeleton, written line for line as the report forms' closing lines expect.
#include "structfiles/cif_powder_profile.hpp"

#include <sstream>

#include "math/cif_writer.hpp"
#include "math/fixed_text.hpp"
#include "math/fortran_format.hpp"
#include "structfile_common.hpp"

namespace TSML_Structure_Files {

// The four character-set test lines that close every CIF the module writes.
extern const char* const Cif_Charset_Lines[4];
// A const array at namespace scope has internal linkage unless it was declared extern before, so
// the declaration above is what lets cif_report.cpp link to this single copy.
const char* const Cif_Charset_Lines[4] = {
    "# The following lines are used to test the character set of files sent by     ",
    "# network email or other means. They are not part of the CIF data set.        ",
    "# abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789              ",
    "# !@#$%^&*()_+{}:\"~<>?|\\-=[];'`,./ "};

// Block 0 leaves the block id as "?", any other number is written in a field of three. The text is
// gathered in memory and handed to close_output once it is complete.
void Write_Cif_Powder_Profile(std::string_view filename, int block) {
    std::ostringstream out;
    const Tessera::Cif_Writer w(out);
    w.lines({"data_profile", " "});
    if (block == 0)
        w.item("_pd_block_id", "?", 18);
    else
        w.item("_pd_block_id", Tessera::fmt_I(block, 3), 19);
    w.line(" ");
    // Seven names, so the row below holds seven "?": a CIF loop needs whole rows, and a name added
    // here needs one more value there.
    w.loop({"_pd_proc_point_id", "_pd_proc_2theta_corrected             # one of ",
            "_pd_proc_energy_incident              # these ", "_pd_proc_d_spacing                    # three",
            "_pd_proc_intensity_net", "_pd_calc_intensity_net", "_pd_proc_ls_weight"});
    w.lines({"?     ?     ?     ?     ?     ?     ?", " "});
    for (const char* l : Cif_Charset_Lines) w.line(l);
    detail::close_output(filename, out);
}

} // namespace TSML_Structure_Files
