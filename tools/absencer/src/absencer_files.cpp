// Absencer's input files: the four reflection layouts, the CIF items the dialog reads, the keyword file.
#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>

#include "absencer/absencer.hpp"
#include "math/fortran_read.hpp"
#include "math/text_basics.hpp"

namespace Absencer {

namespace {

std::string left(std::string_view s) {
    const auto a = s.find_first_not_of(' ');
    return a == std::string_view::npos ? std::string() : std::string(s.substr(a));
}

std::string trim(std::string_view s) {
    const auto b = s.find_last_not_of(' ');
    return b == std::string_view::npos ? std::string() : std::string(s.substr(0, b + 1));
}

bool next_line(std::istream& in, std::string& line) {
    if (!std::getline(in, line)) return false;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return true;
}

// A list-directed read from the file: a record with too few items takes the rest from the lines after it.
bool read_free(std::istream& in, std::initializer_list<Tessera::Read_Target> targets) {
    std::vector<std::string> records;
    std::string line;
    if (!next_line(in, line)) return false;
    records.push_back(line);
    for (;;) {
        const auto st = Tessera::read_list(std::span<const std::string>(records),
                                           std::span<const Tessera::Read_Target>(targets.begin(), targets.size()));
        if (st.ok()) return true;
        if (st.iostat > 0) return false;
        if (!next_line(in, line)) return false;
        records.push_back(line);
    }
}

bool read_fixed(const std::string& line, std::string_view format, std::initializer_list<Tessera::Read_Target> t) {
    return Tessera::read_format(line, format, t).ok();
}

void keep(Read_Reflections& r, const Reflection& x) {
    r.List.push_back(x);
    r.Max_Intensity = std::max(r.Max_Intensity, x.Intensity);
}

} // namespace

const Crystal_System* Find_Crystal_System(char letter) {
    static const Crystal_System systems[] = {{'M', "Monoclinic  ", 15, 162},  {'O', "Orthorhombic", 163, 409},
                                             {'T', "Tetragonal  ", 410, 494}, {'R', "Trigonal    ", 495, 526},
                                             {'H', "Hexagonal   ", 527, 553}, {'C', "Cubic       ", 554, 612}};
    const char u = char(std::toupper(static_cast<unsigned char>(letter)));
    for (const auto& s : systems)
        if (s.Letter == u) return &s;
    return nullptr;
}

bool Find_Cif_Reflection_Loop(std::istream& in) {
    in.clear();
    in.seekg(0);
    long long c = 0;
    bool nonius = false, found = false;
    std::string line;
    while (next_line(in, line)) {
        ++c;
        if (line.substr(0, std::min<std::size_t>(line.size(), 128)).rfind("_refln_F_squared_sigma", 0) == 0) {
            found = true;
            break;
        }
    }
    if (found) {
        while (next_line(in, line) && !line.empty() && line[0] == '_') {
            ++c;
            const std::string t = trim(line);
            if (t == "_refln_nonius_diffracted_cos_cstar" || t == "_nonius_refln_diffracted_cos_cstar") nonius = true;
        }
    }
    in.clear();
    in.seekg(0);
    for (long long i = 0; i < c && next_line(in, line); ++i) {
    }
    return nonius;
}

bool Read_Cif_Value(std::istream& in, std::string_view key, std::string& value) {
    in.clear();
    in.seekg(0);
    const std::string k = trim(key);
    std::string line;
    while (next_line(in, line)) {
        line = left(line.substr(0, std::min<std::size_t>(line.size(), 256)));
        if (line.compare(0, k.size(), k) != 0) continue;
        std::string v = left(line.substr(k.size()));
        if (v.size() > 64) v.resize(64);
        v = trim(v);
        if (v.empty() || v[0] == '?') return false;
        if (v.size() >= 2 && v.front() == '\'' && v.back() == '\'') v = v.substr(1, v.size() - 2);
        value = v;
        return true;
    }
    return false;
}

std::string Read_Cif_Item(std::istream& in, std::string_view selector, std::string value) {
    const std::string sel = TSML_Text_Tools::Lower_Case(trim(left(selector)));
    if (sel == "wave") {
        std::string v;
        if (Read_Cif_Value(in, "_diffrn_radiation_wavelength", v)) return v;
        // a looped wavelength: the two item names, then the value
        std::string line;
        if (!next_line(in, line)) return value;
        line = TSML_Text_Tools::Lower_Case(left(line.substr(0, std::min<std::size_t>(line.size(), 64))));
        if (line.rfind("_diffrn_radiation_wavelength_id", 0) == 0) {
            if (!next_line(in, line)) return value;
            std::string item;
            if (Tessera::read_list(line, {&item}).ok()) return item;
        }
        return {};
    }
    if (sel == "symmetry") {
        std::string v;
        return Read_Cif_Value(in, "_symmetry_cell_setting", v) ? v : std::string();
    }
    return value;
}

bool Read_Reflection_File(std::istream& in, Run_Settings& s, Read_Reflections& r, const Message_Sink& messages) {
    r = Read_Reflections{};
    std::string line;
    if (s.Powder) {
        if (next_line(in, line)) s.Title = trim(line.substr(0, std::min<std::size_t>(line.size(), 80)));
        int n = 0;
        std::string count_line;
        if (!next_line(in, count_line) || !Tessera::read_list(count_line, {&n}).ok()) {
            if (messages.error) messages.error("Error reading the number of reflections in file " + trim(s.Reflection_File));
            return false;
        }
        if (n < 5) {
            if (messages.error)
                messages.error("The number of reflections read " + std::string(n >= 0 && n < 10 ? " " : "") +
                               std::to_string(n) + " is too low!");
            return false;
        }
        for (int i = 0; i < n; ++i) {
            Reflection x;
            int unused = 0;
            if (!read_free(in, {&x.h, &x.k, &x.l, &unused, &x.Intensity, &x.Sigma, &x.Two_Theta, &x.Fwhm})) break;
            r.Max_Intensity = std::max(r.Max_Intensity, x.Intensity);
            if (x.Two_Theta > s.Max_Angle + s.Dfw * x.Fwhm) break;
            r.List.push_back(x);
        }
        return true;
    }
    if (s.Format == 1) {
        for (;;) {
            Reflection x;
            if (!read_free(in, {&x.h, &x.k, &x.l, &x.Intensity, &x.Sigma})) break;
            keep(r, x);
        }
        return true;
    }
    if (s.Format == 2) {
        const bool nonius = Find_Cif_Reflection_Loop(in);
        while (next_line(in, line)) {
            Reflection x;
            if (!read_fixed(line, nonius ? "(i4,2i5,2f9.5)" : "(i4,2i5,2f9.2)", {&x.h, &x.k, &x.l, &x.Intensity, &x.Sigma}))
                break;
            if (x.h == 0 && x.k == 0 && x.l == 0) break;
            keep(r, x);
            if (nonius) {
                std::string second;
                if (!next_line(in, second)) break;
            }
        }
        return true;
    }
    while (next_line(in, line)) {
        Reflection x;
        if (!read_fixed(line, "(3i4,2f8.2)", {&x.h, &x.k, &x.l, &x.Intensity, &x.Sigma})) break;
        keep(r, x);
    }
    return true;
}

void Read_Keyword_File(const std::string& file_name, Run_Settings& s, const Message_Sink& messages) {
    std::ifstream in(file_name);
    if (!in) {
        if (messages.error) messages.error("Error opening the file: " + trim(file_name));
        s.Error = 1;
        return;
    }
    const auto from = [](const std::string& l, std::size_t col) { return l.size() >= col ? l.substr(col - 1) : std::string(); };
    const auto first_char = [&](const std::string& l) {
        const std::string t = left(from(l, 5));
        return t.empty() ? ' ' : t[0];
    };
    const auto real = [&](const std::string& l, std::size_t col, float& v) {
        float x = 0;
        if (Tessera::read_list(from(l, col), {&x}).ok()) v = x;  // an unreadable value keeps the setting
    };
    std::string line;
    while (next_line(in, line)) {
        if (line.size() > 132) line.resize(132);
        const std::string key = TSML_Text_Tools::Upper_Case(line.substr(0, std::min<std::size_t>(line.size(), 4)));
        if (key == "TITL") s.Title = trim(left(from(line, 6))).substr(0, 80);
        else if (key == "FILE") s.Reflection_File = trim(left(from(line, 6)));
        else if (key == "SYST") s.System = first_char(line);
        else if (key == "CENT") s.Centred_Option = first_char(line);
        else if (key == "THRE") real(line, 5, s.Threshold);
        else if (key == "NSIG") real(line, 5, s.Nsig);
        else if (key == "HKL_") {
            int f = 0;
            if (Tessera::read_list(from(line, 6), {&f}).ok()) s.Format = f;
        } else if (key == "LAMB" || key == "WAVE") real(line, 5, s.Wavelength);
        else if (key == "CELL") {
            float v[6] = {};
            if (Tessera::read_list(from(line, 5), {&v[0], &v[1], &v[2], &v[3], &v[4], &v[5]}).ok())
                for (int i = 0; i < 3; ++i) s.Cell_Lengths[i] = v[i], s.Cell_Angles[i] = v[i + 3];
        } else if (key == "POWD") s.Powder = true;
        else if (key == "ANGM") real(line, 5, s.Max_Angle);
        else if (key == "DFWH") real(line, 5, s.Dfw);
    }
    if (s.System == ' ') {
        if (messages.stop) messages.stop("Crystallographic system was undefined!");
        s.Error = 1;
        return;
    }
    s.System = char(std::toupper(static_cast<unsigned char>(s.System)));
    if (!Find_Crystal_System(s.System)) {
        if (messages.stop) messages.stop(std::string("Illegal crystal system: ") + s.System);
        s.Error = 1;
        return;
    }
    if (s.Centred_Option == ' ') s.Centred_Option = 'Y';
    s.Centred_Option = char(std::toupper(static_cast<unsigned char>(s.Centred_Option)));
    if (s.Centred_Option == 'N') s.Centred = false;
    else s.Centred_Option = 'Y';
    const auto sep = s.Reflection_File.find_last_of("/\\");
    if (sep != std::string::npos) s.Reflection_File = s.Reflection_File.substr(sep + 1);
}

} // namespace Absencer
