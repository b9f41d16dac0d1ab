// The Wyckoff block of a space-group record: the special orbits of the group with their site symbols
// and the coordinate texts of their positions, as the Wyckoff table and the construction fill them.
// Records only: nothing here touches the module's error state.
#pragma once

#include <array>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

namespace TSML_Symmetry {

// Texts of an orbit start empty (not blank); whoever fills them writes them at their widths
// (Site_Symbol 8, Representative and Positions 40 characters). A build writes the first Position_Count
// positions; those past it stay empty.
struct Wyckoff_Orbit_Type {
    int Multiplicity = 0;
    std::string Site_Symbol;
    int Position_Count = 0;
    std::string Representative;
    std::array<std::string, 48> Positions{};
    friend bool operator==(const Wyckoff_Orbit_Type&, const Wyckoff_Orbit_Type&) = default;
};

struct Wyckoff_Type {
    int Orbit_Count = 0;
    std::array<Wyckoff_Orbit_Type, 26> Orbits{};
    friend bool operator==(const Wyckoff_Type&, const Wyckoff_Type&) = default;
};

// A block shared by the records that hold it: written by its fill when first read (once, by whichever
// thread reads first), never changed after while shared.
struct Wyckoff_State {
    std::once_flag once;
    std::function<void(Wyckoff_Type&)> fill; // empty once the block is written
    std::unique_ptr<Wyckoff_Type> block;
};

// The Wyckoff block of a space-group record. A build leaves the work of its positions to the first
// reader (most callers never read them, and a block is some 1,300 texts); copies of a record share
// one block; a record without a state has no orbits. Read it by * and ->, change it through edit(),
// which gives the record a block of its own.
class Wyckoff_Block {
public:
    Wyckoff_Block() = default;
    explicit Wyckoff_Block(std::shared_ptr<Wyckoff_State> state) : state_(std::move(state)) {}
    const Wyckoff_Type& operator*() const;
    const Wyckoff_Type* operator->() const { return &**this; }
    Wyckoff_Type& edit();
    void clear() { state_.reset(); }
    friend bool operator==(const Wyckoff_Block& a, const Wyckoff_Block& b) { return a.state_ == b.state_ || *a == *b; }

private:
    std::shared_ptr<Wyckoff_State> state_;
};

} // namespace TSML_Symmetry
