// The dimensions file corvalin.dim, which sets the four dynamic limits of a run, and the report of
// the limits and of the array memory that ends a run's listing.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>

#include "refine/state/engine_state.hpp"

namespace refine {

// Where the dimensions file is looked for: the working directory first, then the install directory
// named by CORVALIN. Tests name both; the plain form takes the process's own.
struct Dim_File_Places {
    std::filesystem::path work_dir;      // empty: the current working directory
    std::optional<std::string> corvalin; // unset: the environment variable
};

// The path of the dimensions file to read, empty when there is none (Op_System picks the separator).
std::filesystem::path Find_Dim_File(std::string_view op_system, const Dim_File_Places& places);

// The four dynamic limits from the file, or their standard values with the file's warning pairs.
void Read_Dim_File(Refinement_Dims& d, const Message_Interface& m, std::string_view op_system,
                   const Dim_File_Places& places);
void Read_Dim_File(Engine_State& st, const Dim_File_Places& places);
void Read_Dim_File(Engine_State& st);

// The limits, the dimensions in force and Memory_Count, as the records of the run's listing.
void Report_Array_Dimensions(std::ostream& out, const Refinement_Dims& d, std::int64_t memory_count);
void Report_Array_Dimensions(std::ostream& out, const Engine_State& st);

} // namespace refine
