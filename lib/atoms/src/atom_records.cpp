// Allocation, copy and release of atom lists, and the equivalent isotropic U of each atom.
#include "atoms/atom_records.hpp"

#include <string>

#include "cell/displacement_parameters.hpp"
#include "list_storage.hpp"

namespace TSML_Atoms {

void Init_Atom(Atom_Type& atom) { atom = Atom_Type{}; }

// The status is optional: 0 means success and -1 failure, and a caller that passes null gets no
// sign of a failure here.
void Allocate_Atom_List(int n, Atom_List_Type& list, int* status) {
    const bool ok = TSML_Atoms_Detail::Allocate_Atoms(n, list);
    if (status) *status = ok ? 0 : -1;
}

// The destination is sized from N_Atoms, while the copying is also limited by what Atom_Count
// reports for the source and by the size obtained. If allocation fails the function returns
// without copying and without a message.
void Copy_Atom_List(const Atom_List_Type& source, Atom_List_Type& destination) {
    if (&source == &destination) return;
    const int n = source.N_Atoms;
    const int have = Atom_Count(source);
    int status = 0;
    Allocate_Atom_List(n, destination, &status);
    if (status != 0) return;
    for (int i = 0; i < have && i < static_cast<int>(destination.Atoms.size()); ++i)
        destination.Atoms[i] = source.Atoms[i];
}

void Deallocate_Atom_List(Atom_List_Type& list) { TSML_Atoms_Detail::Release_Atoms(list); }

// Overwrites U_Equiv of each counted atom from its tensor U and leaves the other fields alone.
void Set_Atoms_Uequiv(const Cell_Type& cell, Atom_List_Type& list) {
    const int n = Atom_Count(list);
    for (int i = 0; i < n; ++i) {
        Atom_Type& a = list.Atoms[i];
        a.U_Equiv = TSML_Crystal_Metrics::U_Equivalent(cell, a.U);
    }
}

// Trimming puts the number directly after the name, so "Fe1  " with 3 gives Fe1_3. The pair
// functions of the cell contents look for this underscore.
FixedText<20> Numbered_Label(std::string_view label, int n) {
    return FixedText<20>(Tessera::trim(label) + "_" + std::to_string(n));
}

std::string Control_File_Label(std::string_view label) { return Tessera::trim(label).substr(0, 6); }

// Returns a message for the first pair of different labels that share their six-character form, or
// an empty string when there is none. Carbon1 and Carbon2 clash, since both shorten to Carbon; two
// identical labels are not reported.
std::string Control_File_Label_Clash(std::span<const std::string> labels, std::string_view file) {
    for (std::size_t i = 0; i < labels.size(); ++i)
        for (std::size_t j = 0; j < i; ++j) {
            const std::string a = Tessera::trim(labels[j]), b = Tessera::trim(labels[i]);
            if (a != b && Control_File_Label(a) == Control_File_Label(b))
                return "The atom labels " + a + " and " + b + " of " + std::string(file) + " are one label, " +
                       Control_File_Label(a) + ", in the six characters of the control file: give them labels that differ there";
        }
    return {};
}

// Gathers the labels of the counted atoms and leaves the comparison to the overload above.
std::string Control_File_Label_Clash(const Atom_List_Type& atoms, std::string_view file) {
    std::vector<std::string> labels;
    for (int i = 0; i < Atom_Count(atoms); ++i) labels.push_back(atoms.Atoms[static_cast<std::size_t>(i)].Label.str());
    return Control_File_Label_Clash(std::span<const std::string>(labels), file);
}

} // namespace TSML_Atoms
