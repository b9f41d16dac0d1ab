// The write check of a run over the unit registry's record of failed writes, and the run's results put
// in place together.
#include "refine/state/written_files.hpp"

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include <unistd.h>

#include "math/output_file.hpp"
#include "math/units.hpp"

namespace refine {

void Stop_On_Write_Failure(const Message_Interface& m) {
    std::string why;
    const std::string name = Tessera::first_write_failure(&why);
    if (name.empty()) return;
    // The stop drops the run's results (Keep_Failed_Run_Listing): the old ones stay.
    Stop_Warning_Message(m, " => " + Tessera::write_error_message(name, why), 1);
}

void Begin_Run_Results(const std::string& job) { Tessera::begin_results(job); }

std::string Failed_Run_Listing_Name(const std::string& listing) {
    std::error_code ec;
    if (!std::filesystem::exists(std::filesystem::symlink_status(std::filesystem::path(listing), ec)))
        return listing;
    return std::filesystem::path(listing).replace_extension(".failed.out").string();
}

std::string Keep_Failed_Run_Listing(const std::string& listing, std::string* lost) {
    namespace fs = std::filesystem;
    std::string tmp, target;
    int slot = -1;
    if (lost) lost->clear();
    const bool have = Tessera::take_pending_result(listing, tmp, target, slot);
    Tessera::discard_results();
    if (!have) return {};
    const std::string to = Failed_Run_Listing_Name(target);
    std::string kept = to;
    if (std::rename(tmp.c_str(), to.c_str()) != 0) {
        const int e = errno;
        ::unlink(tmp.c_str());
        kept.clear();
        if (lost) {
            const fs::path shown = fs::path(listing).parent_path() / fs::path(to).filename();
            errno = e;
            *lost = shown.string() + " (" + Tessera::open_output_problem(to) + ")";
        }
    }
    Tessera::forget_temporary(slot);
    if (kept.empty() || to == target) return kept;
    // Named as the run named its listing, in its folder.
    const fs::path shown = fs::path(listing).parent_path() / fs::path(to).filename();
    return shown.string();
}

bool Put_Run_Results_In_Place(std::string& failed, std::string& why) {
    failed.clear();
    why.clear();
    if (!Tessera::first_write_failure(&why).empty()) {
        Tessera::discard_results();
        return true; // the failure is the write check's to report
    }
    return Tessera::commit_results(failed, why);
}

void Put_Run_Results_In_Place(const Message_Interface& m) {
    std::string failed, why;
    if (!Put_Run_Results_In_Place(failed, why))
        Stop_Warning_Message(m, " => " + Tessera::write_error_message(failed, why), 1);
    for (const std::string& l : Tessera::read_only_results_kept()) Write_Message_Line(m, l);
}

} // namespace refine
