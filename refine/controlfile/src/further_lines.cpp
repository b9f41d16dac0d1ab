// The lines that end a phase's profile block: the named further (TLS) parameters of a rigid-body phase
// and the special reflections of each pattern; after the last pattern the propagation vectors with
// their codewords and, for a magnetic phase whose vector is not equivalent to its opposite, the chiral
// fraction of every pattern.
#include <algorithm>
#include <string>

#include "math/checked.hpp"
#include "math/text_basics.hpp"
#include "refine/controlfile/blocks.hpp"
#include "refine/controlfile/phase_lattice.hpp"
#include "reflections/kvector_group.hpp"
#include "refine/controlfile/pcr_io.hpp"
#include "refine/state/slot_names.hpp"

namespace refine {

namespace {

// Passes the result of r.fail straight back, so a caller can report and leave in one return
// statement. The line quoted is the reader's count at the moment of the call, so a check that
// should point at a given line has to run before further lines are read.
bool refuse(Pcr_Reader& r, const std::string& what) {
    const std::string file = r.src.name().empty() ? std::string("the control file") : r.src.name();
    return r.fail({what, " => Please check " + file + " at line: " + std::to_string(r.src.line_count())});
}

// First slot of the special reflections of phase p in pattern n: after the further parameters, and
// after the special reflections of the phases before it.
int special_first_slot(const Engine_State& st, int p, int n) {
    // The result is a base, not an occupied slot: callers add 1 to 5 to it for the first
    // reflection. Negative counts are taken as 0. With 2 and 1 reflections in phases 1 and 2 of
    // the pattern, phase 3 starts from FURTH_LAST(3) + 15. FURTH_LAST(p) must already be set,
    // which Read_TLS_Lines does.
    int before = 0;
    for (int q = 1; q < p; ++q) before += std::max(0, st.PP.Nsp_Ref(q, n));
    return st.Ph.FURTH_LAST(p) + 5 * before;
}

// The table of special reflections holds at least 200 per phase and pattern and grows when a larger
// count comes, so that no later phase or pattern runs past it.
void size_special_table(Engine_State& st, int count) {
    auto& t = st.Rec.SPREF_HKL;
    const int np = std::max(st.Ctl.NPHASE, 1), nn = std::max(st.Ctl.Num_Patterns, 1);
    // Four floats of 4 bytes for each reflection in each phase and pattern, counted in 64 bits.
    // With 2 phases and 3 patterns this is 96, so a first table of 200 rows adds 19200 to
    // Memory_Count.
    const std::int64_t per = 16LL * np * nn;
    if (!t.allocated()) {
        const int M = std::max(count, 200);
        t.allocate({4, M, np, nn});
        st.Memory_Count += per * M;
        return;
    }
    const int M = t.extent(2);
    if (count <= M) return;
    // Reflections of phases and patterns read earlier are already in the table, so they are copied
    // by index before the new array takes its place. Only the second extent grows; the phase and
    // pattern extents stay as first allocated.
    Array<float, 4> grown;
    grown.allocate({4, count, t.extent(3), t.extent(4)});
    for (int n = 1; n <= t.extent(4); ++n)
        for (int p = 1; p <= t.extent(3); ++p)
            for (int j = 1; j <= M; ++j)
                for (int c = 1; c <= 4; ++c) grown(c, j, p, n) = t(c, j, p, n);
    t = std::move(grown);
    st.Memory_Count += per * (count - M);
}

} // namespace

bool Read_TLS_Lines(Pcr_Reader& r, int p, int n) {
    Engine_State& st = r.st;
    const int furth = st.Ph.Furth(p);
    // Tested before the first read, because the loop hands out addresses of slots up to
    // Further_Base + furth.
    if (Prof::Further_Base + furth > st.PP.Prof_Par.upper(2))
        return refuse(r, " => Too many further parameters for phase " + std::to_string(p));
    for (int i = 1; i <= furth; ++i) {
        std::string name;
        // The name as the writer puts it: up to 14 characters.
        if (!r.read("Eff", {&name, &st.PP.Prof_Par(p, Prof::Further_Base + i, n),
                            &st.PP.Prof_Mult(p, Prof::Further_Base + i, n)}))
            return false;
        // The name has no pattern index, unlike the value and codeword, so the same phase read for
        // a later pattern overwrites it.
        st.Ph.Mode_Amp_Name(p, i) = name;
    }
    // Set even when furth is 0, where it equals Further_Base. Read_Special_Reflections places its
    // slots after this one, so the further parameters of a phase must be read first.
    st.Ph.FURTH_LAST(p) = Prof::Further_Base + furth;
    return true;
}

// Writes name, value and codeword in the order Read_TLS_Lines takes them. The heading goes out
// even when the phase has no further parameters.
void Write_TLS_Lines(Pcr_Writer& w, int p, int n) {
    const auto& st = w.st;
    w.line("! TLS parameters: ");
    for (int i = 1; i <= st.Ph.Furth(p); ++i)
        w.line("(A,2F14.6)",
               {std::string(st.Ph.Mode_Amp_Name(p, i).view()), st.PP.Prof_Par(p, Prof::Further_Base + i, n),
                st.PP.Prof_Mult(p, Prof::Further_Base + i, n)});
}

bool Read_Special_Reflections(Pcr_Reader& r, int p, int n) {
    Engine_State& st = r.st;
    const int N = st.PP.Nsp_Ref(p, n);
    if (N <= 0) return true;
    const int s0 = special_first_slot(st, p, n);
    // The last reflection ends exactly at slot s0 + 5 * N, so this one test covers the writes to
    // Prof_Par in the loop below.
    if (s0 + 5 * N > st.PP.Prof_Par.upper(2))
        return refuse(r, " => Too many special reflections for the profile slots of phase " + std::to_string(p));
    size_special_table(st, N);
    auto& t = st.Rec.SPREF_HKL;
    // Growing the table does not widen its phase and pattern extents, so both indices are tested
    // after the sizing and before any element is stored.
    if (p > t.extent(3) || n > t.extent(4)) return refuse(r, " => Special reflections outside the phases or patterns");
    for (int j = 1; j <= N; ++j) {
        int h = 0, k = 0, l = 0, nvk = 0;
        // Reflection j owns slots c + 1 to c + 5. With s0 = 50, the second reflection has c = 55
        // and fills slots 56 to 60. On the line each value is followed by its codeword, and the
        // two share one slot number in Prof_Par and Prof_Mult.
        const int c = s0 + 5 * (j - 1);
        auto& v = st.PP.Prof_Par;
        auto& m = st.PP.Prof_Mult;
        if (!r.read("iiiiffffffffff", {&h, &k, &l, &nvk, &v(p, c + 1, n), &m(p, c + 1, n), &v(p, c + 2, n),
                                       &m(p, c + 2, n), &v(p, c + 3, n), &m(p, c + 3, n), &v(p, c + 4, n),
                                       &m(p, c + 4, n), &v(p, c + 5, n), &m(p, c + 5, n)}))
            return false;
        t(1, j, p, n) = float(h);
        t(2, j, p, n) = float(k);
        t(3, j, p, n) = float(l);
        t(4, j, p, n) = float(nvk);
    }
    return true;
}

void Write_Special_Reflections(Pcr_Writer& w, int p, int n) {
    const auto& st = w.st;
    const int N = st.PP.Nsp_Ref(p, n);
    const auto& t = st.Rec.SPREF_HKL;
    // Without a table, or for a phase or pattern outside it, nothing is written, not even the
    // heading.
    if (N <= 0 || !t.allocated() || p > t.extent(3) || n > t.extent(4)) return;
    w.line("! Special reflections: ");
    w.line("!  h   k   l  nvk       D-HG^2  Cod_D-HG^2      D-HL      Cod_D-HL      Shift    Cod_Shift    "
           "Del_U/sig1      Code     Del_Y/gam2     Code");
    // The two formats differ only in the first value, which gets f12.3 when Uni is 1 and g13.5
    // otherwise; the codewords and the other four values keep their layout.
    const std::string_view fmt = st.Pat.Uni(n) == 1 ? "(3i4,i5,2f12.3,4(f12.5,f12.3))"
                                                    : "(3i4,i5,g13.5,f12.3,4(f12.5,f12.3))";
    const int s0 = special_first_slot(st, p, n);
    const auto& v = st.PP.Prof_Par;
    const auto& m = st.PP.Prof_Mult;
    // Limited to the rows the table has, in case Nsp_Ref is larger than what was stored. The
    // indices are held as floats and rounded back to integers for the i fields.
    for (int j = 1; j <= std::min(N, t.extent(2)); ++j) {
        const int c = s0 + 5 * (j - 1);
        w.line(fmt, {Tessera::nint32(t(1, j, p, n)), Tessera::nint32(t(2, j, p, n)), Tessera::nint32(t(3, j, p, n)),
                     Tessera::nint32(t(4, j, p, n)), v(p, c + 1, n), m(p, c + 1, n), v(p, c + 2, n), m(p, c + 2, n),
                     v(p, c + 3, n), m(p, c + 3, n), v(p, c + 4, n), m(p, c + 4, n), v(p, c + 5, n),
                     m(p, c + 5, n)});
    }
}

bool Read_Propagation_Vectors(Pcr_Reader& r, int p) {
    Engine_State& st = r.st;
    auto& ph = st.Ph;
    const int nvk = ph.Nvk(p);
    if (nvk == 0) return true;
    if (nvk > ph.Prop_Vec.extent(2))
        return refuse(r, " => Too many propagation vectors for phase " + std::to_string(p));
    for (int i = 1; i <= nvk; ++i) {
        if (!r.read("fff", {&ph.Prop_Vec(p, i, 1), &ph.Prop_Vec(p, i, 2), &ph.Prop_Vec(p, i, 3)})) return false;
        if (!r.read("fff", {&ph.Prop_Vec_Mult(p, i, 1), &ph.Prop_Vec_Mult(p, i, 2), &ph.Prop_Vec_Mult(p, i, 3)}))
            return false;
    }
    // A negative count passes the tests above, reads no vector and leaves here. A phase whose Jbt
    // is neither 1 nor -1 also leaves, so it skips both the chirality test and the change of Irf
    // at the end.
    if (nvk <= 0 || std::abs(ph.Jbt(p)) != 1) return true;

    // The chirality test: is some vector not equivalent to its opposite?
    ph.K_Not_Equiv(p) = L_False;
    const std::string letter = Phase_Lattice_Letter(ph, p);
    for (int i = 1; i <= nvk; ++i) {
        const TSML_Symmetry::Vec3f k{ph.Prop_Vec(p, i, 1), ph.Prop_Vec(p, i, 2), ph.Prop_Vec(p, i, 3)};
        if (!TSML_Kvectors::K_Equiv_Minus_K(k, letter)) {
            ph.K_Not_Equiv(p) = L_True;
            break;
        }
    }
    if (ph.K_Not_Equiv(p) != 0) {
        // A lone vector that is not equivalent to its opposite is refused when Nvk_Minus is "N".
        // The status is filled directly here rather than through refuse, so the message carries no
        // file name or line number. Two or more vectors go on to the chiral fractions.
        if (nvk == 1 && ph.Nvk_Minus(p) == "N") {
            TSML_Text_Tools::FindFMT_Status.Err_Code = -2;
            TSML_Text_Tools::FindFMT_Status.Mess_Count = 0;
            TSML_Text_Tools::FindFMT_Status.add_message(
                "  K is not equivalent to -K and you have provided only a single vector: put Nvk=-1!");
            return false;
        }
        std::string line;
        if (!r.text_line(line)) {
            // End of the file: no chiral fractions, and no error.
            ph.K_Not_Equiv(p) = L_False;
            TSML_Text_Tools::FindFMT_Status.Err_Code = 0;
        } else if (line.find("Chiral") != std::string::npos) {
            // Tested before the values are read, so that a chiral fraction cannot overwrite the
            // other quantity in the shared slot.
            if (ph.Sol(p) != 0)
                return refuse(r, " Shift2 and the chiral fraction share profile slot 39: phase " + std::to_string(p));
            for (int n = 1; n <= st.Ctl.Num_Patterns; ++n)
                if (!r.read("ff", {&st.PP.Prof_Par(p, Prof::Chir_Frac, n),
                                   &st.PP.Prof_Mult(p, Prof::Chir_Frac, n)}))
                    return false;
        } else {
            // The line belongs to whatever is read next, so it is put back. Clearing the flag
            // gives it a narrower meaning from here on: a vector is not equivalent to its opposite
            // and chiral fractions were given. Write_Propagation_Vectors relies on that.
            ph.K_Not_Equiv(p) = L_False;
            r.unread();
        }
    }
    // Reached only by phases with vectors and Jbt of 1 or -1. An Irf of 0 becomes -1 in each
    // pattern, while other values are kept.
    for (int n = 1; n <= st.Ctl.Num_Patterns; ++n)
        if (st.PP.Irf(p, n) == 0) st.PP.Irf(p, n) = -1;
    return true;
}

void Write_Propagation_Vectors(Pcr_Writer& w, int p) {
    const auto& st = w.st;
    const auto& ph = st.Ph;
    if (ph.Nvk(p) == 0) return;
    w.line("! Propagation vectors: ");
    // When Nvk_Minus is "Y" only the first half of the stored vectors goes out: with Nvk = 4,
    // vectors 1 and 2.
    const int given = ph.Nvk_Minus(p) == "Y" ? ph.Nvk(p) / 2 : ph.Nvk(p);
    for (int i = 1; i <= std::min(given, ph.Prop_Vec.extent(2)); ++i) {
        w.line("(3F12.7,10X,A,I2)", {ph.Prop_Vec(p, i, 1), ph.Prop_Vec(p, i, 2), ph.Prop_Vec(p, i, 3),
                                     std::string("Propagation Vector "), i});
        w.line("(3F12.6)", {ph.Prop_Vec_Mult(p, i, 1), ph.Prop_Vec_Mult(p, i, 2), ph.Prop_Vec_Mult(p, i, 3)});
    }
    if (ph.K_Not_Equiv(p) == 0) return;
    for (int n = 1; n <= st.Ctl.Num_Patterns; ++n) {
        w.line("! Chiral fraction + code");
        w.line("(2F14.5)", {st.PP.Prof_Par(p, Prof::Chir_Frac, n), st.PP.Prof_Mult(p, Prof::Chir_Frac, n)});
    }
}

} // namespace refine
