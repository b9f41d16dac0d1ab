// Pattern and phase edits for the control-file editor, driven by the registry so that every store with
// a pattern, phase or atom axis follows its pattern, phase or atom without a hand-kept list.
#include "refine/state/editor_services.hpp"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <memory>
#include <new>
#include <stdexcept>
#include <vector>

namespace refine {

namespace {

// The per-pattern dynamic arrays whose pattern extent follows the pattern count; Code_ph has the limit
// as its extent and moves like a fixed slab instead.
bool follows_count(Dyn_Shape s) {
    return s == Dyn_Shape::Refl_Pat || s == Dyn_Shape::Refl_6_Pat || s == Dyn_Shape::Pat ||
           s == Dyn_Shape::Point_Pat || s == Dyn_Shape::Point_Var;
}

int pattern_extent(Dyn_Shape s, int count) { return s == Dyn_Shape::Point_Var ? std::max(2, count) : count; }

// New dynamic arrays built off to the side; nothing of the state changes until commit().
struct Staged_Resize {
    std::vector<std::function<void()>> swaps;
    std::vector<const void*> arrays; // the live arrays the swaps replace
    std::int64_t bytes = 0;          // change of Memory_Count

    void commit(Engine_State& st) {
        for (auto& s : swaps) s();
        st.Memory_Count += bytes;
    }
};

// A copy of `a` with `new_ext` columns of its last (pattern) index; column k + 1 of the copy holds
// column from[k] of `a`, or stays value-initialised when from[k] is 0 or beyond what `a` holds.
template <class T, int R>
void stage_one(Array<T, R>& a, int new_ext, const std::vector<int>& from, Staged_Resize& out) {
    std::array<int, R> ext, lo;
    for (int d = 0; d < R; ++d) {
        ext[d] = a.extent(d + 1);
        lo[d] = a.lower(d + 1);
    }
    ext[R - 1] = new_ext;
    auto tmp = std::make_shared<Array<T, R>>();
    tmp->allocate(ext, lo);
    const int first = a.lower(R);
    for (int k = 0; k < new_ext; ++k) {
        const int src = from[static_cast<std::size_t>(k)];
        if (src < first || src > a.upper(R) || a.size() == 0) continue;
        const auto s = a.slab(src);
        std::copy(s.begin(), s.end(), tmp->slab(first + k).begin());
    }
    out.swaps.push_back([&a, tmp] { a = std::move(*tmp); });
    out.arrays.push_back(&a);
}

// Stages every count-following array for `count` patterns, column k + 1 from old column from[k].
bool stage_resize(Engine_State& st, int count, const std::vector<int>& from, Staged_Resize& out) {
    bool ok = true;
    st.Dyn.each([&](auto& a, const Dyn_Row& row) {
        if (!ok || !follows_count(row.shape) || !a.allocated()) return;
        if (!st.Dyn.Fail_Allocation_At.empty() && st.Dyn.Fail_Allocation_At == row.fail_name) {
            ok = false;
            return;
        }
        const int e = pattern_extent(row.shape, count);
        std::vector<int> cols(static_cast<std::size_t>(e), 0);
        for (std::size_t k = 0; k < cols.size() && k < from.size(); ++k) cols[k] = from[k];
        try {
            stage_one(a, e, cols, out);
        } catch (const std::bad_alloc&) {
            ok = false;
        } catch (const std::length_error&) {
            ok = false;
        }
    });
    return ok;
}

// Bytes the report counts for one pattern of the resized arrays; VAR adds a column only above two.
std::int64_t pattern_bytes(const Refinement_Dims& d, bool var_changes) {
    const std::int64_t R = d.MaxREFLX, M = d.MaxPOINT;
    return 121 * R + 24 * M + (var_changes ? 4 * M : 0);
}

bool prepare_shrink(Engine_State& st, int n, Staged_Resize& out) {
    const int c = st.Ctl.Num_Patterns;
    std::vector<int> from;
    for (int k = 1; k <= c; ++k)
        if (k != n) from.push_back(k);
    out.bytes = -pattern_bytes(st.Dims, c > 2);
    if (stage_resize(st, c - 1, from, out)) return true;
    Write_Message_Line(st.Msg, " => Error Allocating the incremented Pattern Arrays");
    return false;
}

// The new last column is a copy of column `source`, or fresh when source is 0.
bool prepare_grow(Engine_State& st, int source, Staged_Resize& out) {
    const int c = st.Ctl.Num_Patterns;
    std::vector<int> from;
    for (int k = 1; k <= c; ++k) from.push_back(k);
    from.push_back(source);
    out.bytes = pattern_bytes(st.Dims, c >= 2);
    if (stage_resize(st, c + 1, from, out)) return true;
    Write_Message_Line(st.Msg, " => Error Allocating the incremented Pattern Arrays");
    return false;
}

// Index `from` copied over index `to` along the given axis of every store that has it, except the
// arrays being replaced by a staged resize.
void copy_slot(const Registry& r, Axis_Kind axis, int from, int to, const std::vector<const void*>& skip = {}) {
    for (const auto& it : r.items()) {
        const int dim = axis == Axis_Kind::Pattern ? it.axes.pattern
                        : axis == Axis_Kind::Phase ? it.axes.phase
                                                   : it.axes.atom;
        if (dim == 0 || !it.copy_index) continue;
        if (std::find(skip.begin(), skip.end(), it.object) != skip.end()) continue;
        it.copy_index(it.object, dim, from, to);
    }
}

bool magnetic_kind(int jbt) {
    const int a = std::abs(jbt);
    return a == 1 || a == 5 || a == 10 || a == 15;
}

// Irreducible representations the phase keeps in the shared basis store.
int phase_irreps(const Phase_Store& ph, int p) {
    return ph.Isy(p) == -2 && magnetic_kind(ph.Jbt(p)) ? std::abs(ph.MagMat(p)) : 0;
}

int irreps_before(const Phase_Store& ph, int p) {
    int g = 0;
    for (int q = 1; q < p; ++q) g += phase_irreps(ph, q);
    return g;
}

void copy_irrep(Run_Records& rec, int from, int to) {
    Registry::Copy_Array_Index(rec.Basis_Real, 3, from, to);
    Registry::Copy_Array_Index(rec.Basis_Imag, 3, from, to);
}

bool is_sash(const Atom_Store& at, int u) { return at.Atom_Typ(u).str() == "SASH"; }

std::int64_t atoms_before(const Phase_Store& ph, int p) {
    std::int64_t o = 0;
    for (int q = 1; q < p; ++q) o += std::max(0, ph.Nat(q));
    return o;
}

} // namespace

bool Shrink_Pattern_Arrays(Engine_State& st, int n) {
    const int c = st.Ctl.Num_Patterns;
    if (c <= 1) {
        Write_Message_Line(st.Msg, " => Error decreasing the number of Patterns. You have 0 Patterns to delete!");
        return false;
    }
    if (n < 1 || n > c) return false;
    Staged_Resize s;
    if (!prepare_shrink(st, n, s)) return false;
    s.commit(st);
    return true;
}

bool Grow_Pattern_Arrays(Engine_State& st) {
    if (st.Ctl.Num_Patterns >= st.Dims.NPATT) {
        Write_Message_Line(st.Msg, " => Error increasing the number of Patterns. You have the maximum possible!");
        return false;
    }
    Staged_Resize s;
    if (!prepare_grow(st, 0, s)) return false;
    s.commit(st);
    return true;
}

bool Delete_Pattern(Engine_State& st, int i) {
    const int n = st.Ctl.Num_Patterns;
    if (i < 1 || i > n) return false;
    if (n <= 1) {
        Write_Message_Line(st.Msg, " => Error decreasing the number of Patterns. You have 0 Patterns to delete!");
        return false;
    }
    // The shrink is prepared first: when it cannot be made, no fixed slab has moved either.
    Staged_Resize s;
    if (!prepare_shrink(st, i, s)) return false;
    const Registry r = st.Build_Registry();
    for (int k = i; k < n; ++k) copy_slot(r, Axis_Kind::Pattern, k + 1, k, s.arrays);
    s.commit(st);
    // Run-wide pattern numbers follow their pattern. The plot falls back on the first pattern, which
    // then carries the plot's listing flag as the control-file reader gives it to the plotted pattern.
    int& plot = st.Ctl.IPLOT;
    if (plot == i) {
        plot = 1;
        if (st.Pat.Ls2(1) == 0) st.Pat.Ls2(1) = 4;
    } else if (plot > i) {
        --plot;
    }
    int& anom = st.Rec.Anom_Ref;
    if (anom == i) anom = 0;
    else if (anom > i) --anom;
    return true;
}

bool Copy_Pattern(Engine_State& st, int i) {
    const int n = st.Ctl.Num_Patterns;
    if (i < 1 || i > n) return false;
    if (n > st.Dims.NPATT - 1) {
        Write_Message_Line(st.Msg,
                           " => Error copying the Pattern. You already have the maximum number of patterns allowed!");
        return false;
    }
    Staged_Resize s;
    if (!prepare_grow(st, i, s)) return false;
    const Registry r = st.Build_Registry();
    copy_slot(r, Axis_Kind::Pattern, i, n + 1, s.arrays);
    s.commit(st);
    return true;
}

bool Delete_Phase(Engine_State& st, int i) {
    auto& ph = st.Ph;
    auto& rec = st.Rec;
    const int nph = st.Ctl.NPHASE;
    if (nph <= 0) {
        Write_Message_Line(st.Msg, " => Error deleting Phase. None phase is defined at the moment!");
        return false;
    }
    if (i < 1 || i > nph) return false;
    const std::int64_t NATS = st.Dims.NATS;

    // Everything that depends on the phase order is taken before anything moves.
    const std::int64_t o = std::min(atoms_before(ph, i), NATS);
    const int nat_i = static_cast<int>(std::clamp<std::int64_t>(ph.Nat(i), 0, NATS - o));
    const int g0 = irreps_before(ph, i), nir = phase_irreps(ph, i);
    const int magdom = ph.MAGDOM_INDEX(i);
    std::vector<int> sash_gone; // objects of the deleted phase's atoms
    for (int u = static_cast<int>(o) + 1; u <= o + nat_i; ++u)
        if (is_sash(st.At, u) && st.At.Spc(u) >= 1 && st.At.Spc(u) <= static_cast<int>(rec.Sash_Object.size()))
            sash_gone.push_back(st.At.Spc(u));
    std::sort(sash_gone.begin(), sash_gone.end());
    sash_gone.erase(std::unique(sash_gone.begin(), sash_gone.end()), sash_gone.end());
    const std::int64_t total = std::min(atoms_before(ph, nph + 1), NATS);

    const Registry r = st.Build_Registry();
    for (int j = i; j < nph; ++j) copy_slot(r, Axis_Kind::Phase, j + 1, j);
    if (nat_i > 0 && o < NATS)
        for (std::int64_t u = o + 1; u <= NATS - nat_i; ++u)
            copy_slot(r, Axis_Kind::Atom, static_cast<int>(u + nat_i), static_cast<int>(u));

    // Shared stores: the phase's irreps, its domain set and its objects leave, later numbers close up.
    if (nir > 0) {
        for (int g = g0 + 1; g + nir <= st.Dims.NIREPS; ++g) copy_irrep(rec, g + nir, g);
        rec.N_IREPS_TOTAL = std::max(0, rec.N_IREPS_TOTAL - nir);
    }
    if (magdom > 0 && magdom <= static_cast<int>(rec.Magdom_Set.size())) {
        rec.Magdom_Set.erase(rec.Magdom_Set.begin() + (magdom - 1));
        for (int p = 1; p <= nph; ++p)
            if (ph.MAGDOM_INDEX(p) > magdom) --ph.MAGDOM_INDEX(p);
    }
    if (!sash_gone.empty()) {
        for (std::int64_t u = 1; u <= total - nat_i; ++u) {
            const int k = static_cast<int>(u);
            if (!is_sash(st.At, k)) continue;
            const int spc = st.At.Spc(k);
            st.At.Spc(k) = spc - static_cast<int>(std::lower_bound(sash_gone.begin(), sash_gone.end(), spc) -
                                                  sash_gone.begin());
        }
        for (auto it = sash_gone.rbegin(); it != sash_gone.rend(); ++it)
            rec.Sash_Object.erase(rec.Sash_Object.begin() + (*it - 1));
        rec.NSASH = std::max(0, rec.NSASH - static_cast<int>(sash_gone.size()));
    }
    return true;
}

bool Copy_Phase(Engine_State& st, int i) {
    auto& ph = st.Ph;
    auto& rec = st.Rec;
    const int n = st.Ctl.NPHASE;
    if (i < 1 || i > n) return false;
    if (n > st.Dims.NPHT - 1) {
        Write_Message_Line(st.Msg, " => Error copying the Phase. You already have the maximum number of phases allowed!");
        return false;
    }
    const std::int64_t NATS = st.Dims.NATS;
    const std::int64_t total = atoms_before(ph, n + 1);
    const int nat_i = std::max(0, ph.Nat(i));
    if (total + nat_i > NATS) {
        Write_Message_Line(st.Msg, " => Error copying the Phase. The maximum number of atoms allowed was superada!");
        return false;
    }
    const int nir = phase_irreps(ph, i), g0 = irreps_before(ph, i);
    if (nir > 0 && rec.N_IREPS_TOTAL + nir > st.Dims.NIREPS) {
        Write_Message_Line(st.Msg, " => Error copying the Phase. The maximum number of irreducible representations "
                                   "was superada!");
        return false;
    }
    const std::int64_t off = atoms_before(ph, i);

    // Stores grown phase by phase as they are read get room for the copy.
    for (auto* v : {&rec.Vector_Modes, &rec.Mag_Vector_Modes})
        if (static_cast<int>(v->size()) >= i && static_cast<int>(v->size()) < n + 1) v->resize(static_cast<std::size_t>(n + 1));

    const Registry r = st.Build_Registry();
    copy_slot(r, Axis_Kind::Phase, i, n + 1);
    // The block after the source atoms lands after the last atom; downwards, as the ranges overlap.
    for (std::int64_t k = NATS - total - 1; k >= 0; --k)
        copy_slot(r, Axis_Kind::Atom, static_cast<int>(off + 1 + k), static_cast<int>(total + 1 + k));

    if (nir > 0) {
        for (int k = 1; k <= nir; ++k) copy_irrep(rec, g0 + k, rec.N_IREPS_TOTAL + k);
        rec.N_IREPS_TOTAL += nir;
    }
    const int magdom = ph.MAGDOM_INDEX(i);
    if (magdom > 0 && magdom <= static_cast<int>(rec.Magdom_Set.size())) {
        rec.Magdom_Set.push_back(rec.Magdom_Set[static_cast<std::size_t>(magdom - 1)]);
        ph.MAGDOM_INDEX(n + 1) = static_cast<int>(rec.Magdom_Set.size());
    }
    for (int k = 1; k <= nat_i; ++k) {
        const int u = static_cast<int>(total) + k;
        if (!is_sash(st.At, u)) continue;
        const int spc = st.At.Spc(u);
        if (spc < 1 || spc > static_cast<int>(rec.Sash_Object.size())) continue;
        rec.Sash_Object.push_back(rec.Sash_Object[static_cast<std::size_t>(spc - 1)]);
        rec.NSASH = static_cast<int>(rec.Sash_Object.size());
        st.At.Spc(u) = rec.NSASH;
    }
    return true;
}

} // namespace refine
