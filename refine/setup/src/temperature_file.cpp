// The temperature file of a sequential series. The key must be a whole word of a line (or the file
// part of a word with folders), so a data file whose name is the tail of another's never takes that
// file's temperature.
#include "refine/setup/temperature_file.hpp"

#include <fstream>
#include <sstream>

#include "math/fixed_text.hpp"
#include "math/fortran_format.hpp"
#include "math/regular_file.hpp"
#include "pattern/pattern_record.hpp"

namespace refine {

namespace {

constexpr std::size_t Line_Length = 132;

std::string file_part(const std::string& w) {
    const std::size_t cut = w.find_last_of("/\\");
    return cut == std::string::npos ? w : w.substr(cut + 1);
}

// The key whole, or its file part as the file part of a word (folders may be written either way).
bool names_key(const std::string& line, const std::string& key) {
    const std::string kf = file_part(key);
    std::istringstream words(line);
    for (std::string w; words >> w;)
        if (w == key || file_part(w) == kf) return true;
    return false;
}

} // namespace

std::string Temperature_Key(const Engine_State& st, int k) {
    const std::string ext = Tessera::trim_both(st.Pat.Dat_Ext(k).text);
    return Tessera::trim(st.Pat.Dat_File(k).text) + (ext.empty() ? std::string(".dat") : ext);
}

bool Read_Sample_Temperature(Engine_State& st, const std::string& file, int k) {
    const std::string name = Tessera::trim(file);
    Write_Message_Line(st.Msg, " => Trying to read temperature in the external file: " + name);
    const std::string key = Temperature_Key(st, k);
    bool found = false;
    float value = 0.0f;
    int line_no = 0, matching = 0;
    std::ifstream in;
    if (std::string why; !Tessera::open_input_file(name, in, why)) {
        const std::string kind = Tessera::present_file_problem(name);
        Write_Message_Line(st.Msg, " => Cannot open the temperature file: " + name + (kind.empty() ? "" : " (" + kind + ")"));
    } else {
        // Read whole, so that CR or CR LF line ends and a byte-order mark give the lines of the LF file (a CR
        // file read by LF lines was one line: every pattern took its first temperature).
        std::ostringstream whole;
        whole << in.rdbuf();
        for (std::string line : Tessera::text_lines(std::move(whole).str())) {
            ++line_no;
            if (line.size() > Line_Length) line.resize(Line_Length);
            float t = 0.0f;
            const auto word = TSML_Diffraction_Patterns::Tsamp_Value(line, t);
            if (word == TSML_Diffraction_Patterns::Tsamp_Word::absent || !names_key(line, key)) continue;
            ++matching;
            // NaN, an infinity or 1e39 is no temperature: it would stand in every file of the series
            if (word == TSML_Diffraction_Patterns::Tsamp_Word::read) {
                value = t;
                found = true;
            } else {
                Write_Message_Line(st.Msg, " => Unreadable temperature in " + name + ", line " +
                                               std::to_string(line_no) + ": " + Tessera::trim(line));
            }
        }
        if (in.bad())
            Write_Message_Line(st.Msg, " => Error reading the temperature file " + name + " after line " +
                                           std::to_string(line_no));
        else if (matching == 0)
            Write_Message_Line(st.Msg, " => No line of " + name + " names " + key + " with TSAMP (" +
                                           std::to_string(line_no) + " lines read)");
    }
    if (found) {
        st.Pat.TSAMP(k) = value;
        Write_Message_Line(st.Msg, " => The temperature of pattern " + Tessera::fmt_I(k, 3) + " is " +
                                       Tessera::fmt_F(value, 8, 2));
    } else {
        Write_Message_Line(st.Msg, " => Unable to read the temperature of pattern " + Tessera::fmt_I(k, 3) +
                                       ":  " + name);
    }
    return found;
}

bool Read_Sample_Temperature(Engine_State& st, int k) {
    return Read_Sample_Temperature(st, st.Rec.Temperature_File.text, k);
}

} // namespace refine
