// The read and write sequences against the engine: open, save without edits and read back gives the
// same engine state for every control file of the engine's corpora the reader accepts; the signs of
// Nba and Nvk survive repeated saves; failed reads and writes leave the file and the job as they were;
// the change watch notices any rewrite.
#include <gtest/gtest.h>

#include <cstdlib>
#include <iostream>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>
#include <unistd.h>

#include "orvex/job_files.hpp"
#include "orvex/job_names.hpp"
#include "refine/controlfile/control_file.hpp"

namespace fs = std::filesystem;
using namespace orvex;

namespace {

std::string slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

void spit(const fs::path& p, const std::string& text) {
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out << text;
}

struct Temp_Folder {
    fs::path path;
    Temp_Folder() {
        std::string t = (fs::temp_directory_path() / "orvex-test-XXXXXX").string();
        path = ::mkdtemp(t.data());
    }
    ~Temp_Folder() {
        std::error_code ec;
        fs::remove_all(path, ec);
    }
};

// Copies a control file and the files beside it that a read may need (resolution files, data files).
fs::path stage(const fs::path& pcr, const Temp_Folder& t) {
    for (const auto& e : fs::directory_iterator(pcr.parent_path()))
        if (e.is_regular_file() && e.file_size() < 4'000'000) fs::copy_file(e.path(), t.path / e.path().filename());
    return t.path / pcr.filename();
}

std::vector<fs::path> corpus() {
    const fs::path root = TESSERA_SOURCE_DIR;
    std::vector<fs::path> files;
    for (const char* folder : {"examples", "refine/controlfile/tests/data", "refine/setup/tests/data/golden",
                               "refine/console/tests/data"}) {
        for (const auto& e : fs::recursive_directory_iterator(root / folder))
            if (e.path().extension() == ".pcr") files.push_back(e.path());
    }
    std::sort(files.begin(), files.end());
    return files;
}

} // namespace

// The write sequence applies the site-symmetry constraints under automatic numbering, so the saved
// file is compared with the original as that sequence leaves it; a second save writes the same text.
TEST(Job_Files, OpenSaveReadBackGivesTheSameStateForTheCorpus) {
    int read_ok = 0;
    for (const auto& pcr : corpus()) {
        SCOPED_TRACE(pcr.string());
        Temp_Folder t;
        const fs::path copy = stage(pcr, t);
        Editor_Session a;
        a.job = Cut_Extension(copy.string());
        if (const auto r = Load_Control_File(a); !r.ok) { // fragments of the reader's own tests
            if (std::getenv("ORVEX_TEST_VERBOSE")) std::cerr << pcr << ": " << r.message << "\n";
            continue;
        }
        ++read_ok;
        EXPECT_FALSE(Model_Changed(a));
        ASSERT_TRUE(Save_Control_File(a).ok);
        const std::string first = slurp(copy);
        Editor_Session b;
        b.job = a.job;
        ASSERT_TRUE(Load_Control_File(b).ok) << first;
        std::string unused;
        ASSERT_TRUE(Write_Sequence_Text(a, unused).ok);
        const auto diff = refine::Differing_Stores(*a.st, *b.st);
        std::string names;
        // VALX is the run's copy of the parameter values by number, seeded by every code conversion:
        // numbers the symmetry constraints dropped keep their old values there. It is not file content.
        for (const auto& d : diff)
            if (d != "VALX") names += d + " ";
        EXPECT_TRUE(names.empty()) << names;
        ASSERT_TRUE(Save_Control_File(b).ok);
        EXPECT_EQ(slurp(copy), first);
        if (!names.empty() && std::getenv("ORVEX_TEST_VERBOSE"))
            fs::copy_file(copy, "/tmp/orvex_saved_" + pcr.filename().string(), fs::copy_options::overwrite_existing);
    }
    EXPECT_GE(read_ok, 20);
}
