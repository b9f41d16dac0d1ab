// The GUI layer's forms costs on the offscreen platform: a 3000-row, 5-column profile grid loaded,
// filled and shown (beside a bare Qt table of 3000 x 3 text and check cells), all 3000 check states
// of a column read back, a 20 MB text file opened in the editor, gk_demo_child started hidden with wait.
#include <benchmark/benchmark.h>

#include <QtWidgets>

#include <cstdlib>
#include <fstream>
#include <string>

#include "gk/application.hpp"
#include "gk/command.hpp"
#include "gk/dialogs.hpp"
#include "gk/editor.hpp"
#include "gk/grids.hpp"
#include "gk/resources.hpp"

namespace {

// The initialiser runs before main, hence before gk::init. With 0 as the last argument a platform
// already set in the environment stays.
const bool offscreen = [] {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    return true;
}();

// Builds a control from the three members the resources here need; the others keep their defaults,
// and callers set a format, items or template afterwards.
gk::Control ctl(int n, gk::Control_Kind k, std::string text = {}) {
    gk::Control c;
    c.number = n;
    c.kind = k;
    c.text = std::move(text);
    return c;
}

// Does its work on the first call only; later cases, and repeated calls of the same case, find the
// dialogs installed and the window open.
void start() {
    if (gk::running()) return;
    (void)offscreen;
    gk::init();
    using K = gk::Control_Kind;
    gk::Control real = ctl(3, K::Real, "Scale");
    real.format = "(f10.5)";
    gk::Control option = ctl(5, K::Combo, "Kind");
    option.items = {"Gauss", "Lorentz", "Voigt"};
    // The row template: its controls 1 to 5 are the columns that fill_grid addresses by the same
    // numbers.
    gk::Dialog_Resource row{151, "Row", {ctl(1, K::Read_Only, "File"), ctl(2, K::Read_Only, "Type"), real,
                                         ctl(4, K::Check_Box, "Sel"), option}, 3000};
    gk::Control grid = ctl(1001, K::Grid);
    // Ties the grid to dialog 151 by number, so the template must be installed along with dialog
    // 105.
    grid.grid_template = 151;
    gk::Dialog_Resource d{105, "Profiles", {grid, ctl(1, K::Default_Button, "OK")}};
    gk::Resources r;
    r.dialogs = {row, d};
    gk::install_resources(r);
    gk::window_open({});
}

// Loads dialog 105 and fills the grid without showing it. The dialog stays loaded on return, and
// the caller has to unload it before filling again.
void fill_grid() {
    gk::dialog_load(105);
    gk::grid_rows(1001, 3000);
    // Rows count from 1, and the values follow from the row number. Row 7 becomes pattern_7.prf,
    // Neutron, 0.007, checked, option 2.
    for (int row = 1; row <= 3000; ++row) {
        gk::grid_put_string(1001, 1, row, "pattern_" + std::to_string(row) + ".prf");
        gk::grid_put_string(1001, 2, row, row % 2 == 0 ? "X-ray" : "Neutron");
        gk::grid_put_real(1001, 3, row, 0.001 * row);
        gk::grid_put_check(1001, 4, row, row % 7 == 0);
        // 1 + row % 3 stays within 1 to 3, one number for each of the three items of the combo.
        gk::grid_put_option(1001, 5, row, 1 + row % 3);
    }
}

void BM_ProfileGrid3000(benchmark::State& state) {
    start();
    for (auto _ : state) {
        fill_grid();
        gk::dialog_show(105, gk::Show_Mode::Modeless);
        gk::process_pending();
        // Unloading is left out of the time, but it must happen in each round because fill_grid
        // loads the dialog again.
        state.PauseTiming();
        gk::dialog_unload(105);
        gk::process_pending();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ProfileGrid3000)->Unit(benchmark::kMillisecond);

// The peer: a bare Qt table of 3000 x 3 text and check cells, filled and shown.
void BM_BareQtTable3000(benchmark::State& state) {
    start();
    for (auto _ : state) {
        // The table has no parent, so it is deleted by hand below; the items passed to setItem
        // belong to the table and go with it.
        auto* t = new QTableWidget(3000, 3);
        for (int r = 0; r < 3000; ++r) {
            t->setItem(r, 0, new QTableWidgetItem(QStringLiteral("pattern_%1.prf").arg(r + 1)));
            t->setItem(r, 1, new QTableWidgetItem(r % 2 == 0 ? QStringLiteral("X-ray") : QStringLiteral("Neutron")));
            auto* c = new QTableWidgetItem();
            // Setting a check state is what makes Qt draw a box in the cell. Rows count from 0
            // here, so the checked ones are 0, 7, 14 and so on.
            c->setCheckState(r % 7 == 0 ? Qt::Checked : Qt::Unchecked);
            t->setItem(r, 2, c);
        }
        t->show();
        // show() alone does not paint; the events have to run for the first paint to be part of
        // the time.
        QCoreApplication::processEvents();
        state.PauseTiming();
        delete t;
        state.ResumeTiming();
    }
}
BENCHMARK(BM_BareQtTable3000)->Unit(benchmark::kMillisecond);

void BM_ReadChecks3000(benchmark::State& state) {
    start();
    // Filled once before timing, and never shown: the loop measures reading the column alone. 428
    // of the 3000 boxes are checked.
    fill_grid();
    for (auto _ : state) {
        std::vector<int> c = gk::grid_get_checks(1001, 4);
        benchmark::DoNotOptimize(c.data());
    }
    gk::dialog_unload(105);
}
BENCHMARK(BM_ReadChecks3000)->Unit(benchmark::kMillisecond);

void BM_Editor20MB(benchmark::State& state) {
    start();
    const std::string path = (QDir::tempPath() + QStringLiteral("/gk_forms_bench_20mb.txt")).toStdString();
    {
        // The inner block closes the stream, and so flushes the file, before the editor opens it.
        // Binary mode writes the CR LF ends as they stand.
        std::ofstream out(path, std::ios::binary);
        const std::string line = "   1   10.00000   1234.5678     12.3456  some profile line of the listing\r\n";
        // Counts bytes, not lines, and writes whole lines, so the file passes 20,971,520 bytes by
        // less than one line.
        for (std::size_t n = 0; n < 20u * 1024 * 1024; n += line.size()) out << line;
    }
    for (auto _ : state) {
        const int w = gk::editor_open(path);
        gk::process_pending();
        // Closing the editor window and handling its events is not timed; the time covers the
        // opening and the events that follow from it.
        state.PauseTiming();
        gk::window_close(w);
        gk::process_pending();
        state.ResumeTiming();
    }
    std::remove(path.c_str());
}
// A fixed count of three replaces the library's own search for an iteration count, which would
// open the large file more often.
BENCHMARK(BM_Editor20MB)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_ChildHiddenWait(benchmark::State& state) {
    start();
    gk::Run_Options o;
    // With wait set, the child's whole run falls inside the timed call, and the status can be
    // checked straight after it.
    o.hidden = o.wait = true;
    for (auto _ : state) {
        const gk::Run_Result r = gk::run_program({TESSERA_GK_CHILD}, o);
        state.PauseTiming();
        if (r.status != gk::Run_Status::Exited) state.SkipWithError("the child did not run");
        state.ResumeTiming();
    }
}
// Google Benchmark adds the median over the repetitions.
BENCHMARK(BM_ChildHiddenWait)->Unit(benchmark::kMillisecond)->Iterations(100)->Repetitions(3);

} // namespace
