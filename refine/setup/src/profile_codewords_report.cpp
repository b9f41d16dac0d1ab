// The codewords of a phase's parameters in one pattern, as the control file gave them (10 x parameter
// number + multiplier): profile parameters of a powder pattern, or scale, domain and extinction
// parameters of integrated data, then the microstructure, TLS and symmetry-mode blocks.
#include <algorithm>
#include <array>
#include <cstdlib>
#include <initializer_list>
#include <string>
#include <vector>

#include "math/fortran_format.hpp"
#include "math/units.hpp"
#include "refine/host/run_files.hpp"
#include "refine/setup/symmetry_report.hpp"
#include "refine/state/slot_names.hpp"

namespace refine {

namespace {

using Tessera::Format_Value;

constexpr int Listing = Run_Unit::Listing;

// Profile slots of the domain fractions Dom1..Dom23 and of the scale factors 1..24 of integrated data
// (the control file's layout).
constexpr std::array<int, 24> Scale_Slot{1,  2,  3,  4,  5,  12, 20, 21, 22, 23, 24, 25,
                                         26, 27, 28, 29, 30, 31, 32, 33, 34, 36, 37, 38};

// Laue symbols of the strain classes 1..14, five characters each.
constexpr std::array<const char*, 14> Laue_Titles{" -1  ", " 2/m ", " mmm ", " 4/m ", "4/mmm",
                                                  " -3 R", "-3m R", " -3  ", " -3m1", " -31m",
                                                  " 6/m ", "6/mmm", " m3  ", " m3m "};

// One heading line and the number of coefficients under it. The count sets both the fields printed
// and the step to the next slot, so it must match the names in the text.
struct Heading {
    const char* text;
    int count; // parameters on the line
};
// The headings in slot order; an empty list means that the model has no table and only the title
// is printed.
struct Strain_Class {
    std::vector<Heading> lines;
};

// Heading lines of the quartic strain coefficients by Strain-Model; the coefficients follow from slot 18.
Strain_Class strain_class(int model) {
    // Shared by models 1 and 2, whose first five coefficients are the same.
    static const char* const five1 = "    S_400         S_040         S_004         S_220         S_202";
    switch (model) {
    case 1:
        // Fifteen coefficients in three lines, which fill slots 18 to 32.
        return {{{five1, 5},
                 {"    S_022         S_211         S_121         S_112         S_310", 5},
                 {"    S_301         S_130         S_103         S_013         S_031", 5}}};
    case 2:
        return {{{five1, 5}, {"        S_022         S_121         S_301         S_103", 4}}};
    case -2:
        // Has nine coefficients like model 2, but the last three are different ones. The title,
        // chosen by the absolute value, is the same for both.
        return {{{"        S_400         S_040         S_004         S_220         S_202", 5},
                 {"        S_022         S_112         S_310         S_130", 4}}};
    case 3:
        return {{{"       S_400        S_040        S_004        S_220        S_202        S_022", 6}}};
    case 4:
    case 5:
        return {{{"        S_400         S_004         S_220         S_202", 4}}};
    case 6:
    case 7:
        return {{{"        S_400         S_004         S_112         S_211", 4}}};
    case 8:
    case 9:
    case 10:
    case 11:
    case 12:
        return {{{"        S_400         S_004         S_112", 3}}};
    case 13:
    case 14:
        return {{{"        S_400         S_220", 2}}};
    // Also reached by negative models other than -2, for which the caller prints a title without
    // coefficients.
    default:
        return {};
    }
}

// Binds one phase and one pattern to the engine state, so the block writers need no arguments. It
// keeps a reference, so the state must outlive it, and clamp_modes changes parameters through that
// reference.
class Report {
  public:
    Report(Engine_State& st, int p, int k) : st_(st), p_(p), k_(k) {}

