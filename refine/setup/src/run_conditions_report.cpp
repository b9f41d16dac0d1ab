// The head of the listing and summary: the data files, the conditions of each pattern, the restraints,
// the input/output options, the cycles, the background points and excluded regions, the supplied
// scattering factors and the parameter count. The user checks here that the control file was read as
// meant, and other programs read some of these lines, so the texts and their order are fixed. A few
// values later stages need are settled on the way (X-ray patterns, background from file, the
// Fourier-filtering output, the single-phase merged list, heights fixed inside excluded regions).
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "math/fortran_read.hpp"
#include "refine/setup/run_reports.hpp"
#include "refine/setup/setup_stages.hpp"
#include "refine/state/slot_names.hpp"
#include "reflections/axial_divergence.hpp"
#include "report_lines.hpp"

namespace refine {

using namespace report;
using Tessera::fmt_F;
using Tessera::fmt_I;

namespace {

// The block of profiles 7 and 12: the published formulation of the asymmetry they are convoluted with.
constexpr const char* Axial_Divergence_Lines[] = {
    "    This function is convoluted with asymmetry due to axial ",
    "    divergence as formulated by: ",
    "    L.W. Finger, D.E. Cox and A.P. Jephcoat, J. Appl. Cryst. 27, 892-900 (1994)",
    "    (peak asymmetry from the axial divergence of the beam: sample and detector heights)",
    "    The convolution integral is evaluated by Gauss-Legendre quadrature:",
    "    W.H. Press et al., Numerical Recipes, Cambridge University Press (1992), ch. 4.5",
    "    The routine follows the authors' published code (same reference, appendix)",
};

// The absorption models 2 and 4 of a cylindrical sample, by their published formulas.
constexpr const char* Cylinder_Formula_2 =
    " => AC : Cylinder (Debye-Scherrer), formula of A.W. Hewat, Acta Cryst. A35, 248 (1979)";
constexpr const char* Cylinder_Formula_4 =
    " => AC : Cylinder (Debye-Scherrer), formula of N.N. Lobanov and L. alte da Veiga, EPDIC-6 (1998)";

// A run counts as integrated-intensity work either as a whole, through ICRYG, or for one pattern,
// through INT_FLAG. Such data have no profile points, so weighting_lines picks other texts for
// them.
bool integrated(const Engine_State& st, int k) {
    return st.Ctl.ICRYG != 0 || st.Pat.INT_FLAG(k) != 0;
}

// Backgrounds interpolated between points: Nba 2 or more given with positive sign, 6 or more negative.
bool point_background(const Pattern_Store& P, int k) {
    // Nba holds the size and Nba_Sign the sign of the choice, so both are needed: 4 with positive
    // sign means four points joined linearly and gives true, while 4 with negative sign means a
    // cosine series, which has no point heights, and gives false.
    return (P.Nba(k) >= 2 && P.Nba_Sign(k) != -1) || (P.Nba(k) >= 6 && P.Nba_Sign(k) == -1);
}

// Handles jobs 0, 1, -1, 4 and -4. Jobs 2, 3 and -3 print nothing here because
// Report_Pattern_Conditions writes their line itself, to the listing alone.
void job_lines(Engine_State& st, int k) {
    auto& P = st.Pat;
    const int job = P.Job(k);
    const bool integ = st.Ctl.ICRYG != 0 || P.INT_FLAG(k) != 0;
    if (job == 0) {
        // This has to be set before Report_Pattern_Conditions reaches its geometry lines, which it
        // prints for X-ray patterns only. Report_Low_Angle_Scale tests the same flag later.
        P.Xray_Pattern(k) = 1;
        both(integ ? " => Refinement/Calculation of X-ray integrated intensity data (Laue or Monochromatic)"
                   : " => Global Refinement of X-ray powder diffraction data");
        if (P.Uni(k) == 2) both(" => Energy Dispersive X-ray data");
    } else if (std::abs(job) == 1) {
        both(integ ? " => Refinement/Calculation of Neutron integrated intensity(Laue or monochromatic) data or "
                     "Flipping Ratios"
                   : " => Global Refinement of neutron powder data ");
        if (job < 0) both(" => Neutron Time-Of-Flight data");
    } else if (std::abs(job) == 4) {
        both(st.Ctl.ICRYG != 0 ? " => Refinement/Calculation of Electron Diffraction integrated intensity data"
                               : " => Global Refinement of Electron diffraction data ");
        if (job < 0) both(" => Calculation of Electron Diffraction structure factors");
    }
}

// Schemes 1, 2 and the default print one line and return. Scheme 3 alone leaves the switch and
// goes on to print its coefficients. The only caller returns early when ICRYG is set, so the
// integrated texts are reached through INT_FLAG.
void weighting_lines(const Engine_State& st, int k) {
    const auto& P = st.Pat;
    const bool integ = integrated(st, k);
    switch (P.Iwg(k)) {
    case 1:
        listing(integ ? " => Same weights for all reflections will be applied, using average variance"
                      : " => Maximum Likelihood weighting scheme ( w=1/(calculated variance) )");
        return;
    case 2:
        listing(integ ? " => Modified weights: w(H)=1.0/(Variance(GobsH)+0.2*(GobsH+2GcalH)/3)"
                      : " => Unit weights will be applied");
        return;
    case 3: break;
    default: listing(" => Conventional weights: w=1.0/Variance(yobs)"); return;
    }
    const WGHT_Record& w = st.Dyn.WGHT(k);
    // The unused zero in front lets the indices 1 to 6 stand for the coefficients a to f.
    const float c[7] = {0.0f, w.a, w.b, w.c, w.d, w.e, w.f};
    if (!integ) {
        // Profile points take 1/VAR under every scheme (the variances corrected from the variance file):
        // the matrix, the chi2 and the su scale then share one weight. WGHT weights integrated data only.
        listing(" => Conventional weights on corrected variances: w=1.0/Variance(yobs)");
        listing("    (the SHELX-like coefficients weight integrated intensities only)");
        listing("");
        listing("    User=gigen weighting coefficients:   a        b        d        f");
        // Four values under four headings: indices 1, 2, 4 and 6 are a, b, d and f. The
        // coefficients c and e are left out of this short form, so the heading and this list must
        // change together.
        listing_f("(A,4F9.4)", {"    WGHT                            ", c[1], c[2], c[4], c[6]});
        return;
    }
    listing(" => SHELX-like weights: w = q / [ variance(Fo^2) + (a*P)^2 + b*P + d + e*sin(theta)/Lambda ]");
    listing("    with P = f*max(0,Fo^2)+(1-f)*Fc^2");
    listing("    q=exp[c*(sin(theta)/lambda)^2] if c is positive");
    listing("    q=1-exp[c*(sin(theta)/lambda)^2] if c is negative");
    listing("");
    listing("    User=gigen weighting coefficients:   a        b        c        d        e        f");
    listing_f("(A,6F9.4)", {"    WGHT                            ", c[1], c[2], c[3], c[4], c[5], c[6]});
}

// The tests run from small to large and split on the sign only where it matters. For example, 5
// with positive sign is caught by the linear branch as five points, and only 5 with negative sign
// gets as far as the Chebychev line. With negative sign, 6 or more means spline points again.
void background_line(Pattern_Store& P, int k) {
    const int nba = P.Nba(k);
    const bool minus = P.Nba_Sign(k) == -1;
    if (nba < 1) {
        listing(" => Background refined by polynomial function");
    } else if (nba == 1) {
        listing(minus ? " => Background refined by Debye-like and Polynomial functions"
                      : " => Background read from file");
    } else if (!minus) {
        listing(" => Background linearly interpolated between the " + fmt_I(nba, 4) + " points given");
    } else if (nba == 2) {
        listing(" => Background adjusted by Fourier filtering ");
        // Replaces whatever plot option the user gave. Report_IO_Options prints its *.bac line,
        // and Write_Rpa_Header its IPL column, from this value, so both have to run after this.
        P.Ppl(k) = 2; // the filtered background goes to the .bac file
    } else if (nba == 3) {
        listing(" => Background adjusted by 12-terms polynomial function ");
    } else if (nba == 4) {
        listing(" => Background adjusted by 12/18-terms cosine Fourier series ");
    } else if (nba == 5) {
        listing(" => Background adjusted by 24-terms Chebychev polynomials ");
    } else {
        listing(" => Background interpolated by cubic splines between the " + fmt_I(nba, 4) + " points given");
    }
}

// The number is printed for every choice, but a number without a case below gets no description
// and does not stop the run.
void profile_lines(const Pattern_Store& P, int k) {
    const int npr = P.Npr_Patt(k);
    both(" => The " + fmt_I(npr, 4) + "th default profile function was selected");
    // Not only text: the lambda also sets up the peak-shape tables. Dropping the call from a case
    // would remove that set-up along with the printed lines. It is used by profile 7 outside
    // time-of-flight and by profile 12.
    const auto axial = [] {
        for (const char* l : Axial_Divergence_Lines) listing(l);
        TSML_Peak_Shapes::Init_Profile_Tables();
    };
    // Shared by profile 5, which is this function alone, and profile 12, which adds the axial
    // divergence block to it.
    const auto pv = [] {
        listing(" => Pseudo-Voigt function (ETA variable)");
        listing("                 X-parameter correspond to: ETA=ETA0+X*2theta");
        listing("                       pV(x)= ETA*L(x)+(1-ETA)*G(x)");
    };
    switch (npr) {
    case 4:
        listing(" => Tripled pseudo-Voigt function (ETA unique)");
        listing("      p4(x) = X*pV(x-D) + (1-X-Y)*pV(x) + Y*pV(x+D) ");
        listing("          D = Shp1*tan(theta)      ");
        listing("      pV(x) = ETA*L(x)+(1-ETA)*G(x)");
        break;
    case 5: pv(); break;
    case 6:
        listing(" => Normalized Pearson VII (m exponent variable)");
        listing("                 X and Y parameters correspond to:");
        listing("                m=m0+100*X/2theta+10000*Y/2theta**2 ");
        break;
    case 7:
        // A time-of-flight pattern (Uni of 1) takes the plain text and skips axial(), so neither
        // the asymmetry lines nor the table set-up happen for it.
        if (P.Uni(k) == 1) {
            listing(" => T-C-H Pseudo-Voigt function for Time-of-flight");
            listing("    This function is supposedly appropriate for pulse-shaping TOF machines ");
        } else {
            listing(" => T-C-H Pseudo-Voigt function ");
            axial();
        }
        break;
    case 8: listing(" => Numerical profile provided by user in file GLOBAL.SHP"); break;
    case 9:
    case 10:
        listing(" => T.O.F Profile Function #1 ");
        listing("    Decay double Exponential convoluted with pseudo-Voigt:");
        listing("    Omega(DT) = (1-eta)N {Exp(u).Erfc(y)+ Exp(v).Erfc(z)} +  ");
        listing("                2N eta/pi{-Im[Exp(p)E1(p)]-Im[Exp(q)E1(q)]}  ");
        break;
    case 11:
        listing(" => Split pseudo-Voigt function ");
        listing("    For x<=0 eta and FWHM (H) are different than for x>0");
        listing("     x<=0    pV(x)= {ETAl*L(x,Hl)+(1-ETAl)*G(x,Hl)}/(N/4)");
        listing("     x>0     pV(x)= {ETAr*L(x,Hr)+(1-ETAr)*G(x,Hr)}/(N/4)");
        listing("   L(x,H)=1/{1+4*(x/H)^2};  G(x,H)= exp{-4Ln2*(x/H)^2}");
        listing("   N ={Hl*((pi-a)*ETAl+a)+Hr*((pi-a)*ETAr+a)}; a=sqrt(pi/Ln2)");
        break;
    case 12:
        pv();
        axial();
        break;
    case 13:
        listing(" => T.O.F Profile Function #3 ");
        listing("    Ikeda-Carpenter function convoluted with pseudo-Voigt:");
        listing("    Omega(DT) =  (1+delta(t)*R) <*> TCH-Pseudo-Voigt  ");
        break;
    default: break;
    }
}

// Free-format reads, each starting on a new line, over the lines of a file.
struct Line_Reads {
    // All lines of the file, held in memory. A copy of the object is therefore an independent
    // reader that can look ahead without moving the first one.
    std::vector<std::string> recs;
    // Index of the next line to read, counted from 0. Setting it to 1 skips the first line.
    std::size_t pos = 0;
    // Returns 0 on success, -1 when no line is left, and otherwise the status of the list read.
    // Callers treat every non-zero value as a bad file.
    int read(std::span<const Tessera::Read_Target> t) {
        if (pos >= recs.size()) return -1;
        const auto s = Tessera::read_list(std::span<const std::string>(recs.data() + pos, recs.size() - pos), t);
        // One read may run over several lines, and the position moves past all of them: a row
        // spread over two lines advances it by 2. The minimum of 1 makes the next read start on a
        // new line even if no line was counted as used.
        pos += std::size_t(std::max(1, s.records_used));
        return s.iostat;
    }
};

} // namespace

void Report_Data_File_Lines(Engine_State& st, Setup_Context&) {
    const auto& P = st.Pat;
    for (int k = 1; k <= st.Ctl.Num_Patterns; ++k) {
        std::string name = P.Dat_File(k).trimmed();
        if (!P.Dat_Ext(k).blank()) name += P.Dat_Ext(k).trimmed();
        // The second text starts at column 40. The label before the name takes 19 columns, which
        // leaves 20 for the name and its extension.
        both_f("(A,T40,A,F7.4)", {" => DAT file code: " + name, " -> Relative contribution:", P.W_PAT(k)});
    }
}

void Report_Run_Title(Engine_State& st, Setup_Context&) {
    // Goes to the summary only. The listing gets its title from Report_Pattern_Conditions.
    summary(" => Title:" + Title_Text(st));
}

// Loads the user's profile shapes into the run's shared tables. Only a pattern with profile 8
// triggers the read, and NumProf_Read makes it happen once, so later patterns with profile 8 use
// the tables of the first one.
void Read_Numerical_Profile(Engine_State& st, Setup_Context& cx, int k) {
    auto& R = st.Rec;
    if (st.Pat.Npr_Patt(k) != 8 || R.NumProf_Read) return;
    Open_Run_File(st, cx.files, 20, k, 0);
    // The open reports failure through the run's error flag and text, not through a return value,
    // so the flag has to be tested before the first record is read.
    if (st.Run.Run_Error_Flag != 0) stop(st, st.Run.Run_Error_Text.trimmed());
    Line_Reads in;
    // The file is taken into memory and closed before it is interpreted. That lets the counts line
    // be read twice, and the unit is already closed if a later check stops the run.
    for (std::string r; Tessera::read_record(Run_Unit::Num_Profile, r) == 0;) in.recs.push_back(r);
    Tessera::close_unit(Run_Unit::Num_Profile);
    const std::string bad = " => Error reading the numerical profile file: " + cx.files.Full_File_Name;
    in.pos = 1; // a title line
    int m = 0, q = 0;
    {
        // The counts first (to size the read), then the same line again with the profile integers.
        const Tessera::Read_Target t[] = {&m, &q};
        // Reading through a copy leaves the position of the real reader on the counts line, so the
        // full read below starts on the same line.
        Line_Reads probe = in;
        if (probe.read(t) != 0) stop(st, bad);
    }
    // The accepted limits are 150 points and 25 profiles. They are tested before any table is
    // sized from the counts.
    if (m >= 151) stop(st, " => Too many points in numerical profile!");
    if (q > 25) stop(st, " => Too many profiles in numerical profile!");
    m = std::max(m, 0);
    q = std::max(q, 0);
    R.NumProf_Index.assign(std::size_t(q), 0);
    {
        // The list repeats m and q because this read starts at the beginning of the counts line
        // again. NumProf_Index already has its final size here, which matters because the targets
        // point into it and a later resize would leave them dangling.
        std::vector<Tessera::Read_Target> t{&m, &q};
        for (auto& v : R.NumProf_Index) t.emplace_back(&v);
        if (in.read(t) != 0) stop(st, bad);
    }
    R.NumProf_Points = m;
    R.NumProf_Count = q;
    R.NumProf_X.assign(std::size_t(m), 0.0f);
    // Indexed by profile and then point, both from 1. The lower limit of 1 keeps each extent valid
    // when a count is zero; the refusals for too few points come further down.
    R.NumProf_Y.allocate({std::max(q, 1), std::max(m, 1)});
    R.NumProf_Y2.allocate({std::max(q, 1), std::max(m, 1)});
    for (int i = 1; i <= m; ++i) {
        // One row per point: the abscissa, then a pair of Y and Y2 for each profile. With two
        // profiles a row holds five values: X, Y(1), Y2(1), Y(2), Y2(2). A row may continue on the
        // next line, but the next point starts on a fresh one.
        std::vector<Tessera::Read_Target> t{&R.NumProf_X[std::size_t(i - 1)]};
        for (int j = 1; j <= q; ++j) {
            t.emplace_back(&R.NumProf_Y(j, i));
            t.emplace_back(&R.NumProf_Y2(j, i));
        }
        if (in.read(t) != 0) stop(st, bad);
    }
    // The profile brackets x and the peak position in these tables and divides by their steps.
    const auto refuse = [&](const std::string& what) {
        // The reason is written to the listing as well as passed to the stop, so the user finds it
        // next to the other conditions of the run.
        const std::string text = " => Numerical profile file " + cx.files.Full_File_Name + ": " + what;
        listing(text);
        stop(st, text);
    };
    // With fewer than two points there is no interval to bracket and no step to divide by.
    if (m < 2) refuse("it needs at least two points");
    // Equal neighbours are refused as well as falling ones: abscissae 0.0, 0.5, 0.5 stop the run
    // at point 3. Writing the test as "not greater" also catches a NaN, which a "less or equal"
    // test would let through.
    for (int i = 2; i <= m; ++i)
        if (!(R.NumProf_X[std::size_t(i - 1)] > R.NumProf_X[std::size_t(i - 2)]))
            refuse("the abscissae must increase (point " + std::to_string(i) + ")");
    // The same rule for the angles at which the profiles are given. A file with a single profile
    // has no pair to compare and passes.
    for (int j = 2; j <= q; ++j)
        if (!(R.NumProf_Index[std::size_t(j - 1)] > R.NumProf_Index[std::size_t(j - 2)]))
            refuse("the angles must increase (angle " + std::to_string(j) + ")");
    // Set last, after all checks, so the flag can only mean that complete and ordered tables are
    // in place.
    R.NumProf_Read = true;
}

// Prints the conditions in stages and leaves early where the rest does not apply: after the job
// lines when ICRYG is set, and after the weights when only this pattern holds integrated
// intensities. On the way it fills pattern fields that the later reports depend on.
void Report_Pattern_Conditions(Engine_State& st, Setup_Context&, int k) {
    auto& P = st.Pat;
    const auto& C = st.Ctl;
    const int nba = P.Nba(k);
    const bool minus = P.Nba_Sign(k) == -1;
    // Marks three backgrounds that have no table of points: 1 with positive sign (from file), and
    // 2 or 3 with negative sign (filtering, 12-term polynomial). Report_Background_Points reads
    // the flag, so this function has to run before it.
    P.BKG_NOPTS(k) = (nba == 1 && !minus) || (nba == 2 && minus) || (nba == 3 && minus) ? L_True : L_False;

    both("");
    both_f("(A,I3)", {" ==> CONDITIONS OF THIS RUN FOR PATTERN No.:", k});
    both("");
    job_lines(st, k);
    if (P.Cor(k) != 0) both(" => Intensities corrections in file *.cor");
    // The remaining lines describe a powder profile or its set-up, so a run with ICRYG set ends
    // here, before geometry, phases and weights.
    if (C.ICRYG != 0) return;

    const int job = P.Job(k);
    if (job == 2) {
        // job_lines does this for job 0 only. Job 2 is also X-ray and must be marked before the
        // geometry test just below.
        P.Xray_Pattern(k) = 1;
        listing(" => Pattern calculation, X-ray");
    }
    if (P.Xray_Pattern(k) == 1) {
        switch (P.Ilo(k)) {
        case 0: both("    Bragg-Brentano(X-rays) or Debye-Scherrer geometry(Neutrons)"); break;
        case -1: both("    Lorentz-Polarisation not applied: profile LP-corrected"); break;
        case 1: both("    Flat plate with PSD"); break;
        case 2: both("    Transmission Geometry (Flat Sample)"); break;
        case -2: both("    Debye-Scherrer Geometry (X-rays)"); break;
        case 3: both("    Synchrotron Debye-Scherrer Geometry"); break;
        default: break;
        }
    }
    switch (P.Uni(k)) {
    case 1: both(" => Abcisa variable is T.O.F. in microsecs"); break;
    case 2: both(" => Abcisa variable is Energy in Kev"); break;
    case 3: both(" => Abcisa variable is Q in recipr. Angstr"); break;
    case 4: both(" => Abcisa variable is S in recipr. Angstr"); break;
    default: break;
    }
    if (std::abs(job) == 3) listing(" => Pattern calculation, Neutrons");
    // Job numbers are only accepted up to 4 in size. The lines printed so far stay in the listing
    // and show which pattern was being handled.
    if (std::abs(job) >= 5) stop(st, " Invalid JOBTYP ");
    listing(" => Title:" + Title_Text(st));
    listing("");
    // The count is printed without its sign, because the sign of Nsc selects the form of the data:
    // Report_Supplied_Scattering reads a negative value as interpolation tables. So -2 is shown as
    // 2.
    listing_f("(A,I4,/,A,I4,/,A,I4)", {" => Number of phases: ", C.NPHASE, " => Number of excluded regions: ",
                                        P.Nex(k), " => Number of scattering factors supplied: ", std::abs(P.Nsc(k))});
    switch (P.Nor(k)) {
    case 1: listing(" => March-Dollase model for preferred orientation"); break;
    case 2: listing(" => Multi-axial March-Dollase model for preferred orientation"); break;
    case 3: listing(" => Multi-axial March-Dollase-Wright model for preferred orientation"); break;
    default: break;
    }
    weighting_lines(st, k);
    // A pattern of integrated intensities has weights but no peak shape, asymmetry or background,
    // so it stops at this point.
    if (P.INT_FLAG(k) != 0) return;
    listing(" => Asymmetry correction as in J.Appl.Cryst. 26,128(1993)");
    background_line(P, k);
    profile_lines(P, k);
}

void Report_MonteCarlo_Count(Engine_State& st, Setup_Context&) {
    both_f("(A,I3,A)", {" => Montecarlo search for a number of ", st.Ctl.NRELL, " parameters"});
    // The count is printed first, so the output shows the zero that caused the stop.
    // Report_Annealing_Count works the same way.
    if (st.Ctl.NRELL == 0) stop(st, "Montecarlo search for 0 parameters???");
}

void Report_Annealing_Count(Engine_State& st, Setup_Context&) {
    both_f("(A,I3,A)", {" => Simulated Annealing for a number of ", st.Ctl.NRELL, " parameters"});
    if (st.Ctl.NRELL == 0) stop(st, "Simulated Annealing for 0 parameters???");
}

void Report_Linear_Restraints(Engine_State& st, Setup_Context&) {
    // The loop takes the smaller of the declared number and the restraints actually stored, so a
    // declared number that is too high cannot index past the vector. The heading still prints the
    // declared number.
    const int n = std::min<int>(st.Ctl.NLIN, int(st.Rec.Linear_Restraint.size()));
    listing("");
    listing(" ==>  GLOBAL LINEAR RESTRAINTS");
    listing("");
    listing_f("(A,I2,A)", {" =>  A set of ", st.Ctl.NLIN, " linear restraints have been provided:"});
    for (int r = 0; r < n; ++r) {
        const auto& lr = st.Rec.Linear_Restraint[std::size_t(r)];
        // At most ten terms are written, and a negative count gives none. Each term takes 21
        // columns at its normal width, so ten terms make 210 and fit the 256 kept below.
        const int nc = std::clamp(lr.LR_NCOEF, 0, 10);
        listing_f("(A,A,A,I3,A)", {"    Restraint named: ", lr.LR_NAME.str(), " with ", lr.LR_NCOEF, " coefficients"});
        std::string line;
        for (int j = 0; j < nc; ++j)
            line += fmt_F(lr.LR_COEF[std::size_t(j)], 8, 4) + " * Par(" + fmt_I(lr.LR_PAR[std::size_t(j)], 3) + ") +";
        line = Tessera::trim(line.substr(0, 256));
        // Each term was added with a plus sign behind it, so the last one is turned into an arrow
        // to the value: two terms end as "Par(  2) ->" followed by the value and its sigma. The
        // empty test covers a restraint without terms, where back() would be undefined.
        if (!line.empty() && line.back() == '+') line.replace(line.size() - 1, 1, "->");
        listing_f("(A,F10.5,A,F10.5)", {line, lr.LR_VALUE, "+/-", lr.LR_SIGMA});
    }
}

void Report_IO_Options(Engine_State& st, Setup_Context&) {
    auto& P = st.Pat;
    const auto& C = st.Ctl;
    const int np = C.Num_Patterns;
    listing("");
    listing(" ==> INPUT/OUTPUT OPTIONS:");
    listing("");
    // Write_Sym_Title has its own, narrower test and writes only when JSY is exactly 1. Larger
    // values pass here but add no title.
    if (C.JSY >= 1) Write_Sym_Title(st);
    // The header records the options as they stand now. It therefore shows Ls3 as given, before
    // the single-phase case further down clears it.
    if (C.JCIL >= 1) Write_Rpa_Header(st);

    // Runs the given block for each pattern with a measured profile. A run with ICRYG set has
    // none, and patterns marked by INT_FLAG are passed over.
    const auto profile_patterns = [&](auto&& f) {
        if (C.ICRYG != 0) return;
        for (int k = 1; k <= np; ++k)
            if (P.INT_FLAG(k) == 0) f(k);
    };
    profile_patterns([&](int k) {
        if (P.Ipr(k) != 0) listing(" => Output Obs and Calc intensities on last cycle");
        if (P.Ppl(k) == 1) listing(" => Generate line printer plot");
        if (P.Ppl(k) == 2) listing(" => Generate bacground file *.bac");
        if (P.Ppl(k) == 3) listing(" => Difference curve in file *.bac ");
        if (P.Prf(k) != 0) listing(" => Generate file *.PRF for plot");
        if (P.Ioc(k) != 0) listing(" => Output Integrated Intensities");
        if (P.Ls1(k) != 0) listing(" => Print reflection list");
    });
    // A correlation needs two parameters, so with MAXS of 0 or 1 the option is not announced.
    if (C.MAT != 0 && C.MAXS >= 2) listing(" => Output Correlation Matrix");
    if (C.NXT != 0) listing(" => Generate new input file *.PCR");

    profile_patterns([&](int k) {
        static constexpr const char* formats[] = {
            " => Data supplied in free format for pattern:",
            " => Data in RK1,RK3 (QNF) format for pattern:",
            " => Data in RK2(QNF) format, Step=0.2 in 2theta for pattern:",
            " => Data in RK2,RL3 format for pattern:",
            " => Data in BNBL(Synchrotron) format for pattern:",
            " => Data in GENERAL FORMAT for TWO AXIS instrument for pattern:",
            " => Data in RK1,RK3 format as prepared by RK1(RK3)SUM for pattern:",
            " => Data in RK5,RL3L format for pattern:",
            " => Data in DMC format at Wurenlingen for pattern:",
            " => UXD data from Socabim Eva-2 Software for pattern:",
            " => X-Y type of data: 2theta/TOF/E(Kev) Intens sigma for pattern:",
            " => Variable time data collection (format as LHPM) for pattern:",
            " => Data read from GSAS file for pattern:",
        };
        int ins = P.Ins(k);
        // These two negative forms share the description of their positive partner. The change is
        // made on a local copy, so P.Ins keeps its sign.
        if (ins == -4 || ins == -11) ins = -ins;
        // The number is the index into the thirteen texts, so their order must not change: 0 is
        // free format and 12 is GSAS. A number outside this range is reported in the summary and
        // the run goes on.
        if (ins >= 0 && ins <= 12) {
            both("");
            both_f("(A,I3)", {formats[ins], k});
        } else {
            out_f(Run_Unit::Summary, "(A,I3)", {" => Invalid instr parameter for pattern:", k});
        }
        // One phase leaves no reflections of different phases to merge. The option itself is
        // cleared, not just its line, and this must come before the test that prints it.
        if (C.NPHASE == 1) P.Ls3(k) = 0;
        if (P.Ls3(k) != 0) listing(" => Print merged reflection list");
        if (P.Ls2(k) == 1) listing(" => Print corrected data");
        if (std::abs(P.Ls2(k)) == 4) listing(" => Plot pattern at each cycle");
        if (P.Ana(k) == 1) summary(" => Analysis of refinement at the end");
        // Wavelengths, monochromator, asymmetry limit and muR are shown only for patterns with Uni
        // below 1. The time-of-flight, energy, Q and S scales get just the type of their
        // absorption correction.
        if (P.Uni(k) < 1) {
            both_f("(A,2F8.5)", {" => Wavelengths: ", P.Lambda1_2(1, k), P.Lambda1_2(2, k)});
            listing_f("(A,F8.4)", {" => Alpha2/Alpha1 ratio: ", P.Ratio(2, k)});
            if (P.UVW2_Flag(k) != 0) listing(" => Different U,V,W parameters for Lambda(2) will be read");
            if (P.Ins(k) == 4)
                both_f("(A,F8.4,/,A,F8.4)",
                       {" => Cos(Monochromator angle)= ", P.Cthm(k), " => Polarization= ", P.Rpolarz(k)});
            else
                both_f("(A,F8.4)", {" => Cos(Monochromator angle)= ", P.Cthm(k)});
            listing_f("(A,F8.3,A)", {" => Asymmetry correction for angles lower than ", P.AsyLim(k), " degrees"});
            both_f("(A,2F8.4)", {" => Absorption correction (AC), muR-eff = ", P.muR(1, k), P.muR(2, k)});
            // The model is named only when muR is effectively above zero, since otherwise there is
            // no correction to describe. Types other than 1, 2 and 4 get no line.
            if (P.muR(1, k) > 1.0e-6f) {
                if (P.Iabscor(k) == 1) both(" => AC : Transmission geometry (STOE)");
                if (P.Iabscor(k) == 2) both(Cylinder_Formula_2);
                if (P.Iabscor(k) == 4) both(Cylinder_Formula_4);
            }
        } else {
            both_f("(A,I2)", {" => Absorption correction type:", P.Iabscor(k)});
        }
        both_f("(A,F8.2)", {" => Base of peaks: 2.0*HW*", P.Wdt(k)});
    });
}

void Report_Cycles(Engine_State& st, Setup_Context&) {
    auto& C = st.Ctl;
    // Searches (Cry 2 or 3 of either sign), simulations and calculation jobs make one cycle.
    bool one = C.ICRYG >= 2 || C.ICRYG == -2 || C.ICRYG == -3;
    // One calculation pattern is enough to put the whole run on a single cycle: with 20 cycles
    // asked for and the second of two patterns a calculation, NCY becomes 1.
    for (int k = 1; k <= C.Num_Patterns; ++k) one = one || Calculation_Job(st.Pat.Job(k));
    // Changes the stored count and not just the printed one, and it also raises a count of 0 to 1.
    if (one) C.NCY = 1;
    listing("");
    listing_f("(A,I4)", {" => Number of cycles: ", C.NCY});
    // Without a profile there are no width or lattice shifts to damp, so only the first two
    // factors are shown when ICRYG is set.
    if (C.ICRYG != 0) {
        listing_f("(A,A,F5.2,/,A,F5.2)", {" => Relaxation factors ==>", "    for coordinates: ", C.RELAX[0],
                                          " => for anisotropic temperature factors: ", C.RELAX[1]});
    } else {
        listing_f("(A,A,F5.2,/,A,F5.2,/,A,F5.2,/,A,F5.2)",
                  {" => Relaxation factors ==>", "    for coordinates: ", C.RELAX[0],
                   " => for anisotropic temperature factors: ", C.RELAX[1],
                   " => for halfwidth/strain/size parameters: ", C.RELAX[2],
                   " => for lattice constants and propagation vectors: ", C.RELAX[3]});
    }
    if (std::abs(C.ICRYG) < 2) listing_f("(A,F6.1)", {" => EPS-value for convergence: ", C.EPS});
}

void Report_Low_Angle_Scale(Engine_State& st, Setup_Context&, int k) {
    const auto& P = st.Pat;
    const int ilo = P.Ilo(k);
    // Prints only when a limit angle is given, the geometry is one of three, and the pattern is
    // X-ray. The last test relies on Report_Pattern_Conditions having set Xray_Pattern already.
    if (P.Sent0(k) > 0.0f && (ilo == 0 || ilo == 3 || ilo == -1) && P.Xray_Pattern(k) == 1)
        listing_f("(A,F8.2)", {" => Low angle scale factor multiplied by sin(theta)/sin(t0), where t0=", P.Sent0(k)});
}

void Report_Background_Points(Engine_State& st, Setup_Context&, int k) {
    auto& P = st.Pat;
    // The number of points is cut to the room in Bck_Pos and in Glb_Par, so both loops below share
    // one bound.
    const int npts = std::min<int>(P.Nba(k), std::min(P.Bck_Pos.extent(1), P.Glb_Par.extent(1) - 13));
    // Only backgrounds of six or more points are tabulated. Linear ones with two to five points
    // are not, though their heights can still be fixed further down. The multipliers appear here
    // as given, before that step sets some to zero.
    if (P.Nba(k) >= 6 && P.BKG_NOPTS(k) == 0) {
        listing(" => Background ==> ");
        listing("    Position   Intensity");
        for (int i = 1; i <= npts; ++i)
            listing_f("(3F12.2)", {P.Bck_Pos(i, k), P.Glb_Par(Glb::Background_Base + i, k),
                                   P.Glb_Mult(Glb::Background_Base + i, k)});
        listing("");
    }
    const int nex = std::min<int>(P.Nex(k), P.LowT.extent(1));
    if (nex < 1) return;
    // Heights need fixing only if the background is refined and is made of points. For a
    // polynomial or series the same slots are not heights at given positions, so they must be left
    // alone.
    if (P.Back_Refined(k) != 0 && point_background(P, k))
        for (int i = 1; i <= npts; ++i) {
            const float x = P.Bck_Pos(i, k);
            // Both ends of a region count as inside: a point at 30.0 is fixed by a region from
            // 30.0 to 35.0. The search ends at the first match, so a point in two overlapping
            // regions is reported once.
            for (int j = 1; j <= nex; ++j)
                if (x >= P.LowT(j, k) && x <= P.HighT(j, k)) {
                    // A zero multiplier takes the height out of the refinement while its value
                    // stays in use. Inside an excluded region no data would determine it.
                    P.Glb_Mult(Glb::Background_Base + i, k) = 0.0f;
                    listing_f("(2(A,F12.2))",
                              {" => Background height fixed to", P.Glb_Par(Glb::Background_Base + i, k),
                               " at point (in excluded region): ", x});
                    break;
                }
        }
    listing("");
    listing_f("(A,I3)", {" => Excluded regions for Pattern#", k});
    listing("    From     to");
    for (int j = 1; j <= nex; ++j) listing_f("(2F12.4)", {P.LowT(j, k), P.HighT(j, k)});
}

// Chooses between three forms: scattering lengths, interpolation tables, and coefficients. The job
// and the entry types decide the first, the sign of Nsc the other two.
void Report_Supplied_Scattering(Engine_State& st, Setup_Context&, int k) {
    auto& P = st.Pat;
    const int n = std::min(std::abs(int(P.Nsc(k))), P.Scat_Name.extent(1));
    const int job = P.Job(k);
    const int ncoef = std::min(9, P.Scat_Coef.extent(1));
    // One entry with a non-zero type is enough to send the whole pattern to the scattering factor
    // forms, even for a neutron job.
    bool all_internal = true;
    for (int j = 1; j <= n; ++j) all_internal = all_internal && P.Scat_Type(j, k) == 0;
    if (!(job == 0 || job == 2 || job == 4 || job == -4) && all_internal) {
        listing(" => Scattering lengths (real & imaginary parts) ==>");
        for (int j = 1; j <= n; ++j) {
            listing_f("(A,A,1X,2F10.6)", {"    For ", P.Scat_Name(j, k).str(), P.Scat_Val1(j, k), P.Scat_Val2(j, k)});
            // For these jobs the two length values carry the scattering, so the form factor
            // coefficients are zeroed and nothing left in them can count.
            for (int c = 1; c <= ncoef; ++c) P.Scat_Coef(c, j, k) = 0.0f;
        }
        return;
    }
    listing(" => Scattering factors ==>");
    // In this form Scat_Coef holds the tabulated factors that go with Scat_Abscissa, not formula
    // coefficients. The number of rows is held within the extent of the array.
    if (P.Nsc(k) < 1) {
        listing("");
        listing("     *(Tables for Linear Interpolation)*");
        listing("");
        for (int j = 1; j <= n; ++j) {
            listing_f("(A,A,A,F10.6,A,F10.6)",
                      {" => For ", P.Scat_Name(j, k).str(), " Dfp=", P.Scat_Val1(j, k), " Dfpp=", P.Scat_Val2(j, k)});
            listing(" =>  R*=1000/d       F(R*)   ");
            const int m = std::clamp<int>(P.Scat_Npts(j, k), 0, P.Scat_Coef.extent(1));
            for (int i = 1; i <= m; ++i)
                listing_f("(4X,F10.5,4X,F10.5)", {P.Scat_Abscissa(i, j, k), P.Scat_Coef(i, j, k)});
            listing("");
        }
        return;
    }
    if (std::abs(job) == 4) {
        listing(" => Electron diffraction, scattering factors calculated using the Mott formula fe=(Z-fx(s))/s^2");
        listing("    The coefficients below correspond to the calculation of fx(s)= Sum{a(i)exp(-b(i)*s^2)}+c  ");
        // The dispersion terms are cleared before the loop below prints them, so electron patterns
        // show Dfp and Dfpp as zero. Patterns with interpolation tables have returned already and
        // keep theirs.
        for (int j = 1; j <= n; ++j) P.Scat_Val1(j, k) = P.Scat_Val2(j, k) = 0.0f;
    }
    for (int j = 1; j <= n; ++j) {
        listing_f("(A,A,A,F10.6,A,F10.6)",
                  {" -> For ", P.Scat_Name(j, k).str(), " Dfp=", P.Scat_Val1(j, k), " Dfpp=", P.Scat_Val2(j, k)});
        std::string line = "    Coefficients: ";
        for (int c = 1; c <= ncoef; ++c) line += fmt_F(P.Scat_Coef(c, j, k), 10, 6);
        listing(line);
    }
}

void Report_Param_Count(Engine_State& st, Setup_Context&) {
    listing_f("(A,I5)", {" => Number of Least-Squares parameters varied: ", st.Ctl.MAXS});
    // Every derivative vector of the cycle holds the parameters 1..MAXS: a code numbered above the count
    // (the highest number is taken when the codes are first split) would be written past its end, and
    // would never be refined. The run stops and says so (automatic numbering packs the codes into the
    // count itself). A count of 0 with codes present is the same fault where the run refines (not a
    // calculation, a search or a run without cycles): it would refine nothing and end "converged".
    const auto& C = st.Ctl;
    // Uses the same conditions that give a single cycle in Report_Cycles: a search or any
    // calculation pattern does not count as refining.
    bool refines = C.NCY > 0 && !(C.ICRYG >= 2 || C.ICRYG == -2 || C.ICRYG == -3);
    for (int k = 1; k <= C.Num_Patterns; ++k) refines = refines && !Calculation_Job(st.Pat.Job(k));
    // With MAXS of 10 and a highest code of 12 the run stops. With MAXS of 0 and a highest code of
    // 3 it stops only if it refines, so a plain calculation may keep codes in its control file.
    if (!C.AUT_FLAG && (C.MAXS > 0 || refines) && C.Maximum_Lcode > C.MAXS) {
        const std::string text = " => The codes number parameters up to " + std::to_string(C.Maximum_Lcode) +
                                 ", above the number of refined parameters (" + std::to_string(C.MAXS) +
                                 "): raise that number or set Aut=1";
        listing(text);
        Stop_Warning_Message(st.Msg, text, 1);
    }
}

} // namespace refine
