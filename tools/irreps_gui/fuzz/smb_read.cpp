// gModalist's reader of its .smb input over random files; what it reads is written back.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "gmodalist/smb_model.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    gModalist::Input_State s;
    gModalist::Run_State r;
    const gModalist::Message_Sink quiet{[](const std::string&) {}, [](const std::string&) {}};
    gModalist::Read_Smb_Text(s, std::string_view(reinterpret_cast<const char*>(data), size), "fuzz.smb", quiet);
    s.Smb_Full_Pir = s.Smb_Extended_Pir = 0; // no data base here
    const auto lines = gModalist::Smb_File_Lines(s, r, quiet);
    (void)lines;
    return 0;
}
