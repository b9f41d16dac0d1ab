// gk_demo_gl: the layer's OpenGL demo in the shape of the structure viewer and the plotting program's
// 3D model window. The loop sits in a library so that a test runs it in-process.
#pragma once

#include <functional>
#include <string>

#include "gk/model3d.hpp"
#include "gk/resources.hpp"

namespace gk_demo_gl {

enum : int {
    Menu_Main = 30001,
    Menu_Model = 30002,
    Dialog_View = 101,
    Field_GL = 1001,
    Field_Status = 1006,
    Check_Continuous = 1208,
    Cmd_Exit = 40007,
    Cmd_Model_Window = 40022,
    Cmd_Export = 40028,
    // The model window's menu 30002.
    Cmd_Save_W3D = 40223,
    Cmd_Print = 40039,
    Cmd_Leave_Model = 40041,
    Cmd_Wireframe = 40050, // 40050..40055: render methods 0..5
    Cmd_Play_High = 40040,
    Cmd_Play_Medium = 40060,
    Cmd_Play_Low = 40071,
    Cmd_Clockwise = 40073,
    Cmd_Anticlockwise = 40074,
    Cmd_Stop = 40059,
};

struct Options {
    std::string scene_path;          // the scene file re-read while READ CONTINUOUS is on
    std::string export_base = "view"; // the export writes <base>.bmp, .pcx and .jpg at 600 x 480
    std::string model_base = "model3d"; // the model window writes <base>.w3d and <base>.ps
    // Called after every finished frame: window 0 the viewer's field, 1.. the model window (method).
    std::function<void(int window, int method)> after_frame;
};

gk::Resources resources();
// The scene: atoms of a cubic cell (n x n x n lattice points), their radius and colour.
struct Scene {
    int cells = 2;           // lattice points along each edge = cells + 1
    double radius = 0.18;    // in cell edges
    float colour[3] = {0.85f, 0.2f, 0.15f};
    int reads = 0;           // how often the file was read
};
// Reads "cells n", "radius r" and "colour r g b" lines; unknown lines and a missing file keep the scene.
bool read_scene(const std::string& path, Scene& scene);
// The plotting program's model: a surface of np x nprof points, an X ruler and labels.
void build_model(gk::model3d::Model_Store& m, int np, int nprof);
// Opens the windows (gk::init first) and runs the loop until Exit; the exit status.
int run(const Options& options);

} // namespace gk_demo_gl
