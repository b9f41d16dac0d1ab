// A run clock for tests: the run starts on 19/12/2026 at 10:11:12.345 and ends 75 s later, so the
// listings' dates and the elapsed time are known to the byte.
#pragma once

#include <chrono>
#include <memory>

#include "refine/host/host_services.hpp"

namespace run_tests {

inline void Use_Fixed_Clock(refine::Run_Clock& c) {
    auto ticks = std::make_shared<int>(0);
    auto dates = std::make_shared<int>(0);
    const auto t0 = std::chrono::steady_clock::time_point{} + std::chrono::hours(1);
    c.ticks = [ticks, t0] { return (*ticks)++ == 0 ? t0 : t0 + std::chrono::seconds(75); };
    c.calendar = [dates] {
        TSML_Host_System::Local_Date_Time w{2026, 12, 19, 10, 11, 12, 345};
        if ((*dates)++ > 0) w.minute = 12, w.second = 27;
        return w;
    };
    c.utc_offset = [] { return 0; };
}

} // namespace run_tests
