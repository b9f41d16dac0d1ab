// Sizing and enrolment of the per-phase stores.
#include "refine/state/phase_store.hpp"

#include <algorithm>

namespace refine {

// Sizes the per-phase stores from the dimension set, lists them in the registry, and answers
// questions about symmetry text, reflection file names, propagation vectors and atom positions.
// Engine_State calls size_fixed once in its constructor and enrol whenever it builds a registry,
// so the axis given in enrol has to match the extent order chosen in size_fixed. Two stores do not
// get their full size at the start: Symm_Text grows by blocks, and HKL_FILE_NAME is allocated at
// the first name that is not blank. Phase, line and pattern indices count from 1.
void Phase_Store::size_fixed(const Refinement_Dims& d) {
    const int P = d.NPHT;
    // The pointers in one braced list must share a type, or auto cannot deduce the list. That is
    // why the one-dimensional stores are split over three loops; a new store joins the loop of its
    // own type.
    for (auto* a : {&Nat, &Dis, &Ang, &Mom, &Jbt, &Nsym, &Cen, &Laue, &Sym_Mult_Sq, &MagMat, &N_Bas, &DepMat, &Isy,
                    &Atom_Mode, &Str, &Furth, &Strain_Model, &Size_Model, &ModS, &More, &Jvi, &Jdi, &Hel, &Sol, &Ter,
                    &Phase_Npar, &Mag_Sym_Follows, &N_Symm_Text, &N_Species, &Nvk, &Mom_Applied, &Dis_Applied,
                    &Ang_Applied, &N_Commands, &Layer_Supercell, &Index_Divisor, &N_Domains, &SpG_Kind,
                    &N_Shift_Cond, &N_Size_Cond, &Ext_Model, &N_cations, &N_anions, &LAYER_AXIS, &LAYER_ORDER,
                    &FURTH_LAST, &LAUE_CLASS, &MAGDOM_INDEX})
        a->allocate({P});
    for (auto* a : {&Sym_Mult, &ATZ, &Occ_Scale, &User_Mag_Angle1, &User_Mag_Angle2, &Max_dst_Dist, &Max_dst_Ang,
                    &BV_Tolerance, &Dis_SumW, &Dis_Rms, &Ang_SumW, &Ang_Rms, &Mom_SumW, &Mom_Rms})
        a->allocate({P});
    for (auto* a : {&K_Not_Equiv, &Eff_Moment, &UB_Given, &Phase_Excluded, &Fixed_Phase, &SHUB_INPUT, &USER_OPS_FLAG,
                    &MAG_ONLY, &MAG_MERGE, &SAVE_MAG_STRF, &CONTENT_FLAG})
        a->allocate({P});

    Cell_Transform.allocate({P, 3, 3});
    for (auto* a : {&Cell_Origin, &User_Mag_Vec1, &User_Mag_Vec2, &User_Mag_Vec3}) a->allocate({P, 3});
    Sfac_Ready.allocate({P, 2});
    // Here the phase is the last extent, so enrol lists these four with the second axis, unlike
    // the stores that begin with P.
    for (auto* a : {&UB_matrix, &Phase_Orth_Cr, &Phase_Orth_Cr_T, &Phase_Cr_Orth}) a->allocate({9, P});
    for (auto* a : {&Strain_Axis, &Size_Axis, &Shift_Axis}) a->allocate({P, 4});
    // The phase comes third in these three stores, which enrol mirrors with its third axis.
    Shift_Cond.allocate({5, 10, P});
    Size_Cond.allocate({5, 10, P});
    Size_Cond_Aux.allocate({3, 10, P});

    // The second list gives the lower bounds, so the vector index runs from 0 to N_EQ. This is why
    // the extent is N_EQ + 1: an N_EQ of 4 gives five entries, 0 to 4. PHASE_MODUL below follows
    // the same pattern.
    K_Equiv.allocate({P, d.N_EQ + 1}, {1, 0});
    Op_Rot.allocate({P, d.N_EQ});
    Time_Rev.allocate({P, d.N_EQ + 1});
    Mag_Rot.allocate({P, d.NMAGM, d.N_EQ});
    Dep_Rot.allocate({P, d.NMAGM, d.N_EQ});
    Op_Trans.allocate({P, d.N_EQ, 3});
    Mag_Phase.allocate({P, d.NMAGM, d.N_EQ});
    Dep_Phase.allocate({P, d.NMAGM, d.N_EQ});
    Ci_Imag.allocate({d.NBASIS, P});

    Prop_Vec.allocate({P, d.N_EQ, 3});
    Kvec_Par.allocate({P, d.N_EQ + 1, 2});
    Prop_Vec_Mult.allocate({P, d.N_EQ, 3});
    Prop_Vec_Code.allocate({P, d.N_EQ, 3});
    PHASE_MAG_K.allocate({P, d.N_EQ});
    PHASE_MODUL.allocate({P, d.N_EQ + 1}, {1, 0});

    // The extent is the number of names held for each phase, and it depends on the build profile.
    // Code that walks the names should take its limit from the store and not from a fixed 30.
    const int names = d.Profile == Build_Profile::Editor ? 16 : 30;
    BV_Calc.allocate({P});
    Cation_Names.allocate({names, P});
    Anion_Names.allocate({names, P});
    const int C = d.NCONST;
    Dis_Labels.size({2, P, C});
    Dis_Symop.allocate({P, C});
    Dis_Trans.allocate({3, P, C});
    for (auto* a : {&Dis_Value, &Dis_Sigma, &Dis_Calc, &Ang_Value, &Ang_Sigma, &Ang_Calc, &Mom_Value, &Mom_Sigma})
        a->allocate({P, C});
    Dis_Atoms.allocate({2, P, C});
    Ang_Atoms.allocate({3, P, C});
    Ang_Labels.size({3, P, C});
    Ang_Symop.allocate({2, P, C});
    Ang_Trans.allocate({6, P, C});
    Mom_Labels.size({P, C});

    Phase_Commands.size({Max_Phase_Commands, P});
    // One block per phase is enough to begin with; Put_Symm_Text enlarges the store when a phase
    // brings more lines.
    Symm_Text.allocate({P, Symm_Text_Block});
    Phase_Name.allocate({P});
    Phase_SpG.allocate({P});
    Nvk_Minus.allocate({P});
    Mode_Amp_Name.size({P, d.MPAR});
    Cell_Info.allocate({P});
    // Only the shape is remembered here. Set_Hkl_File_Name uses it later, so size_fixed must have
    // run before a name is set.
    Hkl_Dims = {P, d.NPATT};

    Phase_SpaceGroup.allocate({P});
    Phase_Metrics.allocate({P});
    Msg_Phase.allocate({P});
    NN_GRID.allocate({3, P});
}

void Phase_Store::Put_Symm_Text(int p, const std::vector<std::string>& lines) {
    // Lines beyond Max_Symm_Text are dropped without a message, and N_Symm_Text then holds the
    // capped count.
    const int n = std::min(static_cast<int>(lines.size()), Max_Symm_Text);
    // The room is rounded up to whole blocks and then capped. With a block of 8, for example, 9
    // lines would give (9 + 7) / 8 * 8 = 16. The store has one line extent for all phases, so a
    // long text in one phase enlarges it for the others too.
    if (n > Symm_Text.extent(2)) {
        // The phase index runs fastest: the lines held so far are the first elements of the grown store.
        const int room = std::min((n + Symm_Text_Block - 1) / Symm_Text_Block * Symm_Text_Block, Max_Symm_Text);
        Array<Text256, 2> grown({Symm_Text.extent(1), room});
        // The flat copy is right only because the first extent, the phase, stays the same. Growing
        // any extent but the last would move the old elements to other positions.
        std::copy(Symm_Text.data(), Symm_Text.data() + Symm_Text.size(), grown.data());
        Symm_Text = std::move(grown);
    }
    // Readers must stop at this count: lines left by an earlier, longer text of the phase are not
    // blanked.
    this->N_Symm_Text(p) = n;
    for (int k = 1; k <= n; ++k) Symm_Text(p, k) = lines[static_cast<std::size_t>(k - 1)];
}

// Gives an empty view for a store not yet allocated and for indices out of range, so a caller can
// ask without checking first. The view points into the store and lasts only as long as that entry
// is unchanged.
std::string_view Phase_Store::Hkl_File_Name(int p, int n) const {
    if (!HKL_FILE_NAME.allocated() || p < 1 || p > HKL_FILE_NAME.extent(1) || n < 1 || n > HKL_FILE_NAME.extent(2))
        return {};
    return HKL_FILE_NAME(p, n).view();
}

void Phase_Store::Set_Hkl_File_Name(int p, int n, std::string_view name) {
    if (!HKL_FILE_NAME.allocated()) {
        // A blank name reads the same as a missing store, so it does not cause an allocation. Once
        // the store exists, a blank name is written and clears the entry.
        if (Tessera::len_trim(name) == 0) return;
        HKL_FILE_NAME.allocate(Hkl_Dims);
    }
    HKL_FILE_NAME(p, n) = name;
}

// Returns to one block per phase after a long text has enlarged the store. The texts are not
// copied across and the counts in N_Symm_Text stay as they are, so call it only when the texts are
// no longer needed.
void Phase_Store::Reset_Symm_Text() {
    if (Symm_Text.extent(2) > Symm_Text_Block) Symm_Text.allocate({Symm_Text.extent(1), Symm_Text_Block});
}

// Each entry ties a store to its name, axes and table. Differing_Stores pairs the entries of two
// states by position, so enrol without conditions: an entry skipped in one state would pair
// unrelated stores from there on.
void Phase_Store::enrol(Registry& r) {
    // The middle number is the position of the phase extent: 1 for Nat with {P}, 2 for UB_matrix
    // with {9, P}, 3 for Shift_Cond with {5, 10, P}. The first number is the position of the
    // pattern extent, and 0 means there is none.
    constexpr Store_Axes first{0, 1, 0};
    constexpr Store_Axes second{0, 2, 0};
    constexpr Store_Axes third{0, 3, 0};
    constexpr auto T = Store_Table::Phase_Items;
    constexpr auto D = Store_Table::Dagger;
// The registered name is the member's own spelling, so renaming a member also changes the name
// that Differing_Stores reports.
#define REFINE_PHASE_ITEM(name, axes, table) r.add(#name, name, axes, table)
#define REFINE_PHASE_FLAG(name, axes, table) r.add_logical(#name, name, axes, table)
    REFINE_PHASE_ITEM(Nat, first, T);
    REFINE_PHASE_ITEM(Dis, first, T);
    REFINE_PHASE_ITEM(Ang, first, T);
    REFINE_PHASE_ITEM(Mom, first, T);
    REFINE_PHASE_ITEM(Jbt, first, T);
    REFINE_PHASE_ITEM(Nsym, first, T);
    REFINE_PHASE_ITEM(Cen, first, T);
    REFINE_PHASE_ITEM(Laue, first, T);
    REFINE_PHASE_ITEM(Sym_Mult_Sq, first, T);
    REFINE_PHASE_ITEM(Sym_Mult, first, T);
    REFINE_PHASE_ITEM(MagMat, first, T);
    REFINE_PHASE_ITEM(N_Bas, first, T);
    REFINE_PHASE_ITEM(DepMat, first, T);
    REFINE_PHASE_ITEM(Isy, first, T);
    REFINE_PHASE_ITEM(Atom_Mode, first, T);
    REFINE_PHASE_ITEM(Str, first, T);
    REFINE_PHASE_ITEM(Furth, first, T);
    REFINE_PHASE_ITEM(Strain_Model, first, T);
    REFINE_PHASE_ITEM(Size_Model, first, T);
    REFINE_PHASE_ITEM(ModS, first, T);
    REFINE_PHASE_ITEM(More, first, T);
    REFINE_PHASE_ITEM(Jvi, first, T);
    REFINE_PHASE_ITEM(Jdi, first, T);
    REFINE_PHASE_ITEM(Hel, first, T);
    REFINE_PHASE_ITEM(Sol, first, T);
    REFINE_PHASE_ITEM(Ter, first, T);
    REFINE_PHASE_ITEM(Phase_Npar, first, T);
    REFINE_PHASE_ITEM(Mag_Sym_Follows, first, T);
    REFINE_PHASE_ITEM(N_Symm_Text, first, T);
    REFINE_PHASE_ITEM(N_Species, first, T);
    REFINE_PHASE_ITEM(Nvk, first, T);
    REFINE_PHASE_FLAG(K_Not_Equiv, first, T);
    REFINE_PHASE_ITEM(Mom_Applied, first, T);
    REFINE_PHASE_ITEM(Dis_Applied, first, T);
    REFINE_PHASE_ITEM(Ang_Applied, first, T);
    REFINE_PHASE_ITEM(N_Commands, first, T);
    REFINE_PHASE_ITEM(Layer_Supercell, first, T);
    REFINE_PHASE_ITEM(Index_Divisor, first, T);
    REFINE_PHASE_ITEM(Cell_Transform, first, T);
    REFINE_PHASE_ITEM(Cell_Origin, first, T);
    REFINE_PHASE_FLAG(Eff_Moment, first, T);
    REFINE_PHASE_ITEM(N_Domains, first, T);
    REFINE_PHASE_ITEM(Phase_SpaceGroup, first, T);
    REFINE_PHASE_ITEM(Phase_Metrics, first, T);
    REFINE_PHASE_ITEM(SpG_Kind, first, T);
    REFINE_PHASE_ITEM(Sfac_Ready, first, T);
    REFINE_PHASE_ITEM(K_Equiv, first, T);
    REFINE_PHASE_ITEM(Op_Rot, first, T);
    REFINE_PHASE_ITEM(Time_Rev, first, T);
    REFINE_PHASE_ITEM(Mag_Rot, first, T);
    REFINE_PHASE_ITEM(Dep_Rot, first, T);
    REFINE_PHASE_ITEM(Op_Trans, first, T);
    REFINE_PHASE_ITEM(Mag_Phase, first, T);
    REFINE_PHASE_ITEM(Ci_Imag, second, T);
    REFINE_PHASE_ITEM(Dep_Phase, first, T);
    REFINE_PHASE_ITEM(Prop_Vec, first, T);
    REFINE_PHASE_ITEM(Kvec_Par, first, T);
    REFINE_PHASE_ITEM(Prop_Vec_Mult, first, T);
    REFINE_PHASE_ITEM(Prop_Vec_Code, first, T);
    REFINE_PHASE_FLAG(UB_Given, first, T);
    REFINE_PHASE_FLAG(Phase_Excluded, first, T);
    REFINE_PHASE_ITEM(ATZ, first, T);
    REFINE_PHASE_ITEM(Occ_Scale, first, T);
    REFINE_PHASE_ITEM(User_Mag_Angle1, first, T);
    REFINE_PHASE_ITEM(User_Mag_Angle2, first, T);
    REFINE_PHASE_ITEM(User_Mag_Vec1, first, T);
    REFINE_PHASE_ITEM(User_Mag_Vec2, first, T);
    REFINE_PHASE_ITEM(User_Mag_Vec3, first, T);
    REFINE_PHASE_ITEM(Phase_Orth_Cr, second, T);
    REFINE_PHASE_ITEM(Phase_Orth_Cr_T, second, T);
    REFINE_PHASE_ITEM(Phase_Cr_Orth, second, T);
    REFINE_PHASE_ITEM(UB_matrix, second, T);
    REFINE_PHASE_ITEM(Strain_Axis, first, T);
    REFINE_PHASE_ITEM(Size_Axis, first, T);
    REFINE_PHASE_ITEM(Shift_Axis, first, T);
    REFINE_PHASE_ITEM(Shift_Cond, third, T);
    REFINE_PHASE_ITEM(N_Shift_Cond, first, T);
    REFINE_PHASE_ITEM(Size_Cond, third, T);
    REFINE_PHASE_ITEM(Size_Cond_Aux, third, T);
    REFINE_PHASE_ITEM(N_Size_Cond, first, T);
    REFINE_PHASE_ITEM(Ext_Model, first, T);
    REFINE_PHASE_ITEM(N_cations, first, T);
    REFINE_PHASE_ITEM(N_anions, first, T);
    REFINE_PHASE_ITEM(Max_dst_Dist, first, T);
    REFINE_PHASE_ITEM(Max_dst_Ang, first, T);
    REFINE_PHASE_ITEM(BV_Tolerance, first, T);
    REFINE_PHASE_ITEM(BV_Calc, first, T);
    REFINE_PHASE_ITEM(Cation_Names, second, T);
    REFINE_PHASE_ITEM(Anion_Names, second, T);
    REFINE_PHASE_ITEM(Dis_Labels, second, T);
    REFINE_PHASE_ITEM(Dis_Symop, first, T);
    REFINE_PHASE_ITEM(Dis_Trans, second, T);
    REFINE_PHASE_ITEM(Dis_Value, first, T);
    REFINE_PHASE_ITEM(Dis_Sigma, first, T);
    REFINE_PHASE_ITEM(Dis_Calc, first, T);
    REFINE_PHASE_ITEM(Dis_SumW, first, T);
    REFINE_PHASE_ITEM(Dis_Rms, first, T);
    REFINE_PHASE_ITEM(Dis_Atoms, second, T);
    REFINE_PHASE_ITEM(Ang_Atoms, second, T);
    REFINE_PHASE_ITEM(Ang_Labels, second, T);
    REFINE_PHASE_ITEM(Ang_Symop, second, T);
    REFINE_PHASE_ITEM(Ang_Trans, second, T);
    REFINE_PHASE_ITEM(Ang_Value, first, T);
    REFINE_PHASE_ITEM(Ang_Sigma, first, T);
    REFINE_PHASE_ITEM(Ang_Calc, first, T);
    REFINE_PHASE_ITEM(Ang_SumW, first, T);
    REFINE_PHASE_ITEM(Ang_Rms, first, T);
    REFINE_PHASE_ITEM(Mom_Labels, first, T);
    REFINE_PHASE_ITEM(Mom_Value, first, T);
    REFINE_PHASE_ITEM(Mom_Sigma, first, T);
    REFINE_PHASE_ITEM(Mom_SumW, first, T);
    REFINE_PHASE_ITEM(Mom_Rms, first, T);
    REFINE_PHASE_ITEM(Phase_Commands, second, T);
    REFINE_PHASE_ITEM(Symm_Text, first, T);
    REFINE_PHASE_ITEM(Phase_Name, first, T);
    REFINE_PHASE_ITEM(Phase_SpG, first, T);
    REFINE_PHASE_ITEM(Nvk_Minus, first, T);
    REFINE_PHASE_ITEM(Mode_Amp_Name, first, T);
    REFINE_PHASE_ITEM(Cell_Info, first, T);

    REFINE_PHASE_ITEM(PHASE_MAG_K, first, D);
    REFINE_PHASE_ITEM(PHASE_MODUL, first, D);
    REFINE_PHASE_ITEM(LAYER_AXIS, first, D);
    REFINE_PHASE_ITEM(LAYER_ORDER, first, D);
    REFINE_PHASE_ITEM(FURTH_LAST, first, D);
    REFINE_PHASE_ITEM(LAUE_CLASS, first, D);
    REFINE_PHASE_ITEM(MAGDOM_INDEX, first, D);
    REFINE_PHASE_ITEM(NN_GRID, second, D);
    REFINE_PHASE_ITEM(Msg_Phase, first, D);
    REFINE_PHASE_FLAG(Fixed_Phase, first, D);
    REFINE_PHASE_FLAG(SHUB_INPUT, first, D);
    REFINE_PHASE_FLAG(USER_OPS_FLAG, first, D);
    REFINE_PHASE_FLAG(MAG_ONLY, first, D);
    REFINE_PHASE_FLAG(MAG_MERGE, first, D);
    REFINE_PHASE_FLAG(SAVE_MAG_STRF, first, D);
    REFINE_PHASE_FLAG(CONTENT_FLAG, first, D);
    // Written out because a braced list inside a macro call would be split at its commas. The
    // shape is {P, NPATT}, so the pattern is axis 2 and the phase axis 1. The store may still be
    // unallocated at this point.
    r.add("HKL_FILE_NAME", HKL_FILE_NAME, {2, 1, 0}, D);
#undef REFINE_PHASE_ITEM
#undef REFINE_PHASE_FLAG
}

// Tells whether an index is in range for the given number of vectors; 0 passes except for a
// Fourier term. With given = 4, a completed set accepts -4 to 4, an uncompleted one -3 to 4, and a
// Fourier term 1 to 4. The lower limit is tighter without completion because a negative index then
// also uses the next vector, as in Atom_Vectors.
bool Vector_Index_Names_Vectors(int index, int given, bool completed, Vector_Index kind) {
    if (kind == Vector_Index::Fourier_Term) return index >= 1 && index <= given;
    if (index >= 0) return index <= given;
    return completed ? index >= -given : index > -given;
}

std::array<int, 2> Phase_Store::Atom_Vectors(int p, int v) const {
    if (v == 0) return {0, 0};
    const int av = v < 0 ? -v : v;
    // Three cases, tried in order. With "Y", the partner lies in the second half of the list: Nvk
    // = 8 and v = -3 give {3, 7}. Otherwise a positive v is its own partner, so 3 gives {3, 3},
    // and a negative one pairs with the next vector, so -3 gives {3, 4}. The range of v is not
    // tested here.
    const int partner = Nvk_Minus(p).view().starts_with("Y") ? Nvk(p) / 2 + av : v > 0 ? v : av + 1;
    return {av, partner};
}

int Atom_Offset(const Phase_Store& Ph, int p) {
    int off = 0;
    // A negative Nat counts as no atoms. With Nat = 5, -3, 4 the offset of phase 4 is 5 + 0 + 4 =
    // 9, and phase 1 starts at 0.
    for (int k = 1; k < p; ++k) off += std::max(0, Ph.Nat(k));
    return off;
}

} // namespace refine
