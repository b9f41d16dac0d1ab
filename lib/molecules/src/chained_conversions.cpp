// The conversions that chain two others on a working copy, always through Cartesian coordinates.
// Each step is judged by its own result (a flag left from before the call no longer stops a chain);
// nothing is written after a failed step.
#include <functional>
#include <string>

#include "conversion_frame.hpp"
#include "molecules/molecule_conversions.hpp"

namespace TSML_Molecules {

using namespace detail;

namespace {

// Joins two conversions into one wherever the route goes through Cartesian coordinates. Run_Chain
// holds the common sequence of checks, copy, two steps and delivery; each public function adds
// only its texts and two lambdas. The first step has to leave the copy in type 'C', because the
// second one checks for that letter. Both steps convert the same working copy in place, so the
// caller's record is touched only at delivery.
struct Chain_Texts {
    // Coordinate type the molecule must have on entry, compared exactly, so a lower-case letter is
    // refused.
    char letter;
    const char* wrong_type;
    const char* no_atoms;
    const char* step_1; // null: the step's own message stays
    // Follows the same null rule as step_1.
    const char* step_2;
};

// Steps run strictly in order, and the second is not called when the first fails.
bool Run_Chain(Molecule_Type& molecule, Molecule_Type* output, const Chain_Texts& t,
               const std::function<bool(Molecule_Type&)>& first, const std::function<bool(Molecule_Type&)>& second) {
    // Has to come before the checks: a separate output is emptied even when the type or atom count
    // is then refused.
    output = Begin_Output(molecule, output);
    if (molecule.Coordinates_Type != t.letter) return Fail(t.wrong_type);
    if (molecule.N_Atoms <= 0) return Fail(t.no_atoms);
    Molecule_Type w = molecule;
    // Fail replaces the more detailed text the step has set; with a null text that message remains
    // for the caller.
    if (!first(w)) return t.step_1 ? Fail(t.step_1) : false;
    if (!second(w)) return t.step_2 ? Fail(t.step_2) : false;
    // Moves from w, so w must not be read afterwards.
    Deliver(molecule, output, w);
    return true;
}

} // namespace

// The second step may build the connectivity and renumber atoms, but it does so on the working
// copy. With a separate output the input molecule therefore keeps its atom order, unlike in a
// direct call of Cartesian_to_Zmatrix.
bool Spherical_to_ZMatrix(Molecule_Type& molecule, Molecule_Type* output, const Cell_Type* cell) {
    static const Chain_Texts t{'S', "Error in Spherical_to_ZMatrix: the input molecule is not in Spherical coordinates",
                               "Error in Spherical_to_ZMatrix: No atoms are defined",
                               "Error in Spherical_to_Zmatrix: Intermediate procedure fail (I)!",
                               "Error in Spherical_to_Zmatrix: Intermediate procedure fail (II)!"};
    return Run_Chain(
        molecule, output, t, [](Molecule_Type& w) { return Spherical_to_Cartesian(w); },
        [cell](Molecule_Type& w) { return Cartesian_to_Zmatrix(w, nullptr, cell); });
}

// Both step texts are null, so a message that names the atom with the wrong connectivity reaches
// the caller unchanged. The second step also needs a placed molecule.
bool Zmatrix_to_Fractional(Molecule_Type& molecule, const Cell_Type& cell, Molecule_Type* output) {
    static const Chain_Texts t{'Z', "Error in Zmatrix_to_Fractional: the input molecule is not in Zmatrix coordinates",
                               "Error in Zmatrix_to_Fractional: No atoms found", nullptr, nullptr};
    return Run_Chain(
        molecule, output, t, [](Molecule_Type& w) { return Zmatrix_to_Cartesian(w); },
        [&cell](Molecule_Type& w) { return Cartesian_to_Fractional(w, cell); });
}

// In_Crystal is not checked up front: a free molecule passes the first step and is refused by the
// second, which shows as failure (II).
bool Spherical_to_Fractional(Molecule_Type& molecule, const Cell_Type& cell, Molecule_Type* output) {
    static const Chain_Texts t{'S', "Error in Spherical_to_Fractional: the input molecule is not in Spherical coordinates",
                               "Error in Spherical_to_Fractional: No atoms are defined",
                               "Error in Spherical_to_Fractional: Intermediate procedure fail (I)!",
                               "Error in Spherical_to_Fractional: Intermediate procedure fail (II)!"};
    return Run_Chain(
        molecule, output, t, [](Molecule_Type& w) { return Spherical_to_Cartesian(w); },
        [&cell](Molecule_Type& w) { return Cartesian_to_Fractional(w, cell); });
}

// Needs no cell. The distances are taken from atom 1, which the first step puts at the origin; an
// atom 2 at distance 1.5 becomes (1.5, 0, 0) and then r = 1.5, theta = 90, phi = 0.
bool Zmatrix_to_Spherical(Molecule_Type& molecule, Molecule_Type* output) {
    static const Chain_Texts t{'Z', "Error in Zmatrix_to_Spherical: the input molecule is not in Zmatrix coordinates",
                               "Error in Zmatrix_to_Spherical: No atoms found",
                               "Error in Zmatrix_to_Spherical: Intermediate procedure fail (I)!",
                               "Error in Zmatrix_to_Spherical: Intermediate procedure fail (II)!"};
    return Run_Chain(
        molecule, output, t, [](Molecule_Type& w) { return Zmatrix_to_Cartesian(w); },
        [](Molecule_Type& w) { return Cartesian_to_Spherical(w); });
}

// The origin of the spherical coordinates depends on the first step: the Centre for a placed
// molecule, atom 1 for a free one.
bool Fractional_to_Spherical(Molecule_Type& molecule, const Cell_Type& cell, Molecule_Type* output) {
    static const Chain_Texts t{'F', "Error in Fractional_to_Spherical: the input molecule is not in Fractional coordinates",
                               "Error in Fractional_to_Spherical: No atoms are defined",
                               "Error in Fractional_to_Spherical: Intermediate procedure fail (I)!",
                               "Error in Fractional_to_Spherical: Intermediate procedure fail (II)!"};
    return Run_Chain(
        molecule, output, t, [&cell](Molecule_Type& w) { return Fractional_to_Cartesian(w, cell); },
        [](Molecule_Type& w) { return Cartesian_to_Spherical(w); });
}

// The one cell serves both steps. Capturing it by reference works because Run_Chain calls the
// lambdas before it returns.
bool Fractional_to_Zmatrix(Molecule_Type& molecule, const Cell_Type& cell, Molecule_Type* output) {
    static const Chain_Texts t{'F', "Error in Fractional_to_Zmatrix: the input molecule is not in Fractional coordinates",
                               "Error in Fractional_to_Zmatrix: No atoms are defined",
                               "Error in Fractional_to_Zmatrix: Intermediate procedure fail (I)!",
                               "Error in Fractional_to_Zmatrix: Intermediate procedure fail (II)!"};
    return Run_Chain(
        molecule, output, t, [&cell](Molecule_Type& w) { return Fractional_to_Cartesian(w, cell); },
        [&cell](Molecule_Type& w) { return Cartesian_to_Zmatrix(w, nullptr, &cell); });
}

} // namespace TSML_Molecules
