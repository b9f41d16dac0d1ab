// Look-up of a parameter by its symbolic name: the global, atom and profile words with their slots,
// further parameters by their own names, special reflections by their five words, vector components.
#include "refine/controlfile/param_lookup.hpp"

#include <cctype>
#include <charconv>
#include <string>

#include "math/fixed_text.hpp"
#include "math/text_basics.hpp"
#include "refine/controlfile/instruction_blocks.hpp"
#include "refine/state/slot_names.hpp"

namespace refine {

namespace {

// Words are compared in upper case by match, but Param_Name_Lookup tests "Bck_" and "FF" in the
// exact spelling of the table.
struct Word_Slot {
    const char* word;
    int slot;
};

// Global slots of a pattern; "Bck_" is followed by the background index (slot 14 + index).
constexpr Word_Slot Global_Words[] = {
    {"Zero", 1},    {"SyCos", 2},   {"Dtt1", 2},       {"SySin", 3},      {"Dtt2", 3},     {"Ztherm", 4},
    {"Dtt1t", 5},   {"Dtt2t", 6},   {"Xcross", 7},     {"Wcross", 8},     {"Lambda", 9},   {"TOF_2Theta", 9},
    {"P0_mabs", 10}, {"Cp_mabs", 11}, {"Tau_mabs", 12}, {"Lambda_rat", 13}, {"Bck_", 14},
};

// Atom columns; "FF" is followed by the form-factor index (column 18 + index).
constexpr Word_Slot Atom_Words[] = {
    {"X_", 1},       {"Y_", 2},       {"Z_", 3},       {"Biso_", 4},    {"Occ_", 5},     {"C1_", 6},
    {"Rx_", 6},      {"Rmom_", 6},    {"Mr_", 6},      {"C2_", 7},      {"Ry_", 7},      {"RPhi_", 7},
    {"ThRGB_", 7},   {"Mi_", 7},      {"C3_", 8},      {"Rz_", 8},      {"RThet_", 8},   {"PhRGB_", 8},
    {"HChi_", 8},    {"C4_", 9},      {"Ix_", 9},      {"Imon_", 9},    {"Dm_In_", 9},   {"HPhi_", 9},
    {"C5_", 10},     {"Iy_", 10},     {"IPhi_", 10},   {"TheIn_", 10},  {"HThet_", 10},  {"C6_", 11},
    {"Iz_", 11},     {"IThet_", 11},  {"PhiIn_", 11},  {"Mphas_", 12},  {"X_RGB_", 12},  {"C7_", 13},
    {"bet11_", 13},  {"Y_RGB_", 13},  {"C8_", 14},     {"bet22_", 14},  {"Z_RGB_", 14},  {"C9_", 15},
    {"bet33_", 15},  {"ChRGB_", 15},  {"bet12_", 16},  {"bet13_", 17},  {"bet23_", 18},  {"FF", 18},
};

// Profile slots of a phase in a pattern. Family words (Shf, D2_Shf, D4_Shf, PO_MDol_, PO_Frac_) give
// the first slot of their family.
constexpr Word_Slot Profile_Words[] = {
    {"Scale1", 1},    {"Scale", 1},     {"Scale2", 2},    {"Bover", 2},     {"Scale3", 3},    {"Sig-2", 3},
    {"U-left", 3},    {"U-cagl", 3},    {"Scale4", 4},    {"Sig-1", 4},     {"V-left", 4},    {"V-cagl", 4},
    {"Scale5", 5},    {"Sig-0", 5},     {"W-left", 5},    {"W-cagl", 5},    {"Cell_A", 6},    {"Cell_B", 7},
    {"Cell_C", 8},    {"Cell_D", 9},    {"Cell_E", 10},   {"Cell_F", 11},   {"Scale6", 12},   {"Or1", 12},
    {"Ext1", 13},     {"Or2", 13},      {"Ext2", 14},     {"Alpha0", 14},   {"Asym1", 14},    {"Ext3", 15},
    {"XTOF", 15},     {"X-left", 15},   {"X-tan", 15},    {"Ext4", 16},     {"YTOF", 16},     {"Y-left", 16},
    {"Y-cos", 16},    {"Ext5", 17},     {"ExtTOF", 17},   {"EtaPV", 17},    {"MPears", 17},   {"Ext6", 18},
    {"Strain1", 18},  {"Ext7", 19},     {"Strain2", 19},  {"Strain3", 20},  {"Strain4", 21},  {"Strain5", 22},
    {"Strain6", 23},  {"Strain7", 24},  {"Strain8", 25},  {"Strain9", 26},  {"Strain10", 27}, {"Strain11", 28},
    {"Strain12", 29}, {"Strain13", 30}, {"Strain14", 31}, {"Strain15", 32}, {"LorStr", 33},   {"Z1", 34},
    {"G-Size", 34},   {"Beta0", 35},    {"Asym2", 35},    {"Alpha1", 36},   {"Asym3", 36},    {"Beta1", 37},
    {"Asym4", 37},    {"Shift1", 38},   {"Shift2", 39},   {"Shift3", 40},   {"TOF_Abs1", 41}, {"SL_asym", 41},
    {"Shp1", 41},     {"TOF_Abs2", 42}, {"DL_asym", 42},  {"Shp2", 42},     {"U-Lam2", 43},   {"V-Lam2", 44},
    {"W-Lam2", 45},   {"Gam-2", 46},    {"U-Rght", 46},   {"Gam-1", 47},    {"V-Rght", 47},   {"Gam-0", 48},
    {"W-Rght", 48},   {"LStr", 49},     {"EtaRght0", 49}, {"LSiz", 50},     {"X-Rght", 50},   {"Z0", 51},
    {"L-Size", 51},   {"Size1", 51},    {"Size2", 52},    {"Size3", 53},    {"Size4", 54},    {"Size5", 55},
    {"Size6", 56},    {"Size7", 57},    {"Size8", 58},    {"Size9", 59},    {"Alph0t", 60},   {"Beta0t", 61},
    {"Alph1t", 62},   {"Beta1t", 63},   {"D2_Shf", 64},   {"D4_Shf", 70},   {"Shf", 64},      {"PO_MDol_", 85},
    {"PO_Frac_", 86}, {"phZero", 95},   {"phSyCos", 96},  {"phSySin", 97},  {"Scale7", 20},   {"Scale8", 21},
    {"Scale9", 22},   {"Scale10", 23},  {"Scale11", 24},  {"Scale12", 25},  {"Scale13", 26},  {"Scale14", 27},
    {"Scale15", 28},  {"Scale16", 29},  {"Scale17", 30},  {"Scale18", 31},  {"Scale19", 32},  {"Scale20", 33},
    {"Scale21", 34},  {"Scale22", 36},  {"Scale23", 37},  {"Scale24", 38},
};

// Words of the special reflections, in the order of their five slots.
constexpr const char* Special_Words[] = {"DHG2_REF", "DHLO_REF", "SHFT_REF", "DUS1_REF", "DYG2_REF"};

// The longest table word the key starts with (the first of equally long ones); a word that does not
// end in "_" must be followed by a non-letter, so "Shf" does not take "Shft_ref" nor "Scale" "ScaleX".
const Word_Slot* match(const auto& table, const std::string& key) {
    // Taking the longest word settles shared beginnings: "SCALE10_PH1_PAT1" starts with both
    // "Scale1" and "Scale10", and the second wins with slot 23. Table order therefore matters only
    // between words of equal length.
    const Word_Slot* best = nullptr;
    std::size_t best_len = 0;
    for (const auto& e : table) {
        const std::string w = TSML_Text_Tools::Upper_Case(e.word);
        if (key.compare(0, w.size(), w) != 0) continue;
        // A key that ends right after the word is accepted too; digits and underscores also count
        // as non-letters.
        if (w.back() != '_' && key.size() > w.size() && std::isalpha(static_cast<unsigned char>(key[w.size()])))
            continue;
        if (w.size() > best_len) {
            best = &e;
            best_len = w.size();
        }
    }
    return best;
}

// An integer with blanks around it and nothing else.
bool read_int(std::string_view s, int& v) {
    // Empty or blank text is a failure, not zero, so a name with a missing number is rejected.
    const std::size_t a = s.find_first_not_of(' ');
    if (a == std::string_view::npos) return false;
    std::string_view t = s.substr(a, s.find_last_not_of(' ') + 1 - a);
    // std::from_chars takes no leading plus sign, so "+5" loses it here; a lone "+" is kept and
    // fails below.
    if (t.size() > 1 && t.front() == '+') t.remove_prefix(1);
    const auto r = std::from_chars(t.data(), t.data() + t.size(), v);
    // All of the text must be used up: "12a" fails, and so does a number too large for int.
    return r.ec == std::errc{} && r.ptr == t.data() + t.size();
}

// Gives the characters from "from" up to but not including "to"; npos as "to" means the end.
// Bounds that don't fit give an empty view, which read_int then refuses, where substr would throw
// for a start past the end.
std::string_view between(std::string_view s, std::size_t from, std::size_t to) {
    if (from > s.size() || to < from) return {};
    return s.substr(from, std::min(to, s.size()) - from);
}

} // namespace

// The markers "_pat" and "_ph" decide which kind of parameter the name means, and one branch then
// fills the local f. The caller's loc is reset at the start and receives f only on success, so a
// failed look-up never leaves a half-filled location.
int Param_Name_Lookup(const Engine_State& st, std::string_view raw, Param_Location& loc) {
    loc = {};
    const std::size_t lead = raw.find_first_not_of(' ');
    const std::string name = Tessera::trim(lead == std::string_view::npos ? std::string_view{} : raw.substr(lead));
    // Table words are matched on the upper-case key and so in any case, while the markers, the K
    // words and the atom labels are taken from name and keep their case.
    const std::string key = TSML_Text_Tools::Upper_Case(name);
    constexpr auto npos = std::string::npos;
    const std::size_t P = name.find("_pat"), H = name.find("_ph");

    bool bad_number = false;
    // Remembers that some number could not be read, which sets the final result apart from a plain
    // miss: "Zero_pat" is a bad number, "Zero_pat9" with two patterns is not found.
    const auto number = [&](std::string_view s, int& v) {
        if (read_int(s, v)) return true;
        bad_number = true;
        return false;
    };
    // Phase and pattern numbers index state arrays, so they must lie within the array dimensions
    // as well as the count in use.
    const auto phase_ok = [&](int p) { return p >= 1 && p <= st.Ctl.NPHASE && p <= st.Dims.NPHT; };
    const auto pattern_ok = [&](int n) { return n >= 1 && n <= st.Ctl.Num_Patterns && n <= st.Dims.NPATT; };

    Param_Location f;
    bool found = false;
    if (P != npos && H == npos) { // global slot of a pattern
        f.kind = 1;
        const Word_Slot* e = match(Global_Words, key);
        // The pattern number is read before the word is considered, so an unreadable one is
        // reported even when the word is unknown.
        if (number(between(name, P + 4, npos), f.pattern) && pattern_ok(f.pattern) && e) {
            f.slot = e->slot;
            if (std::string_view(e->word) == "Bck_") {
                int index = 0;
                // For "Bck_3_pat1" the text between position 4 and "_pat" is "3", giving slot 14 +
                // 3 = 17. Index 0 is allowed, and the sum may not pass NGL.
                found = number(between(name, 4, P), index) && index >= 0 && e->slot + index <= st.Dims.NGL;
                f.slot += index;
            } else {
                found = true;
            }
        }
    } else if (P != npos) { // profile slot of a phase in a pattern
        f.kind = 3;
        // The phase must come before the pattern: in "Scale_ph2_pat1" the phase text is what lies
        // between the markers. The opposite order is not found.
        if (H < P && number(between(name, H + 3, P), f.phase) && number(between(name, P + 4, npos), f.pattern) &&
            phase_ok(f.phase) && pattern_ok(f.pattern)) {
            const int p = f.phase, n = f.pattern;
            if (const Word_Slot* e = match(Profile_Words, key)) {
                f.slot = e->slot;
                found = true;
            }
            // Further parameters must match the whole key, with the suffix rebuilt from the
            // numbers read. "_ph02" thus works for a table word but not here. The loop runs only
            // if no table word matched, so table words take precedence.
            const std::string suffix = "_PH" + std::to_string(p) + "_PAT" + std::to_string(n);
            for (int g = 1; !found && g <= st.Ph.Furth(p) && g <= st.Ph.Mode_Amp_Name.extent(2); ++g) {
                const std::string w = TSML_Text_Tools::Upper_Case(Tessera::trim(st.Ph.Mode_Amp_Name(p, g).view()));
                if (!w.empty() && key == w + suffix) {
                    f.slot = Prof::Further_Base + g;
                    found = true;
                }
            }
            const int nsp = st.PP.Nsp_Ref(p, n);
            for (int i = 1; !found && nsp != 0 && i <= 5; ++i) {
                const std::string w = Special_Words[i - 1];
                if (key.compare(0, w.size(), w) != 0) continue;
                int r = 0;
                // The reflection number starts after the eight characters of the word and ends at
                // the next underscore. "SHFT_REF2_PH1_PAT1" gives r = 2 and i = 3, so the slot is
                // FURTH_LAST + 5 + 3. A wrong number ends the search, as no other word can match.
                if (!number(between(key, 8, key.find('_', 8)), r) || r < 1 || r > nsp) break;
                f.slot = st.Ph.FURTH_LAST(p) + 5 * (r - 1) + i;
                found = f.slot >= 1 && f.slot <= st.Dims.MPAR;
            }
        }
    } else if (name.size() >= 2 && (name.compare(0, 2, "Kx") == 0 || name.compare(0, 2, "Ky") == 0 ||
                                    name.compare(0, 2, "Kz") == 0)) { // propagation-vector component
        f.kind = 4;
        // The second letter gives the component: x is 1, y is 2, z is 3.
        f.slot = name[1] - 'x' + 1;
        const std::size_t u = name.find('_');
        // In "Ky_2_ph1" the vector is the text between the first underscore and "_ph". Without a
        // vector, as in "Kx_ph1", both positions coincide and the name is not found.
        if (H != npos && u != npos && u < H && number(between(name, H + 3, npos), f.phase) &&
            number(between(name, u + 1, H), f.vector) && phase_ok(f.phase))
            found = f.vector >= 1 && f.vector <= st.Ph.Nvk(f.phase);
    } else { // atom column
        f.kind = 2;
        // The last "_ph" is taken as the phase marker, so a label may itself contain "_ph".
        const std::size_t last_h = name.rfind("_ph");
        const Word_Slot* e = match(Atom_Words, key);
        if (e && last_h != npos && number(between(name, last_h + 3, npos), f.phase) && phase_ok(f.phase)) {
            const std::string_view word = e->word;
            std::size_t label_from = word.size();
            f.slot = e->slot;
            bool ok = true;
            if (word == "FF") {
                const std::size_t u = name.find('_');
                int index = 0;
                // "FF3_Fe1_ph1" has index 3 and so column 21; its label starts after the first
                // underscore, not right after the word. Indices start at 1, since column 18 itself
                // belongs to "bet23_".
                ok = u != npos && number(between(name, 2, u), index) && index >= 1 && 18 + index <= st.Dims.NAT_P;
                f.slot += index;
                label_from = u + 1;
            }
            const std::string_view label = between(name, label_from, last_h);
            // Longer labels are refused before the text is brought to six characters, so they
            // can't be cut down to the name of another atom.
            if (ok && !label.empty() && label.size() <= 6) {
                f.atom = Phase_Atom_Number(st, f.phase, Tessera::fixed(std::string(label), 6));
                found = f.atom != 0;
            }
        }
    }
    // Tested first, because a name with an unreadable number is also not found and would otherwise
    // lose the more exact result.
    if (bad_number) return Lookup_Bad_Number;
    if (!found) return Lookup_Not_Found;
    loc = f;
    return Lookup_Found;
}

} // namespace refine
