// Orbika's core: the 3D listing of a 20 angstrom cubic cell at d_min 0.5 beside cctbx's miller.build_set; the
// generated list with structure factors of 200 atoms in P 21/c beside cctbx's direct structure factors; the
// cell finder on about 2,000 points of 40 electron-diffraction nets beside rstbx's DPS indexing of the same
// vectors; the nets of 40 planes at d_min 0.3 and 100,000 angle records as points.
#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <numeric>
#include <sstream>

#include "cell/crystal_cell.hpp"
#include "orbika/calc_intensities.hpp"
#include "orbika/cell_finder.hpp"
#include "orbika/input_file.hpp"
#include "orbika/point_producers.hpp"
#include "orbika/reflection_lists.hpp"
#include "python_peer.hpp"

using namespace Orbika;

namespace {

// Runs the script once, ahead of the benchmark loop, and reports the seconds it printed as the
// iteration time. Interpreter start and imports therefore stay out of the figure. Its callers must
// be registered with UseManualTime, or the loop would measure only the SetIterationTime call.
void Peer(benchmark::State& state, const std::string& name, const char* script, std::vector<std::string> args = {}) {
    const double best = tessera_bench::First_Or(tessera_bench::Run_Python_Script(name, script, std::move(args)), 0.0);
    // Written as a negated comparison so that a NaN is refused as well as zero, the fallback when
    // no number came back.
    if (!(best > 0.0)) {
        state.SkipWithError("no python3-cctbx under /usr/bin/python3");
        return;
    }
    for (auto _ : state) state.SetIterationTime(best);
}

Cell_Type Cubic(float a) {
    Cell_Type c;
    TSML_Crystal_Metrics::Set_Cell({a, a, a}, {90, 90, 90}, c);
    return c;
}

} // namespace

void BM_List_Reflec_3D(benchmark::State& state) {
    const Cell_Type c = Cubic(20.0f);
    Plane_Listing L;
    Point_List P;
    for (auto _ : state) {
        // With a = 20 the reciprocal step is 0.05, and the limit 1/d_min is 2, so indices reach 40
        // along each axis. The cell and d_min must stay equal to those in build_set_script, or the
        // two timings no longer compare.
        List_Reflec_3D(c, 0.5f, {}, 0, L, P);
        benchmark::DoNotOptimize(L.refl_calc.Count);
    }
    state.counters["nodes"] = L.refl_calc.Count;
}
BENCHMARK(BM_List_Reflec_3D)->Unit(benchmark::kMillisecond);

// The script prints one number, the shortest of five timings in seconds, which Peer reads back.
// anomalous_flag=True keeps hkl and -h-k-l as separate entries.
const char* build_set_script = R"(
import time
from cctbx import crystal, miller
cs = crystal.symmetry(unit_cell=(20, 20, 20, 90, 90, 90), space_group_symbol="P1")
best = 1e9
for _ in range(5):
    t0 = time.perf_counter()
    ms = miller.build_set(cs, anomalous_flag=True, d_min=0.5)
    best = min(best, time.perf_counter() - t0)
print(best)
)";
void BM_Cctbx_Build_Set(benchmark::State& state) { Peer(state, "tessera_orbika_build_set.py", build_set_script); }
BENCHMARK(BM_Cctbx_Build_Set)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

// 200 atoms of P 21/c at quasi-random sites (the same in the peer's script).
std::string Structure_Text() {
    std::ostringstream s;
    s << "CELL 10 10 10 90 90 90\nSPGR P 1 21/c 1\nRADIATION neutrons\nD_MIN 1\n";
    const char* el[] = {"O", "C", "Fe", "N"};
    for (int i = 0; i < 200; ++i) {
        double x[3];
        const double alpha[3] = {0.41421356237, 0.73205080757, 0.61803398875};
        // The stream writes six significant digits, so the first atom (i = 0) comes out as O at
        // 0.514214 0.832051 0.718034. The fmod keeps coordinates in [0, 1), and el[i % 4] gives 50
        // atoms of each element.
        for (int q = 0; q < 3; ++q) x[q] = std::fmod(0.1 + (i + 1) * alpha[q], 1.0);
        s << "ATOM A" << i + 1 << " " << el[i % 4] << " " << x[0] << " " << x[1] << " " << x[2] << " 0.5 1.0\n";
    }
    return s.str();
}

void BM_Generated_List_And_Sf(benchmark::State& state) {
    Orbika_Input in;
    std::ostringstream out;
    Read_Input_File("/mem/p21c.tsl", in, out, Memory_Files({{"/mem/p21c.tsl", Structure_Text()}}));
    for (auto _ : state) {
        // Emptied before each pass, so that no iteration starts from the reflections the previous
        // one left behind.
        in.refl_obs = {};
        Calc_Intensities(in);
        benchmark::DoNotOptimize(in.refl_obs.Count);
    }
    state.counters["reflections"] = in.refl_obs.Count;
}
BENCHMARK(BM_Generated_List_And_Sf)->Unit(benchmark::kMillisecond);

