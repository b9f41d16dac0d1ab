// The raw multi-detector reader: every data line gives one point of every detector's profile.
#include "plot/raw_data.hpp"

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <charconv>

#include "math/number_fields.hpp"
#include "math/number_scanning.hpp"
#include "math/fixed_text.hpp"
#include "math/fortran_format.hpp"
#include "math/regular_file.hpp"
#include "plot/file_writing.hpp"
#include "plot/profile_ops.hpp"
#include "plot/profile_store.hpp"
#include "plot/window_calls.hpp"
#include "plot/xspace.hpp"

namespace quintaro {

namespace {

// The numbers of a free-format line (blanks or commas) up to the first item that is not a number. A word
// that spells a number but no finite single-precision one (NaN, an infinity, 1e39) is put in bad: the
// line is refused, where it stopped the line or became an infinite count.
std::vector<double> numbers(std::string_view line, std::size_t at_most, std::string& bad) {
    std::vector<double> out;
    std::string t(line);
    for (auto& c : t)
        if (c == ',' || c == '\t') c = ' ';
    std::istringstream in(t);
    std::string item;
    bad.clear();
    // The count is tested before the next word is taken, so words past at_most are never looked at
    // and cannot cause a refusal.
    while (out.size() < at_most && in >> item) {
        double v = 0.0;
        float f = 0.0f;
        const bool number = TSML_Text_Tools::Read_Number_Word(item, v) == TSML_Text_Tools::Number_Word::number;
        if (!TSML_Text_Tools::Read_Number_Field(item, f)) {
            // std::from_chars does not accept a leading plus sign, so it is stepped over.
            const char* b = item.data() + (item[0] == '+' ? 1 : 0);
            const auto r = std::from_chars(b, item.data() + item.size(), v);
            // Only a word read to its very end counts as a number here. Plain text such as "abc"
            // leaves bad empty and simply ends the list, while "nan" or "inf" is put in bad.
            if (number || (r.ec == std::errc() && r.ptr == item.data() + item.size())) bad = item;
            break;
        }
        out.push_back(number ? v : f);
    }
    return out;
}

bool blank(std::string_view l) { return l.find_first_not_of(" \t") == std::string_view::npos; }

} // namespace

// The detector count comes from the name alone, by a case-sensitive substring search: 70 for .rm4,
// 20 for .rm1o, otherwise 50. If both occur, the later test wins.
int Raw_Detector_Count(std::string_view name) {
    int n = 50;
    if (name.find(".rm4") != std::string_view::npos) n = 70;
    if (name.find(".rm1o") != std::string_view::npos) n = 20;
    return n;
}

void Read_Raw_Data_File(Quintaro_State& s, const std::string& name, int n, bool& error, std::string& message) {
    error = true;
    std::error_code ec;
    if (!std::filesystem::exists(name, ec)) return void(message = "ERROR 00: File not found");
    // A named pipe in the file's place would wait for a writer, /dev/zero never end: only a regular file is read.
    std::string text, why;
    if (!Tessera::read_input_file(name, text, why)) return void(message = "Error open file" + std::string(1, CR) + why);
    Read_Raw_Data_Text(s, name, text, n, error, message);
}

// Expects twelve header lines, then data lines. Everything is parsed into local vectors and the
// room in the store is checked before the first profile is appended, so a text refused on the way
// adds nothing. error stays true until the last statement, which lets the early returns set just a
// message.
void Read_Raw_Data_Text(Quintaro_State& s, const std::string& name, std::string_view text, int n, bool& error,
                        std::string& message) {
    error = true;
    const std::string where = std::string(1, CR) + "File: " + name;
    if (n < 1 || n > Max_Profiles) return void(message = "ERROR: bad number of detectors" + where);
    std::vector<std::string> lines;
    for (std::size_t start = 0; start < text.size();) {
        // The last line may lack its newline: the end of the text then closes it. A newline at the
        // very end does not add an empty line.
        const auto end = std::min(text.find('\n', start), text.size());
        std::string l(text.substr(start, end - start));
        if (!l.empty() && l.back() == '\r') l.pop_back();
        // Text past column 575 is dropped, so the n + 2 numbers of a data line have to fit within
        // that width.
        if (l.size() > 575) l.resize(575);
        lines.push_back(std::move(l));
        start = end + 1;
    }
    static const char* const missing[12] = {"ERROR: Reading line #1",
                                            "ERROR: Reading line #2: wavelength",
                                            nullptr,
                                            "ERROR: Reading line #4:",
                                            "ERROR: Reading line #5: detectors shift",
                                            "ERROR: Reading line #6: alpha1 divergency",
                                            "ERROR: Reading line #7: monitor value",
                                            "ERROR: Reading line #8: omega",
                                            "ERROR: Reading line #9: sample temperature",
                                            "ERROR: Reading line #10: sample owner",
                                            nullptr,
                                            "ERROR: Reading line #12: descriptors"};
    for (std::size_t k = 0; k < 12; ++k)
        if (k >= lines.size() && missing[k]) return void(message = missing[k] + where);
    if (lines.size() < 12) return void(message = "ERROR: Reading line #12: descriptors" + where);

    std::string bad;
    // Takes the zero-based line index and reports it from 1. It reads bad by reference, so it must
    // be called before numbers() runs again and clears it.
    auto refused = [&](std::size_t k) {
        message = "ERROR: Reading line #" + std::to_string(k + 1) + ": " +
                  TSML_Text_Tools::Number_Field_Error({}, 0, bad) + where;
    };
    float lambda = 0.0f;
    if (lines[1].find("lambda :") != std::string::npos) {
        const auto colon = lines[1].find(':');
        const auto v = numbers(std::string_view(lines[1]).substr(colon + 1), 1, bad);
        if (!bad.empty()) return refused(1);
        if (!v.empty()) lambda = static_cast<float>(v[0]);
    }
    const auto nn = static_cast<std::size_t>(n);
    std::vector<float> eff(nn, 1.0f), shift(nn, 0.0f);
    const auto e = numbers(lines[3], nn, bad);
    if (!bad.empty()) return refused(3);
    // Efficiencies count only as a full set: with fewer than n the line is ignored and all stay 1.
    // Zero or negative values also become 1, because the counts are divided by them.
    if (e.size() == nn)
        for (std::size_t j = 0; j < nn; ++j) eff[j] = e[j] <= 0.0 ? 1.0f : static_cast<float>(e[j]);
    // The line has been parsed by now, so an unusable number in it refuses the file even with the
    // correction switched off.
    if (!s.RawEfficiencyCorrection) std::fill(eff.begin(), eff.end(), 1.0f);
    const auto sh = numbers(lines[4], nn, bad);
    if (!bad.empty()) return refused(4);
    // Unlike the efficiencies, a short list is accepted here; detectors without a value keep a
    // shift of 0.
    for (std::size_t j = 0; j < sh.size(); ++j) shift[j] = static_cast<float>(sh[j]);

    // The data lines: bank angle, n counts, the sample temperature of that angle.
    std::vector<float> angle;
    // Point i of detector j, both from 0, sits at i * n + j: with 50 detectors, point 2 of
    // detector 3 is element 103.
    std::vector<float> counts; // point-major
    double temperature = 0.0;
    for (std::size_t k = 12; k < lines.size(); ++k) {
        if (blank(lines[k])) continue;
        const auto v = numbers(lines[k], nn + 2, bad);
        if (!bad.empty()) return refused(k);
        if (v.size() < nn + 2)
            return void(message = "ERROR: Reading data line #" + std::to_string(k + 1) + where);
        angle.push_back(static_cast<float>(v[0]));
        for (std::size_t j = 0; j < nn; ++j) counts.push_back(static_cast<float>(v[j + 1]));
        // The last column is summed so that the profiles share one mean temperature: 300 and 302
        // give 301.
        temperature += v[nn + 1];
    }
    if (angle.empty()) return void(message = "ERROR: no data lines" + where);
    const int base = s.store.nperfiles();
    // Tested for the whole set at once, before the append loop, so that a store with too little
    // room does not end up with only some of the detectors.
    if (base + n > Max_Profiles) return void(message = std::string(Store_Full_Message));

    const auto sep = name.rfind(s.config.path_sep);
    // A separator in first place does not count as a folder: with '/' as separator, "/data/a.rm4"
    // splits into "/data" and "a.rm4", but "/a.rm4" stays whole as the file name.
    const bool has_dir = sep != std::string::npos && sep > 0;
    const std::string file = has_dir ? name.substr(sep + 1) : name;
    const std::string dir = has_dir ? name.substr(0, sep) : std::string();
    const int npts = static_cast<int>(angle.size());
    for (int j = 0; j < n; ++j) {
        std::string unused;
        Profile_Entry* e = Append_Profile(s.store, unused);
        auto& p = e->data;
        Init_Profile_Pattern(p);
        p.title = "Detector No. " + Tessera::fmt_I(j + 1, 6) + " of " + file;
        p.scattering_variable = "2theta";
        p.instrument_constants[0] = p.instrument_constants[1] = lambda;
        p.t_sample = static_cast<float>(temperature / npts);
        p.npts = npts;
        p.x.resize(static_cast<std::size_t>(npts));
        p.y.resize(static_cast<std::size_t>(npts));
        p.x_allocated = p.y_allocated = true;
        for (int i = 0; i < npts; ++i) {
            // The shift is subtracted from the angle and the count divided by the efficiency:
            // angle 10 with shift 0.5 gives x = 9.5, and 200 counts at efficiency 0.8 give y =
            // 250.
            p.x[static_cast<std::size_t>(i)] = angle[static_cast<std::size_t>(i)] - shift[static_cast<std::size_t>(j)];
            p.y[static_cast<std::size_t>(i)] =
                counts[static_cast<std::size_t>(i) * nn + static_cast<std::size_t>(j)] / eff[static_cast<std::size_t>(j)];
        }
        Set_Pattern_Ranges(p);
        Init_Profile(e->info);
        e->info.file_name = file;
        e->info.directory = dir;
        e->info.kind = "RAW";
    }
    error = false;
}

// Loads all detectors of a file or none. Any failure, in reading or in the later check, drops the
// new profiles before the message is shown.
void Open_Raw_Data_File(Quintaro_State& s, std::string_view name_in) {
    std::string name = Tessera::trim(name_in);
    if (name.size() > 250) name.resize(250);
    // A name closed by two NUL characters is a list of one and is cut at the first. A NUL still
    // left after that is taken as parting several names.
    if (const auto a = name.find('\0'); a != std::string::npos && a + 2 == name.size()) name.resize(a);
    if (name.find('\0') != std::string::npos) return Error_Message_Stop(s, "Trying to select more than one file!");
    // Has to be settled before the read, which consults the flag while it parses the efficiencies.
    // Without a dialog the correction is off.
    s.RawEfficiencyCorrection = s.dialogs.raw_efficiency ? s.dialogs.raw_efficiency() : false;
    // Marks where the new profiles begin. With 2 loaded and 50 detectors, numbers 3 to 52 are
    // checked, and a failure at 10 drops all 50 again.
    const int base = s.store.nperfiles();
    bool error = true;
    std::string message;
    Read_Raw_Data_File(s, name, Raw_Detector_Count(name), error, message);
    if (!error) {
        for (int i = base + 1; i <= s.store.nperfiles(); ++i) {
            int ierr = -1;
            Check_Load_Xspace(s, s.store[i].data, s.store[i].info, ierr, message);
            if (ierr != 0) {
                error = true;
                break;
            }
        }
        if (!error) return;
    }
    while (s.store.nperfiles() > base) Drop_Last_Profile(s.store);
    Error_Message_Stop(s, Tessera::trim(message));
}

} // namespace quintaro