    void blank() { Tessera::write_record(Listing, ""); }
    void text(std::string_view t) { Tessera::write_record(Listing, t); }
    // Each record that the format produces is written, so the leading slashes in some formats
    // become blank lines of the listing.
    void put(std::string_view format, const std::vector<Format_Value>& v) {
        const auto r = Tessera::write_format(format, std::span<const Format_Value>(v.data(), v.size()));
        for (const auto& rec : r.records) Tessera::write_record(Listing, rec);
    }
    // Slots are 1-based and end at MPAR. The accessors below return 0 outside this range, so a
    // block that runs past the dimension prints zeros instead of reading beyond the array.
    bool in_range(int slot) const { return slot >= 1 && slot <= st_.Dims.MPAR; }
    // Pattern 0 stands for the pattern of the report; the TLS block passes 1 because its
    // parameters are read from the first pattern.
    float code(int slot, int pattern = 0) const {
        return in_range(slot) ? st_.PP.Prof_Mult(p_, slot, pattern ? pattern : k_) : 0.0f;
    }
    float value(int slot, int pattern = 0) const {
        return in_range(slot) ? st_.PP.Prof_Par(p_, slot, pattern ? pattern : k_) : 0.0f;
    }
    // A label followed by the codewords of the slots under one edit.
    void codes(std::string_view label, std::initializer_list<int> slots, const char* edit) {
        std::vector<Format_Value> v{label};
        for (int s : slots) v.emplace_back(code(s));
        // The repeat count comes from the slot list: seven slots with f8.3 give (a,7f8.3), so
        // label and slots can be edited without touching a format.
        put(std::string("(a,") + std::to_string(slots.size()) + edit + ")", v);
    }
    // Takes at most six slots per call to stay on one line. With n = 0 the label is printed alone.
    void codes_of(std::string_view label, const int* slots, int n) {
        std::vector<Format_Value> v{label};
        for (int i = 0; i < n; ++i) v.emplace_back(code(slots[i]));
        put(n > 0 ? "(a,6f8.3)" : "(a)", v);
    }

    void integrated();
    void powder();
    void microstructure();

  private:
    void clamp_modes(int first, int count, bool given, float limit, const char* limited, const char* free);

