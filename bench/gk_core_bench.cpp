// The GUI layer's core costs on the offscreen platform: the queue through wait, a 60-control dialog
// loaded, filled and shown, the 65,500-character report into a read-only field, and 10,000 lines
// appended to the Info Window one at a time.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

#include "gk/application.hpp"
#include "gk/dialogs.hpp"
#include "gk/events.hpp"
#include "gk/message_windows.hpp"
#include "gk/resources.hpp"

namespace {

// No display is touched: the offscreen platform unless the caller chose one.
const bool offscreen = [] {
    // The last argument, 0, tells setenv to leave an existing value alone. This runs during static
    // initialisation, so the variable is in place before gk::init is called from a benchmark.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    return true;
}();

// Google Benchmark may call a case several times while it settles the iteration count, so the
// setup has to be repeatable: once the layer runs, the call returns and the cases share one window
// and one set of resources.
void start() {
    if (gk::running()) return;
    (void)offscreen;
    gk::init();
    gk::Resources r;
    gk::Dialog_Resource d;
    d.number = 300;
    d.caption = "Sixty controls";
    // Row i takes three consecutive numbers: i = 0 gives 1000 to 1002, i = 19 gives 1057 to 1059.
    // BM_DialogOf60Controls computes the same numbers, so both must change together.
    for (int i = 0; i < 20; ++i) {
        gk::Control label;
        label.number = 1000 + 3 * i;
        label.kind = gk::Control_Kind::Label;
        label.text = "Parameter " + std::to_string(i + 1);
        gk::Control real;
        real.number = 1001 + 3 * i;
        real.kind = gk::Control_Kind::Real;
        real.format = "(f10.5)";
        gk::Control check;
        check.number = 1002 + 3 * i;
        check.kind = gk::Control_Kind::Check_Box;
        check.text = "Refine";
        d.controls.insert(d.controls.end(), {label, real, check});
    }
    gk::Dialog_Resource report;
    report.number = 301;
    report.caption = "Report";
    gk::Control text;
    // Dialog 300 has a label with this number too (1000 + 3 * 12), so the number alone does not
    // identify the field.
    text.number = 1036;
    text.kind = gk::Control_Kind::Text;
    report.controls.push_back(text);
    r.dialogs = {d, report};
    gk::install_resources(r);
    gk::window_open({});
}

void BM_PostAndDrain(benchmark::State& state) {
    start();
    // Messages left from opening the window or from an earlier case would otherwise be taken by
    // the counted waits in place of posted ones.
    gk::clear_queue();
    const int n = 100000;
    gk::Message m;
    m.type = gk::Menu_Select;
    for (auto _ : state) {
        for (int i = 0; i < n; ++i) {
            m.value1 = i;
            gk::post_message(m);
        }
        long sum = 0;
        // As many waits as posts, so a round leaves none of its own messages behind. The sum of 0
        // to 99,999 is 4,999,950,000, which needs a 64-bit long.
        for (int i = 0; i < n; ++i) sum += gk::wait_message().value1;
        benchmark::DoNotOptimize(sum);
    }
    // One item is a post together with its wait.
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_PostAndDrain)->Unit(benchmark::kMillisecond);

void BM_DialogOf60Controls(benchmark::State& state) {
    start();
    for (auto _ : state) {
        gk::dialog_load(300);
        for (int i = 0; i < 20; ++i) {
            gk::put_real(1001 + 3 * i, 0.1 * i);
            gk::put_check(1002 + 3 * i, i % 2);
        }
        gk::dialog_show(300, gk::Show_Mode::Semi_Modeless);
        gk::process_pending();
        // The unload is inside the timed region and lets the next round load the dialog afresh.
        gk::dialog_unload(300);
    }
}
BENCHMARK(BM_DialogOf60Controls)->Unit(benchmark::kMillisecond);

void BM_ReportIntoReadOnlyField(benchmark::State& state) {
    start();
    std::string report;
    for (int n = 1; report.size() < 65400; ++n) report += " Line " + std::to_string(n) + ": a numbered line\r\n";
    report.resize(65500, ' ');
    // Loaded and shown once, outside the loop, so that the time is that of replacing the text and
    // handling the events it causes.
    gk::dialog_load(301);
    gk::dialog_show(301, gk::Show_Mode::Modeless);
    for (auto _ : state) {
        gk::dialog_select(301);
        gk::put_string(1036, report);
        gk::process_pending();
    }
    gk::dialog_unload(301);
}
BENCHMARK(BM_ReportIntoReadOnlyField)->Unit(benchmark::kMillisecond);

void BM_InfoWindow10000Lines(benchmark::State& state) {
    start();
    for (auto _ : state) {
        for (int i = 0; i < 10000; ++i) TSML_Message_Windows::Write_Plain_Text(" => Cycle " + std::to_string(i));
        gk::process_pending();
        // Closing the window is kept out of the time, and its events are handled before the clock
        // resumes, so they do not count towards the next round.
        state.PauseTiming();
        TSML_Message_Windows::Close_Info_Window();
        gk::process_pending();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_InfoWindow10000Lines)->Unit(benchmark::kMillisecond);

} // namespace
