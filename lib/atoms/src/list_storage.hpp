// Allocation and release of the atom array shared by the atom and magnetic-atom lists: a failed
// allocation leaves an empty, unallocated list instead of an exception.
#pragma once

#include <algorithm>
#include <cstddef>
#include <new>
#include <stdexcept>

namespace TSML_Atoms_Detail {

// N_Atoms = n and max(n, 0) default atoms; false (N_Atoms 0, no array) when they cannot be allocated.
template <class List> bool Allocate_Atoms(int n, List& list) {
    using Atom = typename decltype(list.Atoms)::value_type;
    list.N_Atoms = n;
    list.Atoms.clear();
    list.Atoms.shrink_to_fit();
    list.allocated = false;
    try {
        list.Atoms.assign(static_cast<std::size_t>(std::max(n, 0)), Atom{});
        list.allocated = true;
        return true;
    } catch (const std::bad_alloc&) {
    } catch (const std::length_error&) {
    }
    list.Atoms.clear();
    list.N_Atoms = 0;
    return false;
}

// Releases the array; N_Atoms is left as it was.
template <class List> void Release_Atoms(List& list) {
    list.Atoms.clear();
    list.Atoms.shrink_to_fit();
    list.allocated = false;
}

} // namespace TSML_Atoms_Detail
