// The micro-structure files of a phase: the .mic analysis written beside the final reflection listing,
// the apparent size and maximum strain along every direction (.siz, .str), and the solid of either
// diagram in the map container (.bin), as a VTK grid (.vts) and as a general grid (.ggrid).
#include "refine/final/microstructure_files.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "atoms/export_files.hpp"
#include "cell/polar_coordinates.hpp"
#include "math/fortran_format.hpp"
#include "math/trigonometry.hpp"
#include "math/units.hpp"
#include "refine/data/tch_widths.hpp"
#include "refine/intensities/microstructure_models.hpp"
#include "refine/output/result_file_support.hpp"
#include "refine/state/reflection_code.hpp"
#include "refine/host/run_files.hpp"
#include "refine/state/slot_names.hpp"
#include "structfiles/bin_map_file.hpp"
#include "structfiles/structfile_error.hpp"

namespace refine {

namespace {

// Single-precision constants for the pseudo-Voigt shape. They are float on purpose, like the rest
// of the arithmetic here, so a change to double would alter the last printed digits.
constexpr float Pi = 3.1415927f;
constexpr float K_pv = 2.1289341f; // sqrt(pi / ln 2)
// Derivative with respect to eta of the bracket eta/pi + (1 - eta)/K that divides the width. The
// two direction files use it to carry the deviation of eta into the size and strain deviations.
constexpr float Pv_Eta_Slope = -0.15140873f; // 1/pi - 1/K

// Profile slots read here.
enum Slot : int {
    // The numbers are positions in the profile parameter table. Strain_1 and Size_1 open runs read
    // by offset: 15 strain coefficients fill slots 18 to 32, just below Xi_ at 33, and 9 size
    // coefficients fill slots 51 to 59.
    U_ = 3, V_ = 4, Cell_A = 6, X_ = 15, Y_ = 16, Strain_1 = 18, Xi_ = 33, GauSiz = 34, Gam1 = 47, LStr = 49,
    Size_1 = 51
};

// Formats the values first and then writes the resulting records one by one, because a format
// holding a slash, such as the one for the average size, yields more than one record.
void Put(int unit, std::string_view format, std::initializer_list<Tessera::Format_Value> values) {
    for (const auto& rec : Tessera::write_format(format, std::span<const Tessera::Format_Value>(values.begin(), values.size())).records)
        Tessera::write_record(unit, rec);
}

// Integral breadth of a pseudo-Voigt from its FWHM H and mixing eta, in the unit of H. A pure
// Lorentzian (eta = 1) gives pi/2 * H = 1.571 H, a pure Gaussian (eta = 0) gives 1.064 H.
float betaPV(float H, float eta) { return 0.5f * H / (eta / Pi + (1.0f - eta) / K_pv); }

float pp(const Engine_State& st, int ph, int slot, int p) { return st.PP.Prof_Par(ph, slot, p); }

// The parameter number of a profile item (0: not refined), whether the codes are split or joined.
int param_number(const Engine_State& st, int ph, int slot, int p) {
    // Split codes store the parameter number by itself. Joined codes pack it as ten times the
    // number plus the multiplier, with the sign belonging to the multiplier, so both 121.0 and
    // -121.0 give parameter 12.
    int n = 0;
    if (st.Ctl.Codes_Split) {
        n = st.PP.Prof_Code(ph, slot, p);
    } else {
        n = int(std::fabs(st.PP.Prof_Mult(ph, slot, p)) / 10.0f);
    }
    // A number beyond the end of SVALX counts as not refined, so callers need to test only for a
    // result above zero before they use it as an index.
    return n > 0 && n <= st.Dyn.SVALX.upper(1) ? n : 0;
}
// The item's su: its parameter's times the item's multiplier.
float sigma_of(const Engine_State& st, int ph, int slot, int p) {
    const int n = param_number(st, ph, slot, p);
    return n > 0 ? Coded_Item_Sigma(st, n, st.PP.Prof_Mult(ph, slot, p)) : 0.0f;
}
// Twenty blanks stand in for the name of an item that is not refined. The upper bound of NAMPAR is
// tested again here because param_number checks the number against SVALX, a different array.
std::string name_of(const Engine_State& st, int ph, int slot, int p) {
    const int n = param_number(st, ph, slot, p);
    return n > 0 && n <= st.Dyn.NAMPAR.upper(1) ? st.Dyn.NAMPAR(n).str() : std::string(20, ' ');
}

// Trimmed because the result becomes the start of file names, where padding blanks would end up
// inside the name.
std::string code_of(const Engine_State& st) { return Job_Code(st.Pat).trimmed(); }

void message(Engine_State& st, const std::string& text) { Write_Message_Line(st.Msg, text); }

} // namespace

// ---------------------------------------------------------------------------------------------------
// .mic

void Write_Mic_Header(Engine_State& st, int ph, int p) {
    // Writes to the Micro unit without opening it, so the .mic file has to be open beforehand.
    // Kind 1 gets a single notice, kind 0 the full legend, and any other kind nothing.
    const int u = Run_Unit::Micro;
    const int uni = st.Pat.Uni(p);
    if (uni == 1) {
        Tessera::write_record(u, "!   Microstructural analysis not available at present for T.O.F.");
        return;
    }
    if (uni != 0) return;
    auto rec = [u](std::string_view s) { Tessera::write_record(u, s); };
    rec("!  MICRO-STRUCTURAL ANALYSIS FROM CORVALIN (still under development!)");
    rec("!  ==================================================================");
    Put(u, "(2(A,I3),1X,A30)", {"!  Pattern No:", p, " Phase No: ", ph, st.Ph.Phase_Name(ph).str()});
    rec("!  Code of PCR-file: " + Job_Code(st.Pat).str());
    rec("!  Date and Time   : " + st.Run.Run_Start_Date.str());
    rec("!  Micro-structural analysis based in the parameters used in the input control file PCR");
    rec("!  The values are given for each individual reflection in order to take into account"
        " eventual anisotropic broadening");
    rec("!  In some cases the comment \"<- Resolution limited\" appears, this means that the "
        "reflection is not broadened");
    rec("!  In such a case the items are: s, HGo, HGi, HLo, HLi, HG^2, HL, h, k, l, ivk");
    rec("!  If negative values for HG^2 or HL are calculated, the resolution may be wrong");
    rec("!   ");
    rec("!  A summary of Micro-structural model is given at the end of the file.");
    rec("!  FWHM (HG, HL, ...) are given in the same unit as that of the scattering variable");
    rec("!  Integral breadths (Beta) are given in reciprocal lattice units (1/angstroms) x 1000");
    rec("!  Apparent sizes are given in the same units as lambda (angstroms) (Scherrer Formula)");
    rec("!  Strains are given in %% (x 10000) (Strain= e = 1/2 * beta * d)");
    rec("!  The strain here correspond to 1/4 of the apparent strain defined by Stokes and Wilson");
    rec("!  It is the so-called Maximum (upper limit) strain, related by a constant factor to the ");
    rec("!  root-mean-square-strain (RMSS). In case of Gaussian distribution; e(RMS)=SQRT(2/pi) e ");
    rec("!");
    rec("!  An apparent size equal to 99999 means no size broadening");
    rec("!  The following items are output:");
    rec("!     s=1/d : reciprocal distance,   HGo, HGi: observed and instrumental Gaussian FWHM    ");
    rec("!                                    HLo, HLi: observed and instrumental Lorentzian FWHM    ");
    rec("!     betaG, betaL, beta: Gaussian, Lorentzian and total Sample Integral Breadth   ");
    rec("!      ");
    rec("!     \"beta\" is calculated using the De Keijser formula (J.Appl.Cryst. 1982, 15, 308-31)  ");
    rec("!     For internal calculations we use beta_TCH  (see below)  ");
    rec("!      ");
    rec("!     betaVo, HpVo,  eta: Integral Breadth, FWHM and eta values of the total observed"
        " pseudo-Voigt profile ");
    rec("!      ");
    rec("!     The apparent sizes/strains are calculated for each reflection using the formula:  ");
    rec("!      ");
    rec("!      App-size (Angstroms) =  1/(Beta-size)");
    rec("!      Max-strain (%%) =  1/2 (Beta-strain) * d(hkl) = 1/4 eta(app-strain Stokes-Wilson)");
    rec("!      ");
    rec("!      (Beta-size) is obtained from the size parameters contributing to the FWHM:");
    rec("!              FWHM^2 (G-size) = Hgz^2 = IG/cos^2(theta)");
    rec("!              FWHM   (L-size) = Hlz   = ( Y + F(Sz))/cos(theta) ");
    rec("!     (Beta-strain) is obtained from the strain parameters contributing to the FWHM: ");
    rec("!              FWHM^2 (G-strain) = Hgs^2 =   = (U+[(1-z)DST]^2) tan^2(theta) ");
    rec("!              FWHM   (L-strain) = Hls   = (X+ z DST) tan(theta) ");
    rec("!      ");
    rec("!       In both cases (H,eta) are calculated from TCH formula and then Beta-pV is calculated");
    rec("!                beta-pV= 0.5*H/( eta/pi+(1.0-eta)/sqrt(pi/Ln2))");
    rec("!      ");
    rec("!      The standard deviations appearing in the global average apparent size and strain is");
    rec("!      calculated using the different reciprocal lattice directions. ");
    rec("!      It is a measure of the degree of anisotropy, not of the estimated error!");
    rec("!      ");
    rec("!    s=1/d     HGo       HGi       HLo       HLi       betaG     betaL      beta    betaVo"
        "  App-size Max-strain    h     k     l     twtet/TOF       HpVo     eta     Icalc     Iobs   Beta_TCH");
}

// Analyses one reflection: instrumental widths are removed from the observed ones, the model's own
// size and strain widths are turned into breadths, and one line is written. The four sums are
// added to and never reset here, so the caller must start them at zero and keep them across the
// reflections of a phase.
void Write_Size_Strain_List(Engine_State& st, int p, int k, float icalc, float iobs, float& Ssize, float& Sstrain,
                            float& Ssize2, float& Sstrain2, int& nosize, int& nostrain) {
    const auto& D = st.Dyn;
    const auto& P = st.Pat;
    const int u = Run_Unit::Micro;
    nosize = nostrain = 0;
    const Reflection_Code_Fields rc = Unpack_Reflection_Code(D.IREFS(k, p));
    const int ph = rc.phase;
    if (ph < 1 || ph > st.Ctl.NPHASE) return;
    const int ivk = D.IHKL(k, p);
    const float d = D.REFS(k, Refs::Sin2_Or_D, p);
    // Written as a negated comparison so that a NaN spacing is rejected along with zero and
    // negative ones, before the division below.
    if (!(d > 0.0f)) return;
    const float s = 1.0f / d, d2inv = s * s;
    const float H = D.REFS(k, Refs::Fwhm, p), eta = D.GAM(k, p), tth = D.REFS(k, Refs::Position, p);
    // Breadth of the whole observed profile, still in the unit of the scattering variable. It is
    // converted to reciprocal units further down, once the wavelength factor is known.
    const float betaVo0 = betaPV(H, eta);
    const int uni = P.Uni(p);

    float HGo = D.HALFG(k, p), HLo = D.HALFL(k, p), HGi = 0.0f, HLi = 0.0f;
    if (uni == 0) {
        // GGI holds a squared Gaussian width and CCI a plain Lorentzian width, hence the root on
        // one and not on the other. The absolute value keeps the root defined if the resolution
        // function dips below zero.
        HGi = std::sqrt(std::fabs(D.GGI(k, p)));
        HLi = D.CCI(k, p);
    } else if (uni == 1) {
        // For kind 1 HALFG is a variance, and 2.35482 = sqrt(8 ln 2) turns its root into a FWHM.
        // The instrumental variance is a polynomial in d, Sig2 * d^4 + Sig1 * d^2 + Sig0,
        // evaluated in nested form.
        HGo = 2.35482f * std::sqrt(std::fabs(D.HALFG(k, p)));
        HGi = 2.35482f * std::sqrt(std::fabs((P.Sig2_i(p) * d * d + P.Sig1_i(p)) * d * d + P.Sig0_i(p)));
        HLi = P.Gamma1_i(p) * d + P.Gamma0_i(p) + P.Gamma2_i(p) * d * d;
    }
    // Gaussian widths subtract in squares, Lorentzian widths linearly. With HGo = 0.10 and HGi =
    // 0.08, HG2 is 0.0036, which leaves a sample width of 0.06.
    const float HG2 = HGo * HGo - HGi * HGi, HL = HLo - HLi;
    float Hs = 0.0f, etas = 0.0f;
    // Runs before the signs of HG2 and HL are tested, so the absolute value is needed for the
    // root. The breadth derived from it is printed only for reflections that pass that test.
    TCH_Fwhm_Eta(std::sqrt(std::fabs(HG2)), HL, Hs, etas);
    const float betaTCH0 = betaPV(Hs, etas);

    const bool satellite = Names_Propagation_Vector(st, ph, ivk);
    const Micro_Vec3 hr = Scattering_Vector(st, ph, rc.h, rc.k, rc.l, ivk);

    // An observed width below the instrumental one leaves no sample broadening to analyse. A short
    // line is written, both flags are raised and the sums stay untouched, so the reflection takes
    // no part in the averages. The test stands ahead of the pattern kind check, so kinds other
    // than 0 can get this line too.
    if (HG2 < 0.0f || HL < 0.0f) {
        Put(u, "(7F8.4,3I6,I6,A)", {s, HGo, HGi, HLo, HLi, HG2, HL, rc.h, rc.k, rc.l, ivk, " <- Resolution limited"});
        nosize = nostrain = 1;
        return;
    }
    // From here on widths are taken as degrees in 2theta, and the cosine, tangent and wavelength
    // below make sense only for that.
    if (uni != 0) return;

    const Metric_Coefficients g6 = Metric_Coefficients_Of(st, ph, p);
    // STRAIN gives a squared width, which is why it enters the Gaussian part as it is and the
    // Lorentzian part through a root. Size_Broadening gives a linear width.
    const float DST2 = STRAIN(st, p, k, hr, ph, d2inv, g6);
    const float Sz = Size_Broadening(st, p, k, 1, hr, ph, d2inv, g6);

    // Extra widths for specially marked reflections, taken from the two slots that follow the
    // position stored in ICOD. c is a squared Gaussian strain term added beside U, g a linear size
    // term added beside Y. A position that would run past the table leaves both at zero.
    float c = 0.0f, g = 0.0f;
    if (D.SPEC_REF(k, p) != 0) {
        const int base = D.ICOD(k, p);
        if (base >= 0 && base + 2 <= st.PP.Prof_Par.upper(2)) {
            c = pp(st, ph, base + 1, p);
            g = pp(st, ph, base + 2, p);
        }
    }
    // Share of the anisotropic strain that is Lorentzian: z = 0 puts all of it in the Gaussian
    // width, z = 1 all of it in the Lorentzian width.
    const float z = pp(st, ph, Xi_, p);
    // The stored position is 2theta in degrees, so half of it is the Bragg angle. Strain widths
    // grow with tan(theta) and size widths with 1/cos(theta), which is what lets the two effects
    // be told apart.
    const float theta = 0.5f * tth;
    const float C = TSML_Maths::Cos_Deg(theta), T = TSML_Maths::Tan_Deg(theta);
    const float Hgs = T * std::sqrt(std::fabs(c + (1.0f - z) * (1.0f - z) * DST2 + pp(st, ph, U_, p)));
    const float Hls = (pp(st, ph, X_, p) + z * std::sqrt(std::fabs(DST2))) * T;
    const float Hlz = (g + Sz + pp(st, ph, Y_, p)) / C;
    const float Hgz = std::sqrt(std::fabs(pp(st, ph, GauSiz, p))) / C;
    float Hst = 0.0f, etast = 0.0f, Hsz = 0.0f, etasz = 0.0f;
    // With both components practically zero the TCH combination is skipped and the width stays
    // exactly 0. The breadth below is then 0 too, and the reflection is flagged as having no
    // strain, or on the next line no size, broadening.
    if (std::fabs(Hgs) + std::fabs(Hls) >= 1.0e-6f) TCH_Fwhm_Eta(Hgs, Hls, Hst, etast);
    if (std::fabs(Hgz) + std::fabs(Hlz) >= 1.0e-6f) TCH_Fwhm_Eta(Hgz, Hlz, Hsz, etasz);

    // W = cos(theta)/lambda turns a breadth in radians of 2theta into reciprocal angstroms, and R
    // does the same for degrees. A breadth of 0.1 degrees at small angle with lambda = 1.54
    // becomes 0.00113, an apparent size of about 882. A zero wavelength makes the breadths zero
    // instead of dividing by it.
    const float lambda = P.Lambda1_2(1, p);
    const float W = lambda != 0.0f ? C / lambda : 0.0f, R = 0.017453292f * W;
    // The factor 0.018578455 is pi/180 * sqrt(pi/ln 2)/2, taking a Gaussian FWHM in degrees
    // straight to an integral breadth in radians. The Lorentzian counterpart 0.027415568 is pi/180
    // * pi/2.
    float betaG = std::sqrt(std::fabs((0.018578455f * HGo) * (0.018578455f * HGo) -
                                      (0.018578455f * HGi) * (0.018578455f * HGi))) * W;
    float betaL = (HLo - HLi) * 0.027415568f * W;
    float beta = betaL;
    // Combines the two breadths through their ratio q = betaL/(sqrt(pi) * betaG). At q = 0 the
    // divisor is 0.5 * sqrt(4) = 1 and beta equals betaG. A vanishing Gaussian part would make q
    // blow up, so beta then stays at betaL.
    if (betaG > 1.0e-8f) {
        const float q = std::fabs(betaL / (1.7724539f * betaG));
        beta = betaG / ((-0.88622695f - 0.234f * std::exp(-2.176f * q)) * q + 0.5f * std::sqrt(Pi * q * q + 4.0f));
    }
    const float beta_strain = (Hst != 0.0f ? betaPV(Hst, etast) : 0.0f) * R;
    const float beta_size = (Hsz != 0.0f ? betaPV(Hsz, etasz) : 0.0f) * R;
    float betaTCH = betaTCH0 * R, betaVo = betaVo0 * R;

    // Printed as it stands when the size breadth is below 1e-5, the limit that corresponds to
    // 100000 angstroms. Such a reflection raises nosize and is kept out of the sums, since the
    // marker value would swamp the average.
    float size = 99999.0f;
    if (beta_size < 1.0e-5f) {
        nosize = 1;
    } else {
        size = 1.0f / beta_size;
        Ssize += size;
        Ssize2 += size * size;
    }
    float strain = 0.0f;
    if (beta_strain < 1.0e-5f) {
        nostrain = 1;
    } else {
        // Half the breadth times d, in units of 1e-4. A breadth of 0.001 at d = 2 (s = 0.5) gives
        // 10, that is a strain of 0.001.
        strain = 0.5f * beta_strain / s * 10000.0f;
        Sstrain += strain;
        Sstrain2 += strain * strain;
    }
    // Scaled by 1000 for the listing, as the header announces. Size and strain come from the
    // separate unscaled beta_size and beta_strain and are not affected.
    betaG *= 1000.0f;
    betaL *= 1000.0f;
    beta *= 1000.0f;
    betaVo *= 1000.0f;
    betaTCH *= 1000.0f;
    // Satellites have fractional indices, so the components of the scattering vector are printed
    // with decimals. Both formats give the indices six columns, which keeps the table aligned.
    if (satellite) {
        Put(u, "(9F10.4,F10.2,F10.4,3F6.2,2X,3F8.4,2F10.2,F10.4)",
            {s, HGo, HGi, HLo, HLi, betaG, betaL, beta, betaVo, size, strain, hr[0], hr[1], hr[2], tth, H, eta, icalc,
             iobs, betaTCH});
    } else {
        Put(u, "(9F10.4,F10.2,F10.4,3I6,2X,3F8.4,2F10.2,F10.4)",
            {s, HGo, HGi, HLo, HLi, betaG, betaL, beta, betaVo, size, strain, rc.h, rc.k, rc.l, tth, H, eta, icalc,
             iobs, betaTCH});
    }
}

// Passes the running sums of the phase by reference, so the listing call itself does the adding
// and just the counting remains here. Size and strain are counted apart because a reflection may
// show one broadening without the other.
void Add_Size_Strain(Final_Phase_Sums& sums, Engine_State& st, int p, int k, float icalc, float iobs) {
    int nosize = 0, nostrain = 0;
    Write_Size_Strain_List(st, p, k, icalc, iobs, sums.Size_Sum, sums.Strain_Sum, sums.Size_Sum2, sums.Strain_Sum2,
                           nosize, nostrain);
    if (nosize != 1) ++sums.Size_Count;
    if (nostrain != 1) ++sums.Strain_Count;
    if (sums.Size_Sum < 15000.0f) sums.Largest_Size = std::max(sums.Largest_Size, sums.Size_Sum);
}

namespace {

// One average of the summary, or the lines saying why there is none.
void mic_average(int count, float sum, float sum2, std::string_view format, std::string_view head,
                 std::string_view none, std::string_view what) {
    const int u = Run_Unit::Micro;
    if (count > 0) {
        // The deviation is the spread over reflections, taken as the mean of the squares less the
        // square of the mean. Sizes 100 and 300 have mean 200 and sd = sqrt(50000 - 40000) = 100.
        // The absolute value absorbs a slightly negative difference from rounding when the values
        // are nearly equal.
        const float mean = sum / float(count);
        const float sd = std::sqrt(std::fabs(sum2 / float(count) - mean * mean));
        Put(u, format, {head, mean, " (", sd, ")"});
        return;
    }
    // The empty first entry produces the blank line that sets the notice apart from the text
    // before it.
    for (std::string_view l : {std::string_view(), none,
                               std::string_view("  Possible reasons: (1) The broadening of reflections is resolution limited")})
        Tessera::write_record(u, l);
    Tessera::write_record(u, "                    (2) No " + std::string(what) + " parameter has been refined");
    Tessera::write_record(u, "                    (3) The resolution function is not properly given");
}

} // namespace

// The text depends on the sums alone; the state, phase and pattern are accepted but not used. The
// sums must be complete before the call, as nothing here goes back to the reflections.
void Write_Mic_Averages(Engine_State&, int, int, const Final_Phase_Sums& sums) {
    mic_average(sums.Size_Count, sums.Size_Sum, sums.Size_Sum2, "(/,2(A,F9.2),A)",
                "  Average apparent size   and standard deviation (anisotropy): ",
                "  Average apparent size cannot be calculated (no size broadening)! ", "size");
    mic_average(sums.Strain_Count, sums.Strain_Sum, sums.Strain_Sum2, "(2(A,F9.4),A)",
                "  Average maximum strain and standard deviation (anisotropy): ",
                "  Average apparent strain cannot be calculated! ", "strain");
}

// Passes freshly initialised sums, so nothing gathered by Add_Size_Strain reaches the text written
// through this overload.
void Write_Mic_Averages(Engine_State& st, int ph, int p) { Write_Mic_Averages(st, ph, p, Final_Phase_Sums{}); }

// ---------------------------------------------------------------------------------------------------
// .siz and .str

namespace {

// Selects the file suffix, the tag inside the base name and the title of the diagram map.
enum class Micro_Kind { Size, Strain };

// Common frame of the .siz and .str writers. A writer constructs it, calls open, writes its
// parameter lines with the helpers and ends with scan, which fills the table, closes the unit and
// writes the diagram files. It holds a reference to the engine state, which has to outlive it.
struct Direction_Scan {
    Engine_State& st;
    int ph, p;
    Micro_Kind kind;
    std::string base;
    // One value per direction, at index theta + Diagram_Thetas * phi in whole degrees.
    // Micro_Diagram_Grid reads it with the same index, so the layout has to change in both places
    // together.
    std::vector<float> D = std::vector<float>(std::size_t(Diagram_Size), 0.0f);
    TSML_Crystal_Metrics::Mat3 M{};

