// The PbSO4 job read and set up in a scratch folder (job code "job"), for the writers of the result
// files for other programs: they write into the folder, and the tests read the files back.
#pragma once

#include <string>
#include <vector>

#include "../../listing/tests/listing_fixture.hpp"

namespace result_tests {

inline std::string Source(const char* name) { return std::string(TESSERA_SOURCE_DIR) + "/refine/" + name; }

struct PbSO4_Job : listing_tests::Listing_Run {
    // edits: (from, to) replacements of the control file's text before it is read.
    explicit PbSO4_Job(const std::vector<std::pair<std::string, std::string>>& edits = {}) {
        load_job(Source("console/tests/data/pbso4_xy.pcr"), {Source("data/tests/data/pbso4_xy.dat")}, edits);
    }
    std::string file(const std::string& name) const { return Test_Support::File_Text(dir.file(name)); }
    std::vector<std::string> file_lines(const std::string& name) const {
        return Test_Support::Text_Lines(file(name));
    }
};

inline std::string Golden(const std::string& name) {
    return Test_Support::File_Text(std::string(TESSERA_TEST_DATA) + "/" + name);
}

} // namespace result_tests
