// Initial value of the space-group record.
#include "symmetry/spacegroup_record.hpp"

namespace TSML_Symmetry {

// Every build starts here, so the record is reset in place: its arrays keep their storage; its Wyckoff
// block is let go.
void Reset_SpaceGroup(SpaceGroup_Type& group) {
    group.Number = 0;
    group.HM_Symbol.clear();
    group.Hall_Symbol.clear();
    group.Gen_Hall_Symbol.clear();
    group.Crystal_System.clear();
    group.Laue_Class.clear();
    group.Point_Group.clear();
    group.Setting_Choice.clear();
    group.Setting_Type.clear();
    group.Hexagonal = false;
    group.Lattice_Letter.clear();
    group.Lattice_Symbol.clear();
    group.Lattice_Count = 0;
    group.Centring_Vectors.clear();
    group.Bravais_Text.clear();
    group.Centre_Text.clear();
    group.Centric_Code = 0;
    group.Inversion_Centre = {};
    group.Reduced_Op_Count = 0;
    group.Multiplicity = 0;
    group.Generator_Count = 0;
    group.Ops.clear();
    group.Op_Texts.clear();
    group.Wyckoff.clear();
    group.Asym_Unit = {};
}

const Wyckoff_Type& Wyckoff_Block::operator*() const {
    static const Wyckoff_Type none;
    if (!state_) return none;
    Wyckoff_State& s = *state_;
    std::call_once(s.once, [&] {
        if (!s.block) s.block = std::make_unique<Wyckoff_Type>();
        if (s.fill) s.fill(*s.block);
        s.fill = nullptr;
    });
    return *s.block;
}

Wyckoff_Type& Wyckoff_Block::edit() {
    // A block this record alone holds is changed in place (written first, if it is still to be); a
    // shared one is copied.
    if (state_ && state_.use_count() == 1) {
        (void)**this;
        return *state_->block;
    }
    auto own = std::make_shared<Wyckoff_State>();
    own->block = std::make_unique<Wyckoff_Type>(**this);
    state_ = std::move(own);
    return *state_->block;
}

} // namespace TSML_Symmetry
