// The texts that describe the size-broadening, strain and peak-shift models by number in the set-up
// listing. The harmonic sets are named in the order the broadening computes and stores them.
#include <span>
#include <string_view>

#include "math/fortran_format.hpp"
#include "math/units.hpp"
#include "refine/host/run_files.hpp"
#include "refine/setup/microstructure_report.hpp"

namespace refine {

namespace {

// Phi is the angle between the reflection and the axis that size_report prints after this text. A
// reflection along the axis has cos(Phi)=1 and gets Y+e; one at right angles to it gets Y alone.
constexpr std::string_view Size_1[] = {" => Platelet-like size effect: Lorentzian FWHM",
                                       "    modeled as HL*cos(theta)=Y + e cos(Phi), Y is the isotropic part",
                                       "    e is the anisotropic component and Phi=[hkl]^[uvw]"};
// The sine reverses the platelet case: a reflection along the axis keeps the isotropic Y, and one
// at right angles to it gets Y+e.
constexpr std::string_view Size_m1[] = {
    " => Needle-like size effect: Lorentzian FWHM",
    "    modeled as HL*cos(theta)=Y + e sin(Phi), Y is the isotropic part",
    "    e is the anisotropic component AND phi=[hkl]^[uvw]"};
constexpr std::string_view Size_2[] = {" => Only 00L reflections are broadened by size"};
constexpr std::string_view Size_3[] = {" => Only 0K0 reflections are broadened by size"};
constexpr std::string_view Size_4[] = {" => Only H00 reflections are broadened by size"};
constexpr std::string_view Size_5[] = {" => Only HK0 reflections are broadened by size"};
constexpr std::string_view Size_6[] = {" => Only H0L reflections are broadened by size"};
constexpr std::string_view Size_7[] = {" => Only 0KL reflections are broadened by size"};
constexpr std::string_view Size_8[] = {" => Only satellites are broadened by size effects"};
constexpr std::string_view Size_9[] = {" => Only h=2n+1,k=2m+1 are broadened by size effects"};
constexpr std::string_view Size_10[] = {" => Only (H0L) wiht H+L=2n are broadened by size effects"};
constexpr std::string_view Size_11[] = {" => Only (HKL) with H<>K are broadened by size effects"};
constexpr std::string_view Size_12[] = {" => Only (HKL) with h=2n+1 are broadened by size effects"};
constexpr std::string_view Size_13[] = {" => Only (HKL) with h=2n, k=2n+1 are broadened by size effects"};
// The sign matters for this number: 14 and -14 describe different sets of reflections, so they
// have separate texts and separate cases in Size_Model_Text.
constexpr std::string_view Size_14[] = {
    " => Only (HKL) with h=2n+1 or k=2m+1 and l=2n+1 are broadened by size effects"};
constexpr std::string_view Size_m14[] = {
    " => Only (HKL) of the same parity are free from broadening effects (Cu3Au-Antiphase Domains) "};
// Shared by the eight models -2 to -9, which differ in their number of conditions. SZ is the
// parameter size_report labels p=1000/D, so D=500 gives SZ=2 and a 2-theta width of about
// 0.073*Lambda/CosTheta. The conditions follow this text in the listing.
constexpr std::string_view Size_m2_m9[] = {
    " =>  Broadening of Bragg reflections according to the expressions: ",
    "     HL(size) =  SZ * (0.360/pi^2)*Lambda/CosTheta   (TwoTheta space)",
    "     HL(size) =  SZ * (2.0/pi) d^5* Dtt1 *1.E-03     (T.O.F.   space)",
    "     HL(size) =  SZ * 0.5* Dtt1/d        *1.E-03     (Energy   space)",
    "     SZ is the refined parameter for reflections with hkl satisfying the ",
    "     conditions given below, of the form: n1.H+n2.K+n3.L = n4. n + n5",
    "     The presence of this type of broadening is typical of antiphase domains "};
// The nine names stand in the same order as the slots printed from 51 by size_report. A change of
// order here must be matched in its table of harmonic blocks.
constexpr std::string_view Size_15[] = {" => Lorentzian broadening for Monoclinic with b-axis up to",
                                        "    4th-order (Laue class: 2/m, only lorentzian comp.)",
                                        "    Ylm's: Y00,Y20,Y22+,Y22-,Y40,Y42+,Y42-,Y44+,Y44-"};
constexpr std::string_view Size_16[] = {
    " => Trigonal Anisotropic Broadening using Spherical Harmonics up",
    "    to 6-th order (Laue class: -3 m, hexagonal setting, only lorentzian comp.) ",
    "    Ylm's up to 6th order:  Y00,Y20,Y40,Y43-,Y60,Y63-,Y66+ "};
// K62 keeps its place in the list even for m -3 m, where it is zero, so K81 is the fifth
// coefficient for both cubic Laue classes.
constexpr std::string_view Size_17[] = {" => Cubic Anisotropic Broadening using Cubic Harmonics up",
                                        "    to 8-th order (only lorentzian comp.) ",
                                        "    Klm's up to 8th order:  K00, K41, K61, K62, K81 ",
                                        "    K62 =0 for Laue class m -3 m (SPG:207-230)      ",
                                        "    No restrictions for Laue class m -3  (SPG:195-206)"};
constexpr std::string_view Size_18[] = {
    " => Orthorhombic Anisotropic Broadening using Spherical Harmonics up",
    "    to 4-th order (Laue class: mmm, SPG:16-74, only lorentzian comp.)",
    "    Ylm's up to 4th order: Y00,Y20,Y22+,Y40,Y42+,Y44+ "};
constexpr std::string_view Size_19[] = {" => Hexagonal Anisotropic Broadening using Spherical Harmonics up",
                                        "    to 6-th order (only lorentzian comp.) ",
                                        "    Ylm's up to 6th order:  Y00, Y20, Y40, Y60, Y66+, Y66- ",
                                        "    Y66- =0 for Laue class 6/mmm (SPG:177-194)      ",
                                        "    No restrictions for Laue class 6/m  (SPG:168-176)"};
// Models 16 and 20 are both trigonal and share a lattice heading in size_report. They differ in
// the Laue class and in the set: seven terms up to 6th order there, five up to 4th order here.
constexpr std::string_view Size_20[] = {
    " => Trigonal Anisotropic Broadening using Spherical Harmonics up to 4-th order",
    "    (Laue class -3, SPG: 143-148, hexagonal setting, only lorentzian comp.) ",
    "    Ylm's up to 4th order:  Y00, Y20, Y40, Y43+, Y43-  "};
constexpr std::string_view Size_21[] = {
    " => Tetragonal Anisotropic Broadening using Spherical Harmonics up",
    "    to 6-th order (only lorentzian comp.) ",
    "    Ylm's up to 6th order:  Y00, Y20, Y40, Y44+, Y44-, Y60, Y64+, Y64-",
    "    Y44-=0 & Y64=0 for Laue class 4/mmm (SPG:89-142)      ",
    "    No restrictions for Laue class 4/m  (SPG:75-88)"};
constexpr std::string_view Size_22[] = {" => Triclinic Anisotropic Broadening using Spherical Harmonics up",
                                        "    to 2-th order (only lorentzian comp.) ",
                                        "    Ylm s up to 2th order:  Y00, Y20, Y21+, Y21-, Y22+, Y22- "};
// In P, 180/pi turns radians into degrees and sqrt(8 Ln2), about 2.355, turns a Gaussian standard
// deviation into a full width, so P is about 0.135*tan(theta). With SQ as 1/d^2, (200) gets 2*P*e,
// while (220) gets nothing because H*H-K*K is zero.
constexpr std::string_view Strain_1[] = {" => Orth. strain in a tetragonal lattice ",
                                         "    Gaussian FWHM=2.0*P*e*ABS(H*H-K*K)/(a*a)/SQ",
                                         "               P = 180/pi*sqrt(8 Ln2) 1.E-03 tan(theta)"};
// For H00 the ratio H*H/(a*a)/SQ is 1, so every order gets 2*P*e; a 0KL reflection gets no
// broadening.
constexpr std::string_view Strain_2[] = {" => Strain along a-axis ", "    Gaussian FWHM=2.0*P*e*H*H/(a*a)/SQ",
                                         "         P = 180/pi*sqrt(8 Ln2) 1.E-03 tan(theta)"};
constexpr std::string_view Strain_3[] = {" => Strain along [110] in a monoclinic P112/m lattice ",
                                         "    Gaussian FWHM=P*e*{(H+K)/(a*cos(gam/2))}^2/(2.SQ)",
                                         "               P = 180/pi*sqrt(8 Ln2) 1.E-03 tan(theta)"};
// D1 vanishes for K=-H and D2 for K=H, so reflections along one of the two directions respond to
// one parameter. Other reflections add both contributions as squares.
constexpr std::string_view Strain_4[] = {
    " => Strain along [1,1,0] and [1,-1,0] in a P112/m lattice ",
    "    Gaussian FWHM^2= D1^2 + D2^2,  where:", "      D1=P*e1*{(H+K)/(a*cos(gam/2))}^2/(2.SQ)",
    "      D2=P*e2*{(H-K)/(b*sin(gam/2))}^2/(2.SQ)", "      P = 180/pi*sqrt(8 Ln2) 1.E-03 tan(theta)"};
// With corr(ab) = -1 the bracket becomes the square of sx.(h/a)**2 - sy.(k/b)**2, so the two
// strains can cancel for some reflections. With +1 it is the square of their sum.
constexpr std::string_view Strain_5[] = {" => Strain along a and/or b in an orthorrombic lattice ",
                                         "    Gaussian FWHM^2= 4.P^2.{sx**2.(h/a)**4 + sy**2.(k/b)**4 +",
                                         "       +2.corr(ab).sx.sy.(h/a)**2.(k/b)**2}/SQ.SQ ,  where:",
                                         "    the refined parameters are: sx,sy and corr(ab)",
                                         "    P = 180/pi*sqrt(8 Ln2) 1.E-03 tan(theta)"};
constexpr std::string_view Strain_6[] = {" => Strain along a, b and c in an orthorrombic lattice ",
                                         "    with corr(a,b) = corr(a,c) = -1 and corr(b,c)=0",
                                         "    Gaussian FWHM^2= 4.P^2.{sx**2.(h/a)**4 + sy**2.(k/b)**4 +",
                                         "       +sz**2.(l/c)**4}/SQ.SQ ,  where:",
                                         "    the refined parameters are: sx,sy and sz",
                                         "    P = 180/pi*sqrt(8 Ln2) 1.E-03 tan(theta)"};
// The width falls to zero for reflections at right angles to the direction. This is the one strain
// model whose axis strain_report prints after the description.
constexpr std::string_view Strain_7[] = {" => Uniaxial strain along a direction [S1,S2,S3] ",
                                         "    Gaussian FWHM= P.E.cos(Phi)",
                                         "    where E is the refined parameter and Phi=[hkl]^[S1,S2,S3]",
                                         "    P = 180/pi*sqrt(8 Ln2) 1.E-03 tan(theta)"};
// The m in these formulas stands for m^2 = h^2+k^2+hk and is not the model number; for (110) m^2
// is 3. For hk0 reflections the width reduces to P*Saa/A, the same for each order.
constexpr std::string_view Strain_8[] = {" => Strain adapted for hexagonal lattices   ",
                                         "    3 strain parameters corresponding to: ",
                                         "    Saa=Sigma(A), Scc=Sigma(C) and Cac=Correl(A,C)",
                                         "  ->    SQ = A (h^2+k^2+hk) + C l^2 = A m^2 + C l^2",
                                         "  -> Var(SQ)= Saa^2 m^4 + Scc^2 l^4 + 2 Saa Scc Cac m^2 l^2 ",
                                         " FW^2= Var(SQ)(P/SQ)^2 {P=180/pi*sqrt(8Ln2) 1.E-03 tan(theta)}"};
// Here the width is built directly on tan(theta), without the factor P of the other strain models.
// For (h00) the last three terms vanish and Par(1) alone remains; (001) gets Par(1)+Par(2).
constexpr std::string_view Strain_9[] = {" => Strain adapted for compounds LaNi5-like. Formula by:  ",
                                         "    Four param.: Gaussian FWHM=Sqrt(Sumj[S(j)]) tan(theta)",
                                         "    -> S(1) =                                   x   Par(1)",
                                         "    -> S(2) =  l^4             /(h^2+k^2+l^2)   x   Par(2)",
                                         "    -> S(3) = (h^2 k^2+k^2 l^2)/(h^2+k^2+l^2)   x   Par(3)",
                                         "    -> S(4) =  h^2 k^2         /(h^2+k^2+l^2)   x   Par(4)"};
// The variance of SQ follows from the errors of A, B and C: three sigmas and three correlations
// make the six parameters. An h00 reflection depends on Saa alone.
constexpr std::string_view Strain_10[] = {" => Strain adapted for Orthogonal lattices   ",
                                          "    6 strain parameters corresponding to :",
                                          "    Saa=Sigma(A), Sbb, Scc, Cab, Cac and Cbc=Correl(B,C) ",
                                          "  ->     SQ = A h^2+ B k^2 + C l^2 ",
                                          "  -> Var(SQ)= Saa^2 h^4 + Sbb^2 k^4 + Scc^2 l^4 + ",
                                          "              2 Saa Sbb Cab h^2 k^2 +",
                                          "              2 Saa Scc Cac h^2 l^2 +",
                                          "              2 Sbb Scc Cbc k^2 l^2 ",
                                          " FW^2= Var(SQ)(P/SQ)^2 {P=180/pi*sqrt(8Ln2) 1.E-03 tan(theta)}"};
// The two-fold axis is c, so the oblique angle lies between a and b and adds the term D hk to SQ.
// The eight parameters are four sigmas and four correlations; D is correlated with C but not with
// A or B.
constexpr std::string_view Strain_11[] = {" => Strain in Monoclinic lattices (001-> 2-fold axis)",
                                          "    8 strain parameters corresponding to :",
                                          "    Saa=Sigma(A), Sbb, Scc, Sdd, Cab, Cac, Cbc, Ccd=Corr(C,D)",
                                          "  ->     SQ = A h^2+ B k^2 + C l^2  + D hk ",
                                          "  -> Var(SQ)= Saa^2 h^4 + Sbb^2 k^4 + Scc^2 l^4 + (Sdd hk)^2+",
                                          "              2 Saa Sbb Cab h^2 k^2 +",
                                          "              2 Saa Scc Cac h^2 l^2 +",
                                          "              2 Sbb Scc Cbc k^2 l^2 ",
                                          "              2 Scc Sdd Ccd h k l^2 ",
                                          " FW^2= Var(SQ)(P/SQ)^2 {P=180/pi*sqrt(8Ln2) 1.E-03 tan(theta)}"};

// The total of 21 counts the products of h, k and l: 6 of degree two and 15 of degree four. The
// empty last string gives the blank line after the text, so no blank_after is needed.
constexpr std::string_view Shift_Laue[] = {
    " =>  Shifts of Bragg reflections according to the expressions: ",
    "        Shv =  Shift * 2.0*d^2*tan(theta)*1.E-02   (TwoTheta space)",
    "        Shv = -Shift * d^3* Dtt1         *1.E-02   (T.O.F.   space)",
    "        Shv =  Shift * 0.5* Dtt1/d       *1.E-02   (Energy   space)",
    "     Shift is calculated according to a general expression of the form:",
    "     Shift = SUM(H+K+L=2){ D2_HKL h^H k^K l^L } + SUM(H+K+L=4){ D4_HKL h^H k^K l^L}",
    "     The refined parameters are the coefficients of the quadratic, D2_HKL,",
    "     and quartic, D4_HKL, forms. A maximum of 21 (6+15) parameters are refinable ",
    ""};
// A condition selects reflections by their indices. With n1=1, n2=-1, n3=0, n4=3 and n5=1 it reads
// H-K = 3n+1, which (100) meets with n=0 and (110) does not. The conditions themselves are printed
// later by shift_report.
constexpr std::string_view Shift_Conditions[] = {
    " =>  Shifts of Bragg reflections according to the expressions: ",
    "        Shv =  Shift(i) * 2.0*d^2*tan(theta)*1.E-02   (TwoTheta space)",
    "        Shv = -Shift(i) * d^3* Dtt1         *1.E-02   (T.O.F.   space)",
    "        Shv =  Shift(i) * 0.5* Dtt1/d       *1.E-02   (Energy   space)",
    "     Shift(i) is the refined parameter for reflections with hkl satisfying the ",
    "     conditions given below, of the form: n1.H+n2.K+n3.L = n4. n + n5",
    "     The presence of this type of shifts is typical of stacking and twin faults ",
    ""};
// One refined parameter, Shift1, serves all reflections; the differences between them come from
// the coefficients supplied with the reflection list.
constexpr std::string_view Shift_Coefficients[] = {
    " =>  Shift of Bragg reflections of the form (Ishif= 2): ",
    "        Shv = coeff(hkl) * Shift1 * tan(theta)  ",
    "     Where coeff(hkl) is a user-given coefficient for each", "     reflection read in CODFILn.hkl", ""};
// One text covers both signs of the model. For a reflection along the axis the cosine form gives
// the full Shift1 and the sine form gives zero.
constexpr std::string_view Shift_Axis[] = {" => Uniaxial shifts along a direction [S1,S2,S3] ",
                                           "     Shift of Bragg reflections of the form: ",
                                           "             Shv = Shift1 * cos(Phi)    (Ishif= 1)",
                                           "          or Shv = Shift1 * sin(Phi)    (Ishif=-1)",
                                           "     Where Phi is the angle: between [hkl] and [S1,S2,S3]",
                                           ""};

// Copies the fixed text into strings the caller owns. With blank_after an empty string is added,
// which becomes a blank line in the listing; it is meant for texts that do not already end with
// one.
std::vector<std::string> lines(std::span<const std::string_view> t, bool blank_after = false) {
    std::vector<std::string> v(t.begin(), t.end());
    if (blank_after) v.emplace_back();
    return v;
}

// Writes one record for each string. An empty string still makes a blank record, while an empty
// vector writes nothing.
void write(const std::vector<std::string>& text) {
    for (const auto& l : text) Tessera::write_record(Run_Unit::Listing, l);
}

} // namespace

// Returns the description of a size model without writing it, so a caller can use the text
// elsewhere. Sign is significant: 1 and -1 differ, as do 14 and -14. A number without a text, 0
// included, gives an empty vector, and Write_Size_Model then adds no lines.
std::vector<std::string> Size_Model_Text(int m) {
    switch (m) {
    case 1:
        return lines(Size_1);
    case -1:
        return lines(Size_m1);
    case 2:
        return lines(Size_2);
    case 3:
        return lines(Size_3);
    case 4:
        return lines(Size_4);
    case 5:
        return lines(Size_5);
    case 6:
        return lines(Size_6);
    case 7:
        return lines(Size_7);
    case 8:
        return lines(Size_8);
    case 9:
        return lines(Size_9);
    case 10:
        return lines(Size_10);
    case 11:
        return lines(Size_11);
    case 12:
        return lines(Size_12);
    case 13:
        return lines(Size_13);
    case 14:
        return lines(Size_14);
    case -14:
        return lines(Size_m14);
    case 15:
        return lines(Size_15);
    case 16:
        return lines(Size_16);
    case 17:
        return lines(Size_17);
    case 18:
        return lines(Size_18);
    case 19:
        return lines(Size_19);
    case 20:
        return lines(Size_20);
    case 21:
        return lines(Size_21);
    case 22:
        return lines(Size_22);
    default:
        break;
    }
    // The multi-condition models share one text and so are matched as a range, which leaves out -1
    // and -14, both handled in the switch. The added blank line separates the text from the list
    // of conditions.
    if (m <= -2 && m >= -9) return lines(Size_m2_m9, true);
    return {};
}

// Strain models have texts for 1 to 11; other numbers give an empty vector. The blank line is
// added for 8, 10 and 11, whose last line is the FW^2 formula.
std::vector<std::string> Strain_Model_Text(int m) {
    switch (m) {
    case 1:
        return lines(Strain_1);
    case 2:
        return lines(Strain_2);
    case 3:
        return lines(Strain_3);
    case 4:
        return lines(Strain_4);
    case 5:
        return lines(Strain_5);
    case 6:
        return lines(Strain_6);
    case 7:
        return lines(Strain_7);
    case 8:
        return lines(Strain_8, true);
    case 9:
        return lines(Strain_9);
    case 10:
        return lines(Strain_10, true);
    case 11:
        return lines(Strain_11, true);
    default:
        return {};
    }
}

// ModS -1 is the sine form of the uniaxial model, read with its axis and computed by the cycles like
// ModS 1: it gets the same description.
std::vector<std::string> Shift_Model_Text(int m) {
    // The ranges tested here do not overlap, so their order does not affect the result: -102 lies
    // well below the -10 that ends the range of condition models.
    if ((m >= 101 && m <= 114) || m == -102) return lines(Shift_Laue);
    if (m <= -2 && m >= -10) return lines(Shift_Conditions);
    if (m == 2) return lines(Shift_Coefficients);
    if (m == 1 || m == -1) return lines(Shift_Axis);
    // Unlike the size and strain texts, an unknown shift number gives a visible line that repeats
    // the number. Zero would end here too, but shift_report is not called for ModS 0.
    return {" ==> Sorry, no shift model available! " + Tessera::fmt_I(m, 3)};
}

// Sends the text to the listing and nothing else. The line announcing the model number is printed
// by size_report before this call, so it appears even for a model without a text.
void Write_Size_Model(int size_model) {
    write(Size_Model_Text(size_model));
}
void Write_Strain_Model(int strain_model) {
    write(Strain_Model_Text(strain_model));
}
// Always writes at least one line, because Shift_Model_Text never returns an empty vector.
void Write_Shift_Model(int mods) {
    write(Shift_Model_Text(mods));
}

} // namespace refine
