// The reader driver: the file as lines, the section headers, the title, the section readers in their
// order, the numbering of the refinement codes and the refined-parameter list.
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "math/error_states.hpp"
#include "math/fortran_format.hpp"
#include "math/fortran_read.hpp"
#include "math/keyword_match.hpp"
#include "math/number_scanning.hpp"
#include "math/regular_file.hpp"
#include "math/text_basics.hpp"
#include "reader_lines.hpp"
#include "stacking/program/input_file.hpp"

namespace lamellor {

namespace reader {

std::string adjustl(std::string_view text) {
    const auto p = text.find_first_not_of(' ');
    return p == std::string_view::npos ? std::string() : std::string(text.substr(p));
}

std::string trim(std::string_view text) {
    const auto b = text.find_first_not_of(' ');
    if (b == std::string_view::npos) return {};
    const auto e = text.find_last_not_of(' ');
    return std::string(text.substr(b, e - b + 1));
}

std::string rtrim(std::string_view text) {
    const auto e = text.find_last_not_of(' ');
    return e == std::string_view::npos ? std::string() : std::string(text.substr(0, e + 1));
}

std::string prepare(std::string_view raw) { return TSML_Text_Tools::Upper_Case(adjustl(raw)); }

bool is_comment(std::string_view prepared) {
    return prepared.find_first_not_of(' ') == std::string_view::npos || prepared[0] == '!' || prepared[0] == '{';
}

bool contains(std::string_view text, std::string_view word) { return text.find(word) != std::string_view::npos; }

bool split_keyword(Program_State& st, bool& ok, std::string_view prepared, int line,
                   std::span<const TSML_Text_Tools::Keyword_Entry> keys, std::string& keyword, std::string& args) {
    const auto b = prepared.find(' ');
    const std::string_view word = prepared.substr(0, b);
    args = b == std::string_view::npos ? std::string() : adjustl(prepared.substr(b));
    if (const int k = TSML_Text_Tools::Match_Keyword(word, keys); k >= 0) {
        keyword = std::string(keys[std::size_t(k)].word);
        return true;
    }
    keyword = std::string(word.substr(0, 25));
    if (TSML_Text_Tools::Near_Keyword(word, keys).empty()) return true;
    fail(st, ok, TSML_Text_Tools::Unknown_Keyword_Text(adjustl(raw_line(st, line)).substr(0, word.size()), 0, {}, keys), line);
    return false;
}

int choice_of(std::string_view word, std::span<const TSML_Text_Tools::Keyword_Entry> words) {
    return TSML_Text_Tools::Match_Keyword(word, words);
}

const std::string& raw_line(const Program_State& st, int n) {
    static const std::string empty;
    if (n < 1 || n > st.reader.n_input_lines) return empty;
    return st.reader.input_lines[static_cast<std::size_t>(n - 1)];
}

void fail(Program_State& st, bool& ok, std::string_view message, int line) {
    st.reader.err_flag = true;
    st.reader.err_mess = trim(message) + " (file " + st.reader.file_name + ", line " + std::to_string(line) + ")";
    ok = false;
}

void screen_fail(Program_State& st, bool& ok, std::string_view screen_text, int line) {
    say(st, screen_text);
    std::string m = trim(screen_text);
    if (m.rfind("=> ", 0) == 0) m = trim(m.substr(3));
    fail(st, ok, m, line);
}

void say(Program_State& st, std::string_view text) { *st.screen << text << '\n'; }

Range between(int header, int next_header) {
    if (header <= 0 || next_header <= 0) return {1, 0};
    return {header + 1, next_header - 1};
}

int next_with_one_skip(const Program_State& st, int n, std::string& prepared) {
    int k = n + 1;
    prepared = prepare(raw_line(st, k));
    if (is_comment(prepared) && k < st.reader.n_input_lines) {
        ++k;
        prepared = prepare(raw_line(st, k));
    }
    return k;
}

std::vector<std::string>& split_words(std::string_view text, int& count) {
    thread_local std::vector<std::string> w(30);
    for (std::string& e : w) e.assign(20, ' ');
    TSML_Text_Tools::Split_Words(text, w, count);
    return w;
}

} // namespace reader

using namespace reader;

int Name_Length(std::string_view text) {
    const auto b = text.find(' ');
    if (b != std::string_view::npos) return static_cast<int>(b);
    const auto e = text.find_last_not_of(' ');
    return e == std::string_view::npos ? 0 : static_cast<int>(e + 1);
}

float Read_Real_Or_Fraction(std::string_view text, float previous) {
    using TSML_Text_Tools::Err_Text_Tools;
    const std::string t(text.substr(0, std::min<std::size_t>(text.size(), 20)));
    const auto k = t.find('/');
    auto read_one = [](std::string_view s, float& v) {
        if (s.find_first_not_of(' ') == std::string_view::npos) return false;
        float x = 0;
        if (!reader::read_list(s, {&x}).ok()) return false;
        v = x;
        return true;
    };
    float v = previous;
    if (k == std::string::npos) {
        if (!read_one(t, v)) {
            Err_Text_Tools.set(" Error reading a real number! ");
            return previous;
        }
        return v;
    }
    float num = 0, den = 0;
    if (!read_one(t.substr(0, k), num)) {
        Err_Text_Tools.set(" Error reading the numerator of a fraction! -> " + t.substr(0, k));
        return previous;
    }
    // A zero denominator is no number either.
    if (!read_one(t.substr(k + 1), den) || den == 0.0f) {
        Err_Text_Tools.set(" Error reading the denominator of a fraction! -> " + trim(t.substr(k + 1)));
        return previous;
    }
    return num / den;
}

void Init_Stacking_Model(Program_State& st) {
    st.model = Stacking_Model{};
    st.model.max_layer_atoms = model_max_atoms;
    st.refined = Refined_Parameters{};
}

namespace {

bool load_text(Program_State& st, std::string_view text) {
    Reader_State& r = st.reader;
    r.input_lines.clear();
    std::size_t p = 0;
    while (p < text.size()) {
        auto e = text.find('\n', p);
        if (e == std::string_view::npos) e = text.size();
        std::string line(text.substr(p, e - p));
        if (!line.empty() && line.back() == '\r') line.pop_back();
        std::replace(line.begin(), line.end(), '\t', ' ');
        r.input_lines.push_back(std::move(line));
        p = e + 1;
    }
    r.n_input_lines = static_cast<int>(r.input_lines.size());
    return r.n_input_lines > 0;
}

bool long_lines(Program_State& st) {
    for (int n = 1; n <= st.reader.n_input_lines; ++n) {
        const std::string& l = raw_line(st, n);
        if (l.size() > model_line_length &&
            l.find_first_not_of(' ', model_line_length) != std::string::npos) {
            st.reader.err_flag = true;
            st.reader.err_mess = "ERROR : line " + std::to_string(n) + " of " + st.reader.file_name +
                                 " is longer than " + std::to_string(model_line_length) + " characters";
            return true;
        }
    }
    return false;
}

void clear_reader(Program_State& st, const std::string& name) {
    Reader_State fresh;
    fresh.file_name = name;
    st.reader = std::move(fresh);
}

} // namespace

void Find_Sections(Program_State& st) {
    Reader_State& r = st.reader;
    r.title_line = r.instrumental_line = r.structural_line = r.layer_line = r.stacking_line = r.transitions_line =
        r.calculation_line = r.experimental_line = 0;
    struct Header {
        const char* word;
        int* line;
    };
    const Header headers[] = {{"TITLE", &r.title_line},           {"INSTRUMENTAL", &r.instrumental_line},
                              {"STRUCTURAL", &r.structural_line}, {"LAYER", &r.layer_line},
                              {"STACKING", &r.stacking_line},     {"TRANSITIONS", &r.transitions_line},
                              {"CALCULATION", &r.calculation_line}, {"EXPERIMENTAL", &r.experimental_line}};
    int from = 1;
    for (const Header& h : headers) {
        int found = 0;
        for (int n = from; n <= r.n_input_lines && !found; ++n)
            if (prepare(raw_line(st, n)).rfind(h.word, 0) == 0) found = n;
        if (!found) return;
        *h.line = found;
        if (h.line == &r.layer_line) r.n_layer_lines = 1;
        from = found + 1;
    }
}

bool Load_Input_Lines(Program_State& st, const std::string& file_name) {
    clear_reader(st, file_name);
    std::string text, why;
    if (!Tessera::read_input_file(file_name, text, why)) {
        st.reader.err_flag = true;
        st.reader.err_mess = "ERROR :  " + why;
        return false;
    }
    Tessera::normalize_text(text, true); // a byte-order mark, CR line ends, tabs
    if (!load_text(st, text)) {
        st.reader.err_flag = true;
        st.reader.err_mess = "ERROR :  The file " + file_name + " contains nothing";
        return false;
    }
    if (long_lines(st)) return false;
    Find_Sections(st);
    return true;
}

bool Read_Title(Program_State& st) {
    const Range r = between(st.reader.title_line, st.reader.instrumental_line);
    for (int n = r.first; n <= r.last; ++n) {
        const std::string l = adjustl(raw_line(st, n));
        if (!is_comment(l)) st.model.title = trim(l);
    }
    return true;
}

namespace {

void clear_codes(Program_State& st) { st.codes = Refinement_Codes{}; }

// The probabilities of stacking after a layer sum to 1 in every file the reader takes: a refinement
// must move them together (codes such as 21 and -21), or its refined file could not be read again.
bool probability_rows_kept(Program_State& st) {
    const Refined_Parameters& r = st.refined;
    for (int a = 1; a <= st.model.structure.n_layers; ++a) {
        std::map<int, double> moved; // parameter number -> the row's summed multipliers
        const std::string row = Tessera::format("(a,i2.2)", {"alpha", a});
        for (int e = 0; e < r.ref_count; ++e) {
            const std::string& name = r.ref_name[static_cast<std::size_t>(e)];
            if (name.size() == 9 && name.compare(0, 7, row) == 0)
                moved[r.ref_parnum[static_cast<std::size_t>(e)]] += r.ref_mult[static_cast<std::size_t>(e)];
        }
        for (const auto& [k, sum] : moved)
            if (std::fabs(sum) > 1.0e-4) {
                bool ok = true;
                fail(st, ok,
                     "ERROR: the refinement codes of the stacking probabilities from layer " + std::to_string(a) +
                         " change their sum (parameter " + std::to_string(k) +
                         "): the multipliers of one parameter in a row must cancel, as in 21 and -21",
                     st.reader.transitions_line > 0 ? st.reader.transitions_line : 1);
                return false;
            }
    }
    return true;
}

bool read_lines(Program_State& st) {
    Read_Title(st);
    using Reader = void (*)(Program_State&, bool&);
    const Reader readers[] = {Read_Instrumental, Read_Structural, Read_Layers,    Read_Stacking,
                              Read_Transitions,  Read_Calculation, Read_Experimental};
    bool ok = true;
    for (Reader rd : readers) {
        if (rd == Read_Experimental && st.model.calculation.calc_kind == 0) break;
        rd(st, ok);
        if (!ok) {
            say(st, " => " + st.reader.err_mess);
            return false;
        }
    }
    int n_par = Split_Model_Codewords(st);
    if (!Number_Model_Codes(st, n_par)) {
        say(st, " => " + st.reader.err_mess);
        return false;
    }
    Build_Refined_List(st, n_par);
    st.model.n_refined = st.refined.ref_count;
    if (st.model.calculation.calc_kind == 4) {
        if (!probability_rows_kept(st)) {
            say(st, " => " + st.reader.err_mess);
            return false;
        }
        if (st.model.n_refined == 0) say(st, " => WARNING: No parameters are being refined!");
        auto& p = st.lm_params;
        p.resize(std::max(n_par, 0));
        p.numbered_codes = false;
        st.model.calculation.lm_conditions.free_count = n_par;
        st.model.calculation.local_opt_settings.npar = n_par;
        for (int k = 1; k <= n_par; ++k) {
            p.values[static_cast<std::size_t>(k - 1)] = st.refined.par_value[static_cast<std::size_t>(k - 1)];
            p.names[static_cast<std::size_t>(k - 1)] = st.refined.par_name[static_cast<std::size_t>(k - 1)];
        }
        for (int e = 0; e < st.refined.ref_count; ++e)
            p.codes[static_cast<std::size_t>(st.refined.ref_parnum[static_cast<std::size_t>(e)] - 1)] = 1;
    }
    return true;
}

} // namespace

bool Read_Stacking_Input(Program_State& st, const std::string& file_name) {
    Init_Stacking_Model(st);
    clear_codes(st);
    std::error_code ec;
    if (!std::filesystem::exists(file_name, ec)) {
        clear_reader(st, file_name);
        st.reader.err_flag = true;
        st.reader.err_mess = "ERROR :  The file " + file_name + " doesn't exist";
        return false;
    }
    if (!Load_Input_Lines(st, file_name)) return false;
    return read_lines(st);
}

bool Read_Stacking_Input_Text(Program_State& st, std::string_view text, const std::string& file_name) {
    Init_Stacking_Model(st);
    clear_codes(st);
    clear_reader(st, file_name);
    if (!load_text(st, text)) {
        st.reader.err_flag = true;
        st.reader.err_mess = "ERROR :  The file " + file_name + " contains nothing";
        return false;
    }
    if (long_lines(st)) return false;
    Find_Sections(st);
    return read_lines(st);
}

} // namespace lamellor