    Direction_Scan(Engine_State& s, int phase, int pattern, Micro_Kind k) : st(s), ph(phase), p(pattern), kind(k) {
        base = code_of(st) + (kind == Micro_Kind::Size ? "_size_" : "_strain_") + std::to_string(ph);
        // M is the direct metric tensor times the Cartesian-to-cell matrix. Multiplying a
        // Cartesian direction by it gives h, k, l, which in general are not integers.
        const auto& cell = st.Ph.Phase_Metrics(ph);
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c) {
                float v = 0.0f;
                for (int j = 0; j < 3; ++j) v += cell.GD[r][j] * cell.Orth_Cr_cel[j][c];
                M[r][c] = v;
            }
    }

    bool open() {
        const std::string file = base + (kind == Micro_Kind::Size ? ".siz" : ".str");
        // The .mic listing uses the same unit number, so it must be finished before a direction
        // file is written; whatever is still open on the unit is closed here. When the opening
        // fails the unit stays closed and the writer returns after the message.
        Tessera::close_unit(Run_Unit::Micro);
        if (Tessera::open_unit(Run_Unit::Micro, file, Tessera::Unit_Action::Write) != 0) {
            message(st, " => Error opening file: " + file + " Unit:" + std::to_string(Run_Unit::Micro));
            return false;
        }
        return true;
    }

