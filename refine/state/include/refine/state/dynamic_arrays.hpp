// The dynamic arrays of a run, allocated per run from the four dynamic limits and the pattern count.
// One table (Dynamic_Arrays::each) gives every array in allocation order with its shape and its
// report count, so that allocation, release, the registry and the tests walk the same list.
#pragma once

#include <complex>
#include <cstdint>
#include <string>

#include "math/fixed_text.hpp"
#include "refine/state/engine_array.hpp"
#include "refine/state/limits.hpp"
#include "refine/state/registry.hpp"

namespace refine {

// The weighting-scheme record of a pattern: the refine flag and the coefficients a..f.
struct WGHT_Record {
    Logical4 refine = L_False;
    float a = 0.2f;
    float b = 0.0f;
    float c = 0.0f;
    float d = 0.0f;
    float e = 0.0f;
    float f = 1.0f / 3.0f;
    bool operator==(const WGHT_Record&) const = default;
};
static_assert(sizeof(WGHT_Record) == 28);

// The shape of a dynamic array, from the limits (P MaxPARAM, O MaxOVERL, R MaxREFLX, M MaxPOINT,
// N Num_Patterns).
enum class Dyn_Shape {
    Param,        // P
    Param_From_0, // 0..P
    Param_Param,  // P x P
    Overl,        // O
    Overl_Param,  // O x P
    Param_Nsol,   // P x NSOL
    Refl_Pat,     // R x N
    Refl_Npatt,   // R x NPATT (the limit, not the count)
    Refl_6_Pat,   // R x 6 x N
    Four_Refl,    // 4 x R
    Three_Refl,   // 3 x R
    Pat,          // N
    Point_Pat,    // M x N
    Point_Var,    // M x max(2, N)
};

// One row of the table: the array's name, its shape, the bytes the report counts per element of the
// limits' product (logical 1, complex 4, WGHT 25), and the names its failure and release messages use.
struct Dyn_Row {
    const char* name;
    Dyn_Shape shape;
    int count_unit;
    const char* fail_name;
    const char* release_name;
    bool logical = false; // 4-byte truth values (their element type is int32's)
    // Made by the reader of the files that fill it, when it first writes one (Allocate_On_Demand), and
    // counted in the report like the others: a run without such files maps none of its pages.
    bool on_demand = false;
};

struct Dynamic_Arrays {
    Array1<Tessera::FixedText<20>> NAMPAR;
    Array1<std::int32_t> ILI;
    Array1<std::int32_t> NUMPAR;
    Array1<std::int32_t> JPOUT;
    Array1<std::int32_t> IANA;
    Array1<float> SHF;
    Array1<float> VLM1;
    Array1<float> VLM2;
    Array1<Logical4> VL_ch;
    Array1<float> DERIV;
    Array1<float> VX;
    Array1<float> DVX;
    Array1<float> VALX;  // 0..MaxPARAM
    Array1<float> SVALX; // 0..MaxPARAM
    Array2<float> RJAC;
    Array1<float> TANN;
    Array1<float> TANN2;
    Array1<float> HSS;
    Array2<float> DERSTO;
    Array2<float> SOLUC;
    Array2<Logical4> SPEC_REF;
    Array2<std::int32_t> IREFS;
    Array2<Tessera::FixedText<60>> extraSXinfo; // on demand: the integrated-intensity reader makes it
    Array1<WGHT_Record> WGHT;
    Array2<std::int32_t> MLT;
    Array2<std::int32_t> ICOD;
    Array2<std::int32_t> IHKL;
    Array2<std::int8_t> Code_ph;
    Array2<float> FF;
    Array2<float> PHASEN;
    Array2<float> HALFL;
    Array2<float> HALFG;
    Array2<float> GAM;
    Array2<float> GGI;
    Array2<float> CCI;
    Array2<float> ALFI;
    Array2<float> Aux_Arr; // not in the editor's build
    Array2<float> BETI;
    Array2<float> SL_I;
    Array2<float> DL_I;
    Array2<float> ASFA;
    Array2<float> BSFA;
    Array2<float> FOBS;
    Array2<float> SIGM;
    Array2<float> CORR;
    Array3<float> REFS;
    Array2<std::complex<float>> Mhv;
    Array2<float> TXV;
    Array2<float> Y;
    Array2<float> VAR;
    Array2<float> YC;
    Array2<float> BK;
    Array2<std::int32_t> KR;
    Array2<std::int32_t> IWW;

