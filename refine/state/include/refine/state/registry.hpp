// The registry of the engine state: every per-pattern, per-phase, per-atom and run-wide store enrolled
// by name with its element kind and axes, so that the reset, the state comparison of the tests and the
// editor's pattern and phase edits walk one table instead of hand-written loops.
#pragma once

#include <cstddef>
#include <complex>
#include <cstring>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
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
};

class Registry {
public:
    template <class T, int R>
    void add(std::string_view name, Array<T, R>& a, Store_Axes axes, Store_Table table) {
        Registry_Item it;
        it.name = name;
        it.kind = kind_of<T>();
        it.axes = axes;
        it.table = table;
        it.object = &a;
        it.element_bytes = sizeof(T);
        it.clear = [](void* p) { static_cast<Array<T, R>*>(p)->clear(); };
        it.equal = [](const void* x, const void* y) {
            const auto& a1 = *static_cast<const Array<T, R>*>(x);
            const auto& a2 = *static_cast<const Array<T, R>*>(y);
            if (a1.size() != a2.size()) return false;
            for (int d = 1; d <= R; ++d)
                if (a1.extent(d) != a2.extent(d) || a1.lower(d) != a2.lower(d)) return false;
            if constexpr (std::is_trivially_copyable_v<T> && !has_padding<T>())
                return a1.size() == 0 || std::memcmp(a1.data(), a2.data(), a1.bytes()) == 0;
            else
                return a1 == a2;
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
        items_.push_back(std::move(it));
    }

    const std::vector<Registry_Item>& items() const { return items_; }
    const Registry_Item* find(std::string_view name) const {
        for (const auto& it : items_)
            if (it.name == name) return &it;
        return nullptr;
    }

private:
    template <class T> static constexpr Element_Kind kind_of() {
        if constexpr (std::is_same_v<T, float> || std::is_same_v<T, double>) return Element_Kind::Real;
        else if constexpr (std::is_integral_v<T>) return Element_Kind::Integer;
        else if constexpr (std::is_same_v<T, std::complex<float>>) return Element_Kind::Complex;
        else return Element_Kind::Record;
    }
    template <class T> static constexpr bool has_padding() { return !std::has_unique_object_representations_v<T> && !std::is_floating_point_v<T>; }

    std::vector<Registry_Item> items_;
};

} // namespace refine
