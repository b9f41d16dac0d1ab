// TRANSITIONS: probability, stacking vector and uncertainty factors of every ordered pair of layer
// types, pair by pair (LT and FW lines with their codes) or as whole tables.
#include <cmath>
#include <vector>

#include "math/error_states.hpp"
#include "math/fortran_format.hpp"
#include "math/fortran_read.hpp"
#include "math/number_scanning.hpp"
#include "reader_lines.hpp"
#include "stacking/program/input_file.hpp"

namespace lamellor {

using namespace reader;
using TSML_Text_Tools::Err_Text_Tools;

namespace {

// The value of a transition that a table word or a code slot (1..10) names.
float& quantity(Layer_Transition& t, int slot) {
    switch (slot) {
    case 1: return t.alpha_ij;
    case 2: return t.Rx_ij;
    case 3: return t.Ry_ij;
    case 4: return t.Rz_ij;
    case 5: return t.C11;
    case 6: return t.C22;
    case 7: return t.C33;
    case 8: return t.C12;
    case 9: return t.C13;
    default: return t.C23;
    }
}

} // namespace

// The section's keywords, each whole in any case.
constexpr TSML_Text_Tools::Keyword_Entry Transition_Keys[] = {{"LT"}, {"FW"}, {"TABLE"}};

void Read_Transitions(Program_State& st, bool& ok) {
    ok = true;
    Stacking_Model& m = st.model;
    Refinement_Codes& c = st.codes;
    const int nl = st.reader.n_layer_lines;
    int i = 1, j = 0;
    const Range r = between(st.reader.transitions_line, st.reader.calculation_line);
    for (int n = r.first; n <= r.last; ++n) {
        const std::string line = prepare(raw_line(st, n));
        if (is_comment(line)) continue;
        std::string key, args;
        if (!split_keyword(st, ok, line, n, Transition_Keys, key, args)) return;
        if (key == "LT") {
            if (j == nl) j = 1, ++i;
            else ++j;
            if (i > nl)
                return fail(st, ok,
                            "ERROR: more LT lines than transitions (" + std::to_string(nl) + " x " + std::to_string(nl) + ")", n);
            Layer_Transition& t = m.trans(i, j);
            int nw = 0;
            const std::vector<std::string>& w = split_words(args, nw);
            Err_Text_Tools.reset();
            for (int k = 2; k <= 4; ++k) {
                float& v = quantity(t, k);
                v = Read_Real_Or_Fraction(w[static_cast<std::size_t>(k - 1)], v);
                c.trans_p(i, j, k) = v;
                if (Err_Text_Tools.Err_Flag) {
                    say(st, " => ERROR reading transition vectors coordinates");
                    say(st, Err_Text_Tools.message());
                    return fail(st, ok, "ERROR reading transition vectors coordinates:" + Err_Text_Tools.message(), n);
                }
            }
            t.alpha_ij = Read_Real_Or_Fraction(w[0], t.alpha_ij);
            c.trans_p(i, j, 1) = t.alpha_ij;
            if (Err_Text_Tools.Err_Flag) {
                say(st, " => ERROR reading layer probabilities");
                say(st, Err_Text_Tools.message());
                return fail(st, ok, "ERROR reading layer probabilities:" + Err_Text_Tools.message(), n);
            }
            if (!all_finite({t.alpha_ij, quantity(t, 2), quantity(t, 3), quantity(t, 4)}))
                return fail(st, ok, "ERROR reading layer transition: the probability and the vector must be finite numbers", n);
            if (t.alpha_ij < 0.0f || t.alpha_ij > 1.0f)
                return fail(st, ok, "ERROR reading layer probabilities: a probability must be between 0 and 1", n);
            ++n;
            if (!read_list(adjustl(raw_line(st, n)), {&c.trans_c(i, j, 1), &c.trans_c(i, j, 2), &c.trans_c(i, j, 3), &c.trans_c(i, j, 4)})
                     .ok())
                return fail(st, ok, "ERROR reading the refinement codes of the layer transition", n);
        } else if (key == "FW") {
            if (j == 0) return fail(st, ok, "ERROR: FW line before the first LT line", n);
            Layer_Transition& t = m.trans(i, j);
            float v[6] = {t.C11, t.C22, t.C33, t.C12, t.C13, t.C23};
            const Tessera::Read_Status rs = read_list(args, {&v[0], &v[1], &v[2], &v[3], &v[4], &v[5]});
            if (rs.iostat > 0)
                return fail(st, ok, refused("ERROR reading fats waller parameters: the values must be finite numbers", rs), n);
            if (!rs.ok()) return fail(st, ok, "ERROR reading fats waller parameters", n);
            for (int k = 0; k < 6; ++k) {
                quantity(t, 5 + k) = v[k];
                c.trans_p(i, j, 5 + k) = v[k];
            }
            ++n;
            if (!read_list(adjustl(raw_line(st, n)), {&c.trans_c(i, j, 5), &c.trans_c(i, j, 6), &c.trans_c(i, j, 7),
                                                      &c.trans_c(i, j, 8), &c.trans_c(i, j, 9), &c.trans_c(i, j, 10)})
                     .ok())
                return fail(st, ok, "ERROR reading fats waller parameters", n);
        } else if (key == "TABLE") {
            static constexpr TSML_Text_Tools::Keyword_Entry words[10] = {{"A"},    {"B"},    {"C"},    {"ALPHA"}, {"FW11"},
                                                                         {"FW22"}, {"FW33"}, {"FW12"}, {"FW13"},  {"FW23"}};
            static const int slots[10] = {2, 3, 4, 1, 5, 6, 7, 8, 9, 10};
            const std::string word = trim(args.substr(0, args.find(' ')));
            const int kind = choice_of(word, words);
            if (kind < 0) return fail(st, ok, "ERROR: unknown TABLE " + word + " (A, B, C, ALPHA or FW11 to FW23)", n);
            st.table_given[static_cast<std::size_t>(kind)] = true;
            const int slot = slots[kind];
            for (int row = 1; row <= nl; ++row) {
                ++n;
                while (n <= r.last && is_comment(adjustl(raw_line(st, n)))) ++n;
                if (n > r.last)
                    return fail(st, ok,
                                "ERROR reading table of probabilities. TRANSITIONS ends before row " + std::to_string(row) +
                                    " of TABLE " + word,
                                r.last);
                int nw = 0;
                const std::vector<std::string>& w = split_words(adjustl(raw_line(st, n)), nw);
                if (nw != nl)
                    return fail(st, ok, "ERROR reading table of probabilities. Number of columns is not equal to n_layers.", n);
                for (int col = 1; col <= nl; ++col) {
                    Err_Text_Tools.reset();
                    float& v = quantity(m.trans(row, col), slot);
                    v = Read_Real_Or_Fraction(w[static_cast<std::size_t>(col - 1)], v);
                    c.trans_p(row, col, slot) = v;
                    if (Err_Text_Tools.Err_Flag || !all_finite({v}))
                        return fail(st, ok,
                                    "ERROR reading table of probabilities. Entry " + std::to_string(row) + "," +
                                        std::to_string(col) + " of TABLE " + word +
                                        (Err_Text_Tools.Err_Flag ? " is not a number." : " is not a finite number."),
                                    n);
                    if (slot == 1 && (v < 0.0f || v > 1.0f))
                        return fail(st, ok,
                                    "ERROR reading table of probabilities. Entry " + std::to_string(row) + "," +
                                        std::to_string(col) + " of TABLE ALPHA must be between 0 and 1.",
                                    n);
                }
            }
            i = 1, j = 0;
        }
    }
    const int end = missing_line(r, st.reader.transitions_line);
    for (int a = 1; a <= m.structure.n_layers && a <= model_max_layers; ++a) {
        float s = 0;
        for (int b = 1; b <= m.structure.n_layers && b <= model_max_layers; ++b) s += m.trans(a, b).alpha_ij;
        if (std::fabs(s - 1.0f) > 1.0E-4f) {
            say(st, Tessera::format("(a,i3,a)", {" => Stacking probabilities from LAYER ", a, " do not sum  1."}));
            say(st, Tessera::format("(a,f10.5)", {" => The sum is ", s}));
            if (ok) fail(st, ok, "Stacking probabilities from LAYER " + std::to_string(a) + " do not sum  1.", end);
        }
    }
}

} // namespace lamellor
