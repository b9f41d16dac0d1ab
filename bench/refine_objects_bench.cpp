// The crystal kernel with user objects: a cubic phase (48 operators) of 40 atoms, plain atoms beside
// shells, spheres, ellipsoids and harmonic shells, with and without the derivatives of every atom's
// coordinates; and the symmetry-mode kernel on the same atoms moved by 40 refined amplitudes.
// Compare the object rows with the plain row: the object term per atom and operator.
#include <benchmark/benchmark.h>

#include <vector>

#include "cell/crystal_cell.hpp"
#include "refine/sfac/sfac_crystal.hpp"
#include "refine/sfac/sfac_modes.hpp"
#include "refine/state/array_allocation.hpp"
#include "symmetry/construction.hpp"

namespace {

// Each row builds its job once and then repeats one structure-factor call for a fixed reflection
// in the timed loop. The builder fills one pattern and one phase by hand, with one-based indices,
// so no control file is read. The wrappers choose the atom type code, the kernel and, through the
// argument 0 or 1, whether a derivative buffer is passed. Coordinates, cell and reflection stay
// the same, so the rows can be compared directly.
constexpr int Atoms = 40;

std::unique_ptr<refine::Engine_State> job(const char* code, bool modes = false) {
    refine::Refinement_Dims d;
    d.MaxREFLX = 10;
    d.MaxPOINT = 10;
    d.MaxPARAM = 400;
    d.NPATT = 1;
    d.NATS = Atoms;
    d.MPAR = 200;
    auto st = refine::Make_Engine_State(d);
    st->Ctl.Num_Patterns = 1;
    refine::Allocate_Refinement_Arrays(*st);
    auto& g = st->Ph.Phase_SpaceGroup(1);
    TSML_Symmetry::Set_SpaceGroup("P m -3 m", g);
    TSML_Crystal_Metrics::Set_Cell({8.0f, 8.0f, 8.0f}, {90.0f, 90.0f, 90.0f}, st->Ph.Phase_Metrics(1));
    st->Ph.Jbt(1) = modes ? 6 : 0;
    st->Ph.Cen(1) = 1;
    // Read after Set_SpaceGroup because g refers to the phase's own group, whose operators that
    // call fills in; P m -3 m has 48.
    st->Ph.Nsym(1) = int(g.Ops.size());
    st->Ph.Nat(1) = Atoms;
    st->Ph.Sym_Mult(1) = 1.0f;
    st->Ph.Sym_Mult_Sq(1) = 1;
    st->PP.Jtyp(1, 1) = 0;
    for (int k = 1; k <= 9; ++k) st->Pat.Scat_Coef(k, 1, 1) = 0.5f + 0.1f * float(k);
    st->Pat.Scat_Val1(1, 1) = 0.1f;
    st->Pat.Scat_Val2(1, 1) = 0.2f;
    refine::Sash_Object_Type o;
    o.Kind = "ylmp";
    o.N_Terms = 3;
    o.Terms[0] = {0, 0, 1};
    o.Terms[1] = {2, 1, 1};
    o.Terms[2] = {4, 2, -1};
    // Only the diagonal is written here; the other elements keep the values the object was
    // constructed with.
    for (int i = 0; i < 3; ++i) o.Rot[std::size_t(i)][std::size_t(i)] = 1.0f;
    st->Rec.Sash_Object = {o};
    std::vector<refine::Mode_Vector_Type> vectors;
    for (int a = 1; a <= Atoms; ++a) {
        st->At.Atom_Label(a) = "A" + std::to_string(a);
        st->At.Atom_Typ(a) = code;
        st->At.Atom_Par(a, 1) = 0.013f * float(a);
        st->At.Atom_Par(a, 2) = 0.021f * float(a);
        st->At.Atom_Par(a, 3) = 0.034f * float(a);
        st->At.Atom_Par(a, 4) = 0.5f;
        st->At.Atom_Par(a, 5) = 1.0f;
        for (int k = 19; k <= 31; ++k) st->At.Atom_Par(a, k) = 0.5f + 0.05f * float(k - 19);
        st->At.Atom_Par(a, 21) = 1.0f; // the sphere's profile
        st->At.Spc(a) = 1;
        // string_view compares the text of the code, where == on two const char* would compare
        // addresses.
        st->PP.Atom_Scat(a, 1, 1) = std::string_view(code) == "ATOM" ? 1 : -1;
        // Codes run from 1 to 120: atom 1 takes 1 to 3 and atom 40 takes 118 to 120, which is the
        // MAXS set below. Mode jobs skip this, so their amplitudes alone carry codes.
        for (int c = 1; c <= 3 && !modes; ++c) st->At.Atom_Code(a, c) = 3 * (a - 1) + c;
        if (modes) {
            refine::Mode_Vector_Type m;
            m.Nm = a;
            m.Atm = "A" + std::to_string(a);
            m.V = {1.0f, 0.5f, 0.25f};
            m.Coeff = 0.5f;
            vectors.push_back(m);
            // Amplitude a sits in profile slot 97 + a, so 40 atoms use slots 98 to 137, within the
            // MPAR of 200, with codes 1 to 40.
            st->PP.Prof_Par(1, 97 + a, 1) = 0.01f;
            st->PP.Prof_Code(1, 97 + a, 1) = a;
        }
    }
    st->Rec.Vector_Modes = {vectors};
    st->Rec.N_amplitudes(1) = modes ? Atoms : 0;
    st->Ctl.MAXS = 3 * Atoms;
    return st;
}

void run(benchmark::State& state, const char* code, bool deriv, bool modes = false) {
    auto st = job(code, modes);
    // One element more than the 120 codes, so that a one-based code can index it directly.
    std::vector<float> d(std::size_t(3 * Atoms + 1), 0.0f);
    const std::array<float, 3> h{3.0f, 2.0f, 1.0f};
    // (h² + k² + l²) / (4a²) for the reflection 3 2 1 and a = 8: 14 / 256, about 0.055. It must
    // follow any change of h or of the cell.
    const float s2 = 14.0f / (4.0f * 64.0f);
    float r = 0.0f;
    for (auto _ : state) {
        if (modes)
            refine::Sfac_Modes(*st, 1, 1, 1, st->Ph.Nsym(1), Atoms, 0, 1, h, s2, r, deriv ? d.data() : nullptr);
        else
            refine::Sfac_Crystal(*st, 1, 1, 1, st->Ph.Nsym(1), Atoms, 0, 1, h, s2, r, deriv ? d.data() : nullptr);
        benchmark::DoNotOptimize(r);
    }
    // One call covers 40 x 48 = 1920 atom-operator pairs. The inverted rate is in seconds per
    // pair, so a call of 19.2 us gives 1e-8, which the console shows as about 10n.
    state.counters["ns_per_atom_op"] =
        benchmark::Counter(double(Atoms) * st->Ph.Nsym(1), benchmark::Counter::kIsIterationInvariantRate |
                                                                benchmark::Counter::kInvert);
}

void BM_Plain_Atoms(benchmark::State& s) { run(s, "ATOM", s.range(0) != 0); }
void BM_Shells(benchmark::State& s) { run(s, "SPHS", s.range(0) != 0); }
void BM_Spheres(benchmark::State& s) { run(s, "SPHE", s.range(0) != 0); }
void BM_Ellipsoids(benchmark::State& s) { run(s, "ELLI", s.range(0) != 0); }
void BM_Cylinders(benchmark::State& s) { run(s, "CYLI", s.range(0) != 0); }
void BM_Harmonic_Shells(benchmark::State& s) { run(s, "SASH", s.range(0) != 0); }
void BM_Mode_Atoms(benchmark::State& s) { run(s, "ATOM", s.range(0) != 0, true); }

} // namespace

BENCHMARK(BM_Plain_Atoms)->Arg(0)->Arg(1);
BENCHMARK(BM_Shells)->Arg(0)->Arg(1);
BENCHMARK(BM_Spheres)->Arg(0)->Arg(1);
BENCHMARK(BM_Ellipsoids)->Arg(0)->Arg(1);
BENCHMARK(BM_Cylinders)->Arg(0)->Arg(1);
BENCHMARK(BM_Harmonic_Shells)->Arg(0)->Arg(1);
BENCHMARK(BM_Mode_Atoms)->Arg(0)->Arg(1);
