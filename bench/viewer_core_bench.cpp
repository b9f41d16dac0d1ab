// The viewer core through the recording back end: the atom lists of a 192-atom Fm-3m structure in a
// 3 x 3 x 3 box, the segments of a CONN rule over it, and the hull of 1,000 random 12-point shells.
// The hull's peer is scipy.spatial.ConvexHull on the same shells (tools/viewer_hull_bench.py).
#include <benchmark/benchmark.h>

#include <cmath>
#include <random>

#include "viewer/convex_hull.hpp"
#include "viewer/model.hpp"

namespace {

// Eight sites of Fm-3m, 4a to 48h: 192 atoms in the cell, Fe on four sites and O on the others.
void Fill(viewer::Viewer_Model& m) {
    m.Set_Viewer_Space_Group("225");
    m.Set_Viewer_Cell({12, 12, 12}, {90, 90, 90});
    m.Set_Box(0, 3, 0, 3, 0, 3);
    const struct {
        const char* label;
        const char* species;
        viewer::Vec3 x;
    } sites[] = {{"Fe1", "Fe", {0, 0, 0}},         {"O1", "O", {0.5f, 0.5f, 0.5f}},    {"Fe2", "Fe", {0.25f, 0.25f, 0.25f}},
                 {"O2", "O", {0, 0.25f, 0.25f}},   {"O3", "O", {0.2f, 0, 0}},          {"Fe3", "Fe", {0.3f, 0.3f, 0.3f}},
                 {"O4", "O", {0.2f, 0.25f, 0.25f}}, {"Fe4", "Fe", {0, 0.2f, 0.2f}}};
    for(const auto& s : sites) m.Add_Atom(s.label, s.species, s.x, 1, false);
}

void Atom_Lists(benchmark::State& state) {
    int spheres = 0, atoms = 0;
    for(auto _ : state) {
        viewer::Recording_Scene scene;
        viewer::Viewer_Model m(scene);
        Fill(m);
        spheres = scene.count(*m.Atoms_Master_List(), viewer::Op::Sphere);
        atoms = 0;
        for(const auto& a : m.Atoms()) atoms += a.multiplicity;
    }
    state.counters["atoms"] = atoms;
    state.counters["spheres"] = spheres;
}
BENCHMARK(Atom_Lists)->Unit(benchmark::kMillisecond);

void Conn_Rule(benchmark::State& state) {
    viewer::Recording_Scene scene;
    viewer::Viewer_Model m(scene);
    Fill(m);
    for(auto _ : state) {
        benchmark::DoNotOptimize(m.Add_Conn_Rule("Fe", "O", 0, 2.6f, 1, false));
        state.PauseTiming();
        m.Free_Bond_Rules();
        state.ResumeTiming();
    }
}
BENCHMARK(Conn_Rule)->Unit(benchmark::kMillisecond);

void Hull_Shells(benchmark::State& state) {
    std::mt19937 rng(11);
    std::normal_distribution<float> g(0, 1);
    std::vector<std::vector<viewer::Vec3>> shells(1000);
    for(auto& s : shells)
        for(int k = 0; k < 12; ++k) {
            viewer::Vec3 p{g(rng), g(rng), g(rng)};
            const float n = std::sqrt(p[0] * p[0] + p[1] * p[1] + p[2] * p[2]);
            for(float& x : p) x = 2 * x / n;
            s.push_back(p);
        }
    for(auto _ : state) {
        viewer::Recording_Scene scene;
        viewer::Hull_Error error;
        for(const auto& s : shells) viewer::chull3D(scene, s, {1, 0, 0, 1}, true, {0, 0, 0}, 1, error);
        benchmark::DoNotOptimize(scene.immediate().size());
    }
}
BENCHMARK(Hull_Shells)->Unit(benchmark::kMillisecond);

} // namespace
