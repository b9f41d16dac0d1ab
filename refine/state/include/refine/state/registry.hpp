// The registry of the engine state: every per-pattern, per-phase, per-atom and run-wide store enrolled
// by name with its element kind and axes, so that the reset, the state comparison of the tests and the
// editor's pattern and phase edits walk one table instead of hand-written loops.
#pragma once

#include <algorithm>
#include <cstddef>
#include <complex>
#include <cstring>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "math/fixed_text.hpp"
#include "refine/state/engine_array.hpp"

namespace refine {

enum class Element_Kind { Integer, Real, Logical, Character, Complex, Record };

// Which index of the store (1-based dimension number, 0 none) is the pattern, phase or atom axis.
struct Store_Axes {
    int pattern = 0;
    int phase = 0;
    int atom = 0;
};

enum class Axis_Kind { Pattern, Phase, Atom };

// Which table of the glossary the item belongs to: the fixed pattern slab, the phase registry, or an
// item outside both that moves with its pattern or phase all the same (marked by a dagger there).
enum class Store_Table { Pattern_Slab, Phase_Items, Both, Dagger, Run_Wide, Dynamic };

struct Registry_Item {
    std::string name;
    Element_Kind kind = Element_Kind::Integer;
    Store_Axes axes;
    Store_Table table = Store_Table::Run_Wide;
    void* object = nullptr;
    std::size_t element_bytes = 0;
    // Value-initialise the whole store (arrays keep their shape).
    void (*clear)(void*) = nullptr;
    // Same shape and same values (bitwise for reals, so NaN payloads and -0.0 count).
    bool (*equal)(const void*, const void*) = nullptr;
    // Copy every element whose index on dimension `dim` is `from` to the same place with index `to`
    // (the move of one pattern, phase or atom); false when either index lies outside the store.
    // Empty for scalars and records that carry no such axis.
    bool (*copy_index)(void*, int dim, int from, int to) = nullptr;
    // Lowest and highest index of dimension `dim` (1-based); {1, 0} when the store has no such axis.
    std::pair<int, int> (*index_range)(const void*, int dim) = nullptr;
    // The elements with index `ia` on dimension `dim` of the first store equal those with index `ib`
    // of the second (the other extents must agree; an index outside both stores counts as equal).
    bool (*index_equal)(const void*, const void*, int dim, int ia, int ib) = nullptr;
};

template <class T> struct is_fixed_text : std::false_type {};
template <std::size_t N> struct is_fixed_text<Tessera::FixedText<N>> : std::true_type {};

class Registry {
public:
    template <class T, int R>
    void add(std::string_view name, Array<T, R>& a, Store_Axes axes, Store_Table table) {
        Registry_Item it = item<T>(name, &a, axes, table);
        it.clear = [](void* p) { static_cast<Array<T, R>*>(p)->clear(); };
        it.equal = [](const void* x, const void* y) {
            const auto& a1 = *static_cast<const Array<T, R>*>(x);
            const auto& a2 = *static_cast<const Array<T, R>*>(y);
            if (a1.size() != a2.size() || a1.layout() != a2.layout()) return false;
            for (int d = 1; d <= R; ++d)
                if (a1.extent(d) != a2.extent(d) || a1.lower(d) != a2.lower(d)) return false;
            if constexpr (std::is_trivially_copyable_v<T> && !has_padding<T>())
                return a1.size() == 0 || std::memcmp(a1.data(), a2.data(), a1.bytes()) == 0;
            else
                return a1 == a2;
        };
        it.copy_index = [](void* p, int dim, int from, int to) {
            return Copy_Array_Index(*static_cast<Array<T, R>*>(p), dim, from, to);
        };
        it.index_equal = [](const void* x, const void* y, int dim, int ia, int ib) {
            return Index_Equal(*static_cast<const Array<T, R>*>(x), *static_cast<const Array<T, R>*>(y), dim, ia, ib);
        };
        it.index_range = [](const void* p, int dim) {
            const auto& a = *static_cast<const Array<T, R>*>(p);
            if (dim < 1 || dim > R) return std::pair<int, int>{1, 0};
            return std::pair<int, int>{a.lower(dim), a.upper(dim)};
        };
        items_.push_back(std::move(it));
    }
    // A store made on demand: compared, moved and cleared as the blank store it reads as where it was not
    // made (a clear gives its storage back).
    template <class T, int R>
    void add(std::string_view name, Array_On_Demand<T, R>& a, Store_Axes axes, Store_Table table) {
        static_assert(std::is_trivially_copyable_v<T>);
        using Store = Array_On_Demand<T, R>;
        Registry_Item it = item<T>(name, &a, axes, table);
        it.clear = [](void* p) { static_cast<Store*>(p)->clear(); };
        // A store not made stands for a blank one of its shape.
        static constexpr auto as_made = [](const Store& s, Array<T, R>& blank) -> const Array<T, R>& {
            if (s.made()) return s.storage();
            blank.allocate(s.shape());
            return blank;
        };
        it.equal = [](const void* x, const void* y) {
            const auto& s1 = *static_cast<const Store*>(x);
            const auto& s2 = *static_cast<const Store*>(y);
            if (s1.shape() != s2.shape()) return false;
            if (!s1.made() && !s2.made()) return true;
            Array<T, R> b1, b2;
            const Array<T, R>& a1 = as_made(s1, b1);
            const Array<T, R>& a2 = as_made(s2, b2);
            return a1.size() == 0 || std::memcmp(a1.data(), a2.data(), a1.bytes()) == 0;
        };
        it.copy_index = [](void* p, int dim, int from, int to) {
            auto& s = *static_cast<Store*>(p);
            if (dim < 1 || dim > R || from < 1 || to < 1 || from > s.extent(dim) || to > s.extent(dim)) return false;
            return !s.made() || Copy_Array_Index(s.made_array(), dim, from, to); // blank over blank otherwise
        };
        it.index_equal = [](const void* x, const void* y, int dim, int ia, int ib) {
            const auto& s1 = *static_cast<const Store*>(x);
            const auto& s2 = *static_cast<const Store*>(y);
            if (!s1.made() && !s2.made()) {
                for (int d = 1; d <= R; ++d)
                    if (d != dim && s1.extent(d) != s2.extent(d)) return false;
                const bool in1 = ia >= 1 && ia <= s1.extent(dim), in2 = ib >= 1 && ib <= s2.extent(dim);
                return in1 == in2;
            }
            Array<T, R> b1, b2;
            return Index_Equal(as_made(s1, b1), as_made(s2, b2), dim, ia, ib);
        };
        it.index_range = [](const void* p, int dim) {
            const auto& s = *static_cast<const Store*>(p);
            if (dim < 1 || dim > R) return std::pair<int, int>{1, 0};
            return std::pair<int, int>{1, s.extent(dim)};
        };
        items_.push_back(std::move(it));
    }
    // A logical array (Logical4 elements share int32's type, so the kind is said here).
    template <int R>
    void add_logical(std::string_view name, Array<Logical4, R>& a, Store_Axes axes, Store_Table table) {
        add(name, a, axes, table);
        items_.back().kind = Element_Kind::Logical;
    }
    // A scalar or a record (or a std::vector / std::array of them) compared with ==.
    template <class T> void add_value(std::string_view name, T& v, Store_Axes axes, Store_Table table) {
        Registry_Item it;
        it.name = name;
        it.kind = Element_Kind::Record;
        it.axes = axes;
        it.table = table;
        it.object = &v;
        it.element_bytes = sizeof(T);
        it.clear = [](void* p) { *static_cast<T*>(p) = T{}; };
        it.equal = [](const void* x, const void* y) { return *static_cast<const T*>(x) == *static_cast<const T*>(y); };
        // A std::vector or std::array of records indexed by pattern or phase (element 0 is number 1).
        if constexpr (requires(T& c) { typename T::value_type; c.size(); c[0]; } && !std::is_same_v<T, std::string>) {
            it.copy_index = [](void* p, int dim, int from, int to) {
                auto& c = *static_cast<T*>(p);
                const auto n = static_cast<long>(c.size());
                if (dim != 1 || from < 1 || to < 1 || from > n || to > n) return false;
                if (from != to) c[static_cast<std::size_t>(to - 1)] = c[static_cast<std::size_t>(from - 1)];
                return true;
            };
            it.index_equal = [](const void* x, const void* y, int dim, int ia, int ib) {
                const auto& c1 = *static_cast<const T*>(x);
                const auto& c2 = *static_cast<const T*>(y);
                const bool in1 = dim == 1 && ia >= 1 && ia <= static_cast<long>(c1.size());
                const bool in2 = dim == 1 && ib >= 1 && ib <= static_cast<long>(c2.size());
                if (!in1 || !in2) return in1 == in2;
                return c1[static_cast<std::size_t>(ia - 1)] == c2[static_cast<std::size_t>(ib - 1)];
            };
            it.index_range = [](const void* p, int dim) {
                if (dim != 1) return std::pair<int, int>{1, 0};
                return std::pair<int, int>{1, static_cast<int>(static_cast<const T*>(p)->size())};
            };
        }
        items_.push_back(std::move(it));
    }

