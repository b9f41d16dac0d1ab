// The dialogue steps every Quorrel menu shares: asking for a space group, showing a failure and the
// stream that writes to the screen and the log at once.
#include <cmath>
#include <iostream>
#include <streambuf>

#include "console_dialogue.hpp"
#include "math/fixed_text.hpp"
#include "math/output_file.hpp"
#include "quorrel.hpp"
#include "symmetry/construction.hpp"
#include "symmetry/spacegroup_storage.hpp"

namespace Quorrel {

namespace {

// Every character goes to the buffers the screen and the log hold at the time of the write (a test may
// have redirected the screen); a sync flushes both.
class Tee_Buffer : public std::streambuf {
  protected:
    int overflow(int c) override {
        if (c == traits_type::eof()) return traits_type::not_eof(c);
        const char ch = traits_type::to_char_type(c);
        return xsputn(&ch, 1) == 1 ? c : traits_type::eof();
    }
    std::streamsize xsputn(const char* s, std::streamsize n) override {
        // A log that cannot be written must not silence the screen: the screen's count is the answer.
        if (Log_Unit.rdbuf()->sputn(s, n) != n) Log_Unit.setstate(std::ios::badbit);
        return std::cout.rdbuf()->sputn(s, n);
    }
    int sync() override {
        if (Log_Unit.rdbuf()->pubsync() != 0) Log_Unit.setstate(std::ios::badbit);
        return std::cout.rdbuf()->pubsync();
    }
};

} // namespace

std::ostream& Screen_And_Log() {
    static Tee_Buffer buffer;
    static std::ostream stream(&buffer);
    return stream;
}

bool Read_Space_Group(std::string_view prompt, TSML_Symmetry::SpaceGroup_Type& group, std::size_t n) {
    TSML_Console::Write_Prompt(prompt);
    std::string text = TSML_Console::Read_Fixed(n);
    if (Tessera::len_trim(text) == 0) return false;
    TSML_Symmetry::Set_SpaceGroup(Tessera::trim(Tessera::adjustl(text)), group);
    return true;
}

bool Cell_From_Parameters(const std::vector<float>& p, TSML_Crystal_Metrics::Cell_Type& cell, std::string_view frame) {
    if (p.size() < 6) return false;
    for (std::size_t i = 0; i < 3; ++i)
        if (!(p[i] > 0.0f) || !std::isfinite(p[i]) || !(p[i + 3] >= 0.0f && p[i + 3] < 180.0f)) return false;
    TSML_Crystal_Metrics::Set_Cell({p[0], p[1], p[2]}, {p[3], p[4], p[5]}, cell, frame);
    return !TSML_Crystal_Metrics::Err_Cell.Err_Flag && std::isfinite(cell.Volume) && cell.Volume > 0.0f;
}

bool Write_Result_File(const std::string& name, std::string_view text) {
    if (std::string why; !Tessera::write_whole_file(name, text, why, false)) {
        Screen_And_Log() << " => ERROR: " << Tessera::output_error_message(name, why) << '\n' << std::flush;
        Result_File_Failed = true;
        return false;
    }
    return true;
}

void Show_Error_And_Wait(const std::string& message) {
    std::cout << message << '\n';
    TSML_Console::Prompt_And_Wait();
}

} // namespace Quorrel
