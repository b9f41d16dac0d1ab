// Per-atom state: the atoms of all phases in one list, phase after phase (atom j of phase k is atom
// Nat(1) + ... + Nat(k-1) + j), so every per-atom array is indexed by that global number.
#pragma once

#include <cstdint>

#include "math/fixed_text.hpp"
#include "refine/state/engine_array.hpp"
#include "refine/state/limits.hpp"
#include "refine/state/registry.hpp"

namespace refine {

struct Atom_Store {
    Array<Tessera::FixedText<6>, 1> Atom_Label; // (NATS)
    Array<Tessera::FixedText<4>, 1> Atom_Typ;   // (NATS) species, form-factor key or object keyword
    Array<Tessera::FixedText<80>, 1> Atom_Text; // (NATS) the first atom line from its first "#" on
    Array<std::int32_t, 1> Mag;                 // (NATS) rigid-group atoms: KIND
    Array<std::int32_t, 1> Vek;                 // (NATS) rigid-group atoms: DEG
    Array<std::int32_t, 2> In_Fin;              // (NATS, 2) operator range In, Fin
    Array<std::int32_t, 1> N_t;                 // (NATS) selects the lines after the code line
    Array<std::int32_t, 1> Site_Mult;           // (NATS) set at set-up
    Array<std::int32_t, 1> Fftype;              // (NATS)
    Array<std::int32_t, 1> Spc;                 // (NATS) species; SASH object or orbital frame number
    Array<float, 1> Atom_Radius;                // (NATS) set at set-up
    Array<std::int32_t, 1> ATOM_NKI;            // (NATS) Fourier terms of a modulated atom
    Array<std::int32_t, 2> Mag_List;            // (NATS, N_EQ) per wave: Dep
    Array<std::int32_t, 2> Vek_List;            // (NATS, N_EQ) per wave: Dvek
    Array<float, 2> Atom_Par;                   // (NATS, NAT_P) values
    Array<float, 2> Atom_Mult;                  // (NATS, NAT_P) codeword while read or written, multiplier in a run
    Array<std::int32_t, 2> Atom_Code;           // (NATS, NAT_P) parameter number, 0 fixed

    // (NPHT) true once the run's set-up has turned the layer-axis coordinate of a layered phase from
    // angstrom (as the file holds it) into a fraction; only then does the writer scale it back, so a
    // file read and written without a run keeps its coordinates.
    Array<Logical4, 1> Layer_Coords_Fractional;
    // (NPHT) true once the set-up has turned the rigid-group angles of a phase from the degrees of the
    // file into radians: only then does the writer turn them back.
    Array<Logical4, 1> Rigid_Angles_Radians;

    // Size the fixed arrays from the limits of the build profile (dynamic arrays: Allocate_Refinement_Arrays).
    void size_fixed(const Refinement_Dims& d) {
        const int n = d.NATS;
        Atom_Label.allocate({n});
        Atom_Typ.allocate({n});
        Atom_Text.allocate({n});
        Mag.allocate({n});
        Vek.allocate({n});
        In_Fin.allocate({n, 2});
        N_t.allocate({n});
        Site_Mult.allocate({n});
        Fftype.allocate({n});
        Spc.allocate({n});
        Atom_Radius.allocate({n});
        ATOM_NKI.allocate({n});
        Mag_List.allocate({n, d.N_EQ});
        Vek_List.allocate({n, d.N_EQ});
        // An atom's slots side by side: the control file gives and the walks of the codes take them
        // atom by atom.
        Atom_Par.allocate({n, d.NAT_P}, Array_Layout::First_Slowest);
        Atom_Mult.allocate({n, d.NAT_P}, Array_Layout::First_Slowest);
        Atom_Code.allocate({n, d.NAT_P}, Array_Layout::First_Slowest);
        Layer_Coords_Fractional.allocate({d.NPHT});
        Rigid_Angles_Radians.allocate({d.NPHT});
    }

    // Enrol every store in the registry (the atom axis is the first index of each array).
    void enrol(Registry& r) {
        const Store_Axes atom{0, 0, 1};
        r.add("Atom_Label", Atom_Label, atom, Store_Table::Phase_Items);
        r.add("Atom_Typ", Atom_Typ, atom, Store_Table::Phase_Items);
        r.add("Atom_Text", Atom_Text, atom, Store_Table::Phase_Items);
        r.add("Mag", Mag, atom, Store_Table::Phase_Items);
        r.add("Vek", Vek, atom, Store_Table::Phase_Items);
        r.add("In_Fin", In_Fin, atom, Store_Table::Phase_Items);
        r.add("N_t", N_t, atom, Store_Table::Phase_Items);
        r.add("Site_Mult", Site_Mult, atom, Store_Table::Phase_Items);
        r.add("Fftype", Fftype, atom, Store_Table::Phase_Items);
        r.add("Spc", Spc, atom, Store_Table::Phase_Items);
        r.add("Atom_Radius", Atom_Radius, atom, Store_Table::Phase_Items);
        r.add("ATOM_NKI", ATOM_NKI, atom, Store_Table::Dagger);
        r.add("Mag_List", Mag_List, atom, Store_Table::Phase_Items);
        r.add("Vek_List", Vek_List, atom, Store_Table::Phase_Items);
        r.add("Atom_Par", Atom_Par, atom, Store_Table::Phase_Items);
        r.add("Atom_Mult", Atom_Mult, atom, Store_Table::Phase_Items);
        r.add("Atom_Code", Atom_Code, atom, Store_Table::Phase_Items);
        r.add_logical("Layer_Coords_Fractional", Layer_Coords_Fractional, {0, 1, 0}, Store_Table::Dagger);
        r.add_logical("Rigid_Angles_Radians", Rigid_Angles_Radians, {0, 1, 0}, Store_Table::Dagger);
    }
};

} // namespace refine
