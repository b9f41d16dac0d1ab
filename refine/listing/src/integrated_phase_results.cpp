// Scale factors, domain fractions, extinction and half-wavelength parameters of a phase of integrated
// data, listed in the layouts of the profile listing.
#include "refine/listing/integrated_phase_results.hpp"

#include <array>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "math/fortran_format.hpp"
#include "refine/listing/listing_lines.hpp"
#include "refine/host/run_files.hpp"
#include "refine/state/slot_names.hpp"

namespace refine {

namespace {

using Values = std::vector<Tessera::Format_Value>;

// Lists one phase's overall parameters on the .out and .sum units, for phases whose Irf is 4 or
// -4. The entry point at the end copies the domain fractions and their su into local arrays,
// derives the last fraction, and then writes each unit under its own flag. Listing carries the
// state, pattern, phase and slot moves to the grouped rows. A line goes out through put with a
// finished format, or through put_su, where the su may first change the decimals.
void put(int unit, std::string_view format, const Values& v) {
    Put_Lines(unit, format, std::span<const Tessera::Format_Value>(v.data(), v.size()));
}

// v in a format of values with their su (Su_Block_Format).
void put_su(int unit, std::string_view format, float sigma, const Values& v) {
    Put_Su_Lines(unit, format, std::span<const float>(&sigma, 1), std::span<const Tessera::Format_Value>(v.data(), v.size()));
}

struct Listing {
    const Engine_State& st;
    int n, ph;
    const Slot_Moves& m;
    float V(int k) const { return st.PP.Prof_Par(ph, k, n); }
    Item_Shift mv(int k) const { return k < int(m.size()) ? m[std::size_t(k)] : Item_Shift{}; }
    // A heading followed by one line "     " + values of each slot (triples on .out, pairs on .sum).
    void group(int unit, const char* head, const std::vector<int>& slots, bool triples) const {
        Values v{head};
        // A row whose numbers the six decimals would cut (a scale of counts far below 1) in ES fields.
        std::string f = "(/,a,/";
        for (int k : slots) {
            // Zero stays in the F layout. A value of 0.0000123456 would print as 0.000012 with six
            // decimals, so below 0.001 the row changes to ES and keeps its digits.
            const bool small = V(k) != 0.0f && std::fabs(V(k)) < 1.0e-3f;
            // The shift is among the items even for pairs, so a shift too wide for its field also
            // widens the columns on .sum.
            const Tessera::Format_Value items[] = {V(k), mv(k).shift, mv(k).sigma};
            f += std::string(",a,") +
                 (small ? (triples ? "3es16.6" : "2es16.6") : Su_Block_Format(triples ? "3f16.6" : "2f16.6", mv(k).sigma, items)) + ",/";
            v.emplace_back("     ");
            v.emplace_back(V(k));
            if (triples) v.emplace_back(mv(k).shift);
            v.emplace_back(mv(k).sigma);
        }
        put(unit, f + ")", v);
    }
};

// from counts from 0 in Scale_Slots: slots(6, 6) gives entries 6 to 11, which are scale factors 7
// to 12 or domain fractions 6 to 11.
std::vector<int> slots(int from, int count) {
    return std::vector<int>(Prof::Scale_Slots.begin() + from, Prof::Scale_Slots.begin() + from + count);
}

} // namespace

void Write_Integrated_Phase_Results(const Engine_State& st, int n, int ph, const Slot_Moves& m, bool out, bool sum) {
    if (std::abs(st.PP.Irf(ph, n)) != 4) return;
    const Listing L{st, n, ph, m};
    // Held to 0..24 so that index N fits the 25 entries of F and E.
    const int N = std::min(std::max(st.Ph.N_Domains(ph), 0), 24);
    const int nsf = st.PP.Num_ScaleFact(ph, n);
    // Fractions of domains 1..N, the last one derived.
    std::array<float, 25> F{}, E{};
    if (N != 0) {
        float sf = 0.0f, se = 0.0f;
        for (int k = 1; k <= 23; ++k) {
            F[std::size_t(k)] = L.V(Prof::Scale_Slots[std::size_t(k)]);
            E[std::size_t(k)] = L.mv(Prof::Scale_Slots[std::size_t(k)]).sigma;
        }
        for (int k = 1; k < N; ++k) {
            sf += F[std::size_t(k)];
            se += E[std::size_t(k)] * E[std::size_t(k)];
        }
        // The last fraction is what the others leave of 1, with their su combined in quadrature
        // and no correlations. For N = 3 with 0.3 (su 0.03) and 0.2 (su 0.04) it is 0.5, su
        // sqrt(0.0009 + 0.0016) = 0.05.
        F[std::size_t(N)] = 1.0f - sf;
        E[std::size_t(N)] = std::sqrt(se);
    }
    const std::vector<int> ext{13, 14, 15, 16, 17, 18, 19};
    if (out) {
        const int u = Run_Unit::Listing;
        if (N != 0) {
            put_su(u, "(/,a,3f16.6,/)", L.mv(1).sigma, {" => Scale factor : ", L.V(1), L.mv(1).shift, L.mv(1).sigma});
            L.group(u, " => Domain Fractions ( 1: 5): ", slots(1, 5), true);
            // The limit is 6 because fraction N is derived and has its own line below: with N = 6
            // the free fractions 1 to 5 already fill the first group.
            if (N > 6) L.group(u, " => Domain Fractions ( 6:11): ", slots(6, 6), true);
            if (N > 12) L.group(u, " => Domain Fractions (12:17): ", slots(12, 6), true);
            if (N > 18) L.group(u, " => Domain Fractions (18:23): ", slots(18, 6), true);
            put_su(u, "(a,i2,a,2f16.6,/)", E[std::size_t(N)], {" => Domain Fraction  ( ", N, "): ", F[std::size_t(N)], E[std::size_t(N)]});
        } else {
            L.group(u, " => Scale factors ( 1: 6): ", slots(0, 6), true);
            if (nsf > 6) L.group(u, " => Scale factors ( 7:12): ", slots(6, 6), true);
            if (nsf > 12) L.group(u, " => Scale factors (13:18): ", slots(12, 6), true);
            if (nsf > 18) L.group(u, " => Scale factors (19:24): ", slots(18, 6), true);
        }
        L.group(u, " => Extinction Parameters: ", ext, true);
        if (st.Pat.Uni(n) != 10) {
            put(u, "(/,a)", {" => Lambda/2 param: "});
            put_su(u, "(a,3f16.6)", L.mv(35).sigma, {"      ", L.V(35), L.mv(35).shift, L.mv(35).sigma});
        }
    }
    if (sum) {
        const int u = Run_Unit::Summary;
        put(u, "(/,a,/,/)", {" ==> OVERALL PARAMETERS:"});
        if (N != 0) {
            put_su(u, "(/,a,2f16.6,/)", L.mv(1).sigma, {" => Scale factor           : ", L.V(1), L.mv(1).sigma});
            // Just the N domains in use appear here, the derived one included, whereas .out prints
            // whole groups of slots.
            for (int k = 1; k <= N; ++k)
                put_su(u, "(a,i2,a,2f16.6)", E[std::size_t(k)], {" => Domain fraction ( ", k, "):  ", F[std::size_t(k)], E[std::size_t(k)]});
        } else {
            L.group(u, " => Scale factors ( 1: 6): ", slots(0, 6), false);
            if (nsf > 6) L.group(u, " => Scale factors ( 7:12): ", slots(6, 6), false);
            if (nsf > 12) L.group(u, " => Scale factors (13:18): ", slots(12, 6), false);
            if (nsf > 18) L.group(u, " => Scale factors (19:24): ", slots(18, 6), false);
        }
        L.group(u, " => Extinction parameters: ", ext, false);
    }
}

} // namespace refine