    void coefficient_lines(int first_slot, int count) {
        // Coefficients are numbered from 1 in the text but sit in consecutive slots from
        // first_slot, so P(9) of the size set is slot 51 + 9 - 1 = 59.
        for (int i = 1; i <= count; ++i) {
            const int slot = first_slot + i - 1;
            Put(Run_Unit::Micro, "(A,I2,A,F12.6,A,F12.6,A)",
                {"             P(", i, ")  : ", pp(st, ph, slot, p), "   +/-", sigma_of(st, ph, slot, p),
                 "    " + name_of(st, ph, slot, p)});
        }
    }

    // Has to be the last text before the scan, since the column title and rule it ends with belong
    // directly above the rows.
    void matrix_lines(std::string_view column_title) {
        const int u = Run_Unit::Micro;
        Tessera::write_record(u, "");
        Tessera::write_record(u, "    Matrix converting Cartesian to Reciprocal components : ");
        for (int r = 0; r < 3; ++r) Put(u, "(5X,3F14.6)", {M[r][0], M[r][1], M[r][2]});
        Tessera::write_record(u, "");
        Tessera::write_record(u, column_title);
        Tessera::write_record(u, " " + std::string(92, '-'));
    }

    void cell_lines() {
        const int u = Run_Unit::Micro;
        Tessera::write_record(u, "  ");
        Tessera::write_record(u, " => Unit cell parameters: ");
        const auto& c = st.PP.Phase_Cell;
        Put(u, "(6F10.4)", {c(ph, 1, p), c(ph, 2, p), c(ph, 3, p), c(ph, 4, p), c(ph, 5, p), c(ph, 6, p)});
    }

