// Creation and release of the magnetic group data base tables, under the module's lock.
#include "magnetic/magnetic_database.hpp"

#include <algorithm>

#include "magnetic_database_lock.hpp"

namespace TSML_Mag_Database {

// The function-local static is built on the first call, and the language makes that first call
// thread-safe, so the lock exists however early it is asked for.
std::shared_mutex& detail::database_lock() {
    static std::shared_mutex lock;
    return lock;
}

// A second call returns at once and leaves the tables and the loaded flag alone, so a reload works
// on the existing storage.
void detail::alloc_tables() {
    if (Mag_Db_Allocated) return;
    // If this throws for lack of memory, both flags still have their old values.
    Magnetic_Database.Groups.assign(Mag_Db_Groups, Mag_Db_Group{});
    Mag_Db_Allocated = true;
    Mag_Db_Loaded = false;
}

void detail::free_tables() {
    if (!Mag_Db_Allocated) return;
    // Replacing the whole structure also empties Groups, so references into the old groups must
    // not outlive the exclusive lock.
    Magnetic_Database = Magnetic_Database_Tables{};
    Mag_Db_Allocated = false;
    Mag_Db_Loaded = false;
}

void Alloc_Magnetic_Database() {
    std::unique_lock lock(detail::database_lock());
    detail::alloc_tables();
}

void Free_Magnetic_Database() {
    std::unique_lock lock(detail::database_lock());
    detail::free_tables();
}

// The counts live in the group and are shared by Bns and Og, so reading Og after Bns overwrites
// them. This fits the Bns lists to the final counts: with 8 Bns operators and an Op_Count of 16,
// entries 9 to 16 become fillers. The fillers for point numbers and denominators are 1, which
// passes both validity checks below.
void Mag_Db_Match_Counts(Mag_Db_Group& g) {
    Mag_Db_Description& d = g.Bns;
    const auto n = static_cast<std::size_t>(g.Op_Count);
    d.Op_Point.resize(n, 1);
    d.Op_Trans.resize(n, Vec3i{});
    d.Op_Trans_Den.resize(n, 1);
    d.Op_Time.resize(n, 1);
    const auto sites = static_cast<std::size_t>(g.Wyck_Site_Count);
    d.Wyck_Trans.resize(sites);
    d.Wyck_Den.resize(sites);
    d.Wyck_Rot.resize(sites);
    d.Wyck_Mag.resize(sites);
    for (std::size_t s = 0; s < sites; ++s) {
        const auto np = static_cast<std::size_t>(g.Wyck_Pos_Count[s]);
        d.Wyck_Trans[s].resize(np, Vec3i{});
        d.Wyck_Den[s].resize(np, 1);
        d.Wyck_Rot[s].resize(np, Rot3{});
        d.Wyck_Mag[s].resize(np, Rot3{});
    }
}

// Empty lists pass; the origin denominator counts only for type 4, the one type for which the
// readers fill it.
bool Mag_Db_Denominators_Valid(const Mag_Db_Group& g, const Mag_Db_Description& d) {
    auto positive = [](const auto& list) {
        for (int x : list)
            if (x <= 0) return false;
        return true;
    };
    if (!positive(d.Op_Trans_Den) || !positive(d.Latt_Den)) return false;
    for (const auto& site : d.Wyck_Den)
        if (!positive(site)) return false;
    return g.Mag_Type != 4 || g.Og_Bns_Origin_Den > 0;
}

bool Mag_Db_Points_Valid(const Mag_Db_Group& g, const Mag_Db_Description& d) {
    // The first BNS number picks the operator table, for the Og description too: 150 gives the
    // hexagonal limit, 200 the other one.
    const int limit = g.Bns_Number[0] >= 143 && g.Bns_Number[0] <= 194 ? Mag_Db_Hex_Ops : Mag_Db_Nonhex_Ops;
    // The smaller of count and list length bounds the loop, so it stays inside the list while the
    // two differ.
    for (int k = 0; k < std::min<int>(g.Op_Count, static_cast<int>(d.Op_Point.size())); ++k)
        if (d.Op_Point[k] < 1 || d.Op_Point[k] > limit) return false;
    return true;
}

bool Mag_Db_Group_Ready(int g) {
    std::shared_lock lock(detail::database_lock());
    // The two-argument overload takes no lock, so the shared lock is not requested twice by one
    // thread.
    return Mag_Db_Allocated && Mag_Db_Loaded && Mag_Db_Group_Ready(Magnetic_Database, g);
}

bool Mag_Db_Hexagonal_Group(int g) {
    std::shared_lock lock(detail::database_lock());
    return Mag_Db_Hexagonal_Group(Magnetic_Database, g);
}

bool Mag_Db_Group_Ready(const Magnetic_Database_Tables& tables, int g) {
    return g >= 1 && g <= Mag_Db_Groups && static_cast<int>(tables.Groups.size()) == Mag_Db_Groups;
}

bool Mag_Db_Hexagonal_Group(const Magnetic_Database_Tables& tables, int g) {
    // Group numbers start at 1. Testing against the actual size makes an unallocated table answer
    // false rather than be indexed.
    if (g < 1 || g > static_cast<int>(tables.Groups.size())) return false;
    const int n = tables.Groups[g - 1].Bns_Number[0];
    return n >= 143 && n <= 194;
}

} // namespace TSML_Mag_Database
