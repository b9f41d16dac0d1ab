// libFuzzer target: random small maps (NaN, infinities and huge values included), boxes, sections,
// levels and caps fed to the map operations; nothing may read or write outside its arrays.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "maps/isosurface_mesh.hpp"
#include "maps/map_peaks.hpp"
#include "maps/map_sections.hpp"
#include "maps/map_statistics.hpp"

using namespace TSML_Density_Maps;

namespace {
// Turns one fuzzer input into a chain of map operations: statistics, box grid, isosurface mesh,
// peak search, section and contours. All sizes, values and options come from a single Reader in
// sequence, so adding or moving a read changes what the later bytes of a saved input mean. Results
// are checked only where a count must agree with an array size; a mismatch traps, which libFuzzer
// reports as a crash.
struct Reader {
    const std::uint8_t* p;
    std::size_t n;
    // Past the end it gives zeros, so an input of any length, even an empty one, drives the whole
    // run.
    std::uint8_t byte() { return n ? (--n, *p++) : 0; }
    float real() {
        std::uint32_t u = 0;
        for (int k = 0; k < 4; ++k) u = (u << 8) | byte();
        float f;
        // Copies the bit pattern instead of converting the number, which is how NaN and infinities
        // get in: bytes 7F 80 00 00 become +infinity.
        std::memcpy(&f, &u, 4);
        return f;
    }
    // Both ends are included and hi must not be below lo. For small(-1, 8) a byte of 23 gives -1 +
    // 23 % 10 = 2.
    int small(int lo, int hi) { return lo + int(byte()) % (hi - lo + 1); }
};
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Reader r{data, size};
    const int na = r.small(0, 7), nb = r.small(0, 7), nc = r.small(0, 7);
    // A dimension may be 0, which makes the map empty; the operations must cope with that too.
    std::vector<float> map(std::size_t(na) * nb * nc);
    for (float& v : map) v = (r.byte() & 1) ? r.real() : float(r.small(-50, 50));
    const Map_View<const float> rho(map.data(), na, nb, nc);
    float mx, mn, mean, sigma;
    Density_Map_Stats(rho, mx, mn, mean, sigma);

    Box_Limits box;
    // Even selector bytes give eighths from -5 to 5, odd ones any float. Nothing orders the
    // limits, so a lower one may exceed its upper one.
    for (float& b : box) b = (r.byte() & 1) ? r.real() : float(r.small(-40, 40)) / 8.0f;
    const Grid_Counts counts{r.small(-1, 8), r.small(-1, 8), r.small(-1, 8)};
    // The length is drawn independently of counts, so the buffer may be too short for the grid
    // asked for.
    std::vector<float> out(static_cast<std::size_t>(r.small(0, 700)));
    Map_To_Box_Grid(rho, counts, box, out);

    std::vector<float> levels(static_cast<std::size_t>(r.small(0, 3)));
    for (float& v : levels) v = (r.byte() & 1) ? r.real() : float(r.small(-50, 50));
    std::vector<int> level_counts;
    std::vector<Mesh_Point> mesh;
    const std::array<int, 3> steps{r.small(-1, 3), r.small(-1, 3), r.small(-1, 3)};
    Isosurface_Mesh(rho, counts, levels, (r.byte() & 1) ? "TR" : "TT", level_counts, mesh,
                    (r.byte() & 1) ? std::optional<Box_Limits>(box) : std::nullopt, steps, r.small(0, 2000));
    std::size_t total = 0;
    for (int c : level_counts) total += std::size_t(c);
    // Each mesh point must be counted under exactly one level, so the counts add up to the mesh
    // size.
    if (total != mesh.size()) __builtin_trap();

    TSML_Symmetry::SpaceGroup_Type group; // no operators: the identity alone
    for (int a = 0; a < 3; ++a) group.Asym_Unit[a] = {0.0f, 1.0f};
    TSML_Crystal_Metrics::Cell_Type cell;
    std::vector<Map_Peak> peaks;
    int wanted = r.small(-2, 6);
    Search_Map_Peaks(rho, group, cell, wanted, peaks, r.byte() & 1);
    // wanted goes in as the number asked for and must come back as the number of peaks stored. The
    // sign is tested first because the cast would turn a negative value into a huge one.
    if (wanted < 0 || std::size_t(wanted) != peaks.size()) __builtin_trap();

    std::vector<float> section;
    Map_Section(rho, counts, r.small(-1, 4), r.small(-2, 12), {box[0], box[1], box[2], box[3]},
                {r.small(-1, 9), r.small(-1, 9)}, section);
    if (!section.empty() && section.size() >= 4) {
        // Division rounds down, so ni * nj never exceeds the section: 10 values with ni = 3 give
        // nj = 3 and leave one unused.
        const int ni = r.small(1, 3), nj = int(section.size()) / ni;
        std::vector<float> x(static_cast<std::size_t>(ni)), y(static_cast<std::size_t>(nj > 0 ? nj : 1));
        for (int i = 0; i < ni; ++i) x[i] = float(i);
        for (std::size_t j = 0; j < y.size(); ++j) y[j] = float(j);
        std::vector<float> z(static_cast<std::size_t>(r.small(0, 4)));
        for (float& v : z) v = (r.byte() & 1) ? r.real() : float(r.small(-50, 50));
        std::vector<Contour_Point> pts;
        Contour_Section(section, 1, ni, 1, nj, x, y, z, int(z.size()), pts, r.small(0, 40));
    }
    return 0;
}
