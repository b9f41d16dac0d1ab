// The twin law of a twinned crystal: the item block after "TWIN " in the control file, its report in
// the listing with the final direct and inverse domain matrices, and the contribution of each domain
// to one observed reflection.
#pragma once

#include <array>
#include <ostream>
#include <string>
#include <vector>

#include "cell/crystal_cell.hpp"
#include "symmetry/spacegroup_record.hpp"

namespace Scalora {

using Mat3 = std::array<std::array<float, 3>, 3>; // [row][column]
inline constexpr int Max_Domains = 24;

struct Twin_Law {
    std::string name;
    int type = 0;
    int ndom = 0;
    std::array<Mat3, Max_Domains> P{}, Q{};
    Mat3 T{}, UB{}, UBinv{};
    bool has_T = false, has_UB = false;
    std::array<std::array<float, 3>, Max_Domains> axis{};
    std::array<float, Max_Domains> angle{};
    std::array<Mat3, Max_Domains> R{};
    std::string group_symbol;
    bool has_group = false;
    bool read_ok = false;
    float wavelength = 0.0f;
};

// Reads the block from lines[k] on (the line after "TWIN "); k ends on the last line of the block.
// False, read_ok false, on the first line that does not read: an item whose values do not read, a
// TWIN_typ outside 1-4, a line that is no item, more domain lines than the law holds; the message on
// screen names the file and line, and the run ends.
bool Read_Twin_Law(const std::vector<std::string>& lines, std::size_t& k, const std::string& file, Twin_Law& tw,
                   std::ostream& screen);

// The report on out and the final matrices; false when the law cannot be used (type 3 without a cell,
// a singular domain matrix): the message is on screen and the run ends.
bool Report_Twin_Law(Twin_Law& tw, const TSML_Crystal_Metrics::Cell_Type* cell, std::ostream& out,
                     std::ostream& screen);

// Angles in degrees of UB.h in bisecting geometry (setting 1 or 2).
void Bisecting_Angles(const Mat3& UB, const std::array<float, 3>& h, float lambda, float& two_theta, float& theta,
                      float& chi, float& phi, int setting, std::ostream& screen);

// For every domain its indices and code (1 contributes, -1 absent in the domains' group, 0 not).
void Twin_Domain_Contributions(const Twin_Law& tw, const std::array<float, 3>& h,
                               std::array<std::array<float, 3>, Max_Domains>& hn, std::array<int, Max_Domains>& cn,
                               const std::array<float, 4>* angles, const TSML_Symmetry::SpaceGroup_Type* group,
                               std::ostream& screen);

} // namespace Scalora
