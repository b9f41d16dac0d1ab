// The operations on the profile store: emptying, deep copies and swaps of the two records of a slot,
// the sort by the profile-list keys, trimming of over-long arrays, and the one append that every loader
// and every operation that adds a profile goes through.
#pragma once

#include <span>
#include <string>

#include "plot/quintaro_state.hpp"

namespace quintaro {

inline constexpr std::string_view Store_Full_Message = "The maximum number of profiles has been attained!";

void Init_Profile(Plot_Profile_Type& p);
void Init_Profile_Pattern(Diffraction_Pattern& pat);
// Deep copies, source first.
void Assign_Profile(const Plot_Profile_Type& src, Plot_Profile_Type& dst);
void Assign_Profile_Pattern(const Diffraction_Pattern& src, Diffraction_Pattern& dst);
void Swap_Profile(Plot_Profile_Type& a, Plot_Profile_Type& b);
void Swap_Profile_Pattern(Diffraction_Pattern& a, Diffraction_Pattern& b);

// Mode 1 ascending, 2 descending, stable; keys (one per profile, index 0 = profile 1) are reordered with
// the store. Whole slots move (records and flags), and the refinement-profile slot follows its profile.
// Any other mode, or keys of another length, does nothing.
void Sort_Profiles(Profile_Store& store, int mode, std::span<float> keys);

// x, y and ycalc (those present) cut to npts elements; npts above an array's size keeps what is there
// and becomes the smallest such size.
void Shrink_Profile_Arrays(Diffraction_Pattern& pat);

// Adds an empty slot at nperfiles + 1 (shown, no calculated curve) and returns it; on a full store nullptr
// with Store_Full_Message in message.
Profile_Entry* Append_Profile(Profile_Store& store, std::string& message);
// Gives the last slot back (a refused load).
void Drop_Last_Profile(Profile_Store& store);
// Removes the slots whose flag is true (index 0 = profile 1), the kept ones in their order; the
// refinement-profile slot follows its profile and is forgotten when it is removed.
void Remove_Profiles(Profile_Store& store, std::span<const bool> remove);
// The store emptied (the state part of Clear_Profiles).
void Empty_Store(Profile_Store& store);

} // namespace quintaro
