// The point loop of the cycles: the reflection and profile steps of a pattern, its points in chunks
// of about equal work on all cores, and the working storage kept for the run.
#pragma once

#include <functional>
#include <vector>

#include "refine/cycle/cycle_work.hpp"
#include "refine/cycle/parallel_chunks.hpp"
#include "refine/state/engine_state.hpp"

namespace refine {

// Threads of the point loop: CRVK_THREADS when it holds a positive integer, else the cores the
// process may use (sched_getaffinity); at least 1.
int Cycle_Threads();
// The count CRVK_THREADS asks for: 0 when it is not set, -1 when it holds no integer from 1 on (the
// cores are used then, and the program says so).
int Thread_Request();

// The reflection and profile steps of one pattern. The profile step runs on several threads at once:
// it may write only YC(i, n) of its own point and its own Point_Work, and reads the engine state and
// the Reflection_Work that the reflection steps filled.
struct Point_Loop_Steps {
    std::function<void(Engine_State&, Reflection_Work&, int ir, int n, int& errG, int& errL)> reflection;
    std::function<void(Engine_State&, const Reflection_Work&, Point_Work&, int i, int n, float x)> profile;
    // Optional: the points of a part of a chunk together, as profile gives them; false when the part
    // is left to profile.
    std::function<bool(Engine_State&, const Reflection_Work&, Point_Work&, int n, const int* pts, const int* first,
                       const int* last, int m)>
        part;
};
// The constant-wavelength pair (Calc_Reflections_CW, Profile_Normal_Matrix_CW).
Point_Loop_Steps CW_Steps();

// The working storage of the cycles, kept for the run (sized once, reused by every pattern and cycle).
struct Cycle_Work {
    Reflection_Work Refl;
    std::vector<Point_Work> Points; // one per chunk of the point loop
    Chunk_Pool Pool;                // the threads of the run's parallel passes
    std::vector<Thread_Tuner> Point_Threads; // the profile pass's threads, per pattern
};

// The point loop of pattern n: pass 1 computes every reflection up to the last one reaching a point
// that is computed, in increasing order on the calling thread (the plain crystal step of
// Calc_Reflections_CW, where CW_Reflections_Parallel_Safe allows, in blocks on the threads too, its
// listing lines written in reflection order after the loop); pass 2 runs the profile step over the
// points in chunks of about equal work on up to `threads` threads (a chunk as soon as the reflections
// it reads are done) and adds the partial normal equations into RJAC, VX in
// chunk order, so that the sums do not depend on the thread count. Counts
// Npts_Used, Npts_Bragg; errG, errL are set when a width turned negative. Returns the number of
// computed points whose variance is not positive (left out of the sums). Profile: the calculated
// profile YC alone, nothing added to RJAC, VX; Reflections: pass 1 alone, on the calling thread and
// without the reflections' derivatives (profile matching's first apportioning pass, which then makes
// YC from the shapes it keeps); it returns 0.
enum class Loop_Output { Equations, Profile, Reflections };
int Pattern_Point_Loop_CW(Engine_State& st, Cycle_Work& work, int n, int& errG, int& errL,
                          const Point_Loop_Steps& steps, int threads, Loop_Output output = Loop_Output::Equations);
// The axial-divergence peaks of pattern n in rw (Axial, Axial_On): Begin clears the marks of reflections
// 1..nrefl; Prepare, called after the reflection step of reflection k, makes its peak when its profile
// (7 or 12) takes the asymmetry, with the position, width and ratios the point step hands the profile.
void Begin_Axial_Peaks(const Engine_State& st, Reflection_Work& rw, int n, int nrefl);
void Prepare_Axial_Peak(const Engine_State& st, Reflection_Work& rw, int n, int k);
// The chunks of pass 2 over the computed points pts (indices into pts, the last one pts.size()): their
// number and bounds follow from the points' work and the parameter count alone.
std::vector<std::size_t> Point_Chunks(const Engine_State& st, int n, const std::vector<int>& pts, int npar);
// The same from the prefix sums of the points' work (work[q] the work of points 0..q-1).
std::vector<std::size_t> Point_Chunks_Of_Work(const std::vector<double>& work, int npar);

} // namespace refine