    const std::vector<Registry_Item>& items() const { return items_; }
    const Registry_Item* find(std::string_view name) const {
        for (const auto& it : items_)
            if (it.name == name) return &it;
        return nullptr;
    }

    // Value-initialise every store (the registry's part of the reset walk).
    void clear_all() const {
        for (const auto& it : items_) it.clear(it.object);
    }
    // Names enrolled more than once, each listed once, in sorted order.
    std::vector<std::string> duplicate_names() const {
        std::vector<std::string> names;
        names.reserve(items_.size());
        for (const auto& it : items_) names.push_back(it.name);
        std::sort(names.begin(), names.end());
        std::vector<std::string> dup;
        for (std::size_t k = 1; k < names.size(); ++k)
            if (names[k] == names[k - 1] && (dup.empty() || dup.back() != names[k])) dup.push_back(names[k]);
        return dup;
    }

    // Copy index `from` to `to` along the pattern, phase or atom axis of every store that has it.
    // Returns the names of stores where an index lay outside (those stores are left as they were).
    std::vector<std::string> copy_along(Axis_Kind axis, int from, int to) const {
        std::vector<std::string> out;
        for (const auto& it : items_) {
            const int dim = axis == Axis_Kind::Pattern ? it.axes.pattern
                            : axis == Axis_Kind::Phase ? it.axes.phase
                                                       : it.axes.atom;
            if (dim == 0 || !it.copy_index) continue;
            if (!it.copy_index(it.object, dim, from, to)) out.push_back(it.name);
        }
        return out;
    }

