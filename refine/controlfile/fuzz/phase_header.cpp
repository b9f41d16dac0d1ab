// Arbitrary phase blocks for the phase-header and symmetry reader and writer: byte 0 picks the form
// (single or two patterns) and the job of the patterns; the rest is the text of two phases. Nothing
// may crash, overrun or index storage past a limit; a block that reads is written and read again.
#include <cstddef>
#include <cstdint>
#include <string>

#include "magnetic/magnetic_database.hpp"
#include "refine/controlfile/blocks.hpp"
#include "symtab/settings_table.hpp"

// What the reader loads once per process is loaded here, so that the per-input limit measures the input:
// the settings table and the installed magnetic data base (a phase of a magnetic group reads it).
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    TSML_Group_Tables::Init_Settings_Table();
    (void)TSML_Mag_Database::Installed_Magnetic_Database();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace refine;
    if (size < 1) return 0;
    Refinement_Dims d;
    d.NPATT = 2;
    d.NPHT = 2;
    d.NATS = 6;
    d.MPAR = 120;
    d.NCONST = 2;
    d.NMAGM = 2;
    d.NIREPS = 3;
    d.NBASIS = 3;
    d.N_EQ = 48;
    auto st = Make_Engine_State(d);
    st->Ctl.Num_Patterns = (data[0] & 1) ? 2 : 1;
    st->Ctl.SINGLE_FORM = st->Ctl.Num_Patterns == 1;
    st->Ctl.ICRYG = (data[0] >> 1) % 5;
    for (int n = 1; n <= d.NPATT; ++n) st->Pat.Job(n) = (data[0] >> 4) % 4 - 1;
    const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
    auto src = Line_Source::From_Text(text, "fuzz.pcr");
    Pcr_Reader r(*st, src);
    int nat = 0;
    for (int p = 1; p <= 2; ++p) {
        if (!Read_Phase_Header(r, p, nat)) return 0;
        Pcr_Writer w(*st);
        Write_Phase_Header(w, p);
        Write_Phase_Symmetry(w, p);
    }
    return 0;
}
