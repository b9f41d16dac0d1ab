// The spin-density map of a magnetic phase: the modelled magnetic structure factors of the unique
// reflections up to sin(theta)/lambda = 1, spread over the whole reciprocal lattice by the phase's
// operators (each image and its Friedel mate, the density being real), transformed by the 3-D FFT and
// written as a periodic grid file.
#include <cmath>
#include <complex>
#include <new>
#include <string>
#include <vector>

#include "atoms/export_files.hpp"
#include "reflections/fft_3d.hpp"
#include "reflections/hkl_generation.hpp"
#include "refine/final/final_writers.hpp"
#include "refine/formfactors/spin_density.hpp"

namespace refine {

namespace {

// The largest number of points on one axis. grid_size returns a value above it to signal a
// refusal, and the caller has to test for that before allocating.
constexpr int Max_Axis = 1 << 20;
constexpr long long Max_Grid_Points = 1LL << 27; // 1 GB of coefficients

// Rounds length / step to the nearest integer, raises it above twice the highest index so that h
// and -h fall on different places, and then goes up to a power of two, with 8 as the least. A 10 A
// axis with step 0.2 gives 50 and then 64; with hmax 40 it is first raised to 81 and ends as 128.
int grid_size(float length, float step, int hmax) {
    const double q = double(length) / step + 0.5;
    // Written as a negated comparison so that a NaN is refused as well; converting such a value or
    // a huge one to int would be undefined.
    if (!(q <= double(Max_Axis))) return Max_Axis + 1; // refused by the caller
    int n = int(q);
    if (n <= 2 * hmax) n = 2 * hmax + 1;
    if (n <= 8) return 8;
    for (int p = 16; p <= Max_Axis; p *= 2)
        if (p >= n) return p;
    return n; // above 2^20: left as it is, refused below
}

int wrap(int i, int n) {
    // The remainder of a negative number is negative in C++, so n is added: index -3 on an axis of
    // 8 is stored at 5.
    const int r = i % n;
    return r < 0 ? r + n : r;
}

} // namespace

// Errors are reported as messages; a refused grid, a failed allocation of rho or a failed
// transform ends the routine before any file is written.
void Write_Spin_Density_File(Engine_State& st, int p, int ph, int offset, int nat) {
    const auto& cell = st.Ph.Phase_Metrics(ph);
    const auto& group = st.Ph.Phase_SpaceGroup(ph);

    // Reflections: the generator's own count sizes the list.
    TSML_Hkl_Tools::Hkl_Sf_List_Type list;
    TSML_Hkl_Tools::Refl_Unique_Sf_List(cell, group, true, 0.0f, 1.0f, "s", 1 << 24, list);
    // The generator leaves out the null reflection, whose term is the mean density (the total moment).
    list.Reflections.resize(std::size_t(list.Count));
    // Resizing to Count comes first, so that entries beyond the generated reflections are dropped
    // before the null reflection is put in front and counted.
    list.Reflections.insert(list.Reflections.begin(), TSML_Hkl_Tools::Hkl_Sf_Type{});
    const int nref = ++list.Count;
    for (int r = 0; r < nref; ++r) {
        auto& h = list.Reflections[std::size_t(r)];
        std::array<float, 2> f_mod{}, f{};
        // Only the complex factor f is kept for the synthesis; f_mod is a result the call also
        // delivers and is not used here.
        Spin_Density_Sfac(st, p, ph, st.Ph.Nsym(ph), nat, offset, st.Ph.Cen(ph),
                          {float(h.Hkl[0]), float(h.Hkl[1]), float(h.Hkl[2])}, h.S * h.S, f_mod, &f);
        h.F_Real = f[0];
        h.F_Imag = f[1];
    }

    float step = 0.2f;
    const int q1 = st.Ph.NN_GRID(1, ph), q2 = st.Ph.NN_GRID(2, ph), q3 = st.Ph.NN_GRID(3, ph);
    if (q1 + q2 + q3 != 0) {
        step = 1.0e30f;
        const int q[3] = {q1, q2, q3};
        // A requested grid is turned into one common step, the finest that the positive entries
        // ask for. Axes of 10 and 8 A with 50 and 20 points give 0.2 and 0.4, so 0.2 is used for
        // all three axes. An entry of zero sets no condition.
        for (int i = 0; i < 3; ++i)
            if (q[i] > 0) step = std::min(step, cell.Lengths[std::size_t(i)] / float(q[i]));
    }
    int N[3]{};
    long long total = 1;
    for (int i = 0; i < 3; ++i) {
        int hmax = 0;
        for (int r = 0; r < nref; ++r) hmax = std::max(hmax, std::abs(list.Reflections[std::size_t(r)].Hkl[std::size_t(i)]));
        N[i] = grid_size(cell.Lengths[std::size_t(i)], step, hmax);
        // Once total has passed the limit it is no longer multiplied, and the test below refuses
        // the grid.
        if (N[i] > Max_Axis) total = Max_Grid_Points + 1; // the product could overflow
        else if (total <= Max_Grid_Points) total *= N[i];
    }
    if (N[0] > Max_Axis || N[1] > Max_Axis || N[2] > Max_Axis || total > Max_Grid_Points) {
        Write_Message_Line(st.Msg, " => Error Allocating memory for RHO array");
        return;
    }
    std::vector<float> rho;
    std::vector<std::complex<float>> C;
    try {
        rho.assign(std::size_t(total), 0.0f);
    } catch (const std::bad_alloc&) {
        Write_Message_Line(st.Msg, " => Error Allocating memory for RHO array");
        return;
    }
    try {
        C.assign(std::size_t(total), {0.0f, 0.0f});
    } catch (const std::bad_alloc&) {
        Write_Message_Line(st.Msg, " => Error Allocating memory for Re[RHO]");
        C.clear();
    }
    if (!C.empty()) {
        // A cell volume that is not positive is replaced by 1 to avoid dividing by zero.
        const double V = cell.Volume > 0.0f ? cell.Volume : 1.0;
        const int nops = std::min<int>(group.Multiplicity, int(group.Ops.size()));
        const auto at = [&](int h, int k, int l) -> std::complex<float>& {
            // The first index runs fastest, the layout shared by the coefficients and the density.
            // On an 8 x 8 x 8 grid, (-1, 0, 2) is stored at 7 + 8 * (0 + 8 * 2) = 135.
            return C[std::size_t(wrap(h, N[0]) + N[0] * (wrap(k, N[1]) + N[1] * wrap(l, N[2])))];
        };
        for (int r = 0; r < nref; ++r) {
            const auto& ref = list.Reflections[std::size_t(r)];
            const std::complex<double> F(ref.F_Real / V, ref.F_Imag / V);
            // With no operators in the group the loop still runs once, with h and alpha left at
            // their starting values, so the reflection and its mate are placed.
            for (int s = 0; s < std::max(nops, 1); ++s) {
                std::array<int, 3> h = ref.Hkl;
                double alpha = 0.0;
                if (nops > 0) {
                    const auto& op = group.Ops[std::size_t(s)];
                    // The indices act as a row vector on the rotation, and the translation turns
                    // the phase by -2 pi h.t: for h = (1, 0, 0) and a translation of 1/2 along the
                    // first axis, alpha is -pi and the factor changes sign.
                    for (std::size_t j = 0; j < 3; ++j)
                        h[j] = ref.Hkl[0] * op.Rotation[0][j] + ref.Hkl[1] * op.Rotation[1][j] + ref.Hkl[2] * op.Rotation[2][j];
                    alpha = -6.283185307179586 *
                            (ref.Hkl[0] * op.Translation[0] + ref.Hkl[1] * op.Translation[1] + ref.Hkl[2] * op.Translation[2]);
                }
                const std::complex<double> Fp = F * std::polar(1.0, alpha);
                // The value is assigned, not added. Several operators can lead to the same image,
                // and adding would count that term more than once.
                at(h[0], h[1], h[2]) = std::complex<float>(Fp);
                at(-h[0], -h[1], -h[2]) = std::complex<float>(std::conj(Fp));
            }
        }
        // The error state is shared by the module, so it is cleared first; the message read after
        // a failure then belongs to this transform.
        TSML_Fft::Reset_Fft_Error();
        if (TSML_Fft::Fft_3D(C, N[0], N[1], N[2], -1) != 0) {
            Write_Message_Line(st.Msg, " => " + TSML_Fft::Err_Fft.message());
            Write_Message_Line(st.Msg, " => The spin-density file is not written");
            return;
        }
        const float scale = float(total);
        // Only the real part is taken, since coefficients paired with their conjugates leave an
        // imaginary part that is mere rounding.
        for (std::size_t i = 0; i < rho.size(); ++i) rho[i] = scale * C[i].real();
        C = {};
    }
    const std::string name = Job_Code(st.Pat).trimmed() + "_dens";
    TSML_Export::Write_Grid_File(std::span<const float>(rho), N[0], N[1], N[2], cell, "Spin Density Generated by Corvalin",
                                 name, "P");
    if (TSML_Export::Err_Export.Err_Flag) {
        Write_Message_Line(st.Msg, " => " + TSML_Export::Err_Export.message());
        Write_Message_Line(st.Msg, " => The spin-density file is not written");
    }
}

} // namespace refine
