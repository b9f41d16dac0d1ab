// Jobs of the Fourier program run in-process in a scratch folder of their own: files written from
// texts, the run's screen output captured, the reference data of tests/data at hand.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "file_text.hpp"
#include "fourier/fourier_driver.hpp"

namespace fourier_test {

inline std::string read_text(const std::filesystem::path& p) { return Test_Support::File_Text(p); }

inline std::string data_file(const std::string& name) { return std::string(TESSERA_TEST_DATA) + "/" + name; }

struct Job {
    std::filesystem::path dir;
    std::ostringstream screen;
    std::istringstream keyboard;
    Fourier::Fourier_State st;
    int status = -1;

    explicit Job(const std::string& name) {
        dir = std::filesystem::temp_directory_path() / ("fourier_test_" + name + "_" + std::to_string(::getpid()));
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
    }
    ~Job() {
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
    std::string path(const std::string& f) const { return (dir / f).string(); }
    void write(const std::string& f, const std::string& text) const { std::ofstream(dir / f) << text; }
    void copy_data(const std::string& f) const {
        std::filesystem::copy_file(data_file(f), dir / f, std::filesystem::copy_options::overwrite_existing);
    }
    std::string text(const std::string& f) const { return read_text(dir / f); }
    bool exists(const std::string& f) const { return std::filesystem::exists(dir / f); }
    // Runs "fourier <args>" with the scratch folder as working folder.
    int run(std::vector<std::string> args, const std::string& typed = "") {
        const auto old = std::filesystem::current_path();
        std::filesystem::current_path(dir);
        keyboard.str(typed);
        st.Screen = &screen;
        st.Keyboard = &keyboard;
        status = Fourier::Run_Fourier(st, args);
        std::filesystem::current_path(old);
        return status;
    }
};

// The command file of the three-atom P 21 21 21 structure of tests/data (tools/fourier_peer_maps.py).
inline std::string acentric_commands(const std::string& extra, const std::string& four = "four fcal",
                                     const std::string& refl = "acentric.fou") {
    return "title Acentric test: Fe Si O in P 21 21 21\n"
           "cell 5.1 6.2 7.3 90 90 90\n"
           "spgr P 21 21 21\n"
           "atom Fe1 0.12 0.23 0.34\n"
           "atom Si1 0.41 0.07 0.18\n"
           "atom O1 0.29 0.38 0.61\n" +
           four + "\ngrid 32 32 32\nfile fou " + refl + "\n" + extra + "end\n";
}

} // namespace fourier_test
