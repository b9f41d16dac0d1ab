// Unique reflections of the Laue phases in one common sin(theta)/lambda range, sized from the lists
// the generation gives (the count estimate is only a reserve), and the wavelength histogram of each
// pattern with the assignment of its observations by symmetry and Friedel's law.
#include "refine/intensities/laue_histogram.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

#include "math/file_names.hpp"
#include "math/fortran_format.hpp"
#include "math/units.hpp"
#include "math/vector_matrix.hpp"
#include "refine/host/run_files.hpp"
#include "refine/intensities/integrated_block.hpp"
#include "refine/state/reflection_code.hpp"
#include "refine/state/slot_names.hpp"
#include "reflections/hkl_generation.hpp"
#include "reflections/hkl_tests.hpp"
#include "reflections/magnetic_hkl.hpp"

namespace refine {

namespace {

constexpr int Screen = 6;
void screen(const std::string& s) { Tessera::write_record(Screen, s); }

// Nonzero codes of either sign count as contributing here, whereas Mem_File_Stem accepts the value
// 1 alone.
bool contributes(const Engine_State& st, int ph, int n) { return st.PP.Contrib(ph, n) != 0; }

// A phase given by its magnetic space group: its reflections come from the group's own operators, whose
// anti-translations leave the magnetic-only reflections that a centred crystal group would extinguish.
bool magnetic_group(const Engine_State& st, int ph) { return st.Ph.SHUB_INPUT(ph) != 0 && st.Ph.Isy(ph) != 0; }

// A Laue pattern none of whose spots found its reflection computes nothing: the run ended on a singular
// matrix, or listed the agreement of nothing, without saying why. The domain calculation does without
// the assignment.
void refuse_unmatched(Engine_State& st, int p) {
    // The test applies to patterns with Uni 10, and a set DOMAINS_FLAG switches it off. Other
    // patterns leave without being counted.
    if (st.Pat.Uni(p) != 10 || st.Rec.DOMAINS_FLAG) return;
    int spots = 0, matched = 0;
    for (int b = 1; b <= st.Ctl.NPHASE; ++b) {
        // This is the Irf and ICRYG choice that Write_Wavelength_Histogram also makes, so the two
        // must be changed together.
        if (!(std::abs(st.PP.Irf(b, p)) == 4 || st.Ctl.ICRYG == 4)) continue;
        const Integrated_Block blk = Integrated_Block_Of(st, p, b);
        // Spots are stored downwards from blk.top to blk.bottom, and i >= 1 keeps the index inside
        // the 1-based lists. The increment of spots sits in the loop header, so spots without a
        // match count too.
        for (int i = blk.top; i >= blk.bottom && i >= 1; --i, ++spots)
            if (st.Dyn.KR(i, p) != 0) ++matched;
    }
    // One matched spot in one phase is enough to let the run go on, and a pattern with no spots at
    // all is not treated as a failure.
    if (spots == 0 || matched > 0) return;
    std::string files;
    for (const auto& f : st.Pat.LAUE_FILES(p)) files += (files.empty() ? "" : ", ") + f.trimmed();
    const auto& P = st.Pat;
    const std::string text = " => None of the " + std::to_string(spots) + " spots of " + files + " (pattern" +
                             Tessera::fmt_I(p, 3) + ") matches a reflection of its phases in SinTheta/L " +
                             Tessera::trim_both(Tessera::fmt_F(P.STL_MIN(p), 10, 5)) + " to " +
                             Tessera::trim_both(Tessera::fmt_F(P.STL_MAX(p), 10, 5)) + " within Delta " +
                             Tessera::trim_both(Tessera::fmt_F(P.STL_DELTA(p), 10, 5)) +
                             ": check the cell, the group and the SinTheta/L range";
    Tessera::write_record(Run_Unit::Listing, text);
    Write_Message_Line(st.Msg, text);
    Stop_Warning_Message(st.Msg, " No Laue spot matches a reflection ", 1);
    throw Fatal_Stop(text);
}

} // namespace

// The order matters: the tables fill Slot, NREF_U and Unique, which the histogram reads, and the
// histogram writes the KR values that refuse_unmatched counts. A refused pattern throws, so the
// patterns after it are not processed.
void Laue_Wavelength_Histogram(Engine_State& st) {
    Laue_Unique_Tables(st);
    for (int p = 1; p <= st.Ctl.Num_Patterns; ++p) {
        Write_Wavelength_Histogram(st, p);
        refuse_unmatched(st, p);
    }
    // The next run's set-up reads its files again.
    st.Rec.Laue.Files_Read.clear();
}

void Laue_Unique_Tables(Engine_State& st) {
    auto& L = st.Rec.Laue;
    const int nph = st.Ctl.NPHASE, npat = st.Ctl.Num_Patterns;
    // Slot maps a phase number to its 1-based place in Unique, and 0 means that the phase has no
    // table. Both vectors have one extra element so that phases can be indexed from 1.
    L.Slot.assign(std::size_t(nph) + 1, 0);
    L.NREF_U.assign(std::size_t(nph) + 1, 0);
    L.Unique.clear();
    L.NLaue = 0;
    // The limits start reversed, so if no phase contributes to a Laue pattern smax stays below
    // smin and the estimate becomes 0.
    float smin = 50.0f, smax = 0.0f;
    std::vector<char> flag(std::size_t(nph) + 1, 0);
    for (int b = 1; b <= nph; ++b)
        for (int p = 1; p <= npat; ++p) {
            if (st.Pat.Uni(p) != 10 || !contributes(st, b, p)) continue;
            flag[std::size_t(b)] = 1;
            // The range is the union over all contributing Laue patterns: 0.1 to 0.6 in one and
            // 0.2 to 0.8 in another give 0.1 to 0.8 for every table.
            smax = std::max(smax, st.Pat.STL_MAX(p));
            smin = std::min(smin, st.Pat.STL_MIN(p));
        }
    float vmax = 0.0f;
    int mmin = 0;
    for (int b = 1; b <= nph; ++b) {
        vmax = std::max(vmax, st.Ph.Phase_Metrics(b).Volume);
        const int m = st.Ph.Phase_SpaceGroup(b).Multiplicity;
        // The number of unique reflections grows with the cell volume and falls with the
        // multiplicity, so the largest volume is paired with the smallest positive multiplicity to
        // give one generous estimate for all phases.
        if (m > 0 && (mmin == 0 || m < mmin)) mmin = m;
    }
    const int n_est = smax > smin ? TSML_Hkl_Tools::Refl_Max_Count(smax, vmax, smin, std::max(mmin, 1)) : 0;
    std::vector<TSML_Hkl_Tools::Hkl_Type> list;
    for (int b = 1; b <= nph; ++b) {
        if (!flag[std::size_t(b)]) continue;
        // Incrementing first makes the slots start at 1, in step with the push_back at the end of
        // the loop, so the table of a phase is Unique[slot - 1].
        L.Slot[std::size_t(b)] = ++L.NLaue;
        Laue_Unique_Table t;
        // The estimate is a reserve: the list grows until the generation finds room for all.
        std::size_t cap = std::size_t(std::max(n_est, 64));
        int count = 0;
        if (magnetic_group(st, b)) {
            TSML_Hkl_Tools::Refl_Magnetic_Unique(st.Ph.Phase_Metrics(b), st.Ph.Msg_Phase(b), smax, count, list);
            // The magnetic generation receives just the upper limit, so reflections below smin are
            // removed here and the count is taken again from what remains.
            std::erase_if(list, [&](const TSML_Hkl_Tools::Hkl_Type& r) { return r.S < smin; });
            count = int(list.size());
        } else {
            for (;;) {
                list.assign(cap, {});
                TSML_Hkl_Tools::Refl_Unique_Sorted(st.Ph.Phase_Metrics(b), st.Ph.Phase_SpaceGroup(b), true, smin, smax,
                                                   "s", count, list);
                // A completely filled list cannot be told from one that was cut off, so it counts
                // as too small: 64 reflections in a reserve of 64 lead to a second pass with 128.
                // A count below the reserve proves that the list is complete.
                if (std::size_t(count) < cap) break;
                cap *= 2;
            }
        }
        count = std::max(count, 0);
        t.HKL_U.resize(std::size_t(count));
        t.STL_U.resize(std::size_t(count));
        for (int i = 0; i < count; ++i) {
            const auto& r = list[std::size_t(i)];
            // The order of the list is kept, because the histogram later finds reflections by
            // bracketing in STL_U, which needs ascending values. HKL_U and STL_U must stay
            // parallel for the same reason.
            t.HKL_U[std::size_t(i)] = {r.Hkl[0], r.Hkl[1], r.Hkl[2]};
            t.STL_U[std::size_t(i)] = r.S;
        }
        t.IVK_U.assign(std::size_t(count), 0);
        t.OBS_U.assign(std::size_t(count), 0);
        t.F2_U.assign(std::size_t(count), 0.0f);
        // NREF_U is indexed by phase while Unique is indexed by slot, and mixing the two goes
        // wrong as soon as one phase has no table.
        L.NREF_U[std::size_t(b)] = count;
        L.Unique.push_back(std::move(t));
    }
}

std::array<int, 100> Write_Wavelength_Histogram(Engine_State& st, int p, const std::string& dir) {
    auto& L = st.Rec.Laue;
    auto& D = st.Dyn;
    std::array<int, 100> count{};
    std::array<float, 100> edge{};
    const float lmin = st.Pat.LAMBDA_MIN(p), lmax = st.Pat.LAMBDA_MAX(p);
    // One hundred points span 99 intervals, so edge[0] is lmin and edge[99] is lmax. Limits of
    // 0.80 and 2.78 give a width of 0.02.
    const float width = (lmax - lmin) / 99.0f;
    for (int k = 0; k < 100; ++k) edge[std::size_t(k)] = lmin + float(k) * width;
    int largest = 0;
    for (int b = 1; b <= st.Ctl.NPHASE; ++b) largest = std::max(largest, st.PP.Nref_Total(b, p));
    L.NCALC = std::max(0, st.PP.Nref_Total(1, p));
    // The lists are sized for the phase with most reflections, and for at least one entry when
    // there are none.
    L.size_lists(std::max(largest, 1));
    const float delta = st.Pat.STL_DELTA(p);
    // Both counters run on over the phases of the pattern, so the figures shown after a later
    // phase include those of the earlier ones.
    int assigned = 0, unassigned = 0;
    for (int b = 1; b <= st.Ctl.NPHASE; ++b) {
        const int nref = L.nref(b), c = L.slot(b);
        // A phase without reflections or without a table is passed over, which also protects the
        // index c - 1 and the later division by nref.
        if (!(std::abs(st.PP.Irf(b, p)) == 4 || st.Ctl.ICRYG == 4) || nref <= 0 || c <= 0) continue;
        auto& U = L.Unique[std::size_t(c - 1)];
        const auto& group = st.Ph.Phase_SpaceGroup(b);
        const bool mag = magnetic_group(st, b);
        const std::span<const float> stl(U.STL_U);
        const Integrated_Block blk = Integrated_Block_Of(st, p, b);
        for (int i = blk.top; i >= blk.bottom && i >= 1; --i) {
            if (D.IHKL(i, p) != 0 || D.Code_ph(i, p) != b) continue;
            const auto f = Unpack_Reflection_Code(D.IREFS(i, p));
            const float lambda = D.REFS(i, Refs::Own_Lambda, p), s = D.REFS(i, Refs::Stl, p);
            // Bracket_Index counts from 1, hence the subtraction. With edges from 0.80 in steps of
            // 0.02, a wavelength of 0.85 lies between points 3 and 4 and goes to count[2].
            ++count[std::size_t(TSML_Maths::Bracket_Index(std::span<const float>(edge), 100, lambda) - 1)];
            // Only table entries around s - delta to s + delta are compared, which spares a
            // symmetry test against the whole table. Both ends are held within 1 and nref.
            const int lo = std::max(1, TSML_Maths::Bracket_Index(stl, nref, s - delta));
            const int hi = std::min(nref, TSML_Maths::Bracket_Index(stl, nref, s + delta));
            int win = 0;
            // The search stops at the first equivalent entry, so the lowest table index wins if
            // several would fit.
            for (int t = lo; t <= hi && win == 0; ++t) {
                const auto& u = U.HKL_U[std::size_t(t - 1)];
                const bool same = mag ? TSML_Hkl_Tools::Refl_Equivalent_Mag({f.h, f.k, f.l}, {u[0], u[1], u[2]}, st.Ph.Msg_Phase(b))
                                      : TSML_Hkl_Tools::Refl_Equivalent({f.h, f.k, f.l}, {u[0], u[1], u[2]}, group, true);
                if (same) win = t;
            }
            // KR holds the 1-based place in the table of this phase, and 0 marks a spot without a
            // reflection. It is written for unmatched spots too, which clears an earlier
            // assignment.
            D.KR(i, p) = win;
            if (win != 0) {
                U.OBS_U[std::size_t(win - 1)] = 1;
                ++assigned;
            } else {
                ++unassigned;
            }
        }
        // OBS_U is a mark and not a count, so repeated spots of one reflection count once. The
        // table is shared by the patterns and not cleared between them, so m is what no pattern
        // has measured so far.
        const int m = int(std::count(U.OBS_U.begin(), U.OBS_U.end(), 0));
        screen(" => Unasigned    reflections: " + Tessera::fmt_I(unassigned, 5));
        screen(" => Asigned      reflections: " + Tessera::fmt_I(assigned, 5));
        screen(" => Non measured reflections: " + Tessera::fmt_I(m, 5));
        screen(" => Non measured reflections% " + Tessera::fmt_F(100.0 * m / nref, 8, 3));
    }
    int unit = 0;
    TSML_Text_Tools::Get_Free_Unit(unit);
    const std::string name = (dir.empty() ? std::filesystem::path() : std::filesystem::path(dir)) /
                             "exp_wavelength_histogram.dat";
    if (Tessera::open_unit(unit, name, Tessera::Unit_Action::Write) == 0) {
        Tessera::write_record(unit, Tessera::format("(3F12.5,A)", {lmin, width, lmax, "  !  Histogram of observed wavelengths"}));
        // The hundred counts are written as ten records of ten, row r holding count[10r] to
        // count[10r + 9].
        for (int r = 0; r < 10; ++r) {
            std::string l;
            for (int c = 0; c < 10; ++c) l += Tessera::fmt_I(count[std::size_t(10 * r + c)], 8);
            Tessera::write_record(unit, l);
        }
        Tessera::close_unit(unit);
    } else {
        // A file that cannot be opened leaves a message and nothing more; the counts are still
        // returned and the run continues.
        Write_Message_Line(st.Msg, " => The file " + name + " cannot be written");
    }
    return count;
}

} // namespace refine
