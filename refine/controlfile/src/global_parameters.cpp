// Per-pattern global parameters: the zero shift and instrument constants, the refinable wavelength or
// the detector-bank angle, microabsorption, additional background profiles and every analytical
// background model. Each group of slots is read and written by the same table of models.
#include <cmath>
#include <cstdlib>
#include <string>

#include "math/fixed_text.hpp"
#include "math/fortran_read.hpp"
#include "math/trigonometry.hpp"
#include "refine/controlfile/blocks.hpp"
#include "refine/controlfile/pattern_conditions.hpp"
#include "refine/controlfile/pcr_fields.hpp"
#include "refine/state/slot_names.hpp"

namespace refine {

namespace {

// The first slot of background group g (0-based): six coefficients each.
constexpr int background_group(int g) {
    // Groups follow each other without gaps, so group 3 starts 18 slots after group 0 and ends 23
    // after it.
    return Glb::Background_First + 6 * g;
}

// Reader and writer share this test, so a pattern whose block is not read has none written either.
bool has_block(const Engine_State& st, int n) { return st.Ctl.ICRYG == 0 && st.Pat.INT_FLAG(n) == 0; }

// The word whole, between blanks, tabs, commas or the line's ends: "dtt1" is no part of "dtt1t".
bool contains(const Tessera::FixedText<512>& line, std::string_view word) {
    const std::string_view v = line.view();
    auto separator = [](char c) { return c == ' ' || c == '\t' || c == ',' || c == '\r'; };
    // A hit inside a longer word does not end the search; it resumes one character further on. In
    // "dtt1t dtt1" the hit at 0 fails because a "t" follows it, and the hit at 6 succeeds at the
    // end of the line. Case matters.
    for (std::size_t at = v.find(word); at != std::string_view::npos; at = v.find(word, at + 1)) {
        const std::size_t end = at + word.size();
        if ((at == 0 || separator(v[at - 1])) && (end == v.size() || separator(v[end]))) return true;
    }
    return false;
}

// Instruction keywords: a VARY line frees a fixed slot, a FIX line fixes it (VARY first).
bool any_word(const Tessera::FixedText<512>& line, std::initializer_list<std::string_view> words) {
    for (auto w : words)
        if (contains(line, w)) return true;
    return false;
}
void vary(Pattern_Store& P, int n, int slot, std::initializer_list<std::string_view> words) {
    // Only a codeword that is practically 0 becomes 1. A codeword already given, such as 21.00, is
    // kept, so the instruction does not break a numbering set in the file.
    if (P.VARY_FLAG(n) != 0 && any_word(P.VARY_LINE(n), words) && std::fabs(P.Glb_Mult(slot, n)) < 0.001f)
        P.Glb_Mult(slot, n) = 1.0f;
}
void fix(Pattern_Store& P, int n, int slot, std::initializer_list<std::string_view> words) {
    // Unlike vary, this overwrites whatever codeword is there.
    if (P.FIX_FLAG(n) != 0 && any_word(P.FIX_LINE(n), words)) P.Glb_Mult(slot, n) = 0.0f;
}
void instruct(Pattern_Store& P, int n, int slot, std::initializer_list<std::string_view> words) {
    // The order decides conflicts: a word found on both lines leaves the slot fixed.
    vary(P, n, slot, words);
    fix(P, n, slot, words);
}

// The count m after "back_" in an instruction line (false when it does not read).
bool back_count(const Tessera::FixedText<512>& line, int& m) {
    const auto pos = line.view().find("back_");
    if (pos == std::string_view::npos) return false;
    // The number starts right after the five characters of "back_", so "back_12" gives 12. Only
    // the first occurrence is looked at, and it need not be a whole word.
    return Tessera::read_list(line.view().substr(pos + 5), {&m}).ok();
}

// Background model by the signed Nba: its comment text and its groups of six slots.
struct Background_Model {
    int nba;
    const char* text;
};
constexpr Background_Model models[] = {
    {0, "  (Polynomial of 6th degree)"},
    {-1, "  (Debye-like + Polynomial of 6th degree)"},
    {-3, "  (Polynomial of 9th degree + terms 1/T, 1/T^2, and 1/T^3)"},
    {-4, "  (Fourier cosine series, up to 18 coefficients)"},
    {-5, "  (Chebychev polynomials, up to 24 coefficients)"},
};
std::string model_text(int nba) {
    for (const auto& m : models)
        if (m.nba == nba) return Tessera::trim(m.text);
    // A model without an entry gives an empty text, so a heading built from it simply ends after
    // the pattern number.
    return {};
}

// Takes two lines, six values and then their six codewords, into the same slot numbers of Glb_Par
// and Glb_Mult. The group must lie in consecutive slots starting at first.
bool read_group(Pcr_Reader& r, int n, int first, bool unit_floor = false) {
    auto& P = r.st.Pat;
    float* v[6];
    for (int k = 0; k < 6; ++k) v[k] = &P.Glb_Par(first + k, n);
    if (!r.read("ffffff", {v[0], v[1], v[2], v[3], v[4], v[5]})) return false;
    // Must run while v still points at the values; once it points at the codewords, a legitimate 0
    // there would turn into 1. Values below 1.0e-5, zero and negatives included, become 1, while
    // 0.5 stays as it is.
    if (unit_floor)
        for (auto* x : v)
            if (*x < 1.0e-5f) *x = 1.0f;
    for (int k = 0; k < 6; ++k) v[k] = &P.Glb_Mult(first + k, n);
    return r.read("ffffff", {v[0], v[1], v[2], v[3], v[4], v[5]});
}

void write_group(Pcr_Writer& w, int n, int first) {
    const auto& P = w.st.Pat;
    auto g = [&](const Array2<float>& a, int k) { return a(first + k, n); };
    // The slash in the format splits the output into the two records read_group expects, values
    // first and codewords second.
    Pcr_Line(w, "(6F12.3,/,6F12.2)",
             {g(P.Glb_Par, 0), g(P.Glb_Par, 1), g(P.Glb_Par, 2), g(P.Glb_Par, 3), g(P.Glb_Par, 4), g(P.Glb_Par, 5),
              g(P.Glb_Mult, 0), g(P.Glb_Mult, 1), g(P.Glb_Mult, 2), g(P.Glb_Mult, 3), g(P.Glb_Mult, 4),
              g(P.Glb_Mult, 5)});
}

// A further group is there unless the next line begins with "!" (consumed); the end of the file
// means it is absent. `present` says which; a group left out ends the optional ones.
bool optional_group(Pcr_Reader& r, int n, int first, bool& present) {
    // The return value tells only whether reading went wrong; an absent group is still a success,
    // so callers have to look at present as well.
    present = false;
    std::string l;
    if (!r.text_line(l)) return true;
    if (!l.empty() && l[0] == '!') return true;
    // The line just examined is the group's own first line, so it goes back before read_group
    // reads it as numbers.
    r.unread();
    present = true;
    return read_group(r, n, first);
}

bool read_background_profiles(Pcr_Reader& r, int n) {
    auto& P = r.st.Pat;
    int count = 0;
    float c[10] = {};
    if (!r.read("iffffffffff", {&count, &c[0], &c[1], &c[2], &c[3], &c[4], &c[5], &c[6], &c[7], &c[8], &c[9]}))
        return false;
    // The array c and the codes both hold ten entries, so a count outside 0 to 10 is refused
    // before it is used as a loop limit.
    if (count > 10)
        return r.fail({" Too many profiles contributing to background of pattern# " + Tessera::fmt_I(n, 3),
                       Pcr_Reader::at_line(r.src.line_count())});
    if (count < 0)
        return r.fail({" Invalid number of background profiles (" + std::to_string(count) + "), minimum 0 of pattern " +
                           std::to_string(n),
                       Pcr_Reader::at_line(r.src.line_count())});
    P.N_BGPROF(n) = count;
    // Ten fields are asked for whatever the count, but only the first count of them are kept. With
    // a count of 3, fields 4 to 10 are ignored.
    for (int k = 1; k <= count; ++k) P.Glb_Par(Glb::Bkg_Profile_Base + k, n) = c[k - 1];
    if (!r.read("ffffffffff", {&c[0], &c[1], &c[2], &c[3], &c[4], &c[5], &c[6], &c[7], &c[8], &c[9]})) return false;
    for (int k = 1; k <= count; ++k) P.Glb_Mult(Glb::Bkg_Profile_Base + k, n) = c[k - 1];
    // One word, "add_back", frees or fixes the codewords of all the profiles of the pattern
    // together; they cannot be picked singly.
    for (int k = 1; k <= count; ++k) instruct(P, n, Glb::Bkg_Profile_Base + k, {"add_back"});
    std::string l;
    if (!r.text_line(l)) return true;
    // The list of file codes is optional and is recognised by the word "Codes" in the line before
    // it. Any other line is put back for the background that follows, and the end of the file
    // counts as no list.
    if (l.find("Codes") == std::string::npos) {
        r.unread();
        return true;
    }
    std::string code[10];
    for (auto& s : code) s.assign(9, ' ');
    if (!r.read("9999999999", {&code[0], &code[1], &code[2], &code[3], &code[4], &code[5], &code[6], &code[7],
                               &code[8], &code[9]}))
        return false;
    for (int k = 1; k <= count; ++k) P.BGPROF_CODE(k, n) = code[k - 1];
    return true;
}

bool read_time_of_flight(Pcr_Reader& r, int n) {
    auto& P = r.st.Pat;
    // The values in the control file are shifts on top of the instrument constants Dtt1_i and
    // Dtt2_i; the effective constants are the sums.
    P.Dtt1_Eff(n) = P.Glb_Par(Glb::Dtt1, n) + P.Dtt1_i(n);
    P.Dtt2_Eff(n) = P.Glb_Par(Glb::Dtt2, n) + P.Dtt2_i(n);
    const int res = P.Res(n);
    // For these values of Res the bank angle comes from IRF_TWOTH and replaces what the slot held.
    // It has to happen before the conversion below, which then treats it like an angle from the
    // control file.
    if (res == 1 || res == 5 || res == 6) P.Glb_Par(Glb::Bank_Sin_Theta, n) = P.IRF_TWOTH(n);
    const float v = P.Glb_Par(Glb::Bank_Sin_Theta, n);
    // One slot accepts two notations. Up to 2 the number is twice the sine of half the bank angle,
    // and above 2 it is the bank angle in degrees. So 1 gives 60 degrees, while 90 is kept as the
    // angle and the slot becomes 2 sin 45 = 1.41421. The clamp keeps the argument of the arcsine
    // from falling below -1.
    if (v <= 2.0f) {
        P.Bank_2Theta(n) = 2.0f * TSML_Maths::Asin_Deg(std::clamp(v, -2.0f, 2.0f) / 2.0f);
    } else {
        P.Bank_2Theta(n) = v;
        P.Glb_Par(Glb::Bank_Sin_Theta, n) = 2.0f * TSML_Maths::Sin_Deg(v / 2.0f);
    }
    // The bank angle is not refined, so any codeword in its slot is dropped.
    P.Glb_Mult(Glb::Bank_Sin_Theta, n) = 0.0f;
    // Dtt1 is derived only when the effective value is practically 0 or negative, with Uni 2 and
    // Res 0. It depends on the conversion above, since the divisor is twice the sine and not
    // degrees: for 90 degrees, 12.398419 / 1.41421 gives about 8.767. The lower limit of 0.001
    // keeps the divisor away from 0.
    if (P.Uni(n) == 2 && res == 0 && P.Dtt1_Eff(n) <= 1.0e-6f &&
        P.Glb_Par(Glb::Bank_Sin_Theta, n) >= 0.001f) {
        P.Dtt1_Eff(n) = 12.398419f / P.Glb_Par(Glb::Bank_Sin_Theta, n);
        // Stored in the parameter slot as well, so that the writer puts out the derived value.
        P.Glb_Par(Glb::Dtt1, n) = P.Dtt1_Eff(n);
    }
    if (P.Npr_Patt(n) == 10) {
        if (!r.read("fffff", {&P.Glb_Par(Glb::Zerot, n), &P.Glb_Par(Glb::Dtt1t, n), &P.Glb_Par(Glb::Dtt2t, n),
                              &P.Glb_Par(Glb::Xcross, n), &P.Glb_Par(Glb::Wcross, n)}))
            return false;
        if (!r.read("fffff",
                    {&P.Glb_Mult(Glb::Zerot, n), &P.Glb_Mult(Glb::Dtt1t, n), &P.Glb_Mult(Glb::Dtt2t, n),
                     &P.Glb_Mult(Glb::Xcross, n), &P.Glb_Mult(Glb::Wcross, n)}))
            return false;
        instruct(P, n, Glb::Zerot, {"Zt"});
        instruct(P, n, Glb::Dtt1t, {"dtt1t"});
        instruct(P, n, Glb::Dtt2t, {"dtt2t"});
        instruct(P, n, Glb::Xcross, {"xcross"});
        instruct(P, n, Glb::Wcross, {"width"});
        // Formed after the read, because the shifts of the thermal constants come from the lines
        // just taken.
        P.Dtt1t_Eff(n) = P.Glb_Par(Glb::Dtt1t, n) + P.Dtt1t_i(n);
        P.Dtt2t_Eff(n) = P.Glb_Par(Glb::Dtt2t, n) + P.Dtt2t_i(n);
    }
    return true;
}

bool read_background(Pcr_Reader& r, int n) {
    auto& P = r.st.Pat;
    const int nba = P.Nba(n);
    const bool minus = P.Nba_Sign(n) == -1;
    // This model has no coefficients, only the window, and so returns before the instructions on
    // codewords.
    if (nba == 2 && minus) return r.read("f", {&P.FWINDOW(n)});
    if (nba == 1 && !minus) {
        // Scale starts at 1, the three others at 0, and all four codewords at 0 before the two
        // lines are read. The loop needs the four slots to be consecutive from Scale to Shift.
        for (int k = Glb::Bkg_File_Scale; k <= Glb::Bkg_File_Shift; ++k) {
            P.Glb_Mult(k, n) = 0.0f;
            P.Glb_Par(k, n) = k == Glb::Bkg_File_Scale ? 1.0f : 0.0f;
        }
        if (!r.read("ffff", {&P.Glb_Par(Glb::Bkg_File_Scale, n), &P.Glb_Par(Glb::Bkg_File_Offset, n),
                             &P.Glb_Par(Glb::Bkg_File_Stretch, n), &P.Glb_Par(Glb::Bkg_File_Shift, n)}))
            return false;
        if (!r.read("ffff", {&P.Glb_Mult(Glb::Bkg_File_Scale, n), &P.Glb_Mult(Glb::Bkg_File_Offset, n),
                             &P.Glb_Mult(Glb::Bkg_File_Stretch, n), &P.Glb_Mult(Glb::Bkg_File_Shift, n)}))
            return false;
        // A scale below 1.0e-10, which includes 0 and negative values, is replaced by 1.
        if (P.Glb_Par(Glb::Bkg_File_Scale, n) < 1.0e-10f) P.Glb_Par(Glb::Bkg_File_Scale, n) = 1.0f;
        return true;
    }
    // Nba holds the size and Nba_Sign the sign, so the models with coefficients are 0, -1, -3, -4
    // and -5. Other combinations take no lines here and succeed.
    const bool coefficients = (nba == 0 && !minus) || (minus && (nba == 1 || nba == 3 || nba == 4 || nba == 5));
    if (!coefficients) return true;
    // The order of the calls is the order of the lines in the file. Model 0 takes group 0 alone;
    // -3 takes groups 0 and 1; -4 adds group 2 if present; -5 adds group 2 and then group 3 if
    // present; -1 takes groups 0, 2 and 3 and leaves group 1 out.
    if (!read_group(r, n, background_group(0))) return false;
    if (minus && nba >= 3 && !read_group(r, n, background_group(1))) return false;
    bool more = true;
    if (minus && nba >= 4 && !optional_group(r, n, background_group(2), more)) return false;
    // Group 3 is looked for only if group 2 was there. When group 2 is missing, the "!" line that
    // ended the list may already be consumed, and a second look would take a line of the next
    // block.
    if (minus && nba == 5 && more && !optional_group(r, n, background_group(3), more)) return false;
    // The last group is read with the unit floor, so a value left at 0 there becomes 1; group 2
    // keeps its zeros.
    if (minus && nba == 1 &&
        !(read_group(r, n, background_group(2)) && read_group(r, n, background_group(3), true)))
        return false;
    // "back_m" frees (VARY) or fixes (FIX) the first m coefficients; at most the 24 of slots 14 to 37.
    int m = 0;
    // "back_6" reaches exactly the six slots of group 0. A count of 0 or less leaves the loop
    // without effect, and codewords already set are kept, as in vary. The FIX line comes second,
    // so it wins where both cover a slot.
    if (P.VARY_FLAG(n) != 0 && back_count(P.VARY_LINE(n), m))
        for (int k = Glb::Background_First; k < Glb::Background_First + std::min(m, 24); ++k)
            if (std::fabs(P.Glb_Mult(k, n)) < 0.001f) P.Glb_Mult(k, n) = 1.0f;
    if (P.FIX_FLAG(n) != 0 && back_count(P.FIX_LINE(n), m))
        for (int k = Glb::Background_First; k < Glb::Background_First + std::min(m, 24); ++k)
            P.Glb_Mult(k, n) = 0.0f;
    return true;
}

} // namespace

namespace {
bool read_global_parameters(Pcr_Reader& r, int n) {
    auto& P = r.st.Pat;
    // The same line serves all pattern types: for Uni 1 or 2 its slots are interpreted by
    // read_time_of_flight afterwards, which therefore has to come after this read and its
    // instructions.
    if (!r.read("ffffffffi",
                {&P.Glb_Par(Glb::Zero, n), &P.Glb_Mult(Glb::Zero, n), &P.Glb_Par(Glb::SyCos, n),
                 &P.Glb_Mult(Glb::SyCos, n), &P.Glb_Par(Glb::SySin, n), &P.Glb_Mult(Glb::SySin, n),
                 &P.Glb_Par(Glb::Lambda, n), &P.Glb_Mult(Glb::Lambda, n), &P.Glb_More(n)}))
        return false;
    instruct(P, n, Glb::Zero, {"zero"});
    instruct(P, n, Glb::SyCos, {"sycos", "dtt1"}); // Dtt1 of a TOF pattern
    instruct(P, n, Glb::SySin, {"sysin", "dtt2"}); // Dtt2
    const int uni = P.Uni(n);
    if (uni == 1 || uni == 2) {
        if (!read_time_of_flight(r, n)) return false;
    } else if (std::fabs(P.Glb_Par(Glb::Lambda, n)) < 1.0e-6f) {
        // The refinable wavelength starts from the wavelength of the pattern line, not from 0.
        P.Glb_Par(Glb::Lambda, n) = P.Lambda1_2(1, n);
    }
    // The value 3 means both extras: microabsorption for 1 or 3, background profiles for 2 or 3,
    // read in that order.
    const int more = P.Glb_More(n);
    if (more == 1 || more == 3) {
        if (!r.read("ffffff", {&P.Glb_Par(Glb::P0, n), &P.Glb_Mult(Glb::P0, n), &P.Glb_Par(Glb::Cp, n),
                               &P.Glb_Mult(Glb::Cp, n), &P.Glb_Par(Glb::Tau, n), &P.Glb_Mult(Glb::Tau, n)}))
            return false;
        vary(P, n, Glb::P0, {"P0"});
        vary(P, n, Glb::Cp, {"Cp"});
        vary(P, n, Glb::Tau, {"Tau"});
        // "Microabs" on the FIX line clears the codewords of slots 10 to 12 at once. The VARY line
        // has no such joint word here; its three parameters are named one by one.
        for (int k = 10; k <= 12; ++k) fix(P, n, k, {"Microabs"});
        fix(P, n, Glb::P0, {"P0"});
        fix(P, n, Glb::Cp, {"Cp"});
        fix(P, n, Glb::Tau, {"Tau"});
    }
    // Cleared before the optional list of codes is read, so that codes from an earlier read do not
    // survive. The writer takes a blank first code as a sign that there is no list.
    for (int k = 1; k <= 10; ++k) P.BGPROF_CODE(k, n).clear();
    if ((more == 2 || more == 3) && !read_background_profiles(r, n)) return false;
    return read_background(r, n);
}
} // namespace

bool Read_Global_Parameters(Pcr_Reader& r, int n) {
    if (!has_block(r.st, n)) return true;
    // The reading sits in an inner function so that each of its early returns passes through this
    // one place, where the block gets its name.
    return Name_Block_At_End(read_global_parameters(r, n), "global parameters of pattern " + std::to_string(n));
}

// Puts the lines out in the order in which read_global_parameters takes them; a change to one of
// the two needs the same change in the other.
void Write_Global_Parameters(Pcr_Writer& w, int n) {
    const auto& st = w.st;
    if (!has_block(st, n)) return;
    const auto& P = st.Pat;
    auto G = [&](int k) { return P.Glb_Par(k, n); };
    auto M = [&](int k) { return P.Glb_Mult(k, n); };
    const int uni = P.Uni(n), res = P.Res(n);
    w.line("!");
    if (uni == 1 || uni == 2) {
        const float bank = P.Bank_2Theta(n);
        const bool ed = uni == 2;
        // These lines start with "!" and are for information: they show instrument constant plus
        // shift. The data line further down carries the bare shifts, which is what the reader adds
        // to the constants again.
        if ((!ed && res == 5) || (ed && res != 0)) {
            w.line(ed ? "!    Zero_i+SHF    StE1_i+SHF    StE2_i+SHF    TwoThetaBank (Only shifts are refined)"
                      : "!    Zero_i+SHF    Dtt1_i+SHF    Dtt2_i+SHF    TwoThetaBank (Only shifts are refined)");
            w.line("(A,4F14.5)", {"!", P.Zero_i(n) + G(Glb::Zero), P.Dtt1_i(n) + G(Glb::Dtt1),
                                  P.Dtt2_i(n) + G(Glb::Dtt2), P.IRF_TWOTH(n)});
        } else if (!ed && res == 6) {
            w.line("! Zero_i+SHF      Dtt1_i+SHF     TwoThetaBank (Only shifts are refined)");
            w.line("(A,3F14.5)",
                   {"!", P.Zero_i(n) + G(Glb::Zero), P.Dtt1_i(n) + G(Glb::Dtt1), P.IRF_TWOTH(n)});
        }
        // Both branches write the same seven values. They differ in the names in the heading and
        // in the decimals, five for Uni 2 and three for Uni 1. The last value is the angle in
        // degrees from Bank_2Theta, not the sine form kept in the slot.
        if (ed) {
            w.line("(A,A,I2)", {"!    Zero    Code      StE1    Code", "      StE2    Code    2ThetaBank  -> Patt#", n});
            Pcr_Line(
                w, "(3(F10.5,f8.2),f10.3,i4)",
                {G(Glb::Zero), M(Glb::Zero), G(Glb::Dtt1), M(Glb::Dtt1), G(Glb::Dtt2), M(Glb::Dtt2), bank});
        } else {
            w.line("(A,A,I2)", {"!    Zero    Code      Dtt1    Code", "      Dtt2    Code   2ThetaBank  -> Patt#", n});
            Pcr_Line(
                w, "(3(F10.3,f8.2),f10.3,i4)",
                {G(Glb::Zero), M(Glb::Zero), G(Glb::Dtt1), M(Glb::Dtt1), G(Glb::Dtt2), M(Glb::Dtt2), bank});
        }
        // The reader takes the thermal constants of every time-of-flight and energy pattern with Npr 10.
        if (P.Npr_Patt(n) == 10) {
            // The sums are shown for Res 6 only; the values and codewords below are written for
            // any pattern with Npr_Patt 10.
            if (!ed && res == 6) {
                w.line("! Zerot_i+SHF    Dtt1t_i+SHF    Dtt2t_i+SHF   xcross_i+SHF   wcross_i+SHF");
                w.line("(A,5F14.5)", {"!", P.Zerot_i(n) + G(Glb::Zerot), P.Dtt1t_i(n) + G(Glb::Dtt1t),
                                      P.Dtt2t_i(n) + G(Glb::Dtt2t), P.xcross_i(n) + G(Glb::Xcross),
                                      P.wcross_i(n) + G(Glb::Wcross)});
            }
            w.line("!   Zerot/Code    Dtt1t/Code    Dtt2t/Code    x-cross/Code   Width/Code");
            Pcr_Line(w, "(5F14.4,/,5F14.2)",
                     {G(Glb::Zerot), G(Glb::Dtt1t), G(Glb::Dtt2t), G(Glb::Xcross), G(Glb::Wcross),
                      M(Glb::Zerot), M(Glb::Dtt1t), M(Glb::Dtt2t), M(Glb::Xcross), M(Glb::Wcross)});
        }
    } else {
        w.line("(A,A,I2)", {"!  Zero    Code    SyCos    Code   SySin", "    Code  Lambda     Code MORE ->Patt#", n});
        Pcr_Line(w, "(3(F9.5,f7.1),f9.6,f8.2,i4)",
                 {G(Glb::Zero), M(Glb::Zero), G(Glb::SyCos), M(Glb::SyCos), G(Glb::SySin), M(Glb::SySin),
                  G(Glb::Lambda), M(Glb::Lambda), P.Glb_More(n)});
    }
    const int more = P.Glb_More(n);
    if (more == 1 || more == 3) {
        w.line("!");
        w.line("(A,I3)", {"! Microabsorption coefficients for Pattern#", n});
        w.line("!   P0    Cod_P0    Cp   Cod_Cp     Tau  Cod_Tau");
        Pcr_Line(w, "(3(F8.4,F8.2))",
                 {G(Glb::P0), M(Glb::P0), G(Glb::Cp), M(Glb::Cp), G(Glb::Tau), M(Glb::Tau)});
    }
    if (more == 2 || more == 3) {
        // Keeps the loops within the ten profile slots and the ten fields of the formats, whatever
        // N_BGPROF holds.
        const int count = std::clamp(P.N_BGPROF(n), 0, 10);
        w.line("!");
        w.line("(A,I3)", {"! Number and coefficients of profiles contributing to background of Pattern#", n});
        std::vector<Tessera::Format_Value> v{count}, c;
        for (int k = 1; k <= count; ++k) {
            v.emplace_back(G(Glb::Bkg_Profile_Base + k));
            c.emplace_back(M(Glb::Bkg_Profile_Base + k));
        }
        // The codeword line holds at least one field, so that it is not taken for a blank line.
        if (c.empty()) c.emplace_back(0.0f);
        for (const auto& rec : Pcr_Format("(I4,10F12.4)", v)) w.line(rec);
        // The 4X takes the place of the count in the line above, so each codeword stands under its
        // value.
        for (const auto& rec : Pcr_Format("(4X,10F12.4)", c)) w.line(rec);
        // The first code decides for the whole list; if it is blank, the heading and the later
        // codes are left out too.
        if (!P.BGPROF_CODE(1, n).blank()) {
            w.line("! Codes of files containing additional background profiles");
            std::string codes = "    ";
            for (int k = 1; k <= count; ++k) codes += "  " + P.BGPROF_CODE(k, n).trimmed();
            w.line(codes);
        }
    }
    // A single signed number replaces the pair Nba and Nba_Sign used by the reader, so -5 here is
    // size 5 with sign -1 there.
    const int nba = Signed_Nba(st, n);
    if (nba == -2) {
        w.line("!");
        w.line("(F10.2,A,I3)", {P.FWINDOW(n), "    Window for Fourier filtering for Pattern#", n});
    }
    if (nba == 0 || nba == -1 || nba == -3 || nba == -4 || nba == -5) {
        if (nba <= -4) w.line("!");
        w.line("(A,I3,A)", {"!   Background coefficients/codes  for Pattern#", n, model_text(nba)});
        write_group(w, n, background_group(0));
        // The comparisons run on negative numbers: -3 writes groups 0 and 1, -4 adds group 2, and
        // -5 writes all four. Groups that were optional on reading are written in any case.
        if (nba <= -3) write_group(w, n, background_group(1));
        if (nba <= -4) write_group(w, n, background_group(2));
        if (nba == -5) write_group(w, n, background_group(3));
    }
    if (nba == 1) {
        w.line("(A,I3)", {"!   Background Tranf_coefficients/codes for Pattern#", n});
        Pcr_Line(w, "(4F14.5,/,4F14.5)",
                 {G(Glb::Bkg_File_Scale), G(Glb::Bkg_File_Offset), G(Glb::Bkg_File_Stretch),
                  G(Glb::Bkg_File_Shift), M(Glb::Bkg_File_Scale), M(Glb::Bkg_File_Offset),
                  M(Glb::Bkg_File_Stretch), M(Glb::Bkg_File_Shift)});
    }
    // Completes model -1, whose group 0 went out above. Groups 2 and 3 follow without group 1,
    // just as read_background takes them.
    if (nba == -1) {
        w.line("(A,I3)", {"!  Additional background coefficients/codes for Pattern#", n});
        write_group(w, n, background_group(2));
        write_group(w, n, background_group(3));
    }
}

} // namespace refine
