// The banner and global parameters of each pattern with their codewords: for a profile pattern the
// zero point, the refined wavelength, microabsorption, background and instrument coefficients; for a
// pattern of integrated intensities its files, range, incident spectrum, absorption and detector
// efficiency. A refined wavelength replaces both wavelengths here, so every later use sees it; a
// fixed histogram is read from its file here, into a container sized by that file.
#include <algorithm>
#include <string>
#include <vector>

#include "math/fixed_text.hpp"
#include "math/fortran_read.hpp"
#include "refine/setup/setup_stages.hpp"
#include "refine/setup/observed_data.hpp"
#include "refine/setup/run_reports.hpp"
#include "refine/state/slot_names.hpp"
#include "report_lines.hpp"

namespace refine {

using namespace report;

namespace {

// Values n0..n0+count-1 of Glb_Par under `values`, then their codewords under `codes`.
void glb_pair(const Pattern_Store& P, int k, int n0, int count, const std::string& values,
              const std::string& codes) {
    std::vector<Tessera::Format_Value> v, c;
    for (int n = n0; n < n0 + count; ++n) {
        v.emplace_back(P.Glb_Par(n, k));
        c.emplace_back(P.Glb_Mult(n, k));
    }
    for (const auto& r : Tessera::write_format(values, v).records) listing(r);
    for (const auto& r : Tessera::write_format(codes, c).records) listing(r);
}

// Nba and Nba_Sign are read together, because the same Nba means a different background under each
// sign: 1 with sign -1 is a polynomial with Bc and D terms, and 1 otherwise is a background read
// from file. A pair without a branch, such as Nba 2, writes nothing here; the filtering window of
// Nba 2 with sign -1 is written by profile_pattern.
void background_coefficients(const Pattern_Store& P, int k) {
    const int nba = P.Nba(k);
    const bool minus = P.Nba_Sign(k) == -1;
    if (nba == 0 || (nba == 3 && minus)) {
        listing(" => Background parameters and codes ==>");
        listing(" => Origin of polynomial at 2theta/TOF/E(KeV): " + Tessera::fmt_F(P.Bkpos(k), 8, 3) + "  ");
        glb_pair(P, k, 14, 6, "(6E12.5)", "(6F12.2)");
        // Reached with Nba 0 or 3. The first six coefficients, slots 14 to 19, are common to both,
        // and Nba 3 adds slots 20 to 25, so it shows twelve values.
        if (nba == 3) glb_pair(P, k, 20, 6, "(6E15.6)", "(6F12.2)");
    } else if (nba == 4 && minus) {
        listing(" => Background parameters and codes for cosine Fourier series ==>");
        for (int n0 : {14, 20, 26}) glb_pair(P, k, n0, 6, "(6E12.5)", "(6F12.2)");
    } else if (nba == 5 && minus) {
        listing(" => Background parameters and codes for Chebychev polynomials ==>");
        // Four rows of six cover slots 14 to 37, that is 24 coefficients; the cosine series above
        // stops after three rows, at slot 31. The start slots have to agree with the layout of
        // Glb_Par, since glb_pair prints whatever the slots hold.
        for (int n0 : {14, 20, 26, 32}) glb_pair(P, k, n0, 6, "(6F12.5)", "(6F12.2)");
    } else if (nba == 1 && minus) {
        const std::pair<const char*, int> groups[] = {{" => Background Polynomial parameters and codes ==>", 14},
                                                      {" => Background Bc(i) parameters and codes ==>", 26},
                                                      {" => Background D(i) parameters and codes ==>", 32}};
        for (const auto& [title, n0] : groups) {
            listing(title);
            listing("");
            glb_pair(P, k, n0, 6, "(6E12.5)", "(6F12.2)");
        }
    } else if (nba == 1) {
        listing("");
        listing(" => Background read from file and transformed according to:");
        listing("    Back(2q) = a * BackRead[ (1+c)*2q+d ] + b");
        listing("");
        listing(" => Background coefficients a,b,c,d and codes ==>");
        listing("");
        glb_pair(P, k, 14, 4, "(10X,4F12.6)", "(10X,4F12.2)");
    }
}

// Uni selects the wording and the slots: 1 for time of flight, 2 for energy dispersion, and for
// the rest two peak-shift slots. The coefficients are printed from the Dtt..._Eff fields while
// their codewords come from Glb_Mult. A slash in a format starts a new line, so the values in a
// list must keep the order of its descriptors.
void instrument_coefficients(const Pattern_Store& P, int k) {
    const auto code = [&](int n) { return P.Glb_Mult(n, k); };
    if (P.Uni(k) == 1) {
        listing_f("(A,2F10.3,/,A,2F10.3,/,A,F10.3)",
                  {" => D-spacing to T.O.F. coefficient dtt1 and code: ", P.Dtt1_Eff(k), code(Glb::Dtt1),
                   " => D-spacing to T.O.F. coefficient dtt2 and code: ", P.Dtt2_Eff(k), code(Glb::Dtt2),
                   " => T.O.F. 2theta average detector angle      : ", P.Bank_2Theta(k)});
        // The thermal-neutron terms and the cross-over belong to profile 10; for another profile
        // the time-of-flight report ends here.
        if (P.Npr_Patt(k) != 10) return;
        listing_f("(A,2F10.3)", {" => T.O.F. Zero for Thermal spectrum and code : ", P.Glb_Par(Glb::Zerot, k),
                                 code(Glb::Zerot)});
        listing_f("(A,2F10.3)",
                  {" => D-spacing to T.O.F. coefficient 1 and code: ", P.Dtt1t_Eff(k), code(Glb::Dtt1t)});
        listing_f("(A,2F10.3)",
                  {" => D-spacing to T.O.F. coefficient 2 and code: ", P.Dtt2t_Eff(k), code(Glb::Dtt2t)});
        listing_f("(A,2F10.3)", {" => Cross-over position in s=1/d      and code: ",
                                 P.Glb_Par(Glb::Xcross, k), code(Glb::Xcross)});
        listing_f("(A,2F10.3)", {" => Width of the cross-over region    and code: ",
                                 P.Glb_Par(Glb::Wcross, k), code(Glb::Wcross)});
    } else if (P.Uni(k) == 2) {
        listing_f("(A,2F10.3,/,A,2F10.3,/,A,F10.3)",
                  {" =>    s=1/d to Energy(Kev) coefficient dtt1 and code: ", P.Dtt1_Eff(k), code(Glb::StE1),
                   " =>    s=1/d to Energy(Kev) coefficient dtt2 and code: ", P.Dtt2_Eff(k), code(Glb::StE2),
                   " => X-rays Energy Dispersive 2theta detector angle: ", P.Bank_2Theta(k)});
    } else if (P.GEOM_FLAG(k) != 0) {
        listing_f("(A,2F8.2,/,A,2F8.2)",
                  {" => Perpendicular Displacement parameter and code: ", P.Glb_Par(Glb::SyCos, k),
                   code(Glb::SyCos), " => Parallel      Displacement parameter and code: ",
                   P.Glb_Par(Glb::SySin, k), code(Glb::SySin)});
    } else {
        listing_f(
            "(A,2F8.2,/,A,2F8.2)",
            {" => Displacement peak-shift parameter and code: ", P.Glb_Par(Glb::SyCos, k), code(Glb::SyCos),
             " => Transparency peak-shift parameter and code: ", P.Glb_Par(Glb::SySin, k), code(Glb::SySin)});
    }
}

void profile_pattern(Engine_State& st, int k) {
    auto& P = st.Pat;
    listing_f("(A,/,A,2F10.4)", {" => Global parameters and codes ==>",
                                 " => Zero-point: ", P.Glb_Par(Glb::Zero, k), P.Glb_Mult(Glb::Zero, k)});
    // The refined value replaces the wavelengths when its codeword is above 0.5, the value itself
    // is above 0.01 and the pattern has Uni 0. With value 1.54 and codeword 11.0, both entries of
    // Lambda1_2 become 1.54, so a pair of different wavelengths collapses into one. With codeword
    // 0.0 the pair stays as it was.
    if (P.Glb_Mult(Glb::Lambda, k) > 0.5f && P.Glb_Par(Glb::Lambda, k) > 0.01f && P.Uni(k) == 0) {
        P.Lambda1_2(1, k) = P.Lambda1_2(2, k) = P.Glb_Par(Glb::Lambda, k);
        summary(" => Wavelength is refined");
        listing_f("(A,F9.6,F8.2)",
                  {" => Refined Wavelength: ", P.Glb_Par(Glb::Lambda, k), P.Glb_Mult(Glb::Lambda, k)});
    }
    const int ilo = P.Ilo(k);
    if ((P.Glb_More(k) == 1 || P.Glb_More(k) == 3) && (ilo == 0 || ilo == 3 || ilo == -1)) {
        summary(" => Microabsorption is refined");
        listing_f("(A,3(F8.4,F8.2))", {" => Microabsorption parameters P0,Cp,Tau: ", P.Glb_Par(Glb::P0, k),
                                       P.Glb_Mult(Glb::P0, k), P.Glb_Par(Glb::Cp, k), P.Glb_Mult(Glb::Cp, k),
                                       P.Glb_Par(Glb::Tau, k), P.Glb_Mult(Glb::Tau, k)});
    }
    if (P.Nba(k) == 2 && P.Nba_Sign(k) == -1)
        both_f("(A,F8.2)", {" => Window for Fourier filtering :", P.FWINDOW(k)});
    background_coefficients(P, k);
    instrument_coefficients(P, k);
}

void integrated_pattern(Engine_State& st, int k) {
    auto& P = st.Pat;
    const auto& files = P.LAUE_FILES(k);
    listing("");
    listing_f("(A,I4)", {" => Number of Integrated intensity files to be read: ", P.LAUE_NSETS(k)});
    // The count printed above is the requested one, while the loop is held to the length of the
    // name list, so that files[i - 1] stays inside it. A count of zero or less lists no names.
    const int nfiles = std::min<int>(P.LAUE_NSETS(k), int(files.size()));
    for (int i = 1; i <= nfiles; ++i)
        listing_f("(A,I4,A)", {"      -> File #", i, ":" + files[std::size_t(i - 1)].trimmed()});
    listing("");
    listing_f("(A,2F9.5,A)", {" => Calculated intensities to be generated in the sinTheta/Lambda range: ",
                              P.STL_MIN(k), P.STL_MAX(k), " reciprocal angstroms"});
    listing_f("(A,F9.5,A)",
              {" => The width for indexing is Delta(sinTheta/Lambda): ", P.STL_DELTA(k), " reciprocal angstroms"});

    // Values 0, 1 and 2 name a kind of spectrum. In the last branch the value is itself the number
    // of interpolation points, so a spectrum of 12 means twelve points.
    const int spectrum = P.INC_SPECT(k);
    if (spectrum == 0) {
        listing("");
        listing(" => Incident spectrum assumed to be constant and equal to 1.0 for all wavelegths");
    } else if (spectrum == 1) {
        listing("");
        listing(" => Modelling of incident spectrum with exponential of Chebychev polynomials");
        listing("           Lambda_min          Lambda_max         Lambda_norm  (in angstroms)");
        listing_f("(3F20.5)", {P.LAMBDA_MIN(k), P.LAMBDA_MAX(k), P.LAMBDA_NORM(k)});
        listing(" -> Chebychev coefficients and refinement codes:  ");
        // Ten rows of six run from slot 41 (r = 0) to slot 100 (r = 9, starting at 95). Glb_Par
        // must therefore have at least 100 slots for this model.
        for (int r = 0; r < 10; ++r) glb_pair(P, k, 41 + 6 * r, 6, "(6F12.5)", "(6F12.2)");
    } else if (spectrum == 2) {
        // The read comes before the heading because it supplies the point count and sets
        // LAMBDA_MIN and LAMBDA_MAX, which are printed below. It also stops the run when no point
        // can be read, so the heading never announces an empty histogram.
        const int m = Read_Fixed_Histogram(st, k);
        listing("");
        listing(" => Modelling of incident spectrum with FIXED Histogram");
        listing("    The histogram is stored in file: " + P.HIST_FILE(k).trimmed());
        listing_f("(A,I5,2(A,F10.5),A)", {"    It contains ", m, " points between Lambda_min =", P.LAMBDA_MIN(k),
                                           " and lambda_max =", P.LAMBDA_MAX(k), " angstroms"});
    } else {
        // The point count is limited by both stores it indexes: the positions in Bck_Pos and the
        // slots of Glb_Par left after the first 40. If Glb_Par had 100 slots, a request for 80
        // points would be cut to at most 60. A negative value gives 0 and an empty table.
        const int m = std::clamp(spectrum, 0, std::min(P.Bck_Pos.extent(1), P.Glb_Par.extent(1) - 40));
        listing("");
        listing("=> Histogram coefficients for interpolating the incident spectrum ");
        listing("    Wavelength       Flux             Code ");
        for (int i = 1; i <= m; ++i)
            listing_f("(2F15.5,F15.2)", {P.Bck_Pos(i, k), P.Glb_Par(Glb::Laue::Flux_Base + i, k),
                                         P.Glb_Mult(Glb::Laue::Flux_Base + i, k)});
        // Without points the wavelength limits keep their earlier values. Otherwise the first and
        // last positions become the limits, with no sorting, so the points have to be in ascending
        // order. Points from 0.8 to 4.0 give a LAMBDA_NORM of 2.4.
        if (m >= 1) {
            P.LAMBDA_MIN(k) = P.Bck_Pos(1, k);
            P.LAMBDA_MAX(k) = P.Bck_Pos(m, k);
            P.LAMBDA_NORM(k) = 0.5f * (P.LAMBDA_MIN(k) + P.LAMBDA_MAX(k));
        }
    }

    // Absorption slots start at 13, after the twelve of the detector efficiency. Model 1 uses 13
    // to 16, then 17 to 28 and 29 to 40, ending just before the spectrum coefficients at 41; model
    // 2 uses 13 to 18. Other models print nothing.
    switch (P.ABS_MODEL(k)) {
    case 0:
        listing("");
        listing(" => No absorption correction (Transmission factor A=1)");
        break;
    case 1:
        listing("!");
        listing(" => Coefficients for modelling the absorption correction");
        listing(" -> A, B, C, D coefficients (exponential) and codes");
        glb_pair(P, k, 13, 4, "(4F12.5)", "(4F12.2)");
        listing(" -> Absorption Chebychev coefficients for horizontal variable ");
        for (int n0 : {17, 23}) glb_pair(P, k, n0, 6, "(6F12.5)", "(6F12.2)");
        listing(" -> Absorption Chebychev coefficients for vertical variable ");
        for (int n0 : {29, 35}) glb_pair(P, k, n0, 6, "(6F12.5)", "(6F12.2)");
        listing(" ");
        break;
    case 2:
        listing("");
        listing(" =>  Absorption Coefficients for pseudo-spherical correction ");
        glb_pair(P, k, 13, 6, "(6F12.5)", "(6F12.2)");
        break;
    default: break;
    }

    if (P.DET_EFF(k) == 0) {
        listing("");
        listing(" => No Efficiency correction (just use 1/cos(Nu))");
    } else if (P.DET_EFF(k) == 1) {
        listing("");
        listing(" => Detector Efficiency correction coefficients and codes");
        if (P.Job(k) == 0 || P.Job(k) == 2) listing(" -> The First coefficient is the synchrotron polarisation: rho ");
        glb_pair(P, k, 1, 6, "(6F12.5)", "(6F12.2)");
        glb_pair(P, k, 7, 6, "(6F12.5)", "(6F12.2)");
    }
}

} // namespace

// Loads the incident spectrum of pattern k from its file and returns the number of points. Fluxes
// go to column k of BK and wavelengths to HIST_LAMBDA, and the two stay matched by position. A
// blank name, a file that does not open or a file without one readable pair stops the run.
int Read_Fixed_Histogram(Engine_State& st, int k) {
    auto& P = st.Pat;
    const std::string name = P.HIST_FILE(k).trimmed();
    const std::string fail = " => Error reading the histogram file: " + name;
    constexpr int unit = Run_Unit::Background; // free during this stage
    if (name.empty() || Tessera::open_unit(unit, name, Tessera::Unit_Action::Read) != 0) stop(st, fail);
    std::vector<std::string> lines;
    // The whole file is taken into memory and the unit closed before parsing, so a stop further
    // down leaves no unit open.
    for (std::string r; Tessera::read_record(unit, r) == 0;) lines.push_back(r);
    Tessera::close_unit(unit);

    std::vector<float> lambda, flux;
    lambda.reserve(lines.size());
    flux.reserve(lines.size());
    for (const auto& raw : lines) {
        const std::string l = Tessera::trim(Tessera::adjustl(raw));
        // Blank lines, lines starting with an exclamation mark and header lines starting with XY
        // or TIT are passed over silently. The text is left-adjusted first, so indented headers
        // match too.
        if (l.empty() || l[0] == '!' || l.compare(0, 2, "XY") == 0 || l.compare(0, 3, "TIT") == 0) continue;
        float x = 0.0f, y = 0.0f;
        // A line that does not yield two numbers is reported and skipped, and reading goes on.
        // Both values are stored after this test, so the two vectors keep equal length.
        if (!Tessera::read_list(l, {&x, &y}).ok()) {
            listing(" => WARNING: line skipped in the histogram file " + name + ": " + l.substr(0, 80));
            continue;
        }
        lambda.push_back(x);
        flux.push_back(y);
    }
    const int m = int(lambda.size());
    if (m == 0) stop(st, fail);
    // The limit check has to precede the copy, which writes m entries into BK.
    Check_Point_Limit(st, m);
    // The vectors count from 0 and BK from 1: point i has its flux in BK(i, k) and its wavelength
    // in element i - 1 of HIST_LAMBDA(k).
    for (int i = 1; i <= m; ++i) st.Dyn.BK(i, k) = flux[std::size_t(i - 1)];
    P.LAMBDA_MIN(k) = lambda.front();
    P.LAMBDA_MAX(k) = lambda.back();
    P.LAMBDA_NORM(k) = 0.5f * (P.LAMBDA_MIN(k) + P.LAMBDA_MAX(k));
    // The move empties lambda, so it has to follow the reads of front and back; m was taken
    // earlier for the same reason.
    P.HIST_LAMBDA(k) = std::move(lambda);
    return m;
}

// More than a printout: depending on the pattern it can replace the wavelengths, set the LAMBDA
// limits and fill BK, so code that needs those values has to run after it.
void Report_Global_Parameters(Engine_State& st, Setup_Context&, int k) {
    listing("");
    listing(" =>--------------------------->");
    listing_f("(A,I3)", {" =>------->  PATTERN number:", k});
    listing(" =>--------------------------->");
    if (st.Pat.Uni(k) == 10)
        integrated_pattern(st, k);
    else
        profile_pattern(st, k);
}

} // namespace refine
