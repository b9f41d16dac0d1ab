// User reflection lists of a powder phase: the indices and multiplicities (with a structure-factor
// modulus, its parts or a phase value by the phase's Irf) read from a file instead of generated, with
// the same per-reflection quantities as the generation, kept inside the pattern's range and sorted.
// A record that does not read, an index beyond the packing or a vector number outside the phase's
// list stops the run naming the line; capacity is tested before each store.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "listing_text.hpp"
#include "math/fortran_read.hpp"
#include "math/text_basics.hpp"
#include "math/trigonometry.hpp"
#include "math/units.hpp"
#include "refine/intensities/integrated_file.hpp"
#include "refine/state/reflection_code.hpp"
#include "refine/intensities/reflection_generation.hpp"
#include "refine/intensities/reflection_sort.hpp"
#include "refine/intensities/user_reflection_lists.hpp"
#include "refine/host/run_files.hpp"
#include "refine/intensities/microstructure_models.hpp"
#include "refine/state/slot_names.hpp"
#include "reflections/hkl_tests.hpp"
#include "reflections/reflection_lines.hpp"

namespace refine {

namespace {

using listing_text::fmt;
void out(const std::string& s) { Tessera::write_record(Run_Unit::Listing, s); }
void put(const std::string& s) { listing_text::put(Run_Unit::Listing, s); }
// Reports the text and then throws, so callers may rely on control not coming back.
[[noreturn]] void stop(Engine_State& st, const std::string& t) {
    Stop_Warning_Message(st.Msg, t, 1);
    throw Fatal_Stop(t);
}

} // namespace

// Parses lines already in memory: a title, a header whose shape depends on Irf, Jbt and the number
// of vectors, then one reflection per line. Each record gives up to one entry per wavelength,
// appended after the earlier phases' entries. The limits set first decide which entries are kept,
// and the sort comes last, once the phase's count is stored.
void Read_Reflections_File(Engine_State& st, int k, int max_reflx, int p, std::span<const std::string> lines,
                           const std::string& name) {
    auto& D = st.Dyn;
    auto& Ph = st.Ph;
    auto& P = st.Pat;
    const int c = k;
    const int irf = std::abs(st.PP.Irf(p, c));
    const int jbt = Ph.Jbt(p), ajbt = std::abs(jbt);
    // The count is held within the storage of Prop_Vec, so the loops and the range test on a
    // record's vector number cannot pass its end.
    const int nvk = std::max(0, std::min(Ph.Nvk(p), Ph.Prop_Vec.extent(2)));
    const auto& cell = Ph.Phase_Metrics(p);

    // 1. Limits of the pattern kind.
    const float lam1 = P.Lambda1_2(1, c), lam2 = P.Lambda1_2(2, c);
    const float dlim = st.PP.Dlim(p, c);
    const auto& cv = cell;
    const float V = cv.Volume;
    float smax = 0.0f, xmin = 0.0f, xmax = 0.0f, rho = 0.0f;
    const int npts = std::max(1, P.NPTS(c));
    // The step is the average over the range: 10 to 110 with 1001 points gives 0.1. A single point
    // would divide by zero, so the stated STEP is used instead.
    const float delta = npts > 1 ? (P.THMAX(c) - P.THMIN(c)) / float(npts - 1) : P.STEP(c);
    switch (P.Uni(c)) {
    case 0: {
        const float tt = P.THMAX(c) * 3.14159265f / 360.0f;
        const float U = st.PP.Prof_Par(p, Prof::U, c), Vv = st.PP.Prof_Par(p, Prof::V, c),
                    W = st.PP.Prof_Par(p, Prof::W, c);
        const float H2 = std::fabs((U * std::tan(tt) + Vv) * std::tan(tt) + W);
        // The range is widened by the peak's reach at THMAX, so reflections centred just beyond
        // the end still contribute their tails. A width of 0.2 with Wdt 8 gives 1.6 degrees in
        // 2theta, which is 0.8 in theta; the reach is capped at 10 degrees. Phases with Jbt of 2
        // or -2 get no extension.
        const float ext = ajbt == 2 ? 0.0f : std::min(std::sqrt(H2) * P.Wdt(c), 10.0f) * 3.14159265f / 360.0f;
        // The cap keeps theta below 90 degrees, at 89.5, so xmax cannot exceed 179.
        const float t = std::min(tt + ext, 1.5620697f);
        smax = lam1 > 0.0f ? std::sin(t) / lam1 : 0.0f;
        if (dlim > 0.001f) smax = std::min(smax, 0.5f / dlim);
        // A shorter second wavelength reaches higher sinTheta/lambda at the same angle, so the
        // early cut on s is relaxed by the ratio; the position test for each wavelength removes
        // what falls outside.
        if (lam2 > 0.0f && lam2 < lam1) smax *= lam1 / lam2;
        xmin = P.THMIN(c);
        xmax = t * 360.0f / 3.14159265f;
        rho = lam1 > 0.0f ? 0.8772982f * V * delta / (lam1 * lam1 * lam1) : 0.0f;
        break;
    }
    case 1: {
        const float dtt1 = P.Dtt1_Eff(c);
        float t = dtt1 != 0.0f ? P.THMIN(c) / dtt1 : 0.0f;
        // THMIN / dtt1 is the shortest d at the pattern's start, and a margin is taken off so that
        // peaks just below it are kept. THMIN 5000 with dtt1 10000 gives 0.5, less 0.08 = 0.42, so
        // smax is about 1.19 and xmin 4200. The floor of 0.1 on the next line keeps smax finite
        // when t is zero or negative.
        t -= t < 0.5f ? 0.05f : t < 0.6f ? 0.08f : t < 0.7f ? 0.1f : 0.15f;
        float dmin = std::max(t, 0.1f);
        if (dlim > 0.001f) dmin = std::max(dmin, dlim);
        smax = 0.5f / dmin;
        xmin = dtt1 * dmin;
        xmax = P.THMAX(c);
        rho = dtt1 != 0.0f ? 4.0f * 3.14159265f * V * delta / dtt1 : 0.0f;
        break;
    }
    case 2: {
        const float ste1 = P.Dtt1_Eff(c);
        // Energy is ste1 / d here, so sinTheta/lambda = 1/(2d) becomes half the energy over ste1.
        smax = ste1 != 0.0f ? 0.5f * P.THMAX(c) / ste1 : 0.0f;
        xmin = P.THMIN(c);
        xmax = P.THMAX(c);
        rho = ste1 != 0.0f ? 4.0f * 3.14159265f * V * delta / ste1 : 0.0f;
        break;
    }
    case 3: smax = P.THMAX(c) / (4.0f * 3.14159265f), xmin = P.THMIN(c), xmax = P.THMAX(c); break;
    case 4: smax = P.THMAX(c) / 2.0f, xmin = P.THMIN(c), xmax = P.THMAX(c); break;
    default: break;
    }
    // 2. The user's d limit.
    if (dlim > 0.001f) {
        out(fmt("(a,f14.6,a)", {" => Reading of reflections limited by user to d > ", dlim, " Angtroms"}));
        // The limit on d is turned into the scan variable: a lower bound for time of flight, which
        // grows with d, and an upper bound for energy, which falls with d. For an angular pattern
        // a is sin(theta): lambda 1.5 and d 1.5 give 0.5, so 60 degrees. When a exceeds 1 no angle
        // corresponds to the limit and xmax stays.
        if (P.Uni(c) == 1) {
            xmin = std::max(xmin, dlim * P.Dtt1_Eff(c));
            out(fmt("(a,f14.6,a)", {"                                T.O.F.(min) = ", xmin, " micro-seconds "}));
        } else if (P.Uni(c) == 2) {
            xmax = std::min(xmax, P.Dtt1_Eff(c) / dlim);
            out(fmt("(a,f14.6,a)", {"                                Energy(max) = ", xmax, " KeV "}));
        } else {
            const float a = lam1 / (2.0f * dlim);
            if (std::fabs(a) <= 1.0f) xmax = std::min(xmax, 2.0f * TSML_Maths::Asin_Deg(a));
            out(fmt("(a,f14.6,a)", {"                                2Theta(max) = ", xmax, " degrees "}));
        }
    }
    // 3. Offsets.
    int n = 0, first_atom = 1, top_blocks = 0;
    // Entries continue after those of the earlier phases, whose Phase_Nref must therefore already
    // be set; first_atom is found the same way from their atom counts.
    for (int q = 1; q < p; ++q) {
        n += std::max(0, st.PP.Phase_Nref(q, c));
        first_atom += Ph.Nat(q);
    }
    // Integrated blocks of all phases sit at the top of the same arrays, not just those of earlier
    // ones, so the full sum is held back from the capacity.
    for (int q = 1; q <= st.Ctl.NPHASE; ++q) top_blocks += std::max(0, st.PP.Nref_Total(q, c));
    const int first_n = n;
    // 4. Report.
    put(fmt("(/,a,a5,a)", {" => Given Laue symmetry ", std::string(Ph.Phase_SpaceGroup(p).Laue_Class.text),
                           " Indices are read from file"}));
    if (!name.empty()) out(" => Reflections file name: " + Tessera::trim(name));

    // 6. Header.
    std::size_t li = 0;
    // At the end of the lines the function returns false and leaves l as it was. A trailing
    // carriage return is removed, so files with either line ending read alike.
    auto get = [&](std::string& l) {
        if (li >= lines.size()) return false;
        l = lines[li++];
        if (!l.empty() && l.back() == '\r') l.pop_back();
        return true;
    };
    std::string l, last;
    get(l); // title
    if (get(l)) {
        last = l;
        // When the second line starts with '!', the line after it takes its place in the search
        // for ATZ. The phase's ATZ changes only if the tag is found and a number reads after it.
        if (!l.empty() && l[0] == '!' && get(l)) last = l;
        const auto at = last.find("ATZ:");
        float atz = 0.0f;
        if (at != std::string::npos && Tessera::read_list(last.substr(at + 4), {&atz}).ok()) Ph.ATZ(p) = atz;
    }
    const bool skip_line = irf == 1 && (ajbt == 1 || ajbt == 10);
    if (nvk != 0) {
        // With vectors present, an extra line is skipped here, before the count, and another after
        // the vectors; without vectors there is just the one before the records.
        if (skip_line) get(l);
        int count = -1;
        // The count sits in columns 32 to 34. It starts at -1, so a failed read cannot be taken
        // for a match.
        if (!get(l) || !Tessera::read_format(l, "(31x,i3)", {&count}).ok() || count != nvk) {
            Write_Message_Line(st.Msg, " => Header: " + l);
            stop(st, " Wrong number of k-vectors!! ");
        }
        for (int j = 1; j <= nvk; ++j) {
            float v[3] = {0, 0, 0};
            if (!get(l) || !Tessera::read_list(l, {&v[0], &v[1], &v[2]}).ok()) stop(st, " Wrong number of k-vectors!! ");
            bool differs = false;
            // The file's vectors serve for this comparison alone. A component off by 0.0001 or
            // more gives a warning, and the run goes on with the phase's own vectors.
            for (int q = 0; q < 3; ++q) differs = differs || std::fabs(v[q] - Ph.Prop_Vec(p, j, q + 1)) >= 1.0e-4f;
            if (differs) Write_Message_Ints(st.Msg, " Warning! difference between read and supplied K-vectors:", std::array{j});
        }
    }
    if (skip_line) get(l);

    // 7. Records.
    Generation_Options opt = Engine_Generation_Options(st);
    const Profile_Pattern_Items pc = Profile_Pattern_Items_Of(st, c, p);
    const Profile_Phase_Items pp = Profile_Phase_Items_Of(st, c, p);
    const Lp_Pattern_Items lp = Lp_Items_Of(st, c);
    // A second wavelength counts only when it is nonzero and differs from the first; otherwise the
    // same peak would be entered twice.
    const int nwave = (std::fabs(lam2) >= 0.001f && std::fabs(lam2 - lam1) >= 1.0e-6f) ? 2 : 1;
    bool zero_warned = false;
    // The array is allocated again only when it is absent or its shape differs from PHASEN, so
    // shifts stored by an earlier phase survive in the usual case.
    if (Ph.ModS(p) == 2 && irf == 1 && Ph.Sol(p) == 1 &&
        (!D.Shift_Coeff.allocated() || D.Shift_Coeff.extent(1) != D.PHASEN.extent(1) ||
         D.Shift_Coeff.extent(2) != D.PHASEN.extent(2)))
        D.Shift_Coeff.allocate({D.PHASEN.extent(1), D.PHASEN.extent(2)}); // zero-filled
    // The record's layout: the vector number and the multiplicity whole numbers kept among the values.
    struct {
        std::string columns, names;
    } layout{"hhh", "h k l"};
    // The columns must be appended in the order in which the record loop takes rl.values. With
    // vectors and Irf 3 the layout is "hhhiivv*", and the values are vector number at 0,
    // multiplicity at 1, A at 2 and B at 3.
    if (nvk != 0) layout.columns += 'i', layout.names += " ivk";
    layout.columns += 'i', layout.names += " mult";
    if (irf == 1 && Ph.Sol(p) == 1) layout.columns += 'v', layout.names += " shift";
    if (irf == 2) layout.columns += 'v', layout.names += " F";
    if (irf == 3) layout.columns += "vv", layout.names += " A B";
    layout.columns += '*';
    int line_no = int(li);
    while (get(l)) {
        ++line_no;
        if (Tessera::trim_both(l).empty()) continue;
        // The record through the one reflection-line reader: h k l [vector] multiplicity and the values of
        // the Irf kind; text after them is not read.
        TSML_Hkl_Tools::Reflection_Line rl;
        const std::string why = TSML_Hkl_Tools::Read_Reflection_Line(l, layout.columns, layout.names, rl);
        if (!why.empty()) {
            const std::string said = TSML_Hkl_Tools::Reflection_Line_Message(why, name.empty() ? "the reflection file" : name, line_no, l);
            out(said);
            Write_Message_Line(st.Msg, said);
            stop(st, " => Error in the reflection file, line " + std::to_string(line_no) + ": " + l);
        }
        const int h = rl.hkl[0], kk = rl.hkl[1], ll = rl.hkl[2];
        int iv = 0;
        float x = 0, F = 0, A = 0, B = 0;
        std::size_t at = 0;
        if (nvk != 0) iv = int(rl.values[at++]);
        const int mult = int(rl.values[at++]);
        if (irf == 1 && Ph.Sol(p) == 1) x = rl.values[at];
        if (irf == 2) F = rl.values[at];
        if (irf == 3) A = rl.values[at], B = rl.values[at + 1];
        // The vector number must be tested before Scattering_Vector uses it; 0 stands for the
        // reflection without a vector. Indices outside -128 to 127 would not fit the packed code.
        if (h < -128 || h > 127 || kk < -128 || kk > 127 || ll < -128 || ll > 127 || iv < 0 || iv > nvk)
            stop(st, " => Error in the reflection file, line " + std::to_string(line_no) + ": " + l);
        const Vec3r v = Scattering_Vector(st, p, h, kk, ll, iv);
        const float s = TSML_Hkl_Tools::Vec_Sin_Theta_Lambda({v[0], v[1], v[2]}, cell);
        if (s > smax) continue;
        for (int w = 1; w <= nwave; ++w) {
            // Two slots must be free at the bottom, and the new entry must leave the top blocks
            // untouched. The test comes before the position test, so it can stop the run even for
            // an entry that would then be dropped.
            if (n > max_reflx - 2 || n + 1 + top_blocks > max_reflx) {
                out(fmt("(i4,a)", {max_reflx, "  Too many reflections"}));
                Write_Message_Ints(st.Msg, " Too many reflections", std::array{max_reflx});
                Write_Message_Ints(st.Msg, " For pattern number: ", std::array{c});
                stop(st, " Too many reflections ");
            }
            Profile_Entry e;
            // This slot number is provisional: n advances only after the position is accepted, so
            // a rejected entry leaves no gap.
            e.n = n + 1;
            e.w = w;
            e.v = v;
            e.s = s;
            e.rho = rho;
            e.first_atom = first_atom;
            // The copy keeps the changed zero local to the position; Store_Profile_Quantities
            // below still receives the unmodified pc.
            Profile_Pattern_Items pcw = pc;
            if (P.Uni(c) == 1 && pc.Npr == 10)
                pcw.Z0 = P.Glb_Par(Glb::Zero, c); // crossover: the refined zeros alone
            const Entry_Position pos = Reflection_Position(c, p, pcw, e, opt.hooks);
            // Each wavelength is tested by itself, so one reflection may be stored for one
            // wavelength and dropped for the other.
            if (!pos.ok || pos.x > xmax || pos.x < xmin) continue;
            ++n;
            D.IREFS(n, c) = Reflection_Code(h, kk, ll, w, p);
            D.MLT(n, c) = mult;
            D.IHKL(n, c) = iv;
            D.SPEC_REF(n, c) = L_False;
            D.ICOD(n, c) = 0;
            e.n = n;
            // The call has to stay the left operand: placed after !zero_warned, it would no longer
            // run once the warning had been given, and later entries would lack their quantities.
            // The flag is shared with safe(), so a phase is reported once per call.
            if (!Store_Profile_Quantities(st, c, p, pc, pp, lp, e, pos, opt.hooks) && !zero_warned) {
                zero_warned = true;
                Write_Message_Line(st.Msg, " => Zero scale or correction in the intensity estimate of phase " + std::to_string(p));
            }
            // L can be read only now, since the call above has just filled this entry.
            const float L = D.REFS(n, Refs::Intensity, c);
            const float om = w == 2 ? P.Ratio(2, c) : 1.0f;
            // A zero, infinite or NaN divisor is replaced by 1, so the stored modulus is left
            // undivided rather than made infinite.
            auto safe = [&](float den) {
                if (std::fabs(den) > 0.0f && std::isfinite(den)) return den;
                if (!zero_warned) {
                    zero_warned = true;
                    Write_Message_Line(st.Msg, " => Zero scale or correction in the intensity estimate of phase " +
                                                   std::to_string(p));
                }
                return 1.0f;
            };
            if (ajbt == 2 || ajbt == 3) {
                if (jbt == -3) D.FF(n, c) = F * F;
                D.CORR(n, c) = 1.0f;
                // CORR is reset to 1 before the hook, so it stays 1 when no hook is set. The hook
                // gets sin2 for an angular pattern and d for the others, and must run before the
                // divisions by CORR that follow.
                if (opt.hooks.Pref_Orient) opt.hooks.Pref_Orient(c, n, p, P.Uni(c) == 0 ? pos.sin2 : pos.d);
                // The moduli a profile-matching run writes hold its preferred-orientation factor.
                if (jbt == -2 && irf == 2) D.FF(n, c) = F * F * om / safe(D.CORR(n, c));
            } else if (irf == 2) {
                D.REFS(n, Refs::Intensity, c) = F * L;
            }
            if (irf == 3) {
                D.ASFA(n, c) = A;
                D.BSFA(n, c) = B;
            }
            if (Ph.Sol(p) == 1 && irf == 1) {
                D.PHASEN(n, c) = x;
                if (Ph.ModS(p) == 2) D.Shift_Coeff(n, c) = x;
            }
            // For Jbt 3 the value read is an intensity, reduced by multiplicity, L and CORR: F =
            // 600 with multiplicity 6, L = 50 and the other factors 1 gives 2. Without Irf 2 no F
            // is read, and FF becomes 0.
            if (jbt == 3) D.FF(n, c) = F * om / safe(float(mult) * L * D.CORR(n, c));
            // The extracted intensities a profile-matching run writes are Iobs over the scale term (the
            // multiplicity and the Lorentz factor in it): F² with its preferred-orientation factor.
            else if (jbt == 2 && irf == 2) D.FF(n, c) = F * om / safe(D.CORR(n, c));
        }
    }
    // Entries are counted, not records: with two wavelengths, 50 records can give 100. Later
    // phases use this number for their offset.
    st.PP.Phase_Nref(p, c) = n - first_n;
    put(fmt("(/,a,i5,2(a,i3))", {" => The Number of Reflections read for phase ", p, " and pattern# ", c, " is: ",
                                  n - first_n}));
    Sort_Reflections(st, c, max_reflx, p);
}

// Chooses the source, reads it whole and hands the lines to the overload above. A file named for
// the phase and pattern is opened directly; otherwise Open_Run_File finds it and reports failure
// through Run_Error_Flag. Both ways continue on the same unit, Hkl_In.
void Read_Reflections_File(Engine_State& st, int k, int max_reflx, int p) {
    const std::string given = Tessera::trim(st.Ph.Hkl_File_Name(p, k));
    std::string name = given;
    if (given.empty()) {
        Run_Files files;
        Open_Run_File(st, files, 6, k, p);
        if (st.Run.Run_Error_Flag != 0) {
            Stop_Warning_Message(st.Msg, Tessera::trim(st.Run.Run_Error_Text.text), 1);
            throw Fatal_Stop("reflection file");
        }
        name = files.Full_File_Name;
    } else if (Tessera::open_unit(Run_Unit::Hkl_In, given, Tessera::Unit_Action::Read) != 0) {
        const std::string t = " => Error opening the file " + given;
        out(t);
        Stop_Warning_Message(st.Msg, t, 1);
        throw Fatal_Stop(t);
    }
    std::vector<std::string> lines;
    std::string rec;
    while (Tessera::read_record(Run_Unit::Hkl_In, rec) == 0) lines.push_back(rec);
    // The unit is closed before any parsing, so a record that stops the run does not leave it
    // open.
    Tessera::close_unit(Run_Unit::Hkl_In);
    // An empty name tells the parser that no file was given: the name line is left out of the
    // listing and errors speak of "the reflection file".
    Read_Reflections_File(st, k, max_reflx, p, lines, given.empty() ? std::string() : name);
}

} // namespace refine
