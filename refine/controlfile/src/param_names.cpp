// Symbolic parameter names: the builder of NAMPAR and the naming rules of the atom, vector, domain,
// profile and global slots, with the list of every candidate name that the editor shows.
#include "refine/controlfile/param_names.hpp"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "math/checked.hpp"
#include "math/fixed_text.hpp"
#include "refine/state/slot_names.hpp"

namespace refine {

namespace {

// A name composed part by part: the first part that does not fit ends it with the overflow marker.
class Name_Text {
public:
    // A negative length counts as zero, so the cast to size_t can't turn it into a huge limit.
    explicit Name_Text(int length) : n_(static_cast<std::size_t>(std::max(length, 0))) {}
    Name_Text& add(std::string_view part) {
        if (full_) return *this;
        if (s_.size() + part.size() > n_) {
            // Once a part fails to fit, full_ makes later calls return at once; otherwise a
            // shorter part such as the phase number could still fit and follow the marker as if
            // the name were whole.
            full_ = true;
            s_ = Tessera::trim(s_) + " ..?";
        } else {
            s_ += part;
        }
        return *this;
    }
    Name_Text& add(int v) { return add(std::to_string(v)); }
    std::string text() const { return Tessera::fixed(s_, n_); }

private:
    std::size_t n_;
    std::string s_;
    bool full_ = false;
};

// Blanks of the requested length stand for "no parameter here", so a caller gets the same width
// whether or not a slot has a name.
std::string blank_name(int length) { return std::string(static_cast<std::size_t>(std::max(length, 0)), ' '); }

// The bound is the array dimension, not the number of phases in use, so a name can be asked for
// any phase that the arrays can hold.
bool phase_ok(const Engine_State& st, int p) { return p >= 1 && p <= st.Dims.NPHT; }
bool pattern_ok(const Engine_State& st, int n) { return n >= 1 && n <= st.Dims.NPATT; }

// Columns 6 to 11 by the phase's kind; null when no rule applies (Hel 2, column 11).
const char* magnetic_prefix(const Engine_State& st, int atom, int column, int p) {
    static const char* const isy[] = {"C1_", "C2_", "C3_", "C4_", "C5_", "C6_"};
    static const char* const hel[] = {"Mr_", "Mi_", "HChi_", "HPhi_", "HThet_", nullptr};
    static const char* const cart[] = {"Rx_", "Ry_", "Rz_", "Ix_", "Iy_", "Iz_"};
    static const char* const sph[] = {"Rmom_", "RPhi_", "RThet_", "Imon_", "IPhi_", "IThet_"};
    static const char* const jbt5[] = {"Rmom_", "RPhi_", "Mphas_", "PhCon_", "ThCon_", "PhiIn_"};
    static const char* const dom_cart[] = {"Rx_", "Ry_", "Rz_", "Dm_In_", "TheIn_", "PhiIn_"};
    static const char* const dom_sph[] = {"Rmom_", "RPhi_", "RThet_", "Dm_In_", "TheIn_", "PhiIn_"};
    static const char* const other[] = {"Rmom_", "ThRGB_", "PhRGB_", "Dm_In_", "TheIn_", "PhiIn_"};
    // The caller must pass a column from 6 to 11; it becomes index 0 to 5 in the tables above, and
    // nothing here checks it.
    const int c = column - 6;
    const int jbt = st.Ph.Jbt(p);
    // The order of these tests is the rule: Isy of -2 wins over Hel, and Hel wins over Jbt.
    if (st.Ph.Isy(p) == -2) return isy[c];
    // The last entry of hel is null, so column 11 falls through to the Jbt rules: with Hel 2 and
    // Jbt 1 it is named "Iz_".
    if (st.Ph.Hel(p) == 2 && hel[c]) return hel[c];
    if (jbt == 1 || jbt == 10) return cart[c];
    if (jbt == -1 || jbt == -10) return sph[c];
    if (jbt == 5) return jbt5[c];
    // The editor's build has no rule of its own for Jbt -6.
    if (jbt == -6 && st.Dims.Profile != Build_Profile::Editor) {
        // The value is read only if the second extent reaches that column; a narrower array counts
        // as 0, which selects the Cartesian words.
        const float magph =
            st.At.Atom_Par.extent(2) >= Moment::MagPh ? st.At.Atom_Par(atom, Moment::MagPh) : 0.0f;
        return magph <= 1.0f ? dom_cart[c] : dom_sph[c];
    }
    return other[c];
}

// The prefix of an atom column; empty for a column outside 1..64.
std::string atom_prefix(const Engine_State& st, int atom, int column, int p) {
    static const char* const first[] = {"X_", "Y_", "Z_", "Biso_", "Occ_"};
    static const char* const off_diag[] = {"bet12_", "bet13_", "bet23_"};
    static const char* const c13[][3] = {{"C7_", "C8_", "C9_"}, {"Y_RGB_", "Z_RGB_", "ChRGB_"},
                                         {"bet11_", "bet22_", "bet33_"}};
    // Columns 12 to 15 depend on the magnitude of Jbt alone, while magnetic_prefix also looks at
    // its sign.
    const int ajbt = std::abs(st.Ph.Jbt(p));
    if (column >= 1 && column <= 5) return first[column - 1];
    if (column >= 6 && column <= 11) return magnetic_prefix(st, atom, column, p);
    if (column == 12) return ajbt == 1 || ajbt == 10 ? "Mphas_" : "X_RGB_";
    if (column >= 13 && column <= 15) {
        // Isy of -2 is tested first and so beats Jbt 4. For example, column 14 takes index 1 of
        // its row: "C8_" with Isy -2, else "Z_RGB_" with Jbt of 4 or -4, else "bet22_".
        const int row = st.Ph.Isy(p) == -2 ? 0 : ajbt == 4 ? 1 : 2;
        return c13[row][column - 13];
    }
    if (column >= 16 && column <= 18) return off_diag[column - 16];
    // Column 19 gives "FF1_" and column 64 gives "FF46_".
    if (column >= 19 && column <= 64) return "FF" + std::to_string(column - 18) + "_";
    return {};
}

// A profile word: the base, an index written after it (none when negative), and whether it is joined
// with the suffix and cut rather than checked. An empty base leaves the name blank.
struct Word {
    std::string base;
    int index = -1;
    bool cut = false;
};

// Covers slots 1 to 97; Profile_Param_Name sends the higher ones to further_word. The same slot
// holds different parameters depending on Irf, Uni and Npr, so each case picks its word from
// these, and an empty Word means that the combination has no parameter.
Word profile_word(const Engine_State& st, int p, int k, int n) {
    const bool irf4 = st.PP.Irf(p, n) == 4;
    const bool dom = st.Ph.N_Domains(p) != 0;
    const int uni = st.Pat.Uni(n);
    // Uni can be neither 0 nor 1. Both flags are then false, and slots 3 to 5 and 15 to 17 stay
    // blank unless Irf is 4.
    const bool tof = uni == 1, cw = uni == 0;
    const int npr = st.PP.Npr(p, n);
    auto w = [](const char* s, int i = -1) { return Word{s, i}; };
    // Integrated data: a domain fraction with domains, else a scale.
    auto scale = [&](int sc, int dx) { return dom ? w("Dom_x", dx) : w("Scale", sc); };
    static const char* const cell[] = {"Cell_A", "Cell_B", "Cell_C", "Cell_D", "Cell_E", "Cell_F"};
    static const char* const lam2[] = {"U-Lam2", "V-Lam2", "W-Lam2"};
    static const char* const gam[] = {"Gam-2", "Gam-1", "Gam-0"};
    static const char* const rght[] = {"U-Rght", "V-Rght", "W-Rght"};
    static const char* const tofs[] = {"Alph0t", "Beta0t", "Alph1t", "Beta1t"};
    static const char* const ph_glb[] = {"phZero", "phSyCos", "phSySin"};
    switch (k) {
    case 1: return w(irf4 && !dom ? "Scale1" : "Scale");
    case 2: return irf4 ? scale(2, 1) : w("Bover");
    case 3:
    case 4:
    case 5: {
        static const char* const sig[] = {"Sig-2", "Sig-1", "Sig-0"};
        static const char* const left[] = {"U-left", "V-left", "W-left"};
        static const char* const cagl[] = {"U-Cagl", "V-Cagl", "W-Cagl"};
        if (irf4) return scale(k, k - 1);
        if (tof) return w(sig[k - 3]);
        if (cw) return w(npr == 11 ? left[k - 3] : cagl[k - 3]);
        return {};
    }
    case 12: return irf4 ? scale(6, 5) : w("Or1");
    case 13: return w(irf4 ? "Ext1" : "Or2");
    case 14: return w(irf4 ? "Ext2" : tof ? "Alpha0" : "Asym1");
    case 15: return irf4 ? w("Ext3") : tof ? w("XTOF") : cw ? w(npr == 11 ? "X-left" : "X-tan") : Word{};
    case 16: return irf4 ? w("Ext4") : tof ? w("YTOF") : cw ? w(npr == 11 ? "Y-left" : "Y-cos") : Word{};
    case 17:
        if (irf4) return w("Ext5");
        if (tof) return w("ExtTOF");
        if (cw && (npr == 5 || npr == 12)) return w("EtaPV");
        if (cw && npr == 6) return w("MPears");
        return {};
    case 18: return w(irf4 ? "Ext6" : "Strain1");
    case 19: return w(irf4 ? "Ext7" : "Strain2");
    case 33: return irf4 ? scale(20, 19) : w("LorStr");
    case 34: return irf4 ? scale(21, 20) : w(tof ? "Z1" : "G-Size");
    // Here the time-of-flight test comes before Irf, unlike in the neighbouring slots: with Uni 1
    // and Irf 4 slot 35 is "Beta0", while slot 34 is still a scale or domain fraction.
    case 35: return w(tof ? "Beta0" : irf4 ? "x-Lamb1_2" : "Asym2");
    case 36: return irf4 ? scale(22, 21) : w(tof ? "Alpha1" : "Asym3");
    case 37: return irf4 ? scale(23, 22) : w(tof ? "Beta1" : "Asym4");
    case 38: return irf4 ? scale(24, 23) : w("Shift", 1);
    case 39: return irf4 ? w("Chir_frac") : w("Shift", 2);
    case 40: return irf4 ? Word{} : w("Shift", 3);
    case 41: return w(tof ? "TOF_Abs1" : npr == 7 || npr == 12 ? "SL_asym" : "Shp1");
    case 42: return w(tof ? "TOF_Abs2" : npr == 7 || npr == 12 ? "DL_asym" : "Shp2");
    case 49: return w(tof ? "LStr" : "EtaRght0");
    case 50: return w(tof ? "LSiz" : "X-Rght");
    case 51: return w(tof ? "Z0" : "L-Size");
    default: break;
    }
    if (k >= 6 && k <= 11) return w(cell[k - 6]);
    // With Irf 4, slot 20 is "Scale7" or "Dom_x6". Otherwise the strain numbers go on from slots
    // 18 and 19, so slot 20 is "Strain3" and slot 32 is "Strain15".
    if (k >= 20 && k <= 32) return irf4 ? scale(k - 13, k - 14) : w("Strain", k - 17);
    if (k >= 43 && k <= 45) return w(lam2[k - 43]);
    if (k >= 46 && k <= 48) return w(tof ? gam[k - 46] : rght[k - 46]);
    if (k >= 52 && k <= 59) return w("Size", k - 50);
    if (k >= 60 && k <= 63) return w(tofs[k - 60]);
    if (k >= 64 && k <= 84) {
        // Below 100 in magnitude, ModS gives one run, "Shf1" to "Shf21". From 100 on the same
        // slots split into "D2_Shf1" to "D2_Shf6" and "D4_Shf1" to "D4_Shf15".
        if (std::abs(st.Ph.ModS(p)) < 100) return w("Shf", k - 63);
        return k <= 69 ? w("D2_Shf", k - 63) : w("D4_Shf", k - 69);
    }
    // Odd and even slots form pairs that share a number: 85 and 86 are "PO_MDol_1" and
    // "PO_Frac_1", 93 and 94 carry the number 5.
    if (k >= 85 && k <= 94) return k % 2 == 1 ? w("PO_MDol_", (k - 83) / 2) : w("PO_Frac_", (k - 84) / 2);
    if (k >= 95 && k <= 97) return Word{ph_glb[k - 95], -1, true};
    return {};
}

// Further parameters and special reflections (slots 98 on).
Word further_word(const Engine_State& st, int p, int k, int n) {
    const int last = st.Ph.FURTH_LAST(p);
    if (st.Ph.Furth(p) > 0 && k <= last) {
        const auto& names = st.Ph.Mode_Amp_Name;
        // Slot 98 is the first further parameter, hence index 1. The index is checked against the
        // name array, so a larger count gives a blank name instead of a read past its end.
        const int j = k - 97;
        if (j > names.extent(2)) return {};
        return Word{Tessera::trim(names(p, j).view()), -1, true};
    }
    // Reflection slots are counted from the one after FURTH_LAST, and that value is used even when
    // Furth is zero or negative.
    const int m = k - last;
    const int nsp = st.PP.Nsp_Ref(p, n);
    if (nsp <= 0 || m < 1) return {};
    // Each reflection takes five slots. With m from 1 to 5 the number r is 1, and m = 6 starts
    // reflection 2.
    const int r = (m - 1) / 5 + 1;
    if (r > nsp) return {};
    static const char* const words[] = {"DYG2_ref", "DHG2_ref", "DHLo_ref", "Shft_ref", "DUS1_ref"};
    // The remainder puts the first word last: m = 1 gives "DHG2_ref1", m = 4 gives "DUS1_ref1" and
    // m = 5, with remainder 0, gives "DYG2_ref1".
    return Word{words[m % 5], r};
}

std::string profile_suffix(int p, int n) { return "_ph" + std::to_string(p) + "_pat" + std::to_string(n); }

// Background coefficients of the list of all names, by the pattern's signed Nba.
int background_names(const Engine_State& st, int n) {
    // The sign is kept apart from the magnitude, so it is joined here before the choice: Nba 4
    // with a negative sign becomes -4 and yields 18 names. A value without a case, such as 1 or
    // -2, yields none.
    const int nba = st.Pat.Nba_Sign(n) < 0 ? -st.Pat.Nba(n) : st.Pat.Nba(n);
    if (nba >= 2) return nba;
    switch (nba) {
    case 0: return 6;
    case -1: return 18;
    case -3: return 12;
    case -4: return 18;
    default: return 0;
    }
}

// Atom names of the list per atom, by the kind of its lines. Any other kind counts as the plain one.
int atom_names(int nt, int jbt) {
    switch (nt) {
    case 1: return 12;
    case 2:
    case 3: return 18;
    case 4:
    case 5: return 32;
    default: return std::abs(jbt) == 4 ? 15 : 5;
    }
}

int codeword_number(float c) { return Tessera::trunc32(std::fabs(c) / 10.0f); }

// The counts are clamped to the dimensions, so the loops that use them stay within the arrays even
// if the control values are larger or negative.
int run_phases(const Engine_State& st) { return std::clamp(st.Ctl.NPHASE, 0, st.Dims.NPHT); }
int run_patterns(const Engine_State& st) { return std::clamp(st.Ctl.Num_Patterns, 0, st.Dims.NPATT); }

} // namespace

// The atom index runs through all phases, not within one; the caller must pass the phase that owns
// the atom, as this isn't checked. With label "Fe1", column 1 of phase 2 gives "X_Fe1_ph2".
std::string Atom_Param_Name(const Engine_State& st, int atom, int column, int phase, int length) {
    if (atom < 1 || atom > st.Dims.NATS || !phase_ok(st, phase)) return blank_name(length);
    const std::string prefix = atom_prefix(st, atom, column, phase);
    if (prefix.empty()) return blank_name(length);
    return Name_Text(length).add(prefix).add(Tessera::trim(st.At.Atom_Label(atom).view())).add("_ph").add(phase).text();
}

std::string Pvk_Param_Name(int phase, int vector, int component, int length) {
    static const char* const words[] = {"Kx_", "Ky_", "Kz_"};
    // Without the state there is no range to test against, so a bad component gives a visible word
    // instead of a blank name.
    const char* w = component >= 1 && component <= 3 ? words[component - 1] : "PVK_unknown";
    return Name_Text(length).add(w).add(vector).add("_ph").add(phase).text();
}

std::string MagDom_Param_Name(int phase, int value, int domain, int length) {
    const char* w = value == 1 ? "Pop_MagD_" : value == 2 ? "Pop_Chir_MagD_" : "PMagD_unknown";
    return Name_Text(length).add(w).add(domain).add("_ph").add(phase).text();
}

std::string Profile_Param_Name(const Engine_State& st, int phase, int slot, int pattern, int length) {
    if (!phase_ok(st, phase) || !pattern_ok(st, pattern)) return blank_name(length);
    const std::string suffix = profile_suffix(phase, pattern);
    // A slot of zero or below gets a visible placeholder, while a slot that merely has no meaning
    // for this phase and pattern comes back blank.
    if (slot <= 0) return Name_Text(length).add("PAR_unknown").add(suffix).text();
    const Word w = slot >= 98 ? further_word(st, phase, slot, pattern) : profile_word(st, phase, slot, pattern);
    if (w.base.empty()) return blank_name(length);
    // Words marked cut bypass Name_Text, so a name that is too long loses its tail instead of
    // getting the overflow marker.
    if (w.cut) return Tessera::fixed(w.base + suffix, static_cast<std::size_t>(std::max(length, 0)));
    Name_Text t(length);
    t.add(w.base);
    if (w.index >= 0) t.add(w.index);
    return t.add(suffix).text();
}

std::string Global_Param_Name(const Engine_State& st, int slot, int pattern, int length) {
    if (!pattern_ok(st, pattern)) return blank_name(length);
    const int uni = st.Pat.Uni(pattern);
    Name_Text t(length);
    if (uni == 10) {
        if (slot <= 0) return blank_name(length);
        // Each Laue group has its own count: slot 11 is "Laue_DEff_11", but slot 12 is
        // "Laue_Abs_0" and slot 40 is "Laue_flux_0".
        if (slot <= 11)
            t.add("Laue_DEff_").add(slot);
        else if (slot <= 39)
            t.add("Laue_Abs_").add(slot - 12);
        else
            t.add("Laue_flux_").add(slot - 40);
        return t.add("_pat").add(pattern).text();
    }
    static const char* const words[] = {"Zero",   "Dtt1",   "Dtt2",       "Ztherm",  "Dtt1t",
                                        "Dtt2t",  "Xcross", "Wcross",     "TOF_2Theta", "P0_mabs",
                                        "Cp_mabs", "Tau_mabs", "Lambda_rat"};
    if (slot <= 0) return t.add("GLB_unknown_pat").add(pattern).text();
    if (slot <= 13) {
        const char* w = words[slot - 1];
        // Uni 0 gives three of the shared slots another meaning, so their words are replaced after
        // the table lookup.
        if (uni == 0 && slot == 2) w = "SyCos";
        if (uni == 0 && slot == 3) w = "SySin";
        if (uni == 0 && slot == 9) w = "Lambda";
        return t.add(w).add("_pat").add(pattern).text();
    }
    // Background coefficients are numbered from 0, so slot 14 is "Bck_0".
    return t.add("Bck_").add(slot - 14).add("_pat").add(pattern).text();
}

// Several slots may share one parameter number, and the first one met names it. The order is
// therefore part of the result: atoms, vectors and domains phase by phase, then for each pattern
// its profile slots before its global ones. Numbers that no slot uses keep what NAMPAR already
// held.
void Build_Param_Names(Engine_State& st, int n) {
    auto& names = st.Dyn.NAMPAR;
    if (!names.allocated()) return;
    n = std::min(n, names.upper(1));
    if (n < 1) return;
    std::vector<char> named(static_cast<std::size_t>(n) + 1, 0);
    // With split codes the numbers are read from arrays of their own; otherwise they are taken out
    // of the codewords by codeword_number.
    const bool numbered = st.Ctl.Codes_Split;
    // The range test must come before the lookup, because k comes from input codes and may be 0 or
    // above n.
    auto fresh = [&](int k) { return k >= 1 && k <= n && !named[k]; };
    auto give = [&](int k, std::string name) {
        names(k) = name;
        named[k] = 1;
    };

    const auto& D = st.Dims;
    const int phases = run_phases(st);
    int offset = 0;
    for (int p = 1; p <= phases; ++p) {
        const int nat = std::max(st.Ph.Nat(p), 0);
        for (int i = 1; i <= nat && offset + i <= D.NATS; ++i) {
            const int a = offset + i;
            for (int s = 1; s <= D.NAT_P; ++s) {
                const int k = numbered ? st.At.Atom_Code(a, s) : codeword_number(st.At.Atom_Mult(a, s));
                if (fresh(k)) give(k, Atom_Param_Name(st, a, s, p));
            }
        }
        // Nvk may be negative and its magnitude is the count, limited here to what the code array
        // holds.
        const int nvk = std::min(std::abs(st.Ph.Nvk(p)), st.Ph.Prop_Vec_Code.extent(2));
        for (int v = 1; v <= nvk; ++v)
            for (int c = 1; c <= 3; ++c) {
                const int k = numbered ? st.Ph.Prop_Vec_Code(p, v, c) : codeword_number(st.Ph.Prop_Vec_Mult(p, v, c));
                if (fresh(k)) give(k, Pvk_Param_Name(p, v, c));
            }
        const int set = st.Ph.MAGDOM_INDEX(p);
        // The set number is 1-based; 0 or a number beyond the list means that the phase has no
        // domains to name.
        if (set >= 1 && set <= static_cast<int>(st.Rec.Magdom_Set.size())) {
            const auto& ds = st.Rec.Magdom_Set[static_cast<std::size_t>(set - 1)];
            const int ndom = std::clamp(ds.N_Dom, 0, Max_Domains);
            for (int d = 1; d <= ndom; ++d)
                for (int v = 1; v <= 2; ++v) {
                    const auto& dm = ds.Dom[static_cast<std::size_t>(d - 1)];
                    const std::size_t j = static_cast<std::size_t>(v - 1);
                    const int k = numbered ? Tessera::trunc32(dm.Dom_Num[j]) : codeword_number(dm.Dom_Code[j]);
                    if (fresh(k)) give(k, MagDom_Param_Name(p, v, d));
                }
        }
        // The full atom count is added even when the loop above stopped at NATS, so the next phase
        // still starts at its own first atom.
        offset += nat;
    }

    // Profile slots of one pattern are scanned in storage order (phase fastest); the slot that names
    // a number is the first in phase-then-slot order, kept as the smallest key per number.
    const int np_lim = st.PP.Prof_Code.extent(1), mpar = st.PP.Prof_Code.extent(2);
    std::vector<int> first(static_cast<std::size_t>(n) + 1, INT_MAX);
    std::vector<int> met;
    const int patterns = run_patterns(st);
    for (int t = 1; t <= patterns; ++t) {
        const auto codes = st.PP.Prof_Code.slab(t);
        const auto mults = st.PP.Prof_Mult.slab(t);
        for (int j = 1; j <= mpar; ++j) {
            const std::size_t row = static_cast<std::size_t>(np_lim) * static_cast<std::size_t>(j - 1);
            for (int p = 1; p <= phases; ++p) {
                const std::size_t e = row + static_cast<std::size_t>(p - 1);
                const int k = numbered ? codes[e] : codeword_number(mults[e]);
                if (!fresh(k)) continue;
                // Dividing the key by mpar gives back phase and slot: with mpar 100, phase 2 and
                // slot 3 make key 102, and 102 / 100 + 1 = 2, 102 % 100 + 1 = 3. A lower phase
                // thus beats a lower slot.
                const int key = (p - 1) * mpar + (j - 1);
                if (first[k] == INT_MAX) met.push_back(k);
                first[k] = std::min(first[k], key);
            }
        }
        // Names are given only after the whole pattern has been scanned, since a later slot may
        // still lower the key. Resetting just the entries in met readies first for the next
        // pattern without refilling it.
        for (int k : met) {
            const int key = first[k];
            give(k, Profile_Param_Name(st, key / mpar + 1, key % mpar + 1, t));
            first[k] = INT_MAX;
        }
        met.clear();
        for (int j = 1; j <= st.Pat.Glb_Code.extent(1); ++j) {
            const int k = numbered ? st.Pat.Glb_Code(j, t) : codeword_number(st.Pat.Glb_Mult(j, t));
            if (fresh(k)) give(k, Global_Param_Name(st, j, t));
        }
    }
}

void Build_Param_Names(Engine_State& st) { Build_Param_Names(st, st.Ctl.MAXS); }

// Unlike Build_Param_Names, this doesn't look at codes: it lists each slot that could be refined,
// blank names included. Without powder data the global and vector names are left out.
std::vector<std::string> Build_All_Param_Names(const Engine_State& st) {
    std::vector<std::string> all;
    const int L = All_Names_Length;
    const bool powder = st.Ctl.ICRYG <= 0;
    const int phases = run_phases(st), patterns = run_patterns(st);
    if (powder)
        for (int n = 1; n <= patterns; ++n)
            for (int k = 1; k <= Glb::Background_Base + background_names(st, n); ++k)
                all.push_back(Global_Param_Name(st, k, n, L));
    int offset = 0;
    for (int p = 1; p <= phases; ++p) {
        const int nat = std::max(st.Ph.Nat(p), 0);
        for (int i = 1; i <= nat && offset + i <= st.Dims.NATS; ++i) {
            const int a = offset + i;
            // The count depends on the kind of atom line but may not pass NAT_P, the number of
            // columns stored per atom.
            const int c = std::min(atom_names(st.At.N_t(a), st.Ph.Jbt(p)), st.Dims.NAT_P);
            for (int s = 1; s <= c; ++s) all.push_back(Atom_Param_Name(st, a, s, p, L));
        }
        // This must precede the continue below; otherwise, without powder data, the next phase
        // would list the atoms of the first one again.
        offset += nat;
        if (!powder) continue;
        const int nvk = std::min(std::abs(st.Ph.Nvk(p)), st.Dims.N_EQ);
        for (int v = 1; v <= nvk; ++v)
            for (int c = 1; c <= 3; ++c) all.push_back(Pvk_Param_Name(p, v, c, L));
    }
    if (powder) {
        for (int n = 1; n <= patterns; ++n)
            for (int p = 1; p <= phases; ++p)
                for (int k = 1; k <= st.Dims.MPAR; ++k) all.push_back(Profile_Param_Name(st, p, k, n, L));
    } else {
        // Here only the first 19 slots of pattern 1 are listed; with Irf 4 the last of them is
        // "Ext7".
        for (int p = 1; p <= phases; ++p)
            for (int k = 1; k <= 19; ++k) all.push_back(Profile_Param_Name(st, p, k, 1, L));
    }
    return all;
}

} // namespace refine