    Engine_State& st_;
    int p_, k_;
};

void Report::integrated() {
    // A count other than 0 selects the domain listing; 0 selects the scale factors.
    const int ndom = std::min(st_.Ph.N_Domains(p_), 24);
    if (ndom != 0) {
        blank();
        text(" ==> CODEWORDS FOR Scale, Domain Fractons and Extinction PARAMETERS:");
        blank();
        codes(" => Scale factor : ", {1}, "f8.3");
        const int nf = std::max(ndom - 1, 0); // the last fraction is the complement of the others
        blank();
        // Up to six domains leave at most five listed fractions, which fit on one line; more are
        // split into groups of six.
        if (ndom < 7) {
            codes_of(" => Domain Fractions ( 1: 5): ", Prof::Scale_Slots.data() + 1, nf);
        } else {
            static const char* const group[4] = {
                " => Domain Fractions ( 1: 6): ", "                     ( 7:12): ",
                "                     (13:18): ", "                     (19:24): "};
            // With 24 domains nf is 23, and the four lines hold 6, 6, 6 and 5 codewords. With 7
            // domains nf is 6, so the second label is printed without values.
            for (int g = 0; g < 4 && 6 * g <= nf; ++g)
                codes_of(group[g], Prof::Scale_Slots.data() + 1 + 6 * g, std::min(6, nf - 6 * g));
        }
    } else {
        blank();
        put("(a,i2)", {" ==> CODEWORDS FOR Scale and Extinction PARAMETERS for Pattern ", k_});
        static const char* const group[4] = {" => Scale factors ( 1: 6): ", " => Scale factors ( 7:12): ",
                                             " => Scale factors (13:18): ", " => Scale factors (19:24): "};
        const int nsf = st_.PP.Num_ScaleFact(p_, k_);
        // The first group is printed even when no factor is declared. A group that starts is shown
        // whole: 7 factors give two lines of six codewords.
        for (int g = 0; g < 4 && (g == 0 || nsf > 6 * g); ++g) {
            blank();
            codes_of(group[g], Scale_Slot.data() + 6 * g, 6);
        }
    }
    blank();
    codes(" => Extinction parameters: ", {13, 14, 15, 16, 17, 18, 19}, "f8.3");
    blank();
}

// The same slots carry different parameters in the two branches: slot 17 is extinction for T.O.F.
// data and the peak-shape parameter otherwise. A label is therefore right only within its own
// branch.
void Report::powder() {
    blank();
    put("(a,i3)", {" ==> CODEWORDS FOR PROFILE PARAMETERS of PATTERN#", k_});
    const int npr = st_.PP.Npr(p_, k_);
    blank();
    if (st_.Pat.Uni(k_) == 1) {
        codes(" => Codeword - Overall scale factor: ", {1}, "e13.6");
        codes(" => Codeword  - T.O.F. Extinction parameter: ", {17}, "f8.4");
        codes(" => Codeword  - Overall temperature factor: ", {2}, "f12.5");
        codes(" => Codewords - T.O.F. Gaussian variances Sig-2, Sig-1, Sig-0: ", {3, 4, 5}, "f12.5");
        codes(" => Codewords - T.O.F. <Unused> Xt,Yt parameters: ", {15, 16}, "f12.4");
        codes(" => Codewords - T.O.F. Gaussian and <unused> Size parameters Z1,Z0  : ", {34, 51}, "f12.5");
        codes(" => Codewords - T.O.F. Lorentzian FWHM Gam-2, Gam-1, Gam-0: ", {46, 47, 48}, "f12.5");
        codes(" => Codewords - T.O.F. Lorentzian strain and size parameters (LStr,LSiz): ", {49, 50},
              "f12.5");
        codes(" => Codewords - Direct cell parameters: ", {6, 7, 8, 9, 10, 11}, "f9.4");
        codes(" => Codewords - Preferred orientation parameters: ", {12, 13}, "f8.4");
        codes(" => Codewords - T.O.F. Peak shape parameter alpha0,beta0,alpha1,beta1/kappa: ",
              {14, 35, 36, 37}, "f12.5");
        codes(" => Codewords - Strain parameters s2,s1,s0: ", {18, 19, 20}, "f12.5");
        blank();
        if (npr == 10)
            codes(" => Codewords - Thermal alpha0t,beta0t,alpha1t,beta1t", {60, 61, 62, 63}, "f10.4");
    } else {
        codes(" => Overall scale factor: ", {1}, "f8.3");
        codes(" => ETA (p-Voigt) OR M (Pearson VII): ", {17}, "f8.3");
        codes(" => Overall temperature factor: ", {2}, "f8.3");
        codes(" => Halfwidth U,V,W: ", {3, 4, 5}, "f8.3");
        codes(" => X and Y parameters: ", {15, 16}, "f8.3");
        codes(" => Direct cell parameters: ", {6, 7, 8, 9, 10, 11}, "f8.3");
        codes(" => Preferred orientation parameters: ", {12, 13}, "f8.3");
        codes(" => Asymmetry parameters     : ", {14, 35, 36, 37}, "f8.3");
        // The strain slots carry the strain-model coefficients when Str is not 0.
        const bool plain = st_.Ph.Str(p_) == 0;
        // Zeros stand in when Str is not 0, so that coefficients of a strain model are not shown
        // under the plain strain label.
        put("(a,3f8.3)", {" => Strain parameters        : ", plain ? code(Prof::Str1) : 0.0f,
                          plain ? code(Prof::Str2) : 0.0f, plain ? code(Prof::Str3) : 0.0f});
        codes(" => Size   parameters        : ", {34, 51}, "f8.3");
    }
    // The tests from here on lie outside the branch above and add lines for either kind of
    // pattern.
    if (st_.Pat.UVW2_Flag(k_) != 0) codes(" => CU2,CV2,CW2 for lambda(2) :", {43, 44, 45}, "f8.3");
    if (npr == 11) {
        codes(" => Split pV right halfwidth parameters CUr,CVr,CWr: ", {46, 47, 48}, "f8.3");
        codes(" => Split pV right CEtaR0 and CXr parameters: ", {49, 50}, "f8.3");
        codes(" => Left and right CPar (FWHM~Par/TanT):", {41, 42}, "f8.3");
    }
    if (npr == 4) codes(" => Further shape parameters :", {41, 42}, "f8.3");
}

// Mode amplitudes first + 1 .. first + count (slots 97 + i of pattern 1) listed against their limit
// and moved into it: the refinement starts inside the interval the user declared.
void Report::clamp_modes(int first, int count, bool given, float limit, const char* limited,
                         const char* free) {
    // Without a declared limit the amplitudes stay as they are and only the note is written.
    if (!given) {
        text(free);
        return;
    }
    put("(a,2f8.4,a)", {limited, -limit, limit, " )"});
    for (int i = first + 1; i <= first + count; ++i) {
        const int slot = Prof::Further_Base + i;
        // Slots rise with i, so once one is out of range all later ones are as well.
        if (!in_range(slot)) break;
        // A reference into the state, so this report changes the parameters used later. With a
        // limit of 0.5 a value of 0.8 becomes 0.5 and -0.9 becomes -0.5. Running it again for
        // another pattern changes nothing more, since the values already lie inside.
        float& a = st_.PP.Prof_Par(p_, slot, 1);
        a = std::min(limit, std::max(-limit, a));
    }
}

// Writes the blocks that depend on the strain, size and phase type. They are independent tests, so
// several can appear for one phase.
void Report::microstructure() {
    const auto& ph = st_.Ph;
    const int str = ph.Str(p_), model = ph.Strain_Model(p_), furth = ph.Furth(p_), jbt = ph.Jbt(p_);
    const int npr = st_.PP.Npr(p_, k_);
    // The five additional strain parameters belong to the numbered strain models (Str 0).
    if (model > 8 && str == 0) {
        text(" => Additional strain parameters and codes: ");
        // Values and codewords are collected side by side and printed as two rows, so each
        // codeword stands under its value.
        std::vector<Format_Value> v, c;
        for (int s = 21; s <= 25; ++s) {
            v.emplace_back(value(s));
            c.emplace_back(code(s));
        }
        put("(5e14.5)", v);
        put("(5e14.5)", c);
    }
    if (furth != 0 && std::abs(jbt) == 4) {
        put("(/,/,a,/,/)", {" => TLS parameters : "});
        for (int i = 1; i <= furth && in_range(Prof::Further_Base + i); ++i)
            put("(2x,a14,2f12.4)", {ph.Mode_Amp_Name(p_, i).str(), value(Prof::Further_Base + i, 1),
                                    code(Prof::Further_Base + i, 1)});
    }
    // The magnetic amplitudes follow the others directly: with nn = 5 and three magnetic ones, the
    // first call handles modes 1 to 5 and the second, made only for jbt = -6, modes 6 to 8.
    if (furth != 0 && std::abs(jbt) == 6) {
        const auto& R = st_.Rec;
        const int nn = R.N_amplitudes(p_);
        clamp_modes(0, nn, R.Max_Amplitude_Given(p_) != 0, R.Max_Amplitude(p_),
                    " => Amplitudes of symmetry modes limited to interval: (",
                    " => Amplitudes of symmetry modes not constrained ");
        if (jbt == -6)
            clamp_modes(nn, R.N_mag_amplitudes(p_), R.Max_Mag_Amplitude_Given(p_) != 0,
                        R.Max_Mag_Amplitude(p_),
                        " => Amplitudes of magnetic symmetry modes limited to interval: (",
                        " => Amplitudes of magnetic symmetry modes not constrained ");
    }
    // Prints n consecutive slots as a row of values above a row of codewords. Both edits need the
    // same width to keep the columns aligned.
    auto value_code_lines = [&](int first, int n, const char* vedit, const char* cedit) {
        std::vector<Format_Value> v, c;
        for (int s = first; s < first + n; ++s) {
            v.emplace_back(value(s));
            c.emplace_back(code(s));
        }
        put("(" + std::to_string(n) + vedit + ")", v);
        put("(" + std::to_string(n) + cedit + ")", c);
    };
    // Str 3 passes this test and the one for size below, so it lists both blocks, while 1 gives
    // strain only and 2 size only.
    if (str == 1 || str == 3) {
        if (model == 0) {
            put("(/,/,a,/,/)", {" => Generalized Strain parameters and codes"});
            // Without a model the ten parameters are taken from slots 21 to 30, in two rows of
            // five.
            value_code_lines(21, 5, "e14.6", "f14.6");
            value_code_lines(26, 5, "e14.6", "f14.6");
        } else {
            const int am = std::abs(model);
            // An absolute model number outside 1 to 14 has no Laue symbol, and five blanks keep
            // the width of the title.
            put("(/,/,a,a)", {" => Generalized S_HKL Strain parameters and codes for Laue Class ",
                              am >= 1 && am <= 14 ? Laue_Titles[std::size_t(am - 1)] : "     "});
            // The slot advances by the count of each line: model 2 prints slots 18 to 22 and then
            // 23 to 26.
            int slot = 18;
            for (const Heading& h : strain_class(model).lines) {
                text(h.text);
                // Six columns of 13 take 78 characters, where columns of 14 would take 84.
                const char* e = h.count == 6 ? "f13.6" : "f14.6";
                value_code_lines(slot, h.count, e, e);
                slot += h.count;
            }
        }
    }
    if (str == 2 || str == 3) {
        put("(/,/,a,/,/)", {" => Generalized Size parameters and codes"});
        value_code_lines(51, 6, "e14.6", "f14.6");
    }
    if (model != 0 && npr >= 7)
        put("(a,2f14.6)", {" =>  Lorentzian strain coeff.+ code ", value(Prof::LorStr), code(Prof::LorStr)});
}

} // namespace

// A phase that does not contribute to the pattern gets no report, and its mode amplitudes are not
// limited by this call either.
void Write_Profile_Codewords(Engine_State& st, int p, int k) {
    if (st.PP.Contrib(p, k) == 0) return;
    Report r(st, p, k);
    // Either the phase's own Irf setting or the run-wide ICRYG selects the integrated-data form.
    if (std::abs(st.PP.Irf(p, k)) == 4 || st.Ctl.ICRYG == 4)
        r.integrated();
    else
        r.powder();
    // Runs for both kinds of data, after the main block; the limits on the mode amplitudes are
    // applied here.
    r.microstructure();
}

} // namespace refine
