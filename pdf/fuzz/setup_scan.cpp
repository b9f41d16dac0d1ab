// Random input lines through Setup_PDF_Refinement (conditions block, GVARY and VARY lines, the code
// parser's readers, restraint lines of the phase) on the test structure; a fatal stop is a clean end.
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

#include "../tests/pdf_fixture.hpp"
#include "pdf/formula.hpp"
#include "pdf/refinement_setup.hpp"

namespace {
// Built once in LLVMFuzzerInitialize, so that the per-input limit measures the input.
pdf::PDF_Run model;
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    model = pdf_test::Reference_Run();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    pdf::PDF_Run run = model;
    std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
    std::string line;
    while (std::getline(in, line)) run.Input_Lines.Lines.push_back(line);
    run.Input_Lines.Line_Count = static_cast<int>(run.Input_Lines.Lines.size());
    run.Phases[0].Has_Restraints = size % 2 == 1;
    run.Phases[0].Restraint_Lines = run.Input_Lines;
    std::ostringstream screen, listing;
    std::istringstream console;
    run.Screen = &screen;
    run.Console = &console;
    bool refine = false;
    try {
        pdf::Setup_PDF_Refinement(run, refine, &listing);
    } catch (const pdf::Program_Stop&) {
    }
    return 0;
}
