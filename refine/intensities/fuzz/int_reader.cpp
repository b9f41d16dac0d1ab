// Random integrated-intensity files and user reflection lists read into a small state: the first
// byte chooses the reader, the data kind (Jbt, Irf, propagation vectors, half-wavelength switch) and
// the phase; the read ends normally or with its stop, never writes outside the free slots (the
// ordinary block and the other phase's block keep their sentinels), and every stored value is finite.
#include <cmath>
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "refine/intensities/integrated_file.hpp"
#include "refine/intensities/user_reflection_lists.hpp"
#include "refine/state/slot_names.hpp"
#include "two_phase_state.hpp"

namespace {
// Built once in LLVMFuzzerInitialize, so that the per-input limit measures the input.
decltype(refine_fuzz::Two_Phase_State()) st;
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    st = refine_fuzz::Two_Phase_State();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    refine::Capture_Messages cap;
    st->Msg = cap.iface();
    auto& S = *st;
    const std::uint8_t b = data[0];
    const int ph = 1 + (b & 1);
    const bool list_reader = (b & 2) != 0;
    S.Ph.Jbt(ph) = (b & 4) ? 10 : 0;
    S.Ph.Nvk(ph) = (b & 8) ? 1 : 0;
    S.Ph.Prop_Vec(ph, 1, 3) = 0.5f;
    S.PP.Irf(ph, 1) = list_reader ? 1 + ((b >> 4) & 3) % 3 : ((b & 16) ? -4 : 4);
    S.PP.Prof_Par(ph, refine::Prof::Half_Wave, 1) = (b & 32) ? 0.1f : 0.0f;
    S.PP.Jtyp(ph, 1) = (b & 64) ? -1 : 0;
    S.Pat.INT_FLAG(1) = list_reader ? refine::L_False : refine::L_True;
    S.Pat.THMIN(1) = 5.0f;
    S.Pat.THMAX(1) = 80.0f;
    S.Pat.STEP(1) = 0.5f;
    S.Pat.Lambda1_2(1, 1) = S.Pat.Lambda1_2(2, 1) = 1.54f;
    // The other phase holds two slots of each block; the ordinary block of phase 1 two entries.
    const int other = 3 - ph;
    for (int p = 1; p <= 2; ++p) S.PP.Phase_Nref(p, 1) = S.PP.Nref_Total(p, 1) = 0;
    S.PP.Nref_Total(other, 1) = 2;
    S.PP.Phase_Nref(1, 1) = list_reader && ph == 2 ? 2 : 0;
    const int maxr = S.Dims.MaxREFLX;
    for (int j = 1; j <= maxr; ++j) S.Dyn.IREFS(j, 1) = 77;
    std::vector<std::string> lines;
    std::istringstream in(std::string(reinterpret_cast<const char*>(data + 1), size - 1));
    for (std::string l; std::getline(in, l);) lines.push_back(l);
    try {
        if (list_reader) refine::Read_Reflections_File(S, 1, maxr, ph, lines, "fuzz.hkl");
        else refine::Read_Integrated_Intensities(S, 1, ph, lines, "fuzz.int");
    } catch (const refine::Fatal_Stop&) {
    }
    // The other phase's top block (slots maxr and maxr - 1, above phase 2's block or read by a list
    // of either phase) and the ordinary block of phase 1 (below phase 2's list) keep their sentinels.
    if (list_reader || ph == 2)
        for (int j = maxr; j > maxr - 2; --j)
            if (S.Dyn.IREFS(j, 1) != 77) __builtin_trap();
    if (list_reader && ph == 2)
        for (int j = 1; j <= 2; ++j)
            if (S.Dyn.IREFS(j, 1) != 77) __builtin_trap();
    for (int j = 1; j <= maxr; ++j)
        if (!std::isfinite(S.Dyn.FOBS(j, 1)) || !std::isfinite(S.Dyn.SIGM(j, 1))) __builtin_trap();
    if (S.PP.Nref_Total(ph, 1) < 0 || S.PP.Nref_Total(ph, 1) > maxr) __builtin_trap();
    for (int j = 1; j <= maxr; ++j) S.Dyn.FOBS(j, 1) = S.Dyn.SIGM(j, 1) = 0.0f;
    return 0;
}
