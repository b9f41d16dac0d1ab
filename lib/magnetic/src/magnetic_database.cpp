// Creation and release of the magnetic group data base tables.
#include "magnetic/magnetic_database.hpp"

namespace TSML_Mag_Database {

void Alloc_Magnetic_Database() {
    if (Mag_Db_Allocated) return;
    Magnetic_Database.Groups.assign(Mag_Db_Groups, Mag_Db_Group{});
    Mag_Db_Allocated = true;
    Mag_Db_Loaded = false;
}

void Free_Magnetic_Database() {
    if (!Mag_Db_Allocated) return;
    Magnetic_Database = Magnetic_Database_Tables{};
    Mag_Db_Allocated = false;
    Mag_Db_Loaded = false;
}

bool Mag_Db_Group_Ready(int g) {
    return Mag_Db_Allocated && Mag_Db_Loaded && g >= 1 && g <= Mag_Db_Groups &&
           static_cast<int>(Magnetic_Database.Groups.size()) == Mag_Db_Groups;
}

bool Mag_Db_Hexagonal_Group(int g) {
    if (g < 1 || g > static_cast<int>(Magnetic_Database.Groups.size())) return false;
    const int n = Magnetic_Database.Groups[g - 1].Bns_Number[0];
    return n >= 143 && n <= 194;
}

} // namespace TSML_Mag_Database