    // The scan over the directions; value(h, out sigma) gives each line's value.
    template <class F> void scan(F&& value) {
        // Largest value met so far, used afterwards to scale the table for the diagram. Starting
        // from zero also covers a scan in which no value is positive.
        float largest = 0.0f;
        std::string line;
        // Theta is the outer loop and phi the inner one. The size calculation remembers a value
        // from one direction to the next, so this order affects its results. Phi runs to 360
        // inclusive, repeating the direction of 0, so that a rounded angle of 360 finds an entry
        // in the table.
        for (int it = 0; it <= 90; ++it) {
            const float st_ = TSML_Maths::Sin_Deg(float(it)), ct = TSML_Maths::Cos_Deg(float(it));
            for (int ip = 0; ip <= 360; ++ip) {
                // Unit vector in the Cartesian frame: theta = 90 and phi = 0 give (1, 0, 0). Since
                // its length is 1, the writers pass 1.0 as 1/d^2 to the broadening functions.
                const float Hc = TSML_Maths::Cos_Deg(float(ip)) * st_, Kc = TSML_Maths::Sin_Deg(float(ip)) * st_,
                            Lc = ct;
                Micro_Vec3 h{};
                for (int r = 0; r < 3; ++r) h[std::size_t(r)] = M[r][0] * Hc + M[r][1] * Kc + M[r][2] * Lc;
                float sigma = 0.0f;
                const float v = value(h, sigma);
                // (2F8.2,2F10.4,3F8.3,6X,3F9.5), field by field: 32,851 lines a file.
                using Tessera::fmt_F;
                // The string is cleared and refilled instead of rebuilt, which lets it keep its
                // buffer over the whole scan.
                line.clear();
                line += fmt_F(float(it), 8, 2), line += fmt_F(float(ip), 8, 2);
                line += fmt_F(v, 10, 4), line += fmt_F(sigma, 10, 4);
                for (float x : h) line += fmt_F(x, 8, 3);
                line += "      ";
                line += fmt_F(Hc, 9, 5), line += fmt_F(Kc, 9, 5), line += fmt_F(Lc, 9, 5);
                Tessera::write_record(Run_Unit::Micro, line);
                D[std::size_t(it + Diagram_Thetas * ip)] = v;
                largest = std::max(largest, v);
            }
        }
        // The listing is complete at this point and holds the unscaled values; the scaling that
        // follows touches only the table kept for the diagram.
        Tessera::close_unit(Run_Unit::Micro);
        // Brings the largest value to 1/1.05 = 0.952, so the solid stays inside the cube from -1
        // to 1 with a small margin. A table without a positive value is left alone, which avoids a
        // division by zero.
        if (largest > 0.0f)
            for (float& x : D) x /= 1.05f * largest;
        Write_Micro_Diagram_Bin(st, ph, D, base, kind == Micro_Kind::Size ? "size" : "strain");
    }
};

// (H, eta) of the TCH combination and their variances from the deviations of HG and HL.
struct Tch_Spread {
    // The zero defaults are a valid result: with H = 0 and eta = 0 the callers' divisor is 1/K =
    // 0.47, so no width comes out as 0 and not as an undefined number.
    float H = 0, eta = 0, varH = 0, vareta = 0;
};
Tch_Spread tch_spread(float HG, float HL, float sHG, float sHL) {
    Tch_Spread t;
    if (std::fabs(HL) + std::fabs(HG) < 1.0e-6f) return t;
    TCH_Fwhm_Eta(HG, HL, t.H, t.eta);
    float dHG = 0, dHL = 0, deG = 0, deL = 0;
    TCH_Derivatives(HG, HL, t.H, dHG, dHL, deG, deL);
    // First-order propagation, with each deviation multiplied by its partial derivative and the
    // squares added. HG and HL are treated as uncorrelated.
    t.varH = (dHG * sHG) * (dHG * sHG) + (dHL * sHL) * (dHL * sHL);
    t.vareta = (deG * sHG) * (deG * sHG) + (deL * sHL) * (deL * sHL);
    return t;
}

} // namespace

