// The profile store's operations. A slot is one record, so copies and swaps are the record's own (deep
// copies through std::vector, swaps without copying).
#include "plot/profile_store.hpp"

#include <algorithm>
#include <numeric>
#include <utility>

namespace quintaro {

void Init_Profile(Plot_Profile_Type& p) { p = Plot_Profile_Type{}; }

void Init_Profile_Pattern(Diffraction_Pattern& pat) {
    pat.title.clear();
    pat.scattering_variable.clear();
    pat.npts = 0;
    pat.xmin = pat.xmax = pat.ymin = pat.ymax = 0.0f;
    pat.instrument_constants = {0.0f, 0.0f, 0.0f};
    pat.k_beta = 0.0f;
    pat.aux_integer = 0;
    // Swapping with an empty temporary gives the memory back, where clear() would keep the
    // capacity. The flags below must fall with it, since Shrink_Profile_Arrays goes by them.
    for (auto* v : {&pat.x, &pat.y, &pat.ycalc, &pat.bgr, &pat.sigma}) std::vector<float>().swap(*v);
    pat.x_allocated = pat.y_allocated = pat.ycalc_allocated = pat.bgr_allocated = pat.sigma_allocated = false;
}

void Assign_Profile(const Plot_Profile_Type& src, Plot_Profile_Type& dst) {
    if (&src != &dst) dst = src;
}

void Assign_Profile_Pattern(const Diffraction_Pattern& src, Diffraction_Pattern& dst) {
    if (&src != &dst) dst = src;
}

void Swap_Profile(Plot_Profile_Type& a, Plot_Profile_Type& b) { std::swap(a, b); }
void Swap_Profile_Pattern(Diffraction_Pattern& a, Diffraction_Pattern& b) { std::swap(a, b); }

// Mode 1 sorts ascending, mode 2 descending; ties keep their order. Any other mode, or a key count
// unlike the profile count, changes nothing. The keys come back rearranged to match the profiles.
void Sort_Profiles(Profile_Store& store, int mode, std::span<float> keys) {
    const int n = store.nperfiles();
    if ((mode != 1 && mode != 2) || static_cast<int>(keys.size()) != n || n < 2) return;
    std::vector<int> order(static_cast<std::size_t>(n));
    std::iota(order.begin(), order.end(), 0);
    if (mode == 1)
        std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return keys[a] < keys[b]; });
    else
        std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return keys[a] > keys[b]; });
    std::vector<Profile_Entry> moved;
    // The swap below hands this capacity to the store, so later appends up to Max_Profiles don't
    // reallocate.
    moved.reserve(Max_Profiles);
    std::vector<float> new_keys(static_cast<std::size_t>(n));
    int active = 0;
    for (int k = 0; k < n; ++k) {
        moved.push_back(std::move(store.entries[static_cast<std::size_t>(order[k])]));
        new_keys[k] = keys[order[k]];
        // prf_active counts from 1, with 0 for none, and must follow its profile. Keys 3, 1, 2
        // ascending give order 1, 2, 0, so active profile 1 becomes 3.
        if (order[k] + 1 == store.prf_active) active = k + 1;
    }
    store.entries.swap(moved);
    std::copy(new_keys.begin(), new_keys.end(), keys.begin());
    store.prf_active = active;
}

void Shrink_Profile_Arrays(Diffraction_Pattern& pat) {
    if (pat.npts < 0) pat.npts = 0;
    auto sizes = [&](auto&& f) {
        if (pat.x_allocated) f(pat.x);
        if (pat.y_allocated) f(pat.y);
        if (pat.ycalc_allocated) f(pat.ycalc);
    };
    // The common length must be final before an array is cut, hence two passes. With npts 100, x
    // of 120 and y of 90, both end at 90.
    sizes([&](std::vector<float>& v) { pat.npts = std::min<int>(pat.npts, static_cast<int>(v.size())); });
    sizes([&](std::vector<float>& v) {
        v.resize(static_cast<std::size_t>(pat.npts));
        v.shrink_to_fit();
    });
}

Profile_Entry* Append_Profile(Profile_Store& store, std::string& message) {
    if (store.nperfiles() + 1 > Max_Profiles) {
        message = Store_Full_Message;
        return nullptr;
    }
    store.entries.emplace_back();
    return &store.entries.back();
}

void Drop_Last_Profile(Profile_Store& store) {
    if (store.entries.empty()) return;
    // Only the last slot goes, so an active number below it stays right.
    if (store.prf_active == store.nperfiles()) {
        store.prf_active = 0;
        store.prf_loaded = false;
    }
    store.entries.pop_back();
}

void Remove_Profiles(Profile_Store& store, std::span<const bool> remove) {
    const int n = store.nperfiles();
    std::vector<Profile_Entry> kept;
    kept.reserve(Max_Profiles);
    int active = 0;
    for (int i = 0; i < n; ++i) {
        // Flags missing at the end count as keep.
        if (i < static_cast<int>(remove.size()) && remove[i]) continue;
        kept.push_back(std::move(store.entries[static_cast<std::size_t>(i)]));
        // The size after the push is the new number counted from 1: dropping profile 2 turns
        // active 3 into 2. If the active profile itself is dropped, active stays 0 and prf_loaded
        // is cleared below.
        if (i + 1 == store.prf_active) active = static_cast<int>(kept.size());
    }
    store.entries.swap(kept);
    store.prf_active = active;
    if (active == 0) store.prf_loaded = false;
}

void Empty_Store(Profile_Store& store) {
    store.entries.clear();
    store.prf_active = 0;
    store.prf_loaded = false;
}

} // namespace quintaro