// The same structure and reflections through the benchmarks' shared cctbx peer (neutron table).
void BM_Cctbx_Direct_Sf(benchmark::State& state) {
    Orbika_Input in;
    std::ostringstream log;
    Read_Input_File("/mem/p21c.tsl", in, log, Memory_Files({{"/mem/p21c.tsl", Structure_Text()}}));
    const auto data = std::filesystem::temp_directory_path() / "tessera_orbika_structure.txt";
    {
        // The inner block closes the stream, and so flushes the file, before the peer process is
        // started on it.
        std::ofstream out(data);
        out << "10 10 10 90 90 90\n";
        for (const auto& a : in.atoms.Atoms)
            out << "a " << a.Label.trimmed() << ' ' << a.Chem_Symbol.trimmed() << ' ' << a.X[0] << ' ' << a.X[1] << ' '
                << a.X[2] << ' ' << a.Biso << '\n';
        for (const auto& r : in.refl_obs.Reflections) out << "h " << r.Hkl[0] << ' ' << r.Hkl[1] << ' ' << r.Hkl[2] << '\n';
    }
    const double best = tessera_bench::First_Or(tessera_bench::Run_Python_Peer(
        {std::string(TESSERA_SOURCE_DIR) + "/bench/support/cctbx_direct_peer.py", data.string(), "neutron"}), 0.0);
    if (!(best > 0.0)) {
        state.SkipWithError("no python3-cctbx under /usr/bin/python3");
        return;
    }
    for (auto _ : state) state.SetIterationTime(best);
}
BENCHMARK(BM_Cctbx_Direct_Sf)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

// 40 nets of an orthorhombic lattice sharing a*: a* and k b* + l c* for the 40 shortest coprime (k, l).
ED_Plane_Set Forty_Planes() {
    const double as = 1 / 4.1, bs = 1 / 5.3, cs = 1 / 6.7;
    std::vector<std::array<int, 2>> kl;
    // The gcd test drops multiples such as (2, 4), which span the same plane as (1, 2), and also
    // (0, 0), whose gcd is 0. For k = 0 only l = 1 and l = -1 have gcd 1, and the last condition
    // keeps just l = 1, so no net appears twice with opposite sign.
    for (int k = 0; k <= 12; ++k)
        for (int l = -12; l <= 12; ++l)
            if (std::gcd(k, std::abs(l)) == 1 && (k > 0 || l == 1)) kl.push_back({k, l});
    // Pairs such as (1, -1) and (1, 1) have equal lengths. The stable sort leaves them in the
    // order they were generated, which keeps the cut after 40 nets reproducible.
    std::stable_sort(kl.begin(), kl.end(), [&](const auto& a, const auto& b) {
        return std::hypot(a[0] * bs, a[1] * cs) < std::hypot(b[0] * bs, b[1] * cs);
    });
    ED_Plane_Set set;
    for (int i = 0; i < 40; ++i) {
        ED_Plane_Type p;
        p.u1_mod = static_cast<float>(as);
        // The second vector lies in the b*, c* plane, hence the right angle to a*, and ref_angle
        // is its direction there, counted from b*. The first net, (0, 1), gets length 1/6.7 =
        // 0.149 and 90 degrees; the next, (1, 0), gets 1/5.3 = 0.189 and 0 degrees.
        p.u2_mod = static_cast<float>(std::hypot(kl[i][0] * bs, kl[i][1] * cs));
        p.angle_u1u2 = 90.0f;
        p.ref_angle = static_cast<float>(std::atan2(kl[i][1] * cs, kl[i][0] * bs) * 180 / M_PI);
        p.active = true;
        set.planes.push_back(p);
        set.labels.push_back("");
    }
    set.zone_axes.assign(40, {});
    return set;
}

void BM_Gen_Cartesian_ED(benchmark::State& state) {
    ED_Plane_Set set = Forty_Planes();
    const Xyz_Limits lim{{{-9, 9}, {-9, 9}, {-9, 9}}};
    Point_List pts;
    std::ostringstream out;
    for (auto _ : state) {
        Gen_Cartesian_ED(set, 0.3f, lim, pts, out);
        // Clears the text log, which would otherwise keep growing from one iteration to the next.
        out.str("");
        benchmark::DoNotOptimize(pts.count());
    }
    state.counters["points"] = pts.count();
}
BENCHMARK(BM_Gen_Cartesian_ED)->Unit(benchmark::kMillisecond);

// About 2,000 active points: the nets inside 1/0.67 per angstrom.
Point_List Finder_Points(ED_Plane_Set& set) {
    // The caller's set is overwritten too, because the cell search takes the planes along with the
    // points made from them.
    set = Forty_Planes();
    const Xyz_Limits lim{{{-9, 9}, {-9, 9}, {-9, 9}}};
    Point_List pts;
    std::ostringstream out;
    Gen_Cartesian_ED(set, 0.67f, lim, pts, out);
    return pts;
}