    // The per-reflection coefficient of the shift model ModS 2, (reflection, pattern) like PHASEN: filled by
    // the reflection-file reader for such a phase (PHASEN is overwritten by the kernels and the final
    // output), moved by the reflection sort. Allocated by that reader only, so not in the table below.
    Array2<float> Shift_Coeff;

    // The f'' part of ASFA + i BSFA, (reflection, pattern) like PHASEN, written with PHASEN by the X-ray
    // kernels (zero elsewhere): F(h) = R(h) + Fpp_Part, where R, the transform of the real part of the
    // scattering density, is the Friedel mean (F(h) + F(-h)*)/2 that a Fourier synthesis sums. Sized with
    // the table's arrays, moved by the reflection sort, not counted in the report.
    Array2<std::complex<float>> Fpp_Part;

    // The final output has added the background to YC (the profile files' Ycal): a picture drawn after the
    // run takes YC as it is. Cleared with every allocation of the arrays.
    bool YC_Holds_Background = false;

    // Test hook: the allocation whose failure-message name is this ("VLIM1", "Y_SimAnneal", ...) fails.
    std::string Fail_Allocation_At;

    // Every array with its row, in allocation order: f(array, row).
    template <class F> void each(F&& f) {
        using S = Dyn_Shape;
        f(NAMPAR, Dyn_Row{"NAMPAR", S::Param, 20, "NAMPAR", "NAMPAR"});
        f(ILI, Dyn_Row{"ILI", S::Param, 4, "ILI", "ILI"});
        f(NUMPAR, Dyn_Row{"NUMPAR", S::Param, 4, "NUMPAR", "NUMPAR"});
        f(JPOUT, Dyn_Row{"JPOUT", S::Param, 4, "JPOUT", "JPOUT"});
        f(IANA, Dyn_Row{"IANA", S::Param, 4, "IANA", "IANA"});
        f(SHF, Dyn_Row{"SHF", S::Param, 4, "SHF", "SHF"});
        f(VLM1, Dyn_Row{"VLM1", S::Param, 4, "VLIM1", "VLM1"});
        f(VLM2, Dyn_Row{"VLM2", S::Param, 4, "VLIM2", "VLM2"});
        f(VL_ch, Dyn_Row{"VL_ch", S::Param, 1, "VL_Ch", "VL_ch", true});
        f(DERIV, Dyn_Row{"DERIV", S::Param, 4, "DERIV", "DERIV"});
        f(VX, Dyn_Row{"VX", S::Param, 4, "VX", "VX"});
        f(DVX, Dyn_Row{"DVX", S::Param, 4, "DVX", "DVX"});
        f(VALX, Dyn_Row{"VALX", S::Param_From_0, 4, "VALX", "VALX"});
        f(SVALX, Dyn_Row{"SVALX", S::Param_From_0, 4, "SVALX", "SVALX"});
        f(RJAC, Dyn_Row{"RJAC", S::Param_Param, 4, "RJAC", "RJAC"});
        f(TANN, Dyn_Row{"TANN", S::Overl, 4, "TANN", "TANN"});
        f(TANN2, Dyn_Row{"TANN2", S::Overl, 4, "TANN2", "TANN2"});
        f(HSS, Dyn_Row{"HSS", S::Overl, 4, "HSS", "HSS"});
        f(DERSTO, Dyn_Row{"DERSTO", S::Overl_Param, 4, "DERSTO", "DERSTO"});
        f(SOLUC, Dyn_Row{"SOLUC", S::Param_Nsol, 4, "SOLUC", "SOLUC"});
        f(SPEC_REF, Dyn_Row{"SPEC_REF", S::Refl_Pat, 1, "SPEC_REF", "spec_ref", true});
        f(IREFS, Dyn_Row{"IREFS", S::Refl_Pat, 4, "IREFS", "IREFS"});
        f(extraSXinfo, Dyn_Row{"extraSXinfo", S::Refl_Pat, 60, "extraSXinfo", "extraSXinfo", false, true});
        f(WGHT, Dyn_Row{"WGHT", S::Pat, 25, "WGHT", "WGHT"});
        f(MLT, Dyn_Row{"MLT", S::Refl_Pat, 4, "MLT", "MLT"});
        f(ICOD, Dyn_Row{"ICOD", S::Refl_Pat, 4, "ICOD", "ICOD"});
        f(IHKL, Dyn_Row{"IHKL", S::Refl_Pat, 4, "IHKL", "IHKL"});
        f(Code_ph, Dyn_Row{"Code_ph", S::Refl_Npatt, 1, "Code_ph", "code_ph"});
        f(FF, Dyn_Row{"FF", S::Refl_Pat, 4, "FF", "FF"});
        f(PHASEN, Dyn_Row{"PHASEN", S::Refl_Pat, 4, "FHASEN", "PHASEN"});
        f(HALFL, Dyn_Row{"HALFL", S::Refl_Pat, 4, "HALFL", "HALFL"});
        f(HALFG, Dyn_Row{"HALFG", S::Refl_Pat, 4, "HALFG", "HALFG"});
        f(GAM, Dyn_Row{"GAM", S::Refl_Pat, 4, "GAM", "GAM"});
        f(GGI, Dyn_Row{"GGI", S::Refl_Pat, 4, "GGI", "GGI"});
        f(CCI, Dyn_Row{"CCI", S::Refl_Pat, 4, "CCI", "CCI"});
        f(ALFI, Dyn_Row{"ALFI", S::Refl_Pat, 4, "ALFI", "ALFI"});
        f(Aux_Arr, Dyn_Row{"Aux_Arr", S::Four_Refl, 4, "Aux_Arr", "Aux_Arr"});
        f(BETI, Dyn_Row{"BETI", S::Refl_Pat, 4, "BETI", "BETI"});
        f(SL_I, Dyn_Row{"SL_I", S::Refl_Pat, 4, "SL_I", "SL_I"});
        f(DL_I, Dyn_Row{"DL_I", S::Refl_Pat, 4, "DL_I", "DL_I"});
        f(ASFA, Dyn_Row{"ASFA", S::Refl_Pat, 4, "ASFA", "ASFA"});
        f(BSFA, Dyn_Row{"BSFA", S::Refl_Pat, 4, "BSFA", "BSFA"});
        f(FOBS, Dyn_Row{"FOBS", S::Refl_Pat, 4, "FOBS", "FOBS"});
        f(SIGM, Dyn_Row{"SIGM", S::Refl_Pat, 4, "SIGM", "SIGM"});
        f(CORR, Dyn_Row{"CORR", S::Refl_Pat, 4, "CORR", "CORR"});
        f(REFS, Dyn_Row{"REFS", S::Refl_6_Pat, 4, "REFS", "REFS"});
        f(Mhv, Dyn_Row{"Mhv", S::Three_Refl, 4, "Mhv", "Mhv"});
        f(TXV, Dyn_Row{"TXV", S::Point_Pat, 4, "TXV", "TXV"});
        f(Y, Dyn_Row{"Y", S::Point_Pat, 4, "Y", "Y"});
        f(VAR, Dyn_Row{"VAR", S::Point_Var, 4, "VAR", "VAR"});
        f(YC, Dyn_Row{"YC", S::Point_Pat, 4, "YC", "YC"});
        f(BK, Dyn_Row{"BK", S::Point_Pat, 4, "BK", "BK"});
        f(KR, Dyn_Row{"KR", S::Point_Pat, 4, "KR", "KR"});
        f(IWW, Dyn_Row{"IWW", S::Point_Pat, 4, "IWW", "IWW"});
    }

    // The dynamic arrays have no fixed part; they are sized by Allocate_Refinement_Arrays.
    void size_fixed(const Refinement_Dims& d) { (void)d; }
    // Enrol every array, with its pattern axis where it has one.
    void enrol(Registry& r);
};

// The pattern index (1-based dimension) of a shape, 0 when the array is not per pattern.
int Dyn_Pattern_Axis(Dyn_Shape s);
// The number of elements of the shape that the report counts (products of the limits, not the extents).
std::int64_t Dyn_Count_Elements(Dyn_Shape s, const Refinement_Dims& d, int num_patterns);

} // namespace refine
