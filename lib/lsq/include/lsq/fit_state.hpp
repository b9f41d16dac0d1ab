// The module state of the fitting module: curvature and correlation matrices, the names of the free
// parameters, the classical fits' packed values and per-parameter results, and the error state.
// One fit at a time per thread: the listings read the state the last fit of the thread left. The
// matrices are sized to the largest fit so far (they only grow); a fit uses their leading n x n block.
// Error state: Err_Lsq is set only on singular matrices, improper input and free parameters that move no
// residual; nothing in the module
// clears it (Reset_Lsq_Error does, for callers that test it after a fit).
#pragma once

#include <string>
#include <vector>

#include "lsq/fit_records.hpp"
#include "math/error_state.hpp"

namespace TSML_Optimization_LSQ {

struct Fit_Module_State {
    Tessera::Matrix<float> Curvature; // leading n x n block: curvature matrix of the last fit
    Tessera::Matrix<float> Correl;    // its normalised inverse, or the correlations (see the drivers)
    int order = 0;                    // n of the last fit
    bool correl_in_percent = false;   // the listings have turned Correl into per cent for this fit
    std::vector<Parameter_Name> Free_Names;
    std::vector<float> Par_Values, Par_Shifts; // by parameter number
    std::vector<float> Free_Values, Free_Sigmas; // classical fit, packed
    std::string Cycle_Line;
    Fit_Parameters_Type Work_Parameters;

    // Makes room for n free and np listed parameters and starts a new fit of order n.
    void begin_fit(int n, int np);
    float& curv(int i, int j) { return Curvature(i, j); } // 0-based
    float& corr(int i, int j) { return Correl(i, j); }
    Tessera::MatrixView<float> curvature_block(int n) { return Curvature.view().block(0, 0, n, n); }
    Tessera::MatrixView<float> correl_block(int n) { return Correl.view().block(0, 0, n, n); }
};

inline thread_local Fit_Module_State Lsq_State;
inline thread_local Tessera::Error_State Err_Lsq;
inline void Reset_Lsq_Error() { Err_Lsq.reset(); }

} // namespace TSML_Optimization_LSQ
