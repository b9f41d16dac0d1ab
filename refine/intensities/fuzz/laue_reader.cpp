// Random Laue sets read into a small state and carried through the unique-reflection assignment, the
// calculation and the cycle-mode agreement: the first byte chooses the phase, multiphase and
// satellite columns and the weighting scheme; the read ends normally or with its stop, never stores
// below the phase's block, and every stored and calculated value is finite.
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "refine/intensities/laue_agreement.hpp"
#include "refine/intensities/laue_calc.hpp"
#include "refine/intensities/laue_data.hpp"
#include "refine/intensities/laue_histogram.hpp"
#include "refine/state/slot_names.hpp"
#include "two_phase_state.hpp"

namespace {
// Built once in LLVMFuzzerInitialize, so that the per-input limit measures the input.
decltype(refine_fuzz::Two_Phase_State()) st;
std::string dir;
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    st = refine_fuzz::Two_Phase_State();
    for (int p = 1; p <= 2; ++p) {
        st->PP.Contrib(p, 1) = 1;
        st->PP.Irf(p, 1) = 4;
        st->PP.Rmua(p, 1) = 1.0f;
        st->PP.Prof_Par(p, refine::Prof::Scale, 1) = 1.0f;
    }
    auto& P = st->Pat;
    P.Patt_Flag(1) = 1;
    P.INT_FLAG(1) = refine::L_True;
    P.Uni(1) = 10;
    P.W_PAT(1) = 1.0f;
    P.INC_SPECT(1) = 1;
    P.DET_EFF(1) = 1;
    P.LAMBDA_MIN(1) = 0.8f;
    P.LAMBDA_MAX(1) = 3.2f;
    P.LAMBDA_NORM(1) = 2.0f;
    P.Glb_Par(refine::Glb::Laue::Flux_Base + 1, 1) = 0.3f;
    P.STL_MIN(1) = 0.05f;
    P.STL_MAX(1) = 0.5f;
    P.STL_DELTA(1) = 0.01f;
    dir = std::filesystem::temp_directory_path().string();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    refine::Capture_Messages cap;
    st->Msg = cap.iface();
    auto& S = *st;
    const std::uint8_t b = data[0];
    const int ph = 1 + (b & 1);
    S.Pat.MULTIPHASE(1) = (b & 2) ? refine::L_True : refine::L_False;
    S.Ph.Nvk(ph) = (b & 4) ? 1 : 0;
    S.Pat.Iwg(1) = (b >> 3) & 3;
    S.PP.Rmub(ph, 1) = (b & 32) ? 3.0f : 0.0f;
    S.Ph.Ext_Model(ph) = (b & 64) ? 4 : 1;
    S.Rec.Laue.Files_Read.clear();
    for (int p = 1; p <= 2; ++p) S.PP.Nref_Total(p, 1) = S.PP.Phase_Nref(p, 1) = 0;
    const int maxr = S.Dims.MaxREFLX;
    for (int j = 1; j <= maxr; ++j) {
        S.Dyn.Code_ph(j, 1) = 1;
        S.Dyn.IREFS(j, 1) = 77;
    }
    // Phase 2 reads below a block of two observations of phase 1.
    if (ph == 2) S.PP.Nref_Total(1, 1) = 2;
    refine::Laue_Set_Text set;
    set.name = "fuzz.hkl";
    std::istringstream in(std::string(reinterpret_cast<const char*>(data + 1), size - 1));
    for (std::string l; std::getline(in, l);) set.lines.push_back(l);
    try {
        refine::Read_Laue_Intensities(S, 1, ph, std::span<const refine::Laue_Set_Text>(&set, 1));
    } catch (const refine::Fatal_Stop&) {
        return 0;
    }
    if (ph == 2)
        for (int j = maxr; j > maxr - 2; --j)
            if (S.Dyn.IREFS(j, 1) != 77) __builtin_trap();
    const int n = S.PP.Nref_Total(ph, 1);
    if (n < 0 || n > maxr) __builtin_trap();
    refine::Laue_Unique_Tables(S);
    refine::Write_Wavelength_Histogram(S, 1, dir);
    for (int k = 1; k <= 3; ++k) S.Dyn.VX(k) = S.Dyn.RJAC(k, k) = 0.0f;
    refine::Laue_Intensity_Calc(S, 1, 3);
    refine::Laue_R_Factors(S, 1, ph, 2, 1);
    for (int j = 1; j <= maxr; ++j)
        if (!std::isfinite(S.Dyn.FOBS(j, 1)) || !std::isfinite(S.Dyn.SIGM(j, 1)) || !std::isfinite(S.Dyn.CORR(j, 1)))
            __builtin_trap();
    if (!std::isfinite(S.PP.Chi2_Intens(ph, 1))) __builtin_trap();
    for (int j = 1; j <= maxr; ++j) S.Dyn.FOBS(j, 1) = S.Dyn.SIGM(j, 1) = S.Dyn.CORR(j, 1) = 0.0f;
    return 0;
}
