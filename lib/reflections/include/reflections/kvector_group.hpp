// The group of a propagation vector k in a space group G0: whether k and -k are equivalent, the
// little group G(k), the coset decomposition of G0 by the arms of the star and the star itself.
// The magnetic module asks K_Equiv_Minus_K alone.
// Error state: nothing here resets an error state of the module.
#pragma once

#include <array>
#include <optional>
#include <ostream>
#include <string_view>

#include "symmetry/spacegroup.hpp"

namespace TSML_Kvectors {

using TSML_Symmetry::SpaceGroup_Type;
using TSML_Symmetry::Vec3f;

inline constexpr int Max_Arms = 48;

// Positions of Little_Ops and rows/columns of Cosets keep their 1-based meaning through the accessors:
// Little_Ops(193 - j) is the operator that produced arm j, Cosets(r, j) row r of the column of arm j.
struct Group_K_Type {
    SpaceGroup_Type G0;
    int Little_Count = 0;
    bool Minus_K_Equivalent = false;
    bool Minus_K_In_Star = false;
    std::array<int, 192> Little_Ops{};
    std::array<std::array<int, Max_Arms>, Max_Arms> Cosets{}; // Cosets[column - 1][row - 1]
    int Star_Count = 0;
    std::array<Vec3f, Max_Arms> Star{};

    int& little_op(int p) { return Little_Ops.at(static_cast<std::size_t>(p - 1)); }
    int little_op(int p) const { return Little_Ops.at(static_cast<std::size_t>(p - 1)); }
    int& coset(int row, int column) { return Cosets.at(std::size_t(column - 1)).at(std::size_t(row - 1)); }
    int coset(int row, int column) const { return Cosets.at(std::size_t(column - 1)).at(std::size_t(row - 1)); }
    const Vec3f& arm(int j) const { return Star.at(static_cast<std::size_t>(j - 1)); }
};

// Row counters of the Cosets columns during a build; reset by every build. The form of Build_Group_K
// without a counter record uses the calling thread's Coset_Fill.
using Coset_Fill_Type = std::array<int, Max_Arms>;
inline thread_local Coset_Fill_Type Coset_Fill{};

// h - k (or 2k) a reciprocal-lattice vector of the lattice named by the first letter (either case).
bool K_Equiv(const Vec3f& h, const Vec3f& k, std::string_view lattice);
bool K_Equiv_Minus_K(const Vec3f& k, std::string_view lattice);

// Only the presence of extended counts.
void Build_Group_K(const Vec3f& k, const SpaceGroup_Type& G0, Group_K_Type& group,
                   std::optional<bool> extended = std::nullopt);
void Build_Group_K(Coset_Fill_Type& coset_fill, const Vec3f& k, const SpaceGroup_Type& G0, Group_K_Type& group,
                   std::optional<bool> extended = std::nullopt);
bool K_Equiv_In_Gk(const Vec3f& h, const Vec3f& k, const Group_K_Type& group,
                   std::optional<bool> friedel = std::nullopt);
// Every operator of G(k) (and of the -k coset when extended is given) becomes a generator;
// failures are reported by the space-group module.
void Group_K_To_SpaceGroup(const Group_K_Type& group, SpaceGroup_Type& result,
                           std::optional<bool> extended = std::nullopt);

} // namespace TSML_Kvectors
