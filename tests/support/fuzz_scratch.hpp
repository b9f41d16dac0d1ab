// Where a fuzz target writes the files its readers open. The fixed fuzz stage of scripts/test.sh runs each
// target alone in a scratch folder of its own and sets TESSERA_FUZZ_SCRATCH to ".": the names are then the
// same in every run and on every machine, so that a run takes the path of the one before. Otherwise
// (open-ended fuzzing, many processes of one target at once) the process id keeps the names apart.
#pragma once

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace fuzz_support {

inline std::filesystem::path Scratch_Path(const std::string& stem) {
    if (const char* d = std::getenv("TESSERA_FUZZ_SCRATCH"); d != nullptr && *d != '\0')
        return std::filesystem::path(d) / stem;
    return std::filesystem::temp_directory_path() / (stem + "_" + std::to_string(::getpid()));
}

} // namespace fuzz_support
