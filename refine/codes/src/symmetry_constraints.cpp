// Site-symmetry constraints in codeword form and the phase instructions with the automatic constraints.
// The ties themselves are the library's (Get_Position_Constraints, Get_Tensor_Constraints,
// Magnetic_Moment_Codes); this file splits and joins the codewords and reads the instruction words.
#include "refine/codes/symmetry_constraints.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <sstream>
#include <string_view>

#include "atoms/position_constraints.hpp"
#include "atoms/tensor_constraints.hpp"
#include "cell/displacement_parameters.hpp"
#include "magnetic/mag_structures_error.hpp"
#include "magnetic/moment_constraints.hpp"
#include "math/number_fields.hpp"
#include "math/fortran_format.hpp"
#include "refine/codes/cell_constraints.hpp"
#include "refine/codes/param_codes.hpp"
#include "refine/controlfile/atom_lines.hpp"
#include "refine/state/messages.hpp"
#include "refine/state/slot_names.hpp"
#include "symmetry/operator_texts.hpp"
#include "symmetry/orbits.hpp"
#include "symmetry/symmetry_elements.hpp"

namespace refine {

namespace {

using TSML_Symmetry::SpaceGroup_Type;
using TSML_Symmetry::Vec3f;

std::array<float, 3> folded(const std::array<float, 3>& x) {
    std::array<float, 3> f{};
    for (int i = 0; i < 3; ++i) {
        f[std::size_t(i)] = x[std::size_t(i)] - std::floor(x[std::size_t(i)]);
        // A tiny negative coordinate such as -1.0e-9 has floor -1, and the sum rounds to exactly
        // 1.0 in single precision. It is put back to 0 so that the upper end stays excluded.
        if (f[std::size_t(i)] >= 1.0f) f[std::size_t(i)] = 0.0f;
    }
    return f;
}

// Prints the position, then one line for each stabiliser operator after the first entry, which is
// taken to be the identity. A site with a count of 1 or less gets the position line alone.
void write_position_listing(std::ostream& out, const std::array<float, 3>& position, const SpaceGroup_Type& group,
                            const Site_Stabiliser& s) {
    using Tessera::fmt_F;
    out << " => Atom Position:" << fmt_F(position[0], 10, 5) << fmt_F(position[1], 10, 5) << fmt_F(position[2], 10, 5)
        << '\n';
    if (s.count <= 1) return;
    out << " => List of symmetry element of the stabilizer without identity:\n";
    const TSML_Atoms::Vec3 x{position[0], position[1], position[2]};
    for (int k = 1; k < s.count && k < int(s.ops.size()); ++k) {
        const int op = s.ops[std::size_t(k)];
        // Operator numbers count from 1, while group.Ops counts from 0. A number outside the group
        // is skipped before it is used as an index.
        if (op < 1 || op > int(group.Ops.size())) continue;
        Vec3f t = group.Ops[std::size_t(op - 1)].Translation;
        // The translation found for this site is added to the operator's own, so the printed
        // triplet is the operation with both parts. A shorter trans list leaves the operator's
        // translation as it is.
        if (k < int(s.trans.size()))
            for (int i = 0; i < 3; ++i) t[std::size_t(i)] += s.trans[std::size_t(k)][std::size_t(i)];
        const std::string text = TSML_Symmetry::Op_to_Xyz(group.Ops[std::size_t(op - 1)].Rotation, t);
        std::string symbol;
        TSML_Symmetry::Xyz_Symmetry_Symbol(text, symbol);
        // The working texts after this operator: the ties of the operators so far.
        const std::vector<int> so_far(s.ops.begin(), s.ops.begin() + k + 1);
        std::array<std::string, 3> texts;
        TSML_Atoms::Position_Constraint_Texts(x, group, texts, std::span<const int>(so_far));
        out << "     Operator " << Tessera::fmt_I(op, 3) << ": " << text << "  " << symbol << "  ssymb:" << texts[0]
            << texts[1] << texts[2] << '\n';
    }
}

} // namespace

// The site is folded into the cell before the search. The count is then held within the size of
// ops, so callers may use it as a loop bound on that array.
Site_Stabiliser Stabiliser_Of(const std::array<float, 3>& position, const SpaceGroup_Type& group) {
    Site_Stabiliser s;
    const auto f = folded(position);
    TSML_Symmetry::Site_Stabilizer({f[0], f[1], f[2]}, group, s.count, s.ops, s.trans);
    s.count = std::clamp(s.count, 0, int(s.ops.size()));
    return s;
}

// The form with parameter numbers and multipliers apart; both arrays are read and overwritten, and
// Maximum_Lcode goes to the library as its counter. A caller that already has the stabiliser
// passes it in stab to spare a second search; with a null stab it is worked out here.
void Get_atompos_ctr(const std::array<float, 3>& position, const SpaceGroup_Type& group, int& Maximum_Lcode,
                     std::array<int, 3>& numbers, std::array<float, 3>& mults, const Site_Stabiliser* stab,
                     std::ostream* listing) {
    const Site_Stabiliser s = stab ? *stab : Stabiliser_Of(position, group);
    // Only the first count entries of ops are meant. A stabiliser handed in by the caller has not
    // been clamped here, so both ends are checked again before the copy.
    const std::vector<int> ops(s.ops.begin(), s.ops.begin() + std::min<std::size_t>(std::size_t(std::max(s.count, 0)), s.ops.size()));
    // The library works on this copy of the position, which is not copied back; of the two copies,
    // only the multipliers return to the caller.
    TSML_Atoms::Vec3 x{position[0], position[1], position[2]};
    TSML_Atoms::Vec3 m{mults[0], mults[1], mults[2]};
    // The library's text is held back in a buffer because the position and the operators have to
    // be printed before it, and they are written after the call.
    std::ostringstream texts;
    TSML_Atoms::Get_Position_Constraints(x, group, Maximum_Lcode, numbers, m, std::span<const int>(ops),
                                         listing ? &texts : nullptr);
    mults = {m[0], m[1], m[2]};
    if (!listing) return;
    write_position_listing(*listing, position, group, s);
    *listing << texts.str();
}

// The codeword form: each code is split into number and multiplier, tied by the overload above and
// joined again. A codeword holds ten times the number plus the multiplier, so 122.00 is parameter
// 12 with multiplier 2.
void Get_atompos_ctr(const std::array<float, 3>& position, const SpaceGroup_Type& group, int& Maximum_Lcode,
                     std::array<float, 3>& codes, const Site_Stabiliser* stab, std::ostream* listing) {
    std::array<int, 3> n{};
    std::array<float, 3> m{};
    for (int i = 0; i < 3; ++i) {
        const auto c = Split_Codeword(codes[std::size_t(i)]);
        n[std::size_t(i)] = c.number;
        m[std::size_t(i)] = c.mult;
    }
    std::ostringstream lib;
    Get_atompos_ctr(position, group, Maximum_Lcode, n, m, stab, listing ? &lib : nullptr);
    // A multiplier below 0.001 in size means that the site fixes the coordinate. Its code becomes
    // a plain 0, so that no parameter number is left on a coordinate that cannot move.
    for (int i = 0; i < 3; ++i)
        codes[std::size_t(i)] = std::abs(m[std::size_t(i)]) < 0.001f ? 0.0f : Join_Codeword(n[std::size_t(i)], m[std::size_t(i)]);
    if (!listing) return;
    // The codeword form lists codewords, not numbers and multipliers.
    std::istringstream in(lib.str());
    std::string line;
    // The buffered listing is copied line by line: the multiplier line is dropped and the code
    // line is rebuilt from the joined codewords. Both are recognised by their leading text, blanks
    // included, so a change of that text in the library would let them through unaltered.
    while (std::getline(in, line)) {
        if (line.rfind("     Multipliers", 0) == 0) continue;
        if (line.rfind("     Codes positions:", 0) == 0) {
            line = "     Codes positions: " + Tessera::fmt_F(codes[0], 10, 2) + Tessera::fmt_F(codes[1], 10, 2) +
                   Tessera::fmt_F(codes[2], 10, 2);
        }
        *listing << line << '\n';
    }
}

// Ties the six beta codes to the site symmetry, and hands the beta values to the library by
// reference, so they may change as well. The codes come and go as codewords, as in the codeword
// form for positions.
void get_atombet_ctr(const std::array<float, 3>& position, std::array<float, 6>& betas, std::array<float, 6>& codes,
                     const SpaceGroup_Type& group, int& Maximum_Lcode, const Site_Stabiliser* stab,
                     std::ostream* listing) {
    float total = 0.0f;
    for (float c : codes) total += std::abs(c);
    // With no code set there is nothing to refine, and the function returns with betas, codes and
    // counter untouched. Nothing goes to the listing in that case.
    if (total < 0.01f) return;
    std::array<int, 6> n{};
    TSML_Atoms::Tensor6 m{};
    // The codes as they came in are kept, because the loop after the library call overwrites codes
    // while it still has to know which betas were meant to be refined.
    const std::array<float, 6> given = codes;
    for (int i = 0; i < 6; ++i) {
        const auto c = Split_Codeword(codes[std::size_t(i)]);
        n[std::size_t(i)] = c.number;
        m[std::size_t(i)] = c.mult;
    }
    const Site_Stabiliser s = stab ? *stab : Stabiliser_Of(position, group);
    const std::vector<int> ops(s.ops.begin(), s.ops.begin() + std::min<std::size_t>(std::size_t(std::max(s.count, 0)), s.ops.size()));
    const auto f = folded(position);
    std::ostringstream lib;
    TSML_Atoms::Get_Tensor_Constraints({f[0], f[1], f[2]}, betas, group, Maximum_Lcode, n, m, std::span<const int>(ops),
                                       listing ? &lib : nullptr);
    for (int i = 0; i < 6; ++i) {
        const bool refined = std::abs(given[std::size_t(i)]) >= 0.01f;
        // A beta keeps a code only if it came with one, has a parameter number after the ties and
        // has a multiplier that is not near zero. A beta given as 0 therefore stays fixed even if
        // the ties put a number on it.
        codes[std::size_t(i)] = refined && n[std::size_t(i)] > 0 && std::abs(m[std::size_t(i)]) >= 0.01f
                                    ? Join_Codeword(n[std::size_t(i)], m[std::size_t(i)])
                                    : 0.0f;
    }
    if (!listing) return;
    std::istringstream in(lib.str());
    std::string line;
    while (std::getline(in, line)) {
        // The library speaks of a general tensor, so its lines are reworded for betas: the code
        // line is rebuilt with the final codewords, and Tensor_TOT, ten characters long, becomes
        // Beta_TOT.
        if (line.rfind("     Codes on TensVal", 0) == 0) {
            line = "     Codes on Betas       : ";
            for (float c : codes) line += Tessera::fmt_F(c, 9, 2);
        } else if (const auto p = line.find("Tensor_TOT"); p != std::string::npos) {
            line.replace(p, 10, "Beta_TOT");
        }
        *listing << line << '\n';
    }
}

// Turns an isotropic B into the six betas of the same displacement, using the metrics of the
// phase's cell, and makes starting codes for them.
void Biso_To_Betas(const Engine_State& st, int phase, float B, float B_code, std::array<float, 6>& betas,
                   std::array<float, 6>& codes) {
    betas = TSML_Crystal_Metrics::Isotropic_to_Tensor(B, st.Ph.Phase_Metrics(phase));
    // The first beta takes over the codeword of B. The others get 1.0, a multiplier without a
    // parameter number, which marks them as refined for get_atombet_ctr and leaves their numbers
    // to the ties. An uncoded B gives six zero codes.
    if (std::abs(B_code) > 1.0e-5f) codes = {B_code, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f};
    else codes = {};
}

// ---------------------------------------------------------------------------------------------------
// Phase instructions.

namespace {

// The order must match List_Key, and x, y and z must stay next to each other: atom_constraints
// reaches their lists as L_x + i - 1 for coordinate i. N_Lists has to stay last because it sizes
// the arrays.
enum List_Kind { L_xyz, L_x, L_y, L_z, L_b, N_Lists };
constexpr std::array<std::string_view, N_Lists> List_Key{"xyz_", "x_", "y_", "z_", "b_"};

// What the name line and the command lines of one phase ask for. The flags are only ever switched
// on while reading, so a fresh object is needed for each phase; a multiplier is replaced by that
// of a later line with the same word.
struct Phase_Instructions {
    bool vary_xyz = false, vary_b = false, vary_moments = false, vary_cell = false;
    float mult_xyz = 0.0f, mult_b = 0.0f, mult_moments = 0.0f;
    bool fix_xyz = false, fix_b = false, fix_moments = false, fix_cell = false;
    std::array<std::vector<std::string>, N_Lists> vary_list, fix_list;
    std::vector<std::string> fix_species;
    std::vector<std::string> same_words;
    int same_first = 0; // parameter number of the first SAME pair
};

// A word begins at the start of the text or after a blank, a tab or a comma. This keeps a short
// key such as "b" or "z_" from matching inside a longer word.
bool word_start(std::string_view t, std::size_t p) { return p == 0 || t[p - 1] == ' ' || t[p - 1] == '\t' || t[p - 1] == ','; }

// First occurrence of key as the start of a word and not followed by "_"; npos when none.
std::size_t find_keyword(std::string_view t, std::string_view key) {
    for (std::size_t p = t.find(key); p != std::string_view::npos; p = t.find(key, p + 1)) {
        if (!word_start(t, p)) continue;
        const std::size_t e = p + key.size();
        // A key followed by an underscore begins a label list, as in "xyz_Fe1", and is left to
        // add_labels. Otherwise naming one atom would switch the whole phase on.
        if (e < t.size() && t[e] == '_') continue;
        return p;
    }
    return std::string_view::npos;
}

// One real read list-directed from the text beginning at p; nullopt when there is none.
std::optional<float> read_real(std::string_view t, std::size_t p) {
    if (p >= t.size()) return std::nullopt;
    std::size_t b = t.find_first_not_of(" \t", p);
    if (b == std::string_view::npos) return std::nullopt;
    // A blank, tab, comma or slash ends the field. If the text at b is already a comma or slash,
    // the field is empty.
    std::size_t e = t.find_first_of(" \t,/", b);
    float v = 0.0f;
    if (!TSML_Text_Tools::Read_Number_Field(t.substr(b, e == std::string_view::npos ? std::string_view::npos : e - b), v))
        return std::nullopt;
    return v;
}

// The multiplier after a keyword at p: from the second character behind it, 1.0 when none reads.
float multiplier_after(std::string_view t, std::size_t p, std::size_t len) {
    // One character after the keyword is skipped whatever it is. In "xyz 0.4" with p = 0 and len =
    // 3, reading starts at index 4 and gives 0.4.
    return read_real(t, p + len + 1).value_or(1.0f);
}

// Runs of blanks, tabs and commas count as one separator, so no empty words appear. After the last
// word p becomes npos, which ends the loop.
std::vector<std::string> words_of(std::string_view t) {
    std::vector<std::string> w;
    std::size_t p = 0;
    while (p < t.size()) {
        p = t.find_first_not_of(" \t,", p);
        if (p == std::string_view::npos) break;
        const std::size_t e = t.find_first_of(" \t,", p);
        w.emplace_back(t.substr(p, e == std::string_view::npos ? std::string_view::npos : e - p));
        p = e;
    }
    return w;
}

// The labels that follow each "xyz_", "x_", "y_", "z_" and "b_" beginning a word.
void add_labels(std::string_view t, std::array<std::vector<std::string>, N_Lists>& lists) {
    for (int k = 0; k < N_Lists; ++k) {
        const std::string_view key = List_Key[std::size_t(k)];
        // The word test matters here because the keys overlap: "xyz_Fe1" also contains "z_" at
        // index 2, but the "y" before it rejects that match, and the label enters the xyz list
        // alone.
        for (std::size_t p = t.find(key); p != std::string_view::npos; p = t.find(key, p + 1)) {
            if (!word_start(t, p)) continue;
            // A label is cut at six characters or at the first blank or tab, whichever comes
            // first. An empty one is not stored.
            std::string_view lab = t.substr(p + key.size(), 6);
            lab = lab.substr(0, lab.find_first_of(" \t"));
            if (!lab.empty()) lists[std::size_t(k)].emplace_back(lab);
        }
    }
}

bool listed(const std::vector<std::string>& list, std::string_view label) {
    return std::find(list.begin(), list.end(), label) != list.end();
}

std::string trimmed(std::string_view s) {
    const std::size_t b = s.find_first_not_of(' ');
    if (b == std::string_view::npos) return {};
    return std::string(s.substr(b, s.find_last_not_of(' ') - b + 1));
}

// DLIM behind column p of t: two values, the report line, and the limit when both read.
void apply_dlim(Engine_State& st, int phase, std::string_view t, std::size_t p) {
    // Four is the length of "DLIM", which the caller has found at p. The first two words behind it
    // are the pattern number and the limit; further words are ignored.
    const auto w = words_of(t.substr(std::min(t.size(), p + 4)));
    int n_pat = 0;
    float dlim = 0.0f;
    bool ok = w.size() >= 2;
    if (ok) {
        char* end = nullptr;
        const long n = std::strtol(w[0].c_str(), &end, 10);
        // The whole word has to be an integer: "1.5" stops the conversion at the point and refuses
        // the instruction.
        ok = end == w[0].c_str() + w[0].size();
        const auto d = read_real(w[1], 0);
        ok = ok && d.has_value();
        if (ok) {
            // The value is limited while it is still a long, so the conversion to int cannot
            // overflow.
            n_pat = int(std::clamp<long>(n, -999, 9999));
            dlim = *d;
        }
    }
    // The values are reported before they are judged, so a refused instruction also leaves this
    // line. If either word did not read, it shows 0 and 0.000.
    Write_Message_Line(st.Msg, " Values of n_pat and dlim: " + Tessera::fmt_I(n_pat, 3) + Tessera::fmt_F(dlim, 8, 3));
    // A pattern outside the run is refused like a value that does not read.
    if (!ok || n_pat < 1 || n_pat > st.Ctl.Num_Patterns || n_pat > st.PP.Dlim.extent(2)) {
        Write_Message_Line(st.Msg, " => W A R N I N G: Dlim not applied!");
        return;
    }
    st.PP.Dlim(phase, n_pat) = dlim;
}

// Handles each DLIM in the phase name. Apply_Symmetry_Constraints calls this before it looks at
// AUT_FLAG, so these limits hold without automatic codes too, unlike those on command lines.
void name_line_dlim(Engine_State& st, int phase) {
    const std::string line = st.Ph.Phase_Name(phase).str();
    for (std::size_t p = line.find("DLIM"); p != std::string::npos; p = line.find("DLIM", p + 4)) apply_dlim(st, phase, line, p);
}

// The words of a VARY text: xyz, mxmymz and b with the multiplier after each, and cell.
void read_vary_words(std::string_view t, Phase_Instructions& in) {
    if (const auto p = find_keyword(t, "xyz"); p != std::string_view::npos) {
        in.vary_xyz = true;
        in.mult_xyz = multiplier_after(t, p, 3);
    }
    if (const auto p = find_keyword(t, "mxmymz"); p != std::string_view::npos) {
        in.vary_moments = true;
        in.mult_moments = multiplier_after(t, p, 6);
    }
    // The search is case sensitive and needs a word start, so neither the letters of "VARY" nor a
    // "b" inside a word sets this flag.
    if (const auto p = find_keyword(t, "b"); p != std::string_view::npos) {
        in.vary_b = true;
        in.mult_b = multiplier_after(t, p, 1);
    }
    if (find_keyword(t, "cell") != std::string_view::npos) in.vary_cell = true;
}

// The words of a FIX text.
void read_fix_words(std::string_view t, Phase_Instructions& in) {
    if (find_keyword(t, "xyz") != std::string_view::npos) in.fix_xyz = true;
    if (find_keyword(t, "mxmymz") != std::string_view::npos) in.fix_moments = true;
    if (find_keyword(t, "b") != std::string_view::npos) in.fix_b = true;
    if (find_keyword(t, "cell") != std::string_view::npos) in.fix_cell = true;
}

// Splits the phase name into a VARY part and a FIX part, both keys in capitals. Label lists are
// not read from here; they come from the command lines.
void read_name_line(const std::string& line, Phase_Instructions& in) {
    const std::size_t v = line.find("VARY"), f = line.find("FIX");
    if (v != std::string::npos) {
        std::string_view t(line);
        // In "VARY xyz FIX b" the VARY text ends where FIX begins, so b is fixed and not varied.
        // VARY counts only when it stands before FIX; with FIX first its text is empty.
        if (f != std::string::npos) t = f > v ? t.substr(v, f - v) : std::string_view{};
        else t = t.substr(v);
        read_vary_words(t, in);
    }
    if (f != std::string::npos) {
        read_fix_words(std::string_view(line).substr(f), in);
    }
}

// Reads the stored command lines of the phase in order, each known by its first four characters
// after leading blanks. Besides filling in, it sets DLIM limits at once, reserves parameter
// numbers for SAME and rewrites the SAME line, so it has to run before atom_constraints.
void read_command_lines(Engine_State& st, int phase, Phase_Instructions& in) {
    auto& ph = st.Ph;
    const int n = std::min(ph.N_Commands(phase), ph.Phase_Commands.extent(1));
    for (int l = 1; l <= n; ++l) {
        std::string raw = ph.Phase_Commands(l, phase).str();
        const std::size_t b = raw.find_first_not_of(' ');
        if (b == std::string::npos) continue;
        const std::string line = raw.substr(b);
        const std::string_view t(line);
        const std::string_view key = t.substr(0, 4);
        if (key == "DLIM") {
            apply_dlim(st, phase, t, 0);
            // The same line may hold further DLIM instructions; the first one, at column 0, has
            // just been handled.
            for (std::size_t p = t.find("DLIM", 5); p != std::string_view::npos; p = t.find("DLIM", p + 4))
                apply_dlim(st, phase, t, p);
        } else if (key == "VARY") {
            read_vary_words(t, in);
            add_labels(t, in.vary_list);
        } else if (key == "FIX_") {
            // A later FIX_ line replaces the species of an earlier one. The words start after
            // seven characters and are cut to four.
            in.fix_species.clear();
            for (auto& w : words_of(t.substr(std::min<std::size_t>(t.size(), 7)))) in.fix_species.push_back(w.substr(0, 4));
        } else if (key == "SAME") {
            in.same_words.clear();
            for (auto& w : words_of(t.substr(std::min<std::size_t>(t.size(), 9)))) in.same_words.push_back(w.substr(0, 12));
            // The words are taken as pairs of species and value; a word left over at the end forms
            // no pair.
            const int pairs = int(in.same_words.size() / 2);
            // The numbers are reserved here, before the cell and the atoms draw theirs. With the
            // counter at 20 and two pairs, same_first is 21 and the counter moves to 22, so the
            // pairs own 21 and 22 and later parameters start at 23.
            in.same_first = st.Ctl.Maximum_Lcode + 1;
            st.Ctl.Maximum_Lcode += pairs;
            // The file written after the run keeps the values without their signs.
            std::replace(raw.begin(), raw.end(), '-', ' ');
            // Only the stored line loses its signs. The words were taken from an earlier copy and
            // keep the minus, which tells atom_constraints to set the starting B.
            ph.Phase_Commands(l, phase) = raw;
        } else if (t.substr(0, 4) == "FIX " || t == "FIX") {
            read_fix_words(t, in);
            add_labels(t, in.fix_list);
        }
    }
}

// Draws the next free parameter number and writes it with multiplier 1: a counter of 12 becomes 13
// and the code 131.0.
void new_number(int& counter, float& code) {
    ++counter;
    code = 10.0f * float(counter) + 1.0f;
}

// Prepares the codes in slots 6 to 11 for each pattern and then applies the Laue class
// constraints, which run even when the phase names neither VARY nor FIX for the cell.
void cell_codes(Engine_State& st, int phase, const Phase_Instructions& in) {
    for (int k = 1; k <= std::min(st.Ctl.Num_Patterns, st.PP.Prof_Mult.extent(3)); ++k) {
        for (int s = 6; s <= 11; ++s) {
            float& c = st.PP.Prof_Mult(phase, s, k);
            // Codes already present are kept; empty ones get 1.0, a multiplier with no number yet.
            // FIX comes second and so wins if both words are given.
            if (in.vary_cell && std::abs(c) < 0.001f) c = 1.0f;
            if (in.fix_cell) c = 0.0f;
        }
        Cell_Constraints_Laue(st, phase, k, st.Ctl.Maximum_Lcode);
    }
}

// The kinds whose displacement is held in six betas. The negative forms -2 and -5 do not count
// until atom_constraints has converted them.
bool is_aniso(int nt) { return nt == 2 || nt == 5; }
bool is_magnetic(int nt) { return nt == 1 || nt == 3; }

// Works out the codes of the phase's atoms in ascending order, which step 3 relies on. Within an
// atom the order decides who wins: VARY comes first, then SAME, then the FIX lists and flags, and
// the site symmetry last, so that the ties see the final choice of refined parameters.
void atom_constraints(Engine_State& st, int phase, const Phase_Instructions& in) {
    auto& at = st.At;
    auto& a = at.Atom_Par;
    auto& m = at.Atom_Mult;
    // A reference, so every number drawn below is at once taken in the state and the next phase
    // goes on from there.
    int& counter = st.Ctl.Maximum_Lcode;
    const SpaceGroup_Type& group = st.Ph.Phase_SpaceGroup(phase);
    // The atoms of all phases share one list. The offset gives the place before this phase's first
    // atom, and last is held within the storage.
    const int first = Atom_Offset(st.Ph, phase) + 1;
    const int last = std::min(first - 1 + st.Ph.Nat(phase), a.extent(1));
    const int slots = m.extent(2);
    auto any_list = [](const std::vector<std::string>& l, const std::string& lab) { return listed(l, lab); };

    for (int u = first; u <= last; ++u) {
        const std::string lab = trimmed(at.Atom_Label(u).view());
        int& nt = at.N_t(u);
        // 1. Isotropic B given for an anisotropic atom: the betas of the same displacement.
        if (nt == -2 || nt == -5) {
            // The sign is turned in the state itself, since nt is a reference. The atom is
            // anisotropic from here on and would not be converted again.
            nt = -nt;
            std::array<float, 6> betas{}, codes{};
            Biso_To_Betas(st, phase, a(u, Atom::Biso), m(u, Atom::Biso), betas, codes);
            for (int j = 0; j < 6; ++j) {
                a(u, Atom::Beta_First + j) = betas[std::size_t(j)];
                m(u, Atom::Beta_First + j) = codes[std::size_t(j)];
            }
            // The displacement now lies in the betas, so B and its code are cleared; otherwise it
            // would be held twice.
            a(u, Atom::Biso) = 0.0f;
            m(u, Atom::Biso) = 0.0f;
        }
        // 2. vary b.
        if (in.vary_b || any_list(in.vary_list[L_b], lab)) {
            // Each beta without a code gets its own number here. Step 9 then reduces the six to
            // what the site allows.
            if (is_aniso(nt)) {
                for (int j = 0; j < 6; ++j)
                    if (std::abs(m(u, Atom::Beta_First + j)) < 0.001f)
                        new_number(counter, m(u, Atom::Beta_First + j));
            } else if (std::abs(m(u, Atom::Biso)) < 0.001f) {
                new_number(counter, m(u, Atom::Biso));
            }
        }
        // 3. An earlier atom of the phase on the same site and of the same kind shares its codes.
        int same = 0;
        // The search runs backwards and stops at the nearest earlier match. Coordinates must agree
        // within 0.001 as written, without folding, so 0.0 and 1.0 count as different sites.
        for (int b = u - 1; b >= first; --b) {
            bool equal = at.N_t(b) == nt;
            for (int i = 1; i <= 3 && equal; ++i) equal = std::abs(a(u, i) - a(b, i)) <= 0.001f;
            if (equal) {
                same = b;
                break;
            }
        }
        if (same) {
            // The coordinates are copied too, which removes the small difference the test allowed.
            // The earlier atom has been through all its steps, so its codes are final.
            for (int i = 1; i <= 3; ++i) {
                a(u, i) = a(same, i);
                m(u, i) = m(same, i);
            }
            if (at.N_t(same) == 0)
                m(u, Atom::Biso) = m(same, Atom::Biso);
            else
                for (int j = 0; j < 6; ++j) m(u, Atom::Beta_First + j) = m(same, Atom::Beta_First + j);
            // The shared atom skips the remaining steps, so the words of steps 5 to 8 reach its
            // position and displacement only through the earlier atom.
            continue;
        }
        // 4. The stabiliser of the site.
        const std::array<float, 3> x{a(u, Atom::X), a(u, Atom::Y), a(u, Atom::Z)};
        // Found once and handed to both the position and the beta constraints in step 9.
        const Site_Stabiliser stab = Stabiliser_Of(x, group);
        // 5. VARY lists and flags.
        const bool all_xyz = any_list(in.vary_list[L_xyz], lab);
        // Coordinates named in a list get multiplier 1.0. The phase-wide xyz that follows fills
        // only what is still empty, so with "xyz 0.4" a listed coordinate keeps 1.0 and the others
        // get 0.4.
        for (int i = 1; i <= 3; ++i)
            if ((all_xyz || any_list(in.vary_list[std::size_t(L_x + i - 1)], lab)) && std::abs(m(u, i)) < 0.001f)
                m(u, i) = 1.0f;
        if (in.vary_xyz)
            for (int i = 1; i <= 3; ++i)
                if (std::abs(m(u, i)) < 0.001f) m(u, i) = in.mult_xyz;
        if (in.vary_moments && is_magnetic(nt))
            for (int i = 6; i <= 8; ++i)
                if (std::abs(m(u, i)) < 0.001f) m(u, i) = in.mult_moments;
        // 6. FIX_ species.
        const std::string typ = trimmed(at.Atom_Typ(u).view());
        // Clears every code of the atom, including a number drawn in step 2. A SAME pair for the
        // species can still set the B code afterwards.
        if (std::find(in.fix_species.begin(), in.fix_species.end(), typ) != in.fix_species.end())
            for (int s = 1; s <= slots; ++s) m(u, s) = 0.0f;
        // 7. SAME pairs: one Biso parameter per species.
        for (std::size_t p = 0; p + 1 < in.same_words.size(); p += 2) {
            std::string w = in.same_words[p];
            // Both names are brought to exactly four characters, so trailing blanks make no
            // difference to the comparison.
            w.resize(4, ' ');
            std::string t4(at.Atom_Typ(u).view());
            t4.resize(4, ' ');
            if (w != t4) continue;
            // A negative value asks for a new starting B of that size: -0.5 sets 0.5. A positive
            // value leaves the atom's B alone and only ties it.
            if (const auto v = read_real(in.same_words[p + 1], 0); v && *v < 0.0f)
                a(u, Atom::Biso) = std::abs(*v);
            // All atoms of the species get the same number, which makes them one parameter. With
            // same_first 21, the second pair has p = 2 and gives number 22, code 221.0.
            m(u, Atom::Biso) = 10.0f * float(in.same_first + int(p / 2)) + 1.0f;
            // The first pair that names the species decides.
            break;
        }
        // 8. FIX lists and flags.
        const bool fix_all_xyz = any_list(in.fix_list[L_xyz], lab) || in.fix_xyz;
        for (int i = 1; i <= 3; ++i)
            if (fix_all_xyz || any_list(in.fix_list[std::size_t(L_x + i - 1)], lab)) m(u, i) = 0.0f;
        const bool fix_b = any_list(in.fix_list[L_b], lab);
        // For an anisotropic atom a label list clears the beta codes alone, while the phase-wide
        // word clears the B code as well. For other kinds either one clears the B code.
        if (fix_b || in.fix_b) {
            if (is_aniso(nt))
                for (int j = 0; j < 6; ++j) m(u, Atom::Beta_First + j) = 0.0f;
            if (!is_aniso(nt) || in.fix_b) m(u, Atom::Biso) = 0.0f;
        }
        if (in.fix_moments)
            for (int i = Moment::Rx; i <= Moment::Rz; ++i) m(u, i) = 0.0f;
        // 9. Site symmetry.
        std::array<float, 3> codes{m(u, Atom::X), m(u, Atom::Y), m(u, Atom::Z)};
        // The codes are passed through an array because the coupling works on all three together;
        // a coordinate may take the number of another.
        Get_atompos_ctr(x, group, counter, codes, &stab);
        for (int i = 1; i <= 3; ++i) m(u, i) = codes[std::size_t(i - 1)];
        if (is_aniso(nt)) {
            std::array<float, 6> betas{}, bc{};
            for (int j = 0; j < 6; ++j) {
                betas[std::size_t(j)] = a(u, Atom::Beta_First + j);
                bc[std::size_t(j)] = m(u, Atom::Beta_First + j);
            }
            get_atombet_ctr(x, betas, bc, group, counter, &stab);
            // The values are written back along with the codes, since the constraint call may have
            // adjusted the betas to the site.
            for (int j = 0; j < 6; ++j) {
                a(u, Atom::Beta_First + j) = betas[std::size_t(j)];
                m(u, Atom::Beta_First + j) = bc[std::size_t(j)];
            }
        }
        // The moments are tied only for a phase with SHUB_INPUT set and Jbt other than -10.
        if (is_magnetic(nt) && st.Ph.SHUB_INPUT(phase) && st.Ph.Jbt(phase) != -10) {
            TSML_Mag_Structures::Vec3f mom{a(u, Moment::Rx), a(u, Moment::Ry), a(u, Moment::Rz)},
                mc{m(u, Moment::Rx), m(u, Moment::Ry), m(u, Moment::Rz)};
            // The error state is shared, so it is reset before the call to keep an earlier atom's
            // error from being taken for this one's.
            TSML_Mag_Structures::Err_Mag_Structures.reset();
            TSML_Mag_Structures::Magnetic_Moment_Codes({x[0], x[1], x[2]}, mom, st.Ph.Msg_Phase(phase), counter, mc);
            for (int i = 0; i < 3; ++i) {
                a(u, Moment::Rx + i) = mom[std::size_t(i)];
                m(u, Moment::Rx + i) = mc[std::size_t(i)];
            }
        }
    }
}

// Adds the opposite of each propagation vector behind the given ones and doubles Nvk. On entry Nvk
// must be the number before doubling, since the flag that asks for this is not cleared here.
void opposite_vectors(Engine_State& st, int phase) {
    auto& ph = st.Ph;
    if (ph.Nvk_Minus(phase).view().substr(0, 1) != "Y") return;
    const int nvk = ph.Nvk(phase);
    // Without room for twice the vectors nothing is changed, rather than adding a part of them.
    if (nvk < 1 || 2 * nvk > ph.Prop_Vec.extent(2)) return;
    for (int j = 1; j <= nvk; ++j)
        for (int c = 1; c <= 3; ++c) {
            ph.Prop_Vec(phase, nvk + j, c) = -ph.Prop_Vec(phase, j, c);
            float& code = ph.Prop_Vec_Mult(phase, j, c);
            const float mag = std::abs(code);
            // A code below 10 is a multiplier without a number. With automatic codes it draws one
            // and keeps its sign: with the counter at 12, -1.0 becomes -131.0.
            if (st.Ctl.AUT_FLAG && int(mag / 10.0f) == 0 && mag > 0.0001f) {
                ++st.Ctl.Maximum_Lcode;
                code = std::copysign(mag + 10.0f * float(st.Ctl.Maximum_Lcode), code);
            }
            // The same number with the opposite sign keeps the two vectors opposite as the
            // parameter shifts.
            ph.Prop_Vec_Mult(phase, nvk + j, c) = -code;
        }
    ph.Nvk(phase) = 2 * nvk;
}

} // namespace

namespace {

// Whether two sets of beta codewords tie the betas alike: the same ones fixed, the same ones refined as
// one parameter, and in each such group the same ratios of multipliers, whichever beta a tie is written
// from (beta23 = 2 beta13 as 122.00 on beta13's 121.00, or beta13 = beta23 / 2 as 120.50 on 121.00).
bool same_ties(const std::array<float, 6>& a, const std::array<float, 6>& b) {
    std::array<Split_Codeword_Result, 6> x{}, y{};
    for (std::size_t j = 0; j < 6; ++j) {
        x[j] = Split_Codeword(a[j]);
        y[j] = Split_Codeword(b[j]);
        // A numbered code whose multiplier is 0, such as 120.00, is compared as if the multiplier
        // were 1.
        for (auto* c : {&x[j], &y[j]})
            if (c->number > 0 && c->mult == 0.0f) c->mult = 1.0f;
        if ((x[j].number > 0) != (y[j].number > 0)) return false;
    }
    for (std::size_t j = 0; j < 6; ++j)
        for (std::size_t k = j + 1; k < 6; ++k) {
            if (x[j].number <= 0 || x[k].number <= 0) continue;
            const bool together = x[j].number == x[k].number;
            // Only the grouping is compared, not the numbers themselves, since the ties may use
            // other numbers than the given codes.
            if (together != (y[j].number == y[k].number)) return false;
            // The ratios are compared by cross products, which needs no division. For 121.00 and
            // 122.00 against 120.50 and 121.00 this is 1 x 1 - 2 x 0.5 = 0, so the ties agree; the
            // tolerance is half a percent.
            if (together && std::abs(x[j].mult * y[k].mult - x[k].mult * y[j].mult) >
                                0.005f * std::abs(x[j].mult * y[k].mult))
                return false;
        }
    return true;
}

// Codes written by hand (Aut 0) that let an atom's betas break its site symmetry end in a divergence
// that names nothing: the atom is named before the first cycle, with codes that keep the symmetry.
void check_beta_codes(const Engine_State& st, int phase) {
    // Runs the ties on copies and compares the result with the given codes. The atoms' values and
    // codes stay as they are; the outcome is a message alone.
    const auto& at = st.At;
    const SpaceGroup_Type& group = st.Ph.Phase_SpaceGroup(phase);
    const int first = Atom_Offset(st.Ph, phase) + 1;
    const int last = std::min(first - 1 + st.Ph.Nat(phase), at.Atom_Par.extent(1));
    for (int u = first; u <= last; ++u) {
        if (!is_aniso(at.N_t(u))) continue;
        std::array<float, 6> betas{}, given{};
        for (int j = 0; j < 6; ++j) {
            betas[std::size_t(j)] = at.Atom_Par(u, Atom::Beta_First + j);
            given[std::size_t(j)] = at.Atom_Mult(u, Atom::Beta_First + j);
        }
        std::array<float, 6> tied = given;
        // A local copy, so the numbers drawn for the trial are not taken from the run.
        int counter = st.Ctl.Maximum_Lcode;
        const std::array<float, 3> x{at.Atom_Par(u, Atom::X), at.Atom_Par(u, Atom::Y), at.Atom_Par(u, Atom::Z)};
        get_atombet_ctr(x, betas, tied, group, counter, nullptr);
        // An atom with no refined beta also leaves here, because get_atombet_ctr returned its
        // codes unchanged.
        if (same_ties(given, tied)) continue;
        std::string g, t;
        for (int j = 0; j < 6; ++j) {
            g += Tessera::fmt_F(given[std::size_t(j)], 9, 2);
            t += Tessera::fmt_F(tied[std::size_t(j)], 9, 2);
        }
        Write_Message_Line(st.Msg, " Warning!!, the codes of the betas of atom " + trimmed(at.Atom_Label(u).view()) +
                                       " of phase " + std::to_string(phase) + " break its site symmetry:");
        Write_Message_Line(st.Msg, "    given" + g);
        Write_Message_Line(st.Msg, "    tied by the site" + t + "  (or Aut 1 writes them)");
    }
}

} // namespace

// For each phase the opposite vectors and the limits of the name line are handled first, whatever
// AUT_FLAG says. After that the phase either has its hand-written beta codes checked or gets its
// codes made automatically.
void Apply_Symmetry_Constraints(Engine_State& st, bool) {
    // The counter starts from the highest number already in use, so that new parameters do not
    // fall on existing ones.
    st.Ctl.Maximum_Lcode = Max_Code_Number(st);
    const int phases = std::min(st.Ctl.NPHASE, st.Ph.Nat.extent(1));
    for (int i = 1; i <= phases; ++i) {
        opposite_vectors(st, i);
        name_line_dlim(st, i);
        const int kind = st.Ph.Jbt(i);
        // The check is for hand-written codes only. It is limited to Jbt 0, 10 and -10, and is
        // left out when ICRYG is 3 or -3.
        if (!st.Ctl.AUT_FLAG && std::abs(st.Ctl.ICRYG) != 3 && (kind == 0 || std::abs(kind) == 10))
            check_beta_codes(st, i);
        if (!st.Ctl.AUT_FLAG || std::abs(st.Ctl.ICRYG) == 3) continue;
        Phase_Instructions in;
        read_name_line(st.Ph.Phase_Name(i).str(), in);
        // The order matters: the command lines reserve the SAME numbers before the cell and the
        // atoms draw new ones from the same counter.
        read_command_lines(st, i, in);
        cell_codes(st, i, in);
        const int jbt = st.Ph.Jbt(i);
        // Other values of Jbt get the cell constraints but leave the atom codes untouched.
        if (jbt == 0 || std::abs(jbt) == 6 || std::abs(jbt) == 10) atom_constraints(st, i, in);
    }
}

} // namespace refine
