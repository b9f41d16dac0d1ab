// The lock of the module's loaded data base (private to the module): loads and releases hold it
// alone, the look-ups of the loaded copy share it. A holder never calls another locking function.
#pragma once

#include <mutex>
#include <shared_mutex>

#include "magnetic/magnetic_database.hpp"

namespace TSML_Mag_Database::detail {

std::shared_mutex& database_lock();

// The allocation and release for a caller that holds the lock alone.
void alloc_tables();
void free_tables();

// Runs read on the loaded copy under the shared lock when a load was done, else on the installed
// copy (read once, no lock needed).
template <class Read> auto with_database(Read read) {
    {
        std::shared_lock lock(database_lock());
        if (Mag_Db_Allocated && Mag_Db_Loaded)
            return read(static_cast<const Magnetic_Database_Tables&>(Magnetic_Database));
    }
    return read(Installed_Magnetic_Database());
}

} // namespace TSML_Mag_Database::detail
