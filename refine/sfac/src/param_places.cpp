// Reading, setting and listing the places of the refined parameters of a phase.
#include "refine/sfac/param_places.hpp"

#include <algorithm>

namespace refine {

// Both indices are one-based, and null means the phase has no domain set. The pointer refers to
// the stored record, so writing through it changes the engine state.
Magdom_Set_Type* Phase_Domain_Set(Engine_State& st, int k) {
    if (k < 1 || k > st.Ph.MAGDOM_INDEX.extent(1)) return nullptr;
    const int i = st.Ph.MAGDOM_INDEX(k);
    if (i < 1 || i > int(st.Rec.Magdom_Set.size())) return nullptr;
    return &st.Rec.Magdom_Set[std::size_t(i - 1)];
}

namespace {
// IANA serves as a "seen" mark per parameter. Get and Put both reset it on entry, so marks left by
// one do not survive a call of the other.
void clear_flags(Engine_State& st) {
    auto& I = st.Dyn.IANA;
    for (int q = 1; q <= I.extent(1); ++q) I(q) = 0;
}
bool valid(const Engine_State& st, int q) { return q >= 1 && q <= st.Dyn.IANA.extent(1); }
} // namespace

void Get_Phase_Param_Values(Engine_State& st, int n, int k, int d, int nat) {
    clear_flags(st);
    auto& D = st.Dyn;
    Visit_Param_Places(st, n, k, d, nat, true, [&](int q, float& v, float, Place_Family, int) {
        // The first place visited supplies the value and later places of the same parameter are
        // skipped. Parameters with no place keep their old DVX and a zero mark.
        if (!valid(st, q) || D.IANA(q) != 0) return;
        D.IANA(q) = 1;
        D.DVX(q) = v;
    });
}

void Put_Param_Value(Engine_State& st, int n, int k, int d, int nat, int ip, float v) {
    if (!valid(st, ip)) return;
    clear_flags(st);
    auto& D = st.Dyn;
    Visit_Param_Places(st, n, k, d, nat, true, [&](int q, float& x, float m, Place_Family, int) {
        if (q != ip) return;
        if (D.IANA(ip) == 0) {
            // The old value and the shift must be saved before x is overwritten. Later places move
            // by their multiplier times that shift: going from 0.25 to 0.30 moves a place at 0.75
            // with multiplier -1 to 0.70.
            D.DERIV(ip) = x;
            D.SHF(ip) = v - x;
            D.IANA(ip) = 1;
            x = v;
        } else {
            x += m * D.SHF(ip);
        }
    });
}

Param_Places Build_Param_Places(Engine_State& st, int n, int k, int nat, int d, const std::vector<int>& ili) {
    const int np = int(ili.size());
    Param_Places p;
    p.count.assign(std::size_t(np + 1), 0);
    p.atom.assign(std::size_t(np + 1), 0);
    p.phase.assign(std::size_t(np + 1), 0);
    p.domain.assign(std::size_t(np + 1), 0);
    auto put = [&](std::vector<int>& list, int at, int code) {
        if (at >= int(p.atom.size())) {
            // The three lists grow together, so one size test serves them all.
            for (auto* l : {&p.atom, &p.phase, &p.domain}) l->resize(std::size_t(at + 1), 0);
        }
        list[std::size_t(at)] = code;
    };
    int t = np;
    for (int i = 1; i <= np; ++i) {
        const int q = ili[std::size_t(i - 1)];
        if (q == 0) continue;
        for (Place_Family fam : {Place_Family::Atom, Place_Family::Phase, Place_Family::Domain}) {
            int c = 0;
            auto& list = fam == Place_Family::Atom ? p.atom : fam == Place_Family::Phase ? p.phase : p.domain;
            Visit_Param_Places(st, n, k, d, nat, fam == Place_Family::Domain,
                               [&](int code, float&, float, Place_Family f, int place) {
                                   if (f != fam || code != q) return;
                                   // The first place goes to slot i and further ones are appended
                                   // behind slot np. With 1, 3 and 2 places for three parameters,
                                   // the slots are 1; 2, 4, 5; and 3, 6.
                                   put(list, c == 0 ? i : ++t, place);
                                   ++c;
                               });
            if (c > 0) {
                // Positive counts mean atom places, negative ones phase or domain places. The
                // first family with a match ends the search, and a zero code keeps count 0.
                p.count[std::size_t(i)] = fam == Place_Family::Atom ? c : -c;
                break;
            }
        }
    }
    return p;
}

} // namespace refine
