// Arbitrary atom blocks for the atom-block reader and writer: byte 0 picks the phase kind, byte 1
// the atom counts of two phases; the rest is the text. Nothing may crash, overrun or index storage
// past the atom limit; a block that reads is written.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "refine/controlfile/atom_lines.hpp"
#include "refine/controlfile/blocks.hpp"

namespace {
// One state for the whole run (building one costs far more than a block), built in LLVMFuzzerInitialize
// so that the per-input limit measures the input; what a block reads is put back to the fresh values
// before each input.
std::unique_ptr<refine::Engine_State> st;
refine::Atom_Store fresh;
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    refine::Refinement_Dims d;
    d.NPATT = 1;
    d.NPHT = 2;
    d.NATS = 6;
    d.MPAR = 120;
    d.NCONST = 2;
    d.N_EQ = 4;
    st = refine::Make_Engine_State(d);
    fresh = st->At;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace refine;
    if (size < 2) return 0;
    static const int kinds[] = {0, 2, -2, 6, 3, 1, 10, 4, 15, -6};
    st->At = fresh;
    st->Rec.Sash_Object.clear();
    st->Rec.NSASH = 0;
    st->Ph.PHASE_MAG_K.clear();
    st->Ph.Jbt(1) = 0;
    st->Ph.Jbt(2) = kinds[data[0] % 10];
    st->Ph.LAYER_AXIS(2) = (data[0] / 10) % 4;
    st->Ph.Nat(1) = data[1] % 4;
    st->Ph.Nat(2) = static_cast<int>(data[1] / 4) % 8 - 1;
    const std::string text(reinterpret_cast<const char*>(data + 2), size - 2);
    auto src = Line_Source::From_Text(text, "fuzz.pcr");
    Pcr_Reader r(*st, src);
    if (Read_Atoms_Block(r, 1, st->Ph.Nat(1)) && Read_Atoms_Block(r, 2, st->Ph.Nat(2))) {
        Pcr_Writer w(*st);
        Write_Atoms_Block(w, 1);
        Write_Atoms_Block(w, 2);
    }
    return 0;
}
