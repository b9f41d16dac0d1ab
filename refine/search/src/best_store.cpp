// The store of the best configurations of a search: random draws between the limits, ranked storage
// and the restore of the best one, each by the first-occurrence rule over the phase's places.
#include <algorithm>
#include <cmath>

#include "math/fortran_format.hpp"
#include "math/random_source.hpp"
#include "refine/search/search.hpp"
#include "refine/state/messages.hpp"

namespace refine {

namespace {

// The range test comes first because NUMPAR(q) may be read only for a valid code; a place with
// code 0 is thereby skipped.
bool search_param(const Engine_State& st, int q) {
    return q >= 1 && q <= st.Dyn.NUMPAR.extent(1) && st.Dyn.NUMPAR(q) != 0;
}
// IANA marks the parameters already met in one pass over the places. It has to be cleared before
// each pass, or a first occurrence would be taken for a repeat.
void clear_flags(Engine_State& st) {
    auto& I = st.Dyn.IANA;
    for (int q = 1; q <= I.extent(1); ++q) I(q) = 0;
}
int nsolu(const Engine_State& st) { return std::clamp(st.Rec.Nsolu, 0, std::min(Max_Solutions, st.Dyn.SOLUC.extent(2))); }

} // namespace

// Costs are ranked from lowest to highest and the test is strict, so an equal cost goes behind the
// stored one. With costs 2, 5 and 9, a cost of 5 gives place 3 and a cost of 9 gives 0, which
// Store_Best_Configuration ignores.
int Best_Position(const Engine_State& st, float cost) {
    for (int s = 1; s <= nsolu(st); ++s)
        if (st.Rec.Best_Costs[std::size_t(s - 1)] > cost) return s;
    return 0;
}

void Draw_Random_Configuration(Engine_State& st, int n, int ph, int d, int nat) {
    clear_flags(st);
    auto& D = st.Dyn;
    Visit_Param_Places(st, n, ph, d, nat, false, [&](int q, float& v, float m, Place_Family, int) {
        if (!search_param(st, q)) return;
        if (D.IANA(q) == 0) {
            // One number is drawn per parameter, at its first place; SHF keeps the change for the
            // places that follow. With limits 0 and 2, a draw of 0.25 and an old value of 0.2, the
            // new value is 0.5 and the shift 0.3.
            const float r = TSML_Random::U();
            const float nv = D.VLM1(q) + (D.VLM2(q) - D.VLM1(q)) * r;
            D.SHF(q) = nv - v;
            v = nv;
            D.IANA(q) = 1;
        } else {
            // A tied place keeps its own offset and moves by the multiplier times the shift: with
            // m = -1 and a shift of 0.3 it falls by 0.3.
            v += m * D.SHF(q);
        }
    });
}

void Store_Best_Configuration(Engine_State& st, int n, int pos, int conf, int ph, int d, int nat, float cost, bool list) {
    const int ns = nsolu(st);
    if (pos < 1 || pos > ns) return;
    clear_flags(st);
    auto& D = st.Dyn;
    auto& B = st.Rec.Best_Costs;
    const int npar = D.SOLUC.extent(1);
    // The shift runs from the bottom up so that no column is overwritten before it is copied. With
    // three places and pos = 1, 2 goes to 3, then 1 to 2, and the old third is lost.
    for (int s = ns - 1; s >= pos; --s) {
        B[std::size_t(s)] = B[std::size_t(s - 1)];
        for (int q = 1; q <= npar; ++q) D.SOLUC(q, s + 1) = D.SOLUC(q, s);
    }
    B[std::size_t(pos - 1)] = cost;
    // Only the first place of each parameter is stored, since the others can be rebuilt from its
    // shift. A parameter the phase does not carry keeps what column pos already held.
    Visit_Param_Places(st, n, ph, d, nat, true, [&](int q, float& v, float, Place_Family, int) {
        if (!search_param(st, q) || D.IANA(q) != 0) return;
        D.IANA(q) = 1;
        D.SOLUC(q, pos) = v;
    });
    if (!list) return;
    if (conf != 1) Write_Message_Ints(st.Msg, " -> Parameters of configuration no.: ", std::array<int, 1>{conf});
    const int nre = st.Ctl.NRELL;
    // Codes and values go out in rows of up to eight, both nine characters wide, so each value
    // stands under its code.
    for (int k0 = 1; k0 <= nre; k0 += 8) {
        std::vector<Tessera::Format_Value> a, b;
        for (int k = k0; k <= std::min(nre, k0 + 7); ++k) {
            a.emplace_back(D.ILI(k));
            b.emplace_back(D.SOLUC(D.ILI(k), pos));
        }
        for (const auto& r : Tessera::write_format("(8I9)", a).records) Write_Message_Line(st.Msg, r);
        for (const auto& r : Tessera::write_format("(8F9.4)", b).records) Write_Message_Line(st.Msg, r);
    }
}

// Column 1 holds the lowest cost, so a configuration must have been stored before this call.
// Repeated places are moved by the shift of the first one, as in Draw_Random_Configuration, which
// keeps the ties between them.
void Restore_Best_Configuration(Engine_State& st, int n, int ph, int d, int nat) {
    clear_flags(st);
    auto& D = st.Dyn;
    Visit_Param_Places(st, n, ph, d, nat, true, [&](int q, float& v, float m, Place_Family, int) {
        if (!search_param(st, q)) return;
        if (D.IANA(q) == 0) {
            const float nv = D.SOLUC(q, 1);
            D.SHF(q) = nv - v;
            v = nv;
            D.IANA(q) = 1;
            // The parameter's value is the configuration left in place (the final listing reads it).
            if (q <= D.VALX.upper(1)) D.VALX(q) = nv;
        } else {
            v += m * D.SHF(q);
        }
    });
}

} // namespace refine
