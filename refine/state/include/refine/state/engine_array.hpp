// The one array type of the engine: column-major (first index fastest), per-dimension lower bounds
// (1 unless the glossary says otherwise), value-initialised storage, and the contiguous slab of the
// last index (one pattern or one phase). Bounds are checked in debug and sanitizer builds only.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <algorithm>
#include <span>
#include <type_traits>
#include <vector>

#include "refine/state/zero_pages.hpp"

namespace refine {

// A 4-byte truth value; true has every bit set (reads as -1).
using Logical4 = std::int32_t;
inline constexpr Logical4 L_True = -1;
inline constexpr Logical4 L_False = 0;
inline constexpr Logical4 to_l4(bool b) { return b ? L_True : L_False; }

[[noreturn]] inline void array_bounds_fault(const char* what, int dim, long index, long lo, long hi) {
    std::fprintf(stderr, "engine array %s: index %ld of dimension %d outside %ld..%ld\n",
                 what ? what : "", index, dim + 1, lo, hi);
    std::abort();
}

// How an array's elements lie: the first index fastest (as in Fortran), or slowest, for a table whose
// rows (its first index) are written and walked whole, an atom's slots side by side: a walk over a few
// rows then touches a few pages, not one page per column.
enum class Array_Layout { First_Fastest, First_Slowest };

template <class T, int R> class Array {
    static_assert(R >= 1 && R <= 5);
    static_assert(!std::is_same_v<T, bool>, "logical arrays hold Logical4");

public:
    using value_type = T;
    static constexpr int rank = R;

    Array() { lo_.fill(1); ext_.fill(0); stride_.fill(0); }
    // Extents as given (negative ones count as 0); lower bounds 1 unless given.
    explicit Array(const std::array<int, R>& extents) : Array() { allocate(extents); }

    void allocate(const std::array<int, R>& extents) {
        std::array<int, R> lo;
        lo.fill(1);
        allocate(extents, lo);
    }
    void allocate(const std::array<int, R>& extents, Array_Layout layout) {
        layout_ = layout;
        allocate(extents);
    }
    // The layout stays the array's through every allocation.
    void allocate(const std::array<int, R>& extents, const std::array<int, R>& lower) {
        std::size_t n = 1;
        for (int d = 0; d < R; ++d) {
            ext_[d] = extents[d] < 0 ? 0 : extents[d];
            lo_[d] = lower[d];
            n *= static_cast<std::size_t>(ext_[d]);
        }
        std::ptrdiff_t s = 1;
        const int first = layout_ == Array_Layout::First_Slowest ? 1 : 0;
        for (int k = 0; k < R; ++k) {
            const int d = (first + k) % R;
            stride_[d] = s;
            s *= ext_[d];
        }
        data_ = Storage();
        data_.resize(n); // zero pages: resident only where the run writes
        allocated_ = true;
    }
    // Back to the unallocated state (no storage, extents 0).
    void release() {
        data_.clear();
        data_.shrink_to_fit();
        ext_.fill(0);
        stride_.fill(0);
        allocated_ = false;
    }
    void fill(const T& v) {
        if (zero_bits(v)) {
            zero_range(0, data_.size());
        } else if constexpr (std::is_trivially_copyable_v<T> && sizeof(T) > 8) {
            // Texts and records: an element that holds v already is only read (a reset over blank texts
            // writes none of their pages again).
            for (T& e : data_)
                if (std::memcmp(&e, &v, sizeof(T)) != 0) e = v;
        } else {
            std::fill(data_.begin(), data_.end(), v);
        }
    }
    // Elements first..first+count-1 of the storage (0-based) to zero, giving whole pages back.
    void zero_range(std::size_t first, std::size_t count) {
        if constexpr (std::is_trivially_copyable_v<T> && std::is_trivially_default_constructible_v<T>) {
            zero_pages_clear(data_.data(), data_.capacity() * sizeof(T), first * sizeof(T), count * sizeof(T));
        } else {
            std::fill_n(data_.begin() + static_cast<std::ptrdiff_t>(first), count, T{});
        }
    }
    void clear() { fill(T{}); }

    bool allocated() const { return allocated_; }
    Array_Layout layout() const { return layout_; }
    // Elements between two neighbours along dimension d.
    std::ptrdiff_t stride(int d) const { return stride_[d - 1]; }
    int lower(int d) const { return lo_[d - 1]; }
    int extent(int d) const { return ext_[d - 1]; }
    int upper(int d) const { return lo_[d - 1] + ext_[d - 1] - 1; }
    std::size_t size() const { return data_.size(); }
    std::size_t bytes() const { return data_.size() * sizeof(T); }
    T* data() { return data_.data(); }
    const T* data() const { return data_.data(); }
    std::span<T> span() { return {data_.data(), data_.size()}; }
    std::span<const T> span() const { return {data_.data(), data_.size()}; }

    template <class... I> T& operator()(I... i) {
        static_assert(sizeof...(I) == R, "wrong number of indices");
        return data_[offset({static_cast<long>(i)...})];
    }
    template <class... I> const T& operator()(I... i) const {
        static_assert(sizeof...(I) == R, "wrong number of indices");
        return data_[offset({static_cast<long>(i)...})];
    }

    // Elements of one value of the last index: one pattern's or one phase's contiguous block.
    std::span<T> slab(int last) { return {data_.data() + slab_start(last), slab_size()}; }
    std::span<const T> slab(int last) const { return {data_.data() + slab_start(last), slab_size()}; }
    std::size_t slab_size() const { return R == 1 ? 1 : static_cast<std::size_t>(stride_[R - 1]); }

    // The first column (all values of the first index at fixed later ones), for 0-based library calls.
    template <class... I> std::span<T> column(I... rest) {
        static_assert(sizeof...(I) == R - 1);
#ifdef REFINE_CHECK_BOUNDS
        if (R > 1 && layout_ == Array_Layout::First_Slowest) array_bounds_fault("column of rows", 0, 0, 0, 0);
#endif
        return {&(*this)(lo_[0], rest...), static_cast<std::size_t>(ext_[0])};
    }

    bool operator==(const Array& o) const {
        return ext_ == o.ext_ && lo_ == o.lo_ && layout_ == o.layout_ && data_ == o.data_;
    }

private:
    std::size_t slab_start(int last) const {
#ifdef REFINE_CHECK_BOUNDS
        if (R > 1 && layout_ == Array_Layout::First_Slowest) array_bounds_fault("slab of rows", R - 1, last, 0, 0);
        if (last < lo_[R - 1] || last >= lo_[R - 1] + ext_[R - 1])
            array_bounds_fault("slab", R - 1, last, lo_[R - 1], lo_[R - 1] + ext_[R - 1] - 1);
#endif
        return static_cast<std::size_t>(last - lo_[R - 1]) * slab_size();
    }
    std::size_t offset(const std::array<long, R>& i) const {
        std::ptrdiff_t k = 0;
        for (int d = 0; d < R; ++d) {
#ifdef REFINE_CHECK_BOUNDS
            if (i[d] < lo_[d] || i[d] >= lo_[d] + ext_[d])
                array_bounds_fault("index", d, i[d], lo_[d], lo_[d] + ext_[d] - 1);
#endif
            k += (i[d] - lo_[d]) * stride_[d];
        }
        return static_cast<std::size_t>(k);
    }

    static bool zero_bits(const T& v) {
        if constexpr (std::is_trivially_copyable_v<T> && std::is_trivially_default_constructible_v<T>) {
            const T zero{};
            return std::memcmp(&v, &zero, sizeof(T)) == 0;
        } else {
            return false;
        }
    }

    using Storage = std::vector<T, Zero_Page_Allocator<T>>;
    Storage data_;
    std::array<int, R> lo_;
    std::array<int, R> ext_;
    std::array<std::ptrdiff_t, R> stride_;
    Array_Layout layout_ = Array_Layout::First_Fastest;
    bool allocated_ = false;
};

// A large store that most runs never write (texts sized by the limits): it has its shape from the start
// and reads as blank elements at every index of it, but holds storage only from its first write (an
// element reached through a store that is not const). Lower bounds are 1.
template <class T, int R> class Array_On_Demand {
public:
    using value_type = T;
    static constexpr int rank = R;

    // The shape; the storage goes.
    void size(const std::array<int, R>& extents) {
        for (int d = 0; d < R; ++d) shape_[d] = extents[d] < 0 ? 0 : extents[d];
        a_.release();
    }
    bool made() const { return a_.allocated(); }
    // Back to blank: the storage goes, the shape stays.
    void clear() { a_.release(); }

    int lower(int) const { return 1; }
    int extent(int d) const { return shape_[d - 1]; }
    int upper(int d) const { return shape_[d - 1]; }
    std::array<int, R> shape() const { return shape_; }

    template <class... I> T& operator()(I... i) {
        if (!a_.allocated()) a_.allocate(shape_);
        return a_(i...);
    }
    template <class... I> const T& operator()(I... i) const {
        static_assert(sizeof...(I) == R, "wrong number of indices");
        if (a_.allocated()) return a_(i...);
#ifdef REFINE_CHECK_BOUNDS
        const std::array<long, R> at{static_cast<long>(i)...};
        for (int d = 0; d < R; ++d)
            if (at[d] < 1 || at[d] > shape_[d]) array_bounds_fault("index", d, at[d], 1, shape_[d]);
#endif
        return blank();
    }

    // The storage, made blank when it was not yet.
    Array<T, R>& made_array() {
        if (!a_.allocated()) a_.allocate(shape_);
        return a_;
    }
    const Array<T, R>& storage() const { return a_; }
    static const T& blank() {
        static const T b{};
        return b;
    }

private:
    std::array<int, R> shape_{};
    Array<T, R> a_;
};

template <class T> using Array1 = Array<T, 1>;
template <class T> using Array2 = Array<T, 2>;
template <class T> using Array3 = Array<T, 3>;
template <class T> using Array4 = Array<T, 4>;

} // namespace refine