    // Elements with index `from` on dimension `dim` copied over those with index `to`.
    template <class T, int R> static bool Copy_Array_Index(Array<T, R>& a, int dim, int from, int to) {
        if (dim < 1 || dim > R) return false;
        if (from < a.lower(dim) || from > a.upper(dim) || to < a.lower(dim) || to > a.upper(dim)) return false;
        if (from == to || a.size() == 0) return true;
        // The dimensions that lie faster than dim form runs of `inner` contiguous values; the slower ones
        // repeat them.
        const std::size_t inner = static_cast<std::size_t>(a.stride(dim));
        const std::size_t step = inner * static_cast<std::size_t>(a.extent(dim));
        const std::size_t outer = a.size() / step;
        const std::size_t f = static_cast<std::size_t>(from - a.lower(dim)) * inner;
        const std::size_t t = static_cast<std::size_t>(to - a.lower(dim)) * inner;
        T* base = a.data();
        for (std::size_t o = 0; o < outer; ++o)
            std::copy(base + o * step + f, base + o * step + f + inner, base + o * step + t);
        return true;
    }


    // Elements with index `ia` on dimension `dim` of `a` against those with index `ib` of `b`.
    template <class T, int R>
    static bool Index_Equal(const Array<T, R>& a, const Array<T, R>& b, int dim, int ia, int ib) {
        if (dim < 1 || dim > R || a.layout() != b.layout()) return false;
        for (int d = 1; d <= R; ++d)
            if (d != dim && (a.extent(d) != b.extent(d) || a.lower(d) != b.lower(d))) return false;
        const bool in1 = ia >= a.lower(dim) && ia <= a.upper(dim) && a.size() > 0;
        const bool in2 = ib >= b.lower(dim) && ib <= b.upper(dim) && b.size() > 0;
        if (!in1 || !in2) return in1 == in2;
        // Runs as in Copy_Array_Index; the dimensions faster than dim agree in both.
        const std::size_t inner = static_cast<std::size_t>(a.stride(dim));
        const std::size_t sa = inner * static_cast<std::size_t>(a.extent(dim));
        const std::size_t sb = inner * static_cast<std::size_t>(b.extent(dim));
        const std::size_t outer = a.size() / sa;
        const T* pa = a.data() + static_cast<std::size_t>(ia - a.lower(dim)) * inner;
        const T* pb = b.data() + static_cast<std::size_t>(ib - b.lower(dim)) * inner;
        for (std::size_t o = 0; o < outer; ++o) {
            if constexpr (std::is_trivially_copyable_v<T> && !has_padding<T>()) {
                if (std::memcmp(pa + o * sa, pb + o * sb, inner * sizeof(T)) != 0) return false;
            } else {
                if (!std::equal(pa + o * sa, pa + o * sa + inner, pb + o * sb)) return false;
            }
        }
        return true;
    }

private:
    // An item's name, kind, axes, table and object, before its operations.
    template <class T> static Registry_Item item(std::string_view name, void* object, Store_Axes axes, Store_Table table) {
        Registry_Item it;
        it.name = name;
        it.kind = kind_of<T>();
        it.axes = axes;
        it.table = table;
        it.object = object;
        it.element_bytes = sizeof(T);
        return it;
    }
    template <class T> static constexpr Element_Kind kind_of() {
        if constexpr (std::is_same_v<T, float> || std::is_same_v<T, double>) return Element_Kind::Real;
        else if constexpr (std::is_integral_v<T>) return Element_Kind::Integer;
        else if constexpr (std::is_same_v<T, std::complex<float>>) return Element_Kind::Complex;
        else if constexpr (is_fixed_text<T>::value) return Element_Kind::Character;
        else return Element_Kind::Record;
    }
    template <class T> static constexpr bool has_padding() { return !std::has_unique_object_representations_v<T> && !std::is_floating_point_v<T>; }

    std::vector<Registry_Item> items_;
};

} // namespace refine
