// Agreement factors of the phases of the powder patterns after a cycle (Bragg R, RF, the magnetic R),
// with the profile-matching step that apportions the observed pattern among the reflections, and the
// cell constants with their standard deviations from the refined metric coefficients A..F.
#pragma once

#include <array>
#include <cstddef>
#include <functional>
#include <memory>
#include <vector>

#include "refine/cycle/peak_profile.hpp"
#include "refine/state/engine_state.hpp"

namespace refine {

// Bit 0 of mode: the report goes to the listing (.out, unit 7) as well as to the screen. Profile-matching
// phases (|Jbt| 2) get FF replaced by the apportioned value. pass is handed unchanged to the
// agreement routines of integrated data. Needs the refinement arrays of the cycle (REFS, FF, CORR, YC ...).
void Phase_R_Factors(Engine_State& st, int mode, int pass = 0);
// The same, with the run's shape working values (the numerical profile of code 8); nullptr: none.
void Phase_R_Factors(Engine_State& st, int mode, int pass, const Profile_Work* shapes);

// The profile of reflection k of phase ph in pattern n (constant wavelength) at each point it reaches,
// formed as the agreement factors form it (position with the zero and displacement terms, shape,
// asymmetry, the Wdt cut): f(point, value).
void Reflection_Point_Profile(Engine_State& st, int n, int ph, int k, Profile_Work& w,
                              const std::function<void(int, float)>& f);

// Pattern n (constant wavelength, time of flight or energy) has a contributing profile-matching
// phase (|Jbt| 2).
bool Has_Profile_Matching(const Engine_State& st, int n);
// Every contributing phase of pattern n takes its intensities from the observed profile (and one does).
bool Profile_Matching_Only(const Engine_State& st, int n);
// What the apportioning passes of one cycle over one pattern share (the caller's, fresh each cycle):
// the profile-matching reflections' profiles at their points, made by the first pass and read by the
// later ones (the shapes do not change within the cycle), and the change of the calculated profile
// that a pass's new intensities make, added to YC in place of the whole profile made again.
struct Walk_Points;
struct Apportion_Shapes {
    struct Peak {
        std::size_t at0 = 0; // into at and omega
        std::size_t m = 0;
        int run = 0; // the first of m consecutive points, else 0 (the points in at)
        bool made = false;
        bool excluded = false; // in an excluded region: its profile kept, no share of the counts
        // Where the first pass placed it (the position and window do not change within the cycle).
        bool placed = false;
        float x = 0.0f, lower = 0.0f, upper = 0.0f;
        int first = 0, last = 0;
    };
    std::vector<Peak> peaks; // by reflection
    std::vector<int> at;
    std::vector<float> omega;
    std::vector<float> change; // of YC, by point - 1
    std::shared_ptr<Walk_Points> points; // what the walks read of each point
    std::shared_ptr<Profile_Work> work;  // the shapes' working values, made by the first pass
    // The first pass makes YC from the shapes it keeps (the point loop made the reflections alone):
    // for a pattern whose phases are all profile matching.
    bool make_profile = false;
};
// The apportioning step alone, for the profile-matching phases of pattern n: FF from the observed profile
// and the calculated one in YC, nothing reported besides FF; the change of the phases' intensities
// enters YC (their profiles times the change), so that YC holds the calculated profile at the new
// intensities for the next pass. Gives the largest relative change of a phase's intensities that the
// step made, sum |Iobs - Icalc| / sum Iobs.
float Apportion_Profile_Matching(Engine_State& st, int n, Apportion_Shapes& kept, const Profile_Work* shapes = nullptr);
// After the passes of a cycle over pattern n: the response of its apportioned peaks to the refined
// background at the intensities the passes ended with (Run_Records::Partition_Held, which the point
// loop's background derivatives then follow).
void Background_Response(Engine_State& st, int n, Apportion_Shapes& kept);

// Covariances of the six metric coefficients A..F of a phase: [row][column], 0-based, symmetric. After
// Cell_Covariance or Cell_Sigmas the diagonal holds the standard deviations of a, b, c, alpha, beta,
// gamma instead; the off-diagonal elements keep the covariances of the coefficients.
using Cell_Cov_Matrix = std::array<std::array<float, 6>, 6>;
// Covariance of a, b, c (angstrom) and alpha, beta, gamma (degrees).
using Cell_Param_Covariance = std::array<std::array<double, 6>, 6>;

// Phase ph in pattern n: the covariances from the inverted matrix in RJAC (codes and multipliers of
// profile slots 6..11), the cell (a, b, c in angstrom, alpha, beta, gamma in degrees) from A..F; the
// standard deviation of the volume in *volume_sigma and the cell's covariance in *cell_covariance when given.
void Cell_Covariance(const Engine_State& st, int n, Cell_Cov_Matrix& cov, std::array<float, 6>& cell, int ph,
                     float* volume_sigma = nullptr, Cell_Param_Covariance* cell_covariance = nullptr);

// d(a, b, c, alpha, beta, gamma) / d(A..F) at the coefficients coef: [cell item][coefficient], lengths in
// angstrom and angles in degrees; zero when the coefficients make no cell.
std::array<std::array<double, 6>, 6> Cell_Jacobian(const std::array<float, 6>& coef);

// coef holds A..F on entry and a, b, c, alpha, beta, gamma on return; cov holds the covariances of A..F
// on entry and the standard deviations on its diagonal on return; every variance is scaled by scale.
// *volume_sigma and *cell_covariance, when given, get the volume's standard deviation and the cell's
// covariance from the full covariance of A..F.
void Cell_Sigmas(Cell_Cov_Matrix& cov, std::array<float, 6>& coef, float scale, float* volume_sigma = nullptr,
                 Cell_Param_Covariance* cell_covariance = nullptr);

} // namespace refine