// Lists the apparent size along the scanned directions, from the refined size terms alone. Values
// above size_limit are cut to it, which also keeps one nearly unbroadened direction from shrinking
// the rest of the diagram. A file that cannot be opened means no listing and no diagram files.
void Write_Size_File(Engine_State& st, int ph, int p, float size_limit) {
    Direction_Scan d(st, ph, p, Micro_Kind::Size);
    if (!d.open()) return;
    const int u = Run_Unit::Micro;
    Tessera::write_record(u, "  FILE containing size/correlation length (Angstroms) along any direction in space");
    Tessera::write_record(u, "  " + std::string(80, '-'));
    d.cell_lines();
    Tessera::write_record(u, " => Size parameters:  ");
    Put(u, "(2(A,F10.6))",
        {"        Isotropic   Gaussian size parameter: ", pp(st, ph, GauSiz, p), "   +/-", sigma_of(st, ph, GauSiz, p)});
    Put(u, "(2(A,F10.6))",
        {"        Isotropic Lorentzian size parameter: ", pp(st, ph, Y_, p), "   +/-", sigma_of(st, ph, Y_, p)});
    Tessera::write_record(u, "    Anisotropic size parameters  : ");
    d.coefficient_lines(Size_1, 9);
    d.matrix_lines("  Theta     Phi    Size       Sigma      h       k       l             Hc       Kc       Lc");
    // Sizes have a meaning only where the size terms are widths in 2theta.
    if (st.Pat.Uni(p) != 0) {
        Tessera::write_record(u, "  Size analysis not available for this kind of pattern");
        Tessera::close_unit(u);
        return;
    }

    const float lambda = st.Pat.Lambda1_2(1, p);
    // 0.008726646 is pi/360, the degree-to-radian factor with the 0.5 of betaPV folded in. The
    // cosine cancels because size widths go as 1/cos(theta). With lambda = 1.54, H = 0.1 and eta =
    // 0 the inverse size is 0.001206, a size of about 829.
    const float c = lambda != 0.0f ? 0.008726646f / lambda : 0.0f;
    const float gs = pp(st, ph, GauSiz, p);
    const float HG = std::sqrt(gs); // a negative GauSiz is not made positive
    // Derivative of a square root: GauSiz = 0.04 with su 0.004 gives HG = 0.2 and a deviation of
    // 0.01. Near zero the division is avoided and the deviation is set to 0.
    const float sHG = HG > 1.0e-9f ? 0.5f * sigma_of(st, ph, GauSiz, p) / HG : 0.0f;
    const float Y = pp(st, ph, Y_, p), sY = sigma_of(st, ph, Y_, p);
    // Deviations of the nine coefficients do not depend on direction, so they are looked up once,
    // outside the scan.
    std::array<float, 9> sP{};
    for (int i = 0; i < 9; ++i) sP[std::size_t(i)] = sigma_of(st, ph, Size_1 + i, p);
    const Metric_Coefficients g6 = Metric_Coefficients_Of(st, ph, p);
    // Replacement for a negative broadening: the last non-negative value found along the scan, or
    // 10 if there has been none yet.
    float carried = 10.0f;
    d.scan([&](const Micro_Vec3& h, float& sigma) {
        Micro_Derivatives dF{};
        float F = Size_Broadening(st, p, 1, 1, h, ph, 1.0f, g6, &dF);
        if (F < 0.0f)
            F = carried;
        else
            carried = F;
        const float HL = F + Y;
        // Variance of the Lorentzian width: the isotropic term, plus each coefficient's deviation
        // weighted by the derivative that Size_Broadening returns in dF. Correlations between
        // parameters are not included.
        float v = sY * sY;
        for (int i = 0; i < 9; ++i) v += (dF[std::size_t(i)] * sP[std::size_t(i)]) * (dF[std::size_t(i)] * sP[std::size_t(i)]);
        const Tch_Spread t = tch_spread(HG, HL, sHG, std::sqrt(v));
        const float P = t.eta / Pi + (1.0f - t.eta) / K_pv;
        const float inv = c * t.H / P;
        float size = 99999.0f;
        sigma = 0.0f;
        // Same limit as in the reflection listing. Below it the size stays at 99999 with no
        // deviation, so 1/inv is not taken of a vanishing breadth.
        if (inv >= 1.0e-5f) {
            size = 1.0f / inv;
            // Size is P/(c * H), so a is the magnitude of its derivative with respect to H and b
            // its derivative with respect to eta. The signs do not matter because both are
            // squared.
            const float a = P / (c * t.H * t.H), b = Pv_Eta_Slope / (c * t.H);
            sigma = std::sqrt(t.varH * a * a + t.vareta * b * b);
        }
        // The deviation is replaced along with the size. With a limit of 1000, an unbroadened
        // direction is listed as 1000 with sigma 1000.
        if (size > size_limit) size = sigma = size_limit;
        return size;
    });
}

