// Working storage of one least-squares cycle over a powder pattern, split so that the point loop can
// run on several threads: what the reflection step leaves for each reflection (read by every point
// the reflection reaches) and what each thread of the point loop owns (its current point, its peak,
// its share of the normal equations).
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "reflections/axial_divergence.hpp"
#include "refine/cycle/derivative_distribution.hpp"
#include "refine/cycle/peak_profile.hpp"
#include "refine/state/engine_state.hpp"

namespace refine {

// Floats in a cache line: the padding that keeps the buffers of two threads off a shared line.
inline constexpr std::size_t Line_Floats = 16;

// Per-reflection results of the reflection step that the profile step reads. Kept for every
// reflection of the pattern being calculated, not in a ring of MaxOVERL slots: the points of one
// reflection may be shared among threads, so no slot may be reused while the loop runs.
struct Reflection_Work {
    int Npar = 0;
    // The constant-wavelength step leaves the derivatives out (a loop that makes no point).
    bool Values_Only = false;
    Array2<float> Deriv;       // (parameter, reflection): the reflection's stored derivative vector
    Array1<float> Tan_Theta;   // tan theta by reflection
    Array1<float> Tan_2Theta;  // tan 2theta by reflection
    Array1<float> Strain_Fwhm; // strain FWHM by reflection (TCH profile)
    // Left by the constant-wavelength reflection step: the peak position with the zero and
    // displacement terms by reflection, and the derivative roles of each phase (element phase - 1),
    // resolved at the first reflection of each cycle.
    Array1<float> Peak_Pos;
    Array2<float> Width_Slopes; // (4, reflection): dH/dHG, dH/dHL, deta/dHG, deta/dHL (TCH profile)
    std::vector<Derivative_Roles> Roles;
    Profile_Work Shapes; // the run's numerical profile (code 8), loaded with the roles
    // Time of flight: the role of each refined parameter (element 1..Npar) by phase (element phase - 1).
    std::vector<std::vector<std::uint8_t>> Kind_Roles;
    // Time of flight, by reflection: d/dQ of the position, sigma^2, gamma, alpha and beta (Q = 1/d^2),
    // then dn/d(x-cross), dn/d(Width) and d/dn of the position, alpha and beta (n the epithermal
    // fraction of profile 10).
    Array2<float> Kind_Slopes; // (10, reflection)
    // Constant wavelength: the axial-divergence peak of each reflection whose profile takes it
    // (element reflection - 1), prepared once per cycle for every point it reaches; Axial_On marks them.
    std::vector<TSML_Peak_Shapes::Axial_Peak> Axial;
    std::vector<unsigned char> Axial_On;
    std::vector<float> Axial_Eta; // the peak's eta as the point step forms it
    // Constant wavelength: the parameters each reflection's point terms reach (Plan_Role_Factors,
    // Plan_Stride entries from element (reflection - 1) Plan_Stride), made with its derivatives in the
    // point loop; Plan_On marks them.
    std::vector<std::uint16_t> Plans;
    std::size_t Plan_Stride = 0;
    std::vector<unsigned char> Plan_On;
    // Constant wavelength: what the point step reads of each reflection, copied together once its
    // reflection step is done (element reflection - 1; Items_On marks them).
    struct Point_Items {
        int Phase = 0, Base = 0; // the phase; the special-class item offset, 0 for none
        float H = 0, Tth = 0, Pos = 0, Tan_Theta = 0, Tan_2Theta = 0, Gam = 0, SL_I = 0, DL_I = 0;
        float Intensity = 0, FF = 0, Corr = 0, HG = 0, HL = 0, Strain_Fwhm = 0;
    };
    std::vector<Point_Items> Items;
    std::vector<unsigned char> Items_On;
    // Sizes for npar parameters and nrefl reflections; keeps the storage when it is large enough.
    void size(int npar, int nrefl);
};

// The normal matrix (upper triangle) and vector accumulated by one thread over its points:
// for each point the derivative vector d(1..npar), the weight w and the residual r add
// w r d(k) to the vector and w d(k) d(j) to the matrix, k <= j. Points are gathered in batches and
// each batch enters as one blocked rank-k update in single precision; a point whose weight is not
// positive and finite adds nothing.
// The points of a batch not yet entered: scratch that a partial fills and empties on one thread.
struct Normal_Batch {
    std::vector<float> X; // d of point b at b * Ld
    std::vector<float> Y; // w d of point b at b * Ld
    std::vector<float> R; // residual of point b
};
class Normal_Accumulator {
public:
    static constexpr int Batch = 128;
    // With a batch, the partial borrows it instead of its own until it is finished: a thread's one
    // batch serves every partial it accumulates in turn (the chunks of a pass each keep only their
    // matrix and vector, not three batches' worth of pages).
    void reset(int npar, Normal_Batch* shared = nullptr);
    int npar() const { return Npar_; }
    // d is 1-based: d[1..npar] are read.
    void add(const float* d, float w, float r);
    // Enters the points still in the batch (add_to and the readers below do it first): the thread
    // that accumulated the partial calls it, so that the serial sum of the partials has no batch left.
    void finish() { flush(); }
    // Adds this partial into the leading npar block of RJAC (upper triangle) and into VX.
    void add_to(Array2<float>& RJAC, Array1<float>& VX);
    // The partial as it stands (flushes first): element (k, j), k <= j, 1-based.
    float matrix(int k, int j);
    float vector(int k);

private:
    void flush();
    int Npar_ = 0;
    int Ld_ = 0;   // padded row length of the matrix and of the batch rows
    int Rows_ = 0; // padded number of matrix rows
    int Count_ = 0; // points in the batch
    std::vector<float> M_; // Rows_ x Ld_, row-major: element (k, j) at k * Ld_ + j, upper triangle used
    std::vector<float> V_; // Ld_
    Normal_Batch Own_;
    Normal_Batch* Borrowed_ = nullptr;
    Normal_Batch& batch() { return Borrowed_ ? *Borrowed_ : Own_; }
};

// What one thread of the point loop owns. Aligned to a cache line (and its buffers padded by one), so
// that the chunks taken by different threads never write to a line they share.
struct alignas(64) Point_Work {
    int KR_First = 0, KR_Last = 0;   // first and last reflection reaching the current point
    std::vector<float> DERIV;        // derivatives of the current point, element 0 unused
    Peak_Profile_State Peak;         // the peak being evaluated
    int Bkg_Last_Point = 0;          // interpolated background: last point seen and its interval
    int Bkg_Interval = 1;
    Normal_Accumulator Acc;
    bool Values_Only = false; // the calculated profile alone: no derivatives, no sums
    // Unit weights: the squared residuals' matrix sum(r^2 d d^T), the middle of the covariance of a fit
    // whose weights carry no variances (Meat_On for such a pattern).
    Normal_Accumulator Meat;
    bool Meat_On = false;
    // The axial-divergence profiles of the prepared peaks at the points of this chunk, computed per
    // peak before its points: reflection Axial_Kmin + j holds points Lo..Hi of Axial_Ranges[j], each
    // field of Axial_Point (in its order) a run of Hi - Lo + 1 floats from Axial_Fields[Offset] on.
    struct Axial_Range {
        int Lo = 0, Hi = -1;
        std::size_t Offset = 0;
    };
    int Axial_Kmin = 0;
    std::vector<Axial_Range> Axial_Ranges;
    const float* Axial_Fields = nullptr; // the making thread's buffer
    // Field f of range a, at its point Lo.
    const float* axial_field(const Axial_Range& a, int f) const {
        return Axial_Fields + a.Offset + std::size_t(f) * std::size_t(a.Hi - a.Lo + 1);
    }
    TSML_Peak_Shapes::Axial_Point axial_point(const Axial_Range& a, int i) const {
        const std::size_t m = std::size_t(a.Hi - a.Lo + 1), at = a.Offset + std::size_t(i - a.Lo);
        const float* f = Axial_Fields + at;
        return {f[0], f[m], f[2 * m], f[3 * m], f[4 * m], f[5 * m]};
    }
    void reset(int npar, Normal_Batch* batch = nullptr) {
        DERIV.reserve(static_cast<std::size_t>(npar) + 1 + Line_Floats);
        DERIV.assign(static_cast<std::size_t>(npar) + 1, 0.0f);
        Bkg_Last_Point = 0;
        Bkg_Interval = 1;
        Acc.reset(npar, batch);
        if (Meat_On) Meat.reset(npar);
    }
};

} // namespace refine
