// The structure viewer's file and frame: reading a 5,000-atom .prx with a bond rule and polyhedron
// rules (the model built through the recording back end), writing it, and replaying one frame of it,
// on the recording back end and, when a GL context can be made (under scripts/xvfb-test.sh), through
// OpenGL into a 600 x 480 bitmap. tools/viewer_vtk_bench.py times VTK's rendering of the same spheres.
#include <benchmark/benchmark.h>

#include <GL/gl.h>

#include <cstdio>
#include <sstream>
#include <string>

#include "gk/application.hpp"
#include "gk/gl.hpp"
#include "gl_frame.hpp"
#include "viewer/gl_scene.hpp"
#include "viewer/structure_file.hpp"

namespace {

// 17 x 17 x 17 sites of a 30 A cube (1.76 A apart), Na and Cl alternating, and 87 more on a line: 5,000
// atoms with unique labels, Na-Cl bonds to 1.9 A and octahedra about ten Na.
const std::string& Big_File() {
    static const std::string text = [] {
        std::string t = "CELL 30 30 30 90 90 90\nBOX 0 1 0 1 0 1\nSPACEG P 1\n";
        char line[128];
        int n = 0;
        for(int i = 0; i < 17; ++i)
            for(int j = 0; j < 17; ++j)
                for(int k = 0; k < 17; ++k, ++n) {
                    const bool na = (i + j + k) % 2 == 0;
                    std::snprintf(line, sizeof line, "ATOM %s%d %s %.5f %.5f %.5f\n", na ? "Na" : "Cl", n + 1,
                                  na ? "Na" : "Cl", (i + 0.5) / 17.0, (j + 0.5) / 17.0, (k + 0.5) / 17.0);
                    t += line;
                }
        for(; n < 5000; ++n) {
            std::snprintf(line, sizeof line, "ATOM Ar%d Ar %.5f 0.99 0.99\n", n + 1, (n - 4913 + 0.5) / 87.0);
            t += line;
        }
        t += "CONN Na Cl 0 1.9 RADIUS 0.1\n";
        for(int p = 0; p < 10; ++p) t += "POLY Na" + std::to_string(1 + 2 * (p * 17 * 17 + 17 * 8 + 8) ) + " COLOR 0 0 1 0.5\n";
        return t;
    }();
    return text;
}

// The big file read on the recording back end, for a 600 x 480 field.
struct Recorded_Model {
    viewer::Recording_Scene scene;
    viewer::Viewer_Model model{scene};
    viewer::View_State view;
    Recorded_Model() {
        view.Viewport_Width = 600;
        view.Viewport_Height = 480;
        viewer::Read_Viewer_Text(model, view, Big_File());
    }
};

void BM_Read_5000_Atoms(benchmark::State& state) {
    for(auto _ : state) {
        viewer::Recording_Scene scene;
        viewer::Viewer_Model model(scene);
        viewer::View_State view;
        viewer::Read_Viewer_Text(model, view, Big_File());
        benchmark::DoNotOptimize(model.Atoms().size());
    }
}
BENCHMARK(BM_Read_5000_Atoms)->Unit(benchmark::kMillisecond);

void BM_Write_5000_Atoms(benchmark::State& state) {
    Recorded_Model r;
    for(auto _ : state) {
        std::ostringstream out;
        viewer::Write_Viewer_Text(r.model, r.view, out, {1, 0, 0, 0});
        benchmark::DoNotOptimize(out.str().size());
    }
}
BENCHMARK(BM_Write_5000_Atoms)->Unit(benchmark::kMillisecond);

void BM_Frame_Recording(benchmark::State& state) {
    Recorded_Model r;
    viewer::Recording_Frame frame(r.scene);
    viewer::Draw_Scene(r.view, r.model, frame); // the lists built
    // The frame and the replay of every list it calls (what a back end would draw).
    for(auto _ : state) {
        viewer::Draw_Scene(r.view, r.model, frame);
        int spheres = 0;
        r.scene.replay(0, [&](const viewer::Drawn& d) { spheres += d.command->op == viewer::Op::Sphere; });
        benchmark::DoNotOptimize(spheres);
    }
}
BENCHMARK(BM_Frame_Recording)->Unit(benchmark::kMillisecond);

// One frame replayed from the display lists into a 600 x 480 bitmap, finished by the GL (glFinish).
void BM_Frame_OpenGL(benchmark::State& state) {
    gk::init();
    if(!gk::gl::available() || !gk::gl::select_bitmap(600, 480)) {
        state.SkipWithError("no OpenGL context (run under scripts/xvfb-test.sh)");
        gk::shutdown();
        return;
    }
    {
        viewer::GL_Scene scene;
        viewer::Viewer_Model model(scene);
        viewer::View_State view;
        view.Viewport_Width = 600;
        view.Viewport_Height = 480;
        viewer::Read_Viewer_Text(model, view, Big_File());
        prismel::GL_Frame frame;
        viewer::Draw_Scene(view, model, frame);
        glFinish();
        for(auto _ : state) {
            viewer::Draw_Scene(view, model, frame);
            glFinish();
        }
        gk::gl::release();
    }
    gk::shutdown();
}
BENCHMARK(BM_Frame_OpenGL)->Unit(benchmark::kMillisecond)->Iterations(20);

} // namespace
