#include "plot/fit/resolution_file.hpp"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <fstream>
#include <span>
#include <string_view>

#include "math/checked.hpp"
#include "math/error_states.hpp"
#include "math/number_scanning.hpp"

namespace quintaro::fit {

namespace {

// The numbers of a text, or -1 when a word is not one.
int numbers(std::string_view text, std::vector<float>& v) {
    std::array<float, 10> r{};
    std::array<int, 10> iv{};
    int n = 0;
    TSML_Text_Tools::GETNUM(text, r, iv, n);
    if (TSML_Text_Tools::Err_Text_Tools.Err_Flag) return -1;
    v.assign(r.begin(), r.begin() + n);
    return n;
}

// Free-format values from column col (1-based): blanks or commas separate them; true when all count read.
bool values(const std::string& line, std::size_t col, std::span<float> out) {
    std::string t = line.size() >= col ? line.substr(col - 1) : std::string();
    std::replace(t.begin(), t.end(), ',', ' ');
    std::size_t pos = 0;
    for (float& o : out) {
        pos = t.find_first_not_of(" \t", pos);
        if (pos == std::string::npos) return false;
        std::size_t e = t.find_first_of(" \t", pos);
        std::string w = t.substr(pos, e == std::string::npos ? std::string::npos : e - pos);
        pos = e;
        for (char& c : w)
            if (c == 'd' || c == 'D') c = 'E';
        try {
            std::size_t used = 0;
            double d = std::stod(w, &used);
            if (used != w.size()) return false;
            o = static_cast<float>(d);
        } catch (...) {
            return false;
        }
        if (pos == std::string::npos) pos = t.size();
    }
    return true;
}

std::string first_word(const std::string& line, std::size_t col) {
    std::string t = line.size() >= col ? line.substr(col - 1) : std::string();
    std::size_t b = t.find_first_not_of(" \t,");
    if (b == std::string::npos) return {};
    std::size_t e = t.find_first_of(" \t,", b);
    std::string w = t.substr(b, e == std::string::npos ? std::string::npos : e - b);
    if (w.size() > 4) w.resize(4);
    for (char& c : w) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return w;
}

} // namespace

int Read_Resolution_File(const std::string& file_name, Irf_Fit_Data& d, std::string& message) {
    d = Irf_Fit_Data{};
    message.clear();
    std::string name = file_name.find('.') != std::string::npos ? file_name : file_name + ".irf";
    std::ifstream f(name, std::ios::binary);
    if (!f) {
        message = "Error when openning the IRF File: " + name;
        return 1;
    }
    std::string line;
    if (!std::getline(f, line)) {
        message = "Error reading IRF File: " + name;
        return 1;
    }
    auto clean = [](std::string& l) {
        if (!l.empty() && l.back() == '\r') l.pop_back();
        if (l.size() > 150) l.resize(150);
    };
    clean(line);
    d.title = line;
    if (std::size_t c = line.find("ireso"); c != std::string::npos) {
        std::string rest = line.substr(c);
        TSML_Text_Tools::Cut_First_Word(rest);
        std::vector<float> v;
        if (int i = 0; numbers(rest, v) == 1 && Tessera::trunc32_checked(v[0], i)) d.ireso = i;
    }
    while (std::getline(f, line)) {
        clean(line);
        if (line.find_first_not_of(' ') == std::string::npos || line[0] == '!' || line[0] == '#') continue;
        std::string key = line.substr(0, std::min<std::size_t>(5, line.size()));
        if (std::size_t b = key.find(' '); b != std::string::npos) key.resize(b);
        for (char& c : key) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        if (key == "JOBT") {
            std::string w = first_word(line, 5);
            if (w == "XR") d.job_type = 1;
            if (w.substr(0, 3) == "XRC") d.job_type = 2;
            if (w == "NEUT") d.job_type = 3;
            if (w == "NEUC") d.job_type = 4;
            if (w == "TOF") d.job_type = 5;
            if (w == "TOFC") d.job_type = 6;
            if (d.job_type != 0) d.jobt_given = 1;
        } else if (key == "PROF") {
            std::array<float, 4> v{};
            if (int code = 0; values(line, 5, v) && Tessera::trunc32_checked(v[0], code) && v[0] == std::trunc(v[0])) {
                d.prof_code = code;
                std::copy(v.begin() + 1, v.end(), d.prof_params.begin());
                d.prof_given = 1;
            }
        } else if (key == "GEOM") {
            std::string w = first_word(line, 5);
            if (w.empty()) continue;
            if (w == "BRAG") d.geometry = 1;
            else if (w == "DEBY") d.geometry = 2;
            else if (w == "SYNC") d.geometry = 3;
            else if (w.rfind("PSD", 0) == 0) d.geometry = 4;
            else if (w == "TRMB") d.geometry = 5;
            else if (w == "TRMF") d.geometry = 6;
            std::array<float, 1> v{};
            if ((d.geometry == 3 || d.geometry == 5) && values(line, 11, v)) d.geom_param = v[0];
            if (d.geometry == 4 && values(line, 10, v)) d.geom_param = v[0];
            d.geom_given = 1;
        } else {
            struct Item { const char* key; std::size_t col; float* out; int n; int* flag; };
            const Item items[] = {
                {"THRG", 5, d.range.data(), 3, &d.thrg_given},     {"WAVE", 5, d.wave.data(), 3, &d.wave_given},
                {"CTHM", 5, &d.cthm, 1, &d.cthm_given},            {"RKK", 4, &d.rkk, 1, &d.rkk_given},
                {"ASYM", 5, d.asym.data(), 2, &d.asym_given},      {"D2TOF", 6, d.d2tof.data(), d.ireso == 6 ? 2 : 1, &d.d2tof_given},
                {"TWOTH", 6, &d.twoth, 1, &d.twoth_given},         {"TOFRG", 6, d.range.data(), 3, &d.tofrg_given},
                {"D2TOT", 6, d.d2tot.data(), 4, &d.d2tot_given},   {"SIGMA", 6, d.sigma.data(), 3, &d.sigma_given},
                {"GAMMA", 6, d.gamma.data(), 3, &d.gamma_given},   {"ALFBE", 6, d.alfbe.data(), 4, &d.alfbe_given},
                {"ALFBT", 6, d.alfbt.data(), 4, &d.alfbt_given},
            };
            const Item* it = nullptr;
            for (const Item& i : items)
                if (key == i.key) it = &i;
            if (it) {
                std::array<float, 4> v{};
                if (values(line, it->col, std::span<float>(v.data(), it->n))) {
                    std::copy(v.begin(), v.begin() + it->n, it->out);
                    *it->flag = 1;
                }
                continue;
            }
            std::vector<float> v;
            int n = numbers(line, v);
            if (n == 1) {
                // a count beyond the int range is no count of points: not converted
                int count = 0;
                if (Tessera::trunc32_checked(v[0], count)) d.npoints = count;
            } else if (n == 3) d.table3.push_back({v[0], v[1], v[2]});
            else if (n == 6) {
                d.table6.push_back({v[0], v[1], v[2], v[3], v[4], v[5]});
                d.nrows6 = static_cast<int>(d.table6.size());
                d.table6_given = 1;
            }
        }
    }
    return 0;
}

} // namespace quintaro::fit
