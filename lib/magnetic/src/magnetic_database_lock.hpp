// The lock of the module's loaded data base (private to the module): loads and releases hold it
// alone, the look-ups of the loaded copy share it. A holder never calls another locking function.
#pragma once

#include <mutex>
#include <shared_mutex>
#include <string>

#include "magnetic/magnetic_database.hpp"

namespace TSML_Mag_Database::detail {

std::shared_mutex& database_lock();

// The allocation and release for a caller that holds the lock alone.
void alloc_tables();
void free_tables();

// The installed copy and the message of its read (empty when it succeeded), built once.
struct Installed_Copy {
    Magnetic_Database_Tables tables;
    std::string message;
};
const Installed_Copy& installed_copy();

// Runs read on the loaded copy under the shared lock when a load was done, else on the installed
// copy (read once, no lock needed); a missing installed copy sets the error state, nothing resets it.
template <class Read> auto with_database(Read read) {
    {
        std::shared_lock lock(database_lock());
        if (Mag_Db_Allocated && Mag_Db_Loaded)
            return read(static_cast<const Magnetic_Database_Tables&>(Magnetic_Database));
    }
    const Installed_Copy& copy = installed_copy();
    if (!copy.message.empty()) Err_Mag_Database.set(copy.message);
    return read(copy.tables);
}

} // namespace TSML_Mag_Database::detail