// Lists the maximum strain along the scanned directions, in units of 1e-4. The isotropic terms
// come from different slots depending on the pattern kind, and the anisotropic part is shared
// between Gaussian and Lorentzian widths by Xi.
void Write_Strain_File(Engine_State& st, int ph, int p) {
    Direction_Scan d(st, ph, p, Micro_Kind::Strain);
    if (!d.open()) return;
    const int u = Run_Unit::Micro;
    const int uni = st.Pat.Uni(p);
    float UG = 0, sUG = 0, f = 0, Ks = 0, XL = 0, sXL = 0;
    if (uni == 0) {
        // UG is a Gaussian variance, f the factor from its root to a FWHM and Ks the factor from
        // H/P to strain. For kind 0, Ks = 0.125 * pi/180 * 10000 = 21.8166: tan(theta) in the
        // width meets cos(theta)/lambda and d, and Bragg's law reduces the product to one half.
        UG = pp(st, ph, U_, p), sUG = sigma_of(st, ph, U_, p), f = 1.0f, Ks = 21.816616f;
        XL = pp(st, ph, X_, p), sXL = sigma_of(st, ph, X_, p);
    } else {
        // A kind that is neither 0 nor 1 keeps f and Ks at zero, so its table lists zero strain.
        if (uni == 1) UG = pp(st, ph, V_, p), sUG = sigma_of(st, ph, V_, p), f = 2.35482f, Ks = 1250.0f;
        XL = pp(st, ph, Gam1, p) + pp(st, ph, LStr, p);
        sXL = param_number(st, ph, LStr, p) > 0  ? sigma_of(st, ph, LStr, p)
              : param_number(st, ph, Gam1, p) > 0 ? sigma_of(st, ph, Gam1, p)
                                                   : 0.0f;
    }
    const float z = pp(st, ph, Xi_, p), sz = sigma_of(st, ph, Xi_, p);
    Tessera::write_record(u, "  FILE containing strain along any direction in space");
    Tessera::write_record(u, "  " + std::string(51, '-'));
    d.cell_lines();
    Tessera::write_record(u, " => Strain parameters:  ");
    Put(u, "(2(A,F10.6))", {"        Isotropic   Gaussian strain: ", UG, "   +/-", sUG});
    Put(u, "(2(A,F10.6))", {"        Isotropic Lorentzian strain: ", XL, "   +/-", sXL});
    Put(u, "(2(A,F10.6))", {"    Anisotropic mixing parameter Xi: ", z, "   +/-", sz});
    Tessera::write_record(u, "    Anisotropic strain parameters  : ");
    d.coefficient_lines(Strain_1, 15);
    d.matrix_lines("  Theta     Phi    Strain      Sigma     h       k       l            Hc       Kc       Lc");

    std::array<float, 15> sP{};
    for (int i = 0; i < 15; ++i) sP[std::size_t(i)] = sigma_of(st, ph, Strain_1 + i, p);
    const Metric_Coefficients g6 = Metric_Coefficients_Of(st, ph, p);
    d.scan([&](const Micro_Vec3& h, float& sigma) {
        Micro_Derivatives dS{};
        const float S = STRAIN(st, p, 1, h, ph, 1.0f, g6, &dS);
        float varD = 0.0f;
        // S is the square of the strain width, so the variance of its root is var(S)/(4S). At S =
        // 0 this would divide by zero, and the variance is left at 0.
        if (S > 0.0f) {
            for (int i = 0; i < 15; ++i)
                varD += (dS[std::size_t(i)] * sP[std::size_t(i)]) * (dS[std::size_t(i)] * sP[std::size_t(i)]);
            varD = 0.25f * varD / S;
        }
        // Same division of the anisotropic strain by z as in the reflection listing, without
        // tan(theta), which is already contained in Ks.
        const float HL = std::sqrt(std::fabs(S)) * z + XL;
        const float sHL = std::sqrt(std::fabs(S * sz * sz + sXL * sXL + varD * z * z));
        const float HG = f * std::sqrt(std::fabs(S * (1.0f - z) * (1.0f - z) + UG));
        float sHG = 0.0f;
        if (HG > 0.0f)
            sHG = 0.5f * f *
                  std::sqrt(std::fabs((4.0f * sz * sz * S * S + varD * (1.0f - z) * (1.0f - z)) * (1.0f - z) * (1.0f - z) +
                                      sUG * sUG)) /
                  HG;
        const Tch_Spread t = tch_spread(HG, HL, sHG, sHL);
        const float P = t.eta / Pi + (1.0f - t.eta) / K_pv;
        // Strain is Ks * H / P, so a is its derivative with respect to H and b, up to sign, its
        // derivative with respect to eta.
        const float a = Ks / P, b = Ks * t.H * Pv_Eta_Slope / (P * P);
        sigma = std::sqrt(a * a * t.varH + b * b * t.vareta);
        return Ks * t.H / P;
    });
}