void BM_Cell_Finder(benchmark::State& state) {
    ED_Plane_Set set;
    const Point_List start = Finder_Points(set);
    Finder_Result r;
    for (auto _ : state) {
        // Each pass searches a fresh copy, so changes made to the points cannot reach the next
        // pass. The copying is part of the measured time.
        Point_List pts = start;
        std::ostringstream out;
        r = Search_Shortest_Vectors(pts, &set, 0.67f, out);
        benchmark::DoNotOptimize(r.ok);
    }
    state.counters["points"] = start.count();
    state.counters["candidates"] = r.candidates;
    state.counters["groups"] = r.groups;
    // The ranking is read only after a successful search, since front() on an empty list is
    // undefined.
    state.SetLabel(r.ok ? r.ranking.front().cell_type : "no cell");
}
BENCHMARK(BM_Cell_Finder)->Unit(benchmark::kMillisecond);

// Reading the vectors, three numbers a line, happens before the clock starts; the shorter of two
// indexing runs is printed.
const char* dps_script = R"(
import sys, time
from rstbx.dps_core import dps_core
from rstbx.dps_core.sampling import hemisphere_shortcut
from rstbx.dps_core.basis_choice import SelectBasisMetaprocedure
from scitbx.array_family import flex
vecs = flex.vec3_double([tuple(float(v) for v in l.split()) for l in open(sys.argv[1])])
best = 1e9
for _ in range(2):
    t0 = time.perf_counter()
    ai = dps_core()
    ai.setMaxcell(30.)
    ai.setXyzData(vecs)
    hemisphere_shortcut(ai=ai, characteristic_sampling=0.0367, max_cell=30.)
    SelectBasisMetaprocedure(ai)
    best = min(best, time.perf_counter() - t0)
print(best)
)";
void BM_Rstbx_Dps_Indexing(benchmark::State& state) {
    ED_Plane_Set set;
    const Point_List pts = Finder_Points(set);
    const auto path = std::filesystem::temp_directory_path() / "tessera_orbika_vectors.txt";
    {
        std::ofstream f(path);
        for (const auto& p : pts.points) f << p.x << ' ' << p.y << ' ' << p.z << '\n';
    }
    Peer(state, "tessera_orbika_dps.py", dps_script, {path.string()});
}
BENCHMARK(BM_Rstbx_Dps_Indexing)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_Reflec_Ang_3D(benchmark::State& state) {
    std::vector<Angle_Refl_Type> recs(100000);
    // The four periods are different primes, so no combination of angles repeats within the
    // 100,000 records. Record 200, for example, gets gamma 16, omega -71, chi 17 and phi 200.
    for (std::size_t i = 0; i < recs.size(); ++i) {
        recs[i].gamma = 10.0f + static_cast<float>(i % 97);
        recs[i].omega = static_cast<float>(i % 181) - 90.0f;
        recs[i].chi = static_cast<float>(i % 61);
        recs[i].phi = static_cast<float>(i % 359);
    }
    const Xyz_Limits lim{{{-9, 9}, {-9, 9}, {-9, 9}}};
    Point_List pts;
    for (auto _ : state) {
        Reflec_Ang_3D(recs, 1, 1.0f, 0.0f, lim, pts);
        benchmark::DoNotOptimize(pts.count());
    }
}
BENCHMARK(BM_Reflec_Ang_3D)->Unit(benchmark::kMillisecond);

// The largest input the finder takes: 5,000 active points of a 3D listing (orthorhombic 4.1, 5.3, 6.7 at
// d_min 0.47 minus the farthest), with the upper length 1/d_min.
void BM_Cell_Finder_5000_Points(benchmark::State& state) {
    Cell_Type c;
    TSML_Crystal_Metrics::Set_Cell({4.1f, 5.3f, 6.7f}, {90, 90, 90}, c);
    Plane_Listing L;
    Point_List none;
    List_Reflec_3D(c, 0.47f, {}, 0, L, none);
    Point_List start;
    // Stops at 5,000 points or at the end of the listing, whichever comes first. Position i must
    // mean the same node in plane_points and Reflections, and points, active and hkl grow together
    // so that their indices stay aligned.
    for (std::size_t i = 0; i < L.plane_points.size() && start.count() < 5000; ++i) {
        const auto& x = L.plane_points[i];
        start.points.push_back({x[0], x[1], x[2], 100, L.refl_calc.Reflections[i].S});
        start.active.push_back(true);
        start.hkl.push_back({});
    }
    Finder_Result r;
    for (auto _ : state) {
        Point_List pts = start;
        std::ostringstream out;
        // No plane set is passed here, as these points come from a 3D listing and not from
        // diffraction nets.
        r = Search_Shortest_Vectors(pts, nullptr, 0.47f, out);
        benchmark::DoNotOptimize(r.ok);
    }
    state.counters["points"] = start.count();
    state.counters["candidates"] = r.candidates;
    state.counters["groups"] = r.groups;
    state.SetLabel(r.ok ? r.ranking.front().cell_type : "no cell");
}
BENCHMARK(BM_Cell_Finder_5000_Points)->Unit(benchmark::kMillisecond)->Iterations(1);
