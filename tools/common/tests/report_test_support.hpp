// Helpers of the calculators' tests: the generated magnetic data base read once, the lines of a CR LF
// text and the count of a text's occurrences.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "magnetic/magnetic_database_text.hpp"
#include "synthetic_db.hpp"

namespace Report_Tests {

// The tables of the installed data base, nullptr when it was not generated.
inline const TSML_Mag_Database::Magnetic_Database_Tables* Installed_Tables() {
    static const std::unique_ptr<TSML_Mag_Database::Magnetic_Database_Tables> tables = [] {
        std::unique_ptr<TSML_Mag_Database::Magnetic_Database_Tables> t;
        if (!Synthetic_Db::Installed_Data_Base_Present()) return t;
        t = std::make_unique<TSML_Mag_Database::Magnetic_Database_Tables>();
        if (!TSML_Mag_Database::Read_Magnetic_Database(Synthetic_Db::Installed_Dir() / "Docs" / "magnetic_data.txt", *t))
            t.reset();
        return t;
    }();
    return tables.get();
}

inline std::vector<std::string> Crlf_Lines(const std::string& text) {
    std::vector<std::string> out;
    std::size_t start = 0;
    for (std::size_t p; (p = text.find("\r\n", start)) != std::string::npos; start = p + 2)
        out.push_back(text.substr(start, p - start));
    if (start < text.size()) out.push_back(text.substr(start));
    return out;
}

inline int Count_Of(const std::string& text, std::string_view needle) {
    int n = 0;
    for (std::size_t p = text.find(needle); p != std::string::npos; p = text.find(needle, p + 1)) ++n;
    return n;
}

} // namespace Report_Tests

#define NEED_DATA_BASE()                                                                                               \
    const TSML_Mag_Database::Magnetic_Database_Tables* db = Report_Tests::Installed_Tables();                         \
    if (!db) GTEST_SKIP() << "the generated magnetic_data.txt is missing (scripts/test.sh makes it)";