// ---------------------------------------------------------------------------------------------------
// Diagram files

std::vector<float> Micro_Diagram_Grid(std::span<const float> D) {
    // Turns the table of radii into a solid in a cube: a point is filled when it lies no farther
    // from the centre than the scaled value along its direction. The coordinates use a fixed
    // divisor of 60, so the cube reaches +1 only with 61 points per axis.
    constexpr int n = Diagram_Grid_Points;
    std::vector<float> G(std::size_t(n) * n * n, 0.0f);
    // A table shorter than Diagram_Size gives an empty solid instead of reads past its end.
    if (D.size() < std::size_t(Diagram_Size)) return G;
    for (int i = 1; i <= n; ++i)
        for (int j = 1; j <= n; ++j)
            for (int k = 1; k <= n; ++k) {
                const TSML_Math3D::Vec3 v{-1.0f + 2.0f * float(i - 1) / 60.0f, -1.0f + 2.0f * float(j - 1) / 60.0f,
                                          -1.0f + 2.0f * float(k - 1) / 60.0f};
                float r = 0, theta = 0, phi = 0;
                TSML_Math3D::Vector_to_Spherical(v, r, theta, phi, "D");
                if (theta > 90.0f) theta = 180.0f - theta;
                // The table runs from 0 to 360, so a negative azimuth is shifted by a full turn:
                // -90 looks up 270.
                if (phi < 0.0f) phi += 360.0f;
                // Nearest whole degree, with no interpolation between directions. The clamps keep
                // the index inside the table whatever the rounding does.
                const int it = std::clamp(int(std::lround(theta)), 0, 90);
                const int ip = std::clamp(int(std::lround(phi)), 0, 360);
                // The first axis varies fastest in the map. The fill value 20 is also given as
                // Rho_Max in the .bin file, so the two must agree.
                if (r <= D[std::size_t(it + Diagram_Thetas * ip)])
                    G[std::size_t((i - 1) + n * (j - 1) + n * n * (k - 1))] = 20.0f;
            }
    return G;
}

