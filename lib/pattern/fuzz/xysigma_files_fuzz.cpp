// libFuzzer target: arbitrary bytes read by the XYSigma reader (the first byte picks the G(r) form and
// the header text); a pattern read is then put through the operations on stored patterns.
#include "pattern/pattern_operations.hpp"
#include "pattern/xysigma_files.hpp"
#include "reader_fuzz.hpp"

using namespace TSML_Diffraction_Patterns;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1 || size > Reader_Fuzz::Max_Input) return 0;
    const std::uint8_t pick = data[0];
    auto in = Reader_Fuzz::stream_of(data + 1, size - 1);
    Diffraction_Pattern p;
    std::string header;
    Read_Pattern_XYSigma(in, p, pick & 1, (pick & 2) ? &header : nullptr);
    Reader_Fuzz::check(p);
    if (Err_Pattern.Err_Flag || p.npts < 1 || p.npts > 20000) return 0;
    const float mid = p.x[static_cast<std::size_t>(p.npts / 2)];
    (void)Peak_Fwhm_In_Pattern(p, mid, p.ymax, p.ymin, (pick & 4) ? std::optional<float>(p.step * 3) : std::nullopt);
    Background_From_Points(p, 1 + (pick >> 5), (pick >> 3) & 3);
    int count = 0;
    Find_Noisy_Points(p, count);
    if (count < 0 || count > p.npts) __builtin_trap();
    Diffraction_Pattern merged;
    const bool on[] = {true};
    Rebin_Pattern(std::span<const Diffraction_Pattern>(&p, 1), 1, on, merged);
    if (!Err_Pattern.Err_Flag && merged.npts > 10000000) __builtin_trap();
    return 0;
}
