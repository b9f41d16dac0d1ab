// The dynamic arrays: their shapes and report counts, their allocation in table order, their release.
#include "refine/state/array_allocation.hpp"

#include <algorithm>
#include <array>
#include <limits>
#include <new>
#include <stdexcept>
#include <string>
#include <type_traits>

#include "math/fixed_text.hpp"
#include "math/fortran_format.hpp"

namespace refine {

namespace {

struct Shape_Extents {
    int rank = 1;
    std::array<int, 3> ext{0, 0, 0};
    std::array<int, 3> lo{1, 1, 1};
};

Shape_Extents extents_of(Dyn_Shape s, const Refinement_Dims& d, int n) {
    const int P = d.MaxPARAM, O = d.MaxOVERL, R = d.MaxREFLX, M = d.MaxPOINT;
    switch (s) {
    case Dyn_Shape::Param: return {1, {P, 0, 0}, {1, 1, 1}};
    case Dyn_Shape::Param_From_0: return {1, {std::max(P, 0) + 1, 0, 0}, {0, 1, 1}};
    case Dyn_Shape::Param_Param: return {2, {P, P, 0}, {1, 1, 1}};
    case Dyn_Shape::Overl: return {1, {O, 0, 0}, {1, 1, 1}};
    case Dyn_Shape::Overl_Param: return {2, {O, P, 0}, {1, 1, 1}};
    case Dyn_Shape::Param_Nsol: return {2, {P, d.NSOL, 0}, {1, 1, 1}};
    case Dyn_Shape::Refl_Pat: return {2, {R, n, 0}, {1, 1, 1}};
    case Dyn_Shape::Refl_Npatt: return {2, {R, d.NPATT, 0}, {1, 1, 1}};
    case Dyn_Shape::Refl_6_Pat: return {3, {R, 6, n}, {1, 1, 1}};
    case Dyn_Shape::Four_Refl: return {2, {4, R, 0}, {1, 1, 1}};
    case Dyn_Shape::Three_Refl: return {2, {3, R, 0}, {1, 1, 1}};
    case Dyn_Shape::Pat: return {1, {n, 0, 0}, {1, 1, 1}};
    case Dyn_Shape::Point_Pat: return {2, {M, n, 0}, {1, 1, 1}};
    case Dyn_Shape::Point_Var: return {2, {M, std::max(2, n), 0}, {1, 1, 1}};
    }
    return {};
}

// Elements of the extents, or -1 when they pass what one vector of T can hold.
template <class T> std::int64_t element_total(const Shape_Extents& e) {
    const auto cap = static_cast<std::int64_t>(std::min<std::size_t>(
        std::vector<T>().max_size(), static_cast<std::size_t>(std::numeric_limits<std::int64_t>::max())));
    std::int64_t total = 1;
    for (int k = 0; k < e.rank; ++k) {
        const std::int64_t x = std::max(e.ext[k], 0);
        if (x != 0 && total > cap / x) return -1;
        total *= x;
    }
    return total;
}

// Allocate one array to its shape; false when the memory is not there (or the test hook says so).
template <class T, int R>
bool allocate_one(Array<T, R>& a, const Shape_Extents& e, std::string_view fail_name, const std::string& hook) {
    if (a.allocated()) a.release();
    if (!hook.empty() && hook == fail_name) return false;
    if (e.rank != R || element_total<T>(e) < 0) return false;
    std::array<int, R> ext, lo;
    for (int k = 0; k < R; ++k) {
        ext[k] = e.ext[k];
        lo[k] = e.lo[k];
    }
    try {
        a.allocate(ext, lo);
    } catch (const std::bad_alloc&) {
        a.release();
        return false;
    } catch (const std::length_error&) {
        a.release();
        return false;
    }
    return true;
}

// The limits of corvalin.dim that size an array of the shape, as the failure message names them.
std::string limits_of(Dyn_Shape s, const Refinement_Dims& d) {
    const auto one = [](const char* name, int v) { return std::string(name) + " = " + std::to_string(v); };
    switch (s) {
    case Dyn_Shape::Param:
    case Dyn_Shape::Param_From_0:
    case Dyn_Shape::Param_Param:
    case Dyn_Shape::Param_Nsol: return one("MaxPARAM", d.MaxPARAM);
    case Dyn_Shape::Overl: return one("MaxOVERL", d.MaxOVERL);
    case Dyn_Shape::Overl_Param: return one("MaxOVERL", d.MaxOVERL) + " and " + one("MaxPARAM", d.MaxPARAM);
    case Dyn_Shape::Refl_Pat:
    case Dyn_Shape::Refl_Npatt:
    case Dyn_Shape::Refl_6_Pat:
    case Dyn_Shape::Four_Refl:
    case Dyn_Shape::Three_Refl: return one("MaxREFLX", d.MaxREFLX);
    case Dyn_Shape::Point_Pat:
    case Dyn_Shape::Point_Var: return one("MaxPOINT", d.MaxPOINT);
    case Dyn_Shape::Pat: return {};
    }
    return {};
}

// What the user reads when an array of the limits does not fit: the file, the limits, the bytes and
// what to do.
std::string limits_advice(const Dyn_Row& row, const Refinement_Dims& d, int n) {
    const std::string l = limits_of(row.shape, d);
    if (l.empty()) return {};
    return "    " + l + " in file corvalin.dim asks for " +
           std::to_string(row.count_unit * Dyn_Count_Elements(row.shape, d, n)) + " bytes for " + row.name +
           ", more memory than there is: lower it in corvalin.dim (or delete the line for the standard value)";
}

bool skipped_in_profile(const Dyn_Row& row, const Refinement_Dims& d) {
    return d.Profile == Build_Profile::Editor && std::string_view(row.name) == "Aux_Arr";
}

} // namespace

int Dyn_Pattern_Axis(Dyn_Shape s) {
    switch (s) {
    case Dyn_Shape::Refl_Pat:
    case Dyn_Shape::Refl_Npatt:
    case Dyn_Shape::Point_Pat:
    case Dyn_Shape::Point_Var: return 2;
    case Dyn_Shape::Refl_6_Pat: return 3;
    case Dyn_Shape::Pat: return 1;
    default: return 0;
    }
}

std::int64_t Dyn_Count_Elements(Dyn_Shape s, const Refinement_Dims& d, int n) {
    const std::int64_t P = d.MaxPARAM, O = d.MaxOVERL, R = d.MaxREFLX, M = d.MaxPOINT, N = n;
    switch (s) {
    case Dyn_Shape::Param:
    case Dyn_Shape::Param_From_0: return P; // element 0 is not counted
    case Dyn_Shape::Param_Param: return P * P;
    case Dyn_Shape::Overl: return O;
    case Dyn_Shape::Overl_Param: return O * P;
    case Dyn_Shape::Param_Nsol: return P * d.NSOL;
    case Dyn_Shape::Refl_Pat: return R * N;
    case Dyn_Shape::Refl_Npatt: return R * d.NPATT;
    case Dyn_Shape::Refl_6_Pat: return 6 * R * N;
    case Dyn_Shape::Four_Refl: return 4 * R;
    case Dyn_Shape::Three_Refl: return 3 * R;
    case Dyn_Shape::Pat: return N;
    case Dyn_Shape::Point_Pat: return M * N;
    case Dyn_Shape::Point_Var: return M * std::max<std::int64_t>(2, N);
    }
    return 0;
}

void Dynamic_Arrays::enrol(Registry& r) {
    each([&r](auto& a, const Dyn_Row& row) {
        const Store_Axes axes{Dyn_Pattern_Axis(row.shape), 0, 0};
        using A = std::remove_reference_t<decltype(a)>;
        if constexpr (std::is_same_v<typename A::value_type, Logical4>) {
            if (row.logical) {
                r.add_logical(row.name, a, axes, Store_Table::Dynamic);
                return;
            }
        }
        r.add(row.name, a, axes, Store_Table::Dynamic);
    });
}

void Allocate_Refinement_Arrays(Engine_State& st) {
    st.Memory_Count = Static_Array_Bytes;
    st.Dyn.YC_Holds_Background = false;
    const int n = st.Ctl.Num_Patterns;
    // The point columns keep a guard row past MaxPOINT and the parameter values an element 0 before
    // MaxPARAM, whose extents must still be ints: a limit with no room for them is refused before anything
    // is allocated (MaxPOINT 2147483647 once wrapped to a negative extent and the data read crashed).
    const struct {
        const char* name;
        int value;
        const char* what;
    } plus_one[] = {{"MaxPOINT", st.Dims.MaxPOINT, "points"}, {"MaxPARAM", st.Dims.MaxPARAM, "parameters"}};
    for (const auto& l : plus_one)
        if (l.value > std::numeric_limits<int>::max() - 1) {
            const std::string line = " => " + std::string(l.name) + " = " + std::to_string(l.value) +
                                     " in file corvalin.dim: the arrays hold at most " +
                                     std::to_string(std::numeric_limits<int>::max() - 1) + " " + l.what;
            Write_Message_Line(st.Msg, line);
            throw Fatal_Stop(Tessera::trim(line), 1);
        }
    st.Dyn.each([&st, n](auto& a, const Dyn_Row& row) {
        if (skipped_in_profile(row, st.Dims)) return;
        if (row.on_demand) {
            a.release();
            st.Memory_Count += row.count_unit * Dyn_Count_Elements(row.shape, st.Dims, n);
            return;
        }
        Shape_Extents e = extents_of(row.shape, st.Dims, n);
        // The pattern tail stores the abscissa after the last point: one guard row beyond a full column
        // (the report count and every limit stay MaxPOINT).
        if (std::string_view(row.name) == "TXV") ++e.ext[0];
        if (!allocate_one(a, e, row.fail_name, st.Dyn.Fail_Allocation_At))
            Allocation_Failure_Stop(st, row.fail_name, st.Memory_Count, limits_advice(row, st.Dims, n));
        st.Memory_Count += row.count_unit * Dyn_Count_Elements(row.shape, st.Dims, n);
    });
    // The Friedel means' f'' parts, beside the phases (zero where no X-ray kernel writes them).
    if (st.Dyn.PHASEN.allocated()) {
        const Dyn_Row row{"Fpp_Part", Dyn_Shape::Refl_Pat, 8, "Fpp_Part", "Fpp_Part"};
        if (!allocate_one(st.Dyn.Fpp_Part, extents_of(row.shape, st.Dims, n), row.fail_name, st.Dyn.Fail_Allocation_At))
            Allocation_Failure_Stop(st, row.fail_name, st.Memory_Count, limits_advice(row, st.Dims, n));
    }
    // The previous shifts are sized with the state, before a corvalin.dim may raise MaxPARAM; a run of
    // more parameters wrote past them.
    if (st.Rec.Prev_Shift.extent(1) < st.Dims.MaxPARAM) st.Rec.Prev_Shift.allocate({st.Dims.MaxPARAM});
    st.Arrays_Allocated = true;
}

void Allocate_On_Demand(Engine_State& st, std::string_view name) {
    st.Dyn.each([&st, name](auto& a, const Dyn_Row& row) {
        if (!row.on_demand || row.name != name || a.allocated()) return;
        if (!allocate_one(a, extents_of(row.shape, st.Dims, st.Ctl.Num_Patterns), row.fail_name,
                          st.Dyn.Fail_Allocation_At))
            Allocation_Failure_Stop(st, row.fail_name, st.Memory_Count,
                                    limits_advice(row, st.Dims, st.Ctl.Num_Patterns));
    });
}

void Alloc_Y_SimAnneal(Engine_State& st) {
    auto& y = st.Dyn.Y;
    const std::int64_t m = st.Dims.MaxPOINT;
    if (y.allocated()) {
        y.release();
        st.Memory_Count -= 4 * m * st.Ctl.Num_Patterns;
    }
    Shape_Extents e{2, {st.Dims.MaxPOINT, 2, 0}, {1, 1, 1}};
    if (!allocate_one(y, e, "Y_SimAnneal", st.Dyn.Fail_Allocation_At))
        Allocation_Failure_Stop(st, "Y_SimAnneal", st.Memory_Count,
                                limits_advice(Dyn_Row{"Y", Dyn_Shape::Point_Var, 4, "Y_SimAnneal", "Y"}, st.Dims, 2));
    st.Memory_Count += 8 * m;
}

void Deallocate_Refinement_Arrays(Engine_State& st) {
    auto release = [&st](auto& a, const Dyn_Row& row) {
        if (!a.allocated()) return;
        a.release();
        if (a.allocated()) Write_Message_Line(st.Msg, std::string(" => Error deallocating ") + row.release_name);
    };
    Dyn_Row wght_row{};
    st.Dyn.each([&](auto& a, const Dyn_Row& row) {
        if (std::string_view(row.name) == "WGHT") {
            wght_row = row;
            return;
        }
        release(a, row);
    });
    release(st.Dyn.WGHT, wght_row);
    st.Dyn.Fpp_Part.release();
    st.Arrays_Allocated = false;
}

void Allocation_Failure_Stop(Engine_State& st, std::string_view name, std::int64_t count, std::string_view advice) {
    const std::string first = Tessera::fixed(" => Error allocating " + Tessera::trim(name), 80);
    Write_Message_Line(st.Msg, first);
    if (!advice.empty()) Write_Message_Line(st.Msg, std::string(advice));
    Write_Message_Line(st.Msg, Tessera::fixed("    Already allocated memory: " + Tessera::fmt_I(count, 10) + " bytes", 80));
    Write_Message_Line(st.Msg, "    Deallocation of memory and stop proceeds");
    Deallocate_Refinement_Arrays(st);
    throw Fatal_Stop(advice.empty() ? Tessera::trim(first) : Tessera::trim(first) + ":" + std::string(advice.substr(3)), 1);
}

} // namespace refine