// Writes the same solid in three formats under one base name. Expects the table already scaled by
// scan; values above 1 would be cut off by the faces of the cube.
void Write_Micro_Diagram_Bin(Engine_State& st, int ph, std::span<const float> D, std::string_view base_in,
                             std::string_view kind) {
    namespace SF = TSML_Structure_Files;
    std::string base(base_in);
    while (!base.empty() && base.back() == ' ') base.pop_back();
    constexpr int n = Diagram_Grid_Points;

    SF::Bin_Map_File m;
    m.Title = kind == "size" ? "Average-Size Diagram" : " Micro-Strain Diagram";
    // The container describes a crystal, so the diagram is given a cubic cell of edge 5 and a
    // single placeholder atom. Neither comes from the phase.
    TSML_Crystal_Metrics::Set_Cell({5.0f, 5.0f, 5.0f}, {90.0f, 90.0f, 90.0f}, m.Cell, "A");
    TSML_Atoms::Allocate_Atom_List(1, m.Atoms);
    if (!m.Atoms.Atoms.empty()) {
        m.Atoms.Atoms[0].Label = "Fedum";
        m.Atoms.Atoms[0].Chem_Symbol = "Fe";
        m.Atoms.Atoms[0].Sfac_Symbol = "Fe";
    }
    // The phase's own space group is copied if the phase number is in range; otherwise the default
    // of the map structure remains.
    if (ph >= 1 && ph <= st.Ph.Phase_SpaceGroup.upper(1)) m.Group = st.Ph.Phase_SpaceGroup(ph);
    // Names are padded with blanks to the fixed length the container defines.
    m.Names.Names.fill(std::string(SF::Bin_Map_Name_Length, ' '));
    m.Names.Values = {2.0f, 2.0f, 0.0f};
    m.Variables = {0.0f, 0.0f, 1, 0.0f, 1.0f, 2.0f, 0};
    // Has to describe the array made by Micro_Diagram_Grid: the same number of points on each
    // axis, values from 0 to 20, and a step of 1/60 across limits of 0 to 1.
    m.Grid.N = {n, n, n};
    m.Grid.Rho_Min = 0.0f;
    m.Grid.Rho_Max = 20.0f;
    for (auto& l : m.Grid.Limits) l = {0.0f, 1.0f};
    m.Grid.Step.fill(1.0f / 60.0f);
    m.Contour = {5.0f, 0.0f};
    m.Map = Micro_Diagram_Grid(D);

    // A failure is reported as a message and does not stop the other two formats from being tried.
    // The .bin suffix is added here, whereas the other writers receive the bare base name.
    if (!SF::Write_Bin_Map_File(m, base + ".bin")) message(st, " => " + SF::Err_Structfile.message());
    TSML_Export::Write_Vts_Grid(m.Map, n, n, n, m.Cell, 0.0f, 1.0f, 0.0f, 1.0f, 0.0f, 1.0f, base);
    if (TSML_Export::Err_Export.Err_Flag) message(st, " => " + TSML_Export::Err_Export.message());
    TSML_Export::Write_Grid_File(m.Map, n, n, n, m.Cell, st.Ctl.TITLE.str(), base, "G");
    if (TSML_Export::Err_Export.Err_Flag) message(st, " => " + TSML_Export::Err_Export.message());
}

} // namespace refine
