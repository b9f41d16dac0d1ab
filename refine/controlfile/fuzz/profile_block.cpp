// Arbitrary profile blocks for the profile-block reader and writer: bytes 0..3 pick the form of the
// block and the selectors the header lines would have set; the rest is the text. Nothing may crash,
// overrun or index storage past the slots; a block that reads is written and read back.
#include <cstddef>
#include <cstdint>
#include <string>

#include "refine/controlfile/blocks.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace refine;
    if (size < 4) return 0;
    static const int profiles[] = {0, 1, 4, 5, 7, 9, 10, 11, 12, 13, 3, 8};
    static const int kinds[] = {0, 1, -1, 2, -2, 3, 4, 5, 10, 15};
    Refinement_Dims d;
    d.NPATT = 2;
    d.NPHT = 1;
    d.NATS = 2;
    d.MPAR = 120;
    d.N_EQ = 4;
    auto setup = [&](Engine_State& st) {
        const std::uint8_t a = data[0], b = data[1], c = data[2], e = data[3];
        st.Ctl.Num_Patterns = 1 + (a & 1);
        st.Ctl.NPHASE = 1;
        st.Ctl.ICRYG = (a & 2) ? 4 : 0;
        for (int n = 1; n <= st.Ctl.Num_Patterns; ++n) {
            st.PP.Contrib(1, n) = 1;
            st.PP.Irf(1, n) = (a & 4) ? 4 : ((a & 8) ? -4 : 0);
            st.PP.Npr(1, n) = profiles[(b & 15) % 12];
            st.PP.Ph_Shift(1, n) = (b >> 4) & 1;
            st.Pat.Uni(n) = (b >> 5) & 1;
            st.Pat.Nor(n) = (b >> 6) & 3;
            st.Pat.UVW2_Flag(n) = (a >> 4) & 1;
            st.Pat.Res(n) = (a >> 5) & 1;
            st.Pat.Job(n) = (a & 64) ? -1 : 0;
        }
        st.Ph.Jbt(1) = kinds[c % 10];
        st.Ph.Sol(1) = (c >> 4) % 3;
        st.Ph.Str(1) = (c / 10) % 7 - 1; // -1..5: the size-and-strain section's selector
        st.Ph.LAUE_CLASS(1) = e % 16;
        st.Ph.N_Domains(1) = (e >> 4) * 2;
    };
    const std::string text(reinterpret_cast<const char*>(data + 4), size - 4);
    auto st = Make_Engine_State(d);
    setup(*st);
    auto src = Line_Source::From_Text(text, "fuzz.pcr");
    Pcr_Reader r(*st, src);
    if (!Read_Profile_Block(r, 1)) return 0;
    Pcr_Writer w(*st);
    for (int n = 1; n <= st->Ctl.Num_Patterns; ++n) Write_Profile_Block(w, 1, n);
    auto again = Make_Engine_State(d);
    setup(*again);
    auto src2 = Line_Source::From_Text(w.out, "fuzz.pcr");
    Pcr_Reader r2(*again, src2);
    Read_Profile_Block(r2, 1);
    return 0;
}
