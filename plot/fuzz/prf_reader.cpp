// Fuzz target: the refinement-profile reader over every form; the first byte chooses the name (.prf or
// .drl), the rest is the file's text.
#include <cstddef>
#include <cstdint>
#include <string>

#include "plot/profile_readers.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    const std::string name = (data[0] & 1) ? "/fuzz/profile.drl" : "/fuzz/profile.prf";
    const std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
    quintaro::Diffraction_Pattern pat;
    quintaro::Plot_Profile_Type prof;
    int status = 0, line = 0;
    std::string message;
    quintaro::Read_Prf_Text(name, text, pat, prof, status, message, '/', &line);
    // (An integrated-intensity list without lines reads with success and no point.)
    if (status == 0 && (pat.npts < 0 || static_cast<int>(pat.x.size()) < pat.npts)) __builtin_trap();
    if (status == 0 && prof.nref > 0 && (!prof.ref_pos || static_cast<int>(prof.ref_pos->size()) != prof.nref))
        __builtin_trap();
    return 0;
}
