// libFuzzer target: arbitrary bytes as the lines of a symmetry-basis input, read and set up by
// Read_Job_Input with the per-site calculations after it; every bad input ends in a stop, never a crash.
// Sites of more than 16 atoms are analysed but get no basis functions here: a 48-atom site is a second of
// honest work under the fuzzer's instrumentation, not a hang (the benchmark times it).
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

#include "job_input.hpp"
#include "math/tolerance.hpp"
#include "site_analysis.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > 20000) return 0;
    modalist::Modalist_State st;
    std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
    for (std::string l; std::getline(in, l);) {
        if (l.size() > 2530) l.resize(2530);
        const auto b = l.find_first_not_of(' ');
        st.lines.push_back(b == std::string::npos ? std::string() : l.substr(b));
    }
    std::ostringstream out;
    st.report = st.cv = st.screen = &out;
    try {
        modalist::Read_Job_Input(st);
        if (st.Kvec_Given && st.Atoms_Given)
            for (int s = 1; s <= static_cast<int>(st.Sites.size()) && s <= 4; ++s) {
                modalist::Site_Analysis(st, s);
                if (st.Site_Broken) continue;
                modalist::Decompose_Representation(st);
                if (st.Sites[static_cast<std::size_t>(s - 1)].atoms.size() <= 16) modalist::Site_Basis_Functions(st, s);
            }
    } catch (const modalist::Run_Stop&) {
    }
    TSML_Maths::Set_Default_Tolerance();
    return 0;
}
