// Inputs of a charge-flipping solution from the refined data: the Superflip file, pointing to the
// pattern's Fourier-reflection file, and the EDMA file that analyses Superflip's map. Both describe the
// first phase: cell, every operator of its group, and its cell content taken in order of first
// appearance of each species, with tables that grow with the phase and operator lines never cut.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "math/text_basics.hpp"
#include "math/units.hpp"
#include "refine/output/result_writers.hpp"
#include "refine/output/other_program_files.hpp"
#include "refine/output/result_file_support.hpp"
#include "refine/output/result_file_text.hpp"
#include "refine/host/run_files.hpp"
#include "refine/state/messages.hpp"
#include "refine/state/slot_names.hpp"

namespace refine {
namespace {

// One entry of the composition: the positive species number that identifies it, the atoms per cell
// summed so far, and the name as printed.
struct Species_Count {
    int species = 0;
    float count = 0.0f;
    std::string name;
};

// Upper case for the first character, lower case for the next three, and the rest as it stands:
// "FE" becomes "Fe" and "MN3+" becomes "Mn3+".
std::string display_name(std::string_view raw) {
    const std::string_view n = Trim_Right(raw);
    if (n.size() <= 1) return TSML_Text_Tools::Upper_Case(n);
    return TSML_Text_Tools::Upper_Case(n.substr(0, 1)) + TSML_Text_Tools::Lower_Case(n.substr(1, 3)) +
           std::string(n.size() > 4 ? n.substr(4) : std::string_view());
}

// The composition record of the first phase in pattern n; species 0 (no table species) is left out.
std::string composition(Engine_State& st, int n) {
    std::vector<Species_Count> table;
    if (st.Ctl.NPHASE >= 1) {
        const auto& g = st.Ph.Phase_SpaceGroup(1);
        // Number of general positions in the cell, by which Occ is multiplied. With Cen 2, 4
        // lattice points and Nsym 24 it is 192, so an atom with Occ 1/48 adds 4 to its species.
        const float cls = (static_cast<float>(st.Ph.Cen(1)) * static_cast<float>(g.Lattice_Count)) *
                          static_cast<float>(st.Ph.Nsym(1));
        // The first phase starts at row 1 of the atom table, so j needs no offset here.
        const int nat = std::max(0, std::min<int>(st.Ph.Nat(1), st.Dims.NATS));
        for (int j = 1; j <= nat; ++j) {
            // The sign of the species number is dropped, so atoms with k and -k are counted
            // together.
            const int k = std::abs(st.PP.Atom_Scat(j, 1, n));
            if (k == 0) {
                Write_Message_Line(st.Msg, " => Superflip/EDMA file: atom " + st.At.Atom_Label(j).trimmed() +
                                               " has no scattering species; left out of the composition");
                continue;
            }
            auto it = std::find_if(table.begin(), table.end(), [k](const Species_Count& s) { return s.species == k; });
            if (it == table.end()) {
                // A number beyond the name table is still counted, but with an empty name.
                const std::string_view raw = k <= st.Pat.Scat_Name.extent(1) ? st.Pat.Scat_Name(k, n).view() : "";
                table.push_back({k, 0.0f, display_name(raw)});
                // push_back may move the table and invalidate iterators, so the new entry is found
                // again from the end.
                it = table.end() - 1;
            }
            it->count += cls * st.At.Atom_Par(j, Atom::Occ);
        }
    }
    // Reached without a phase or when no atom has a species. The leading # turns the record into a
    // comment that shows the user the form to fill in.
    if (table.empty()) return "#composition C62 H46 N14 (cell content !)";
    std::string text;
    for (const auto& s : table) {
        text += "  ";
        text += s.name;
        const double c = std::round(static_cast<double>(s.count)); // 15.9999 is 16, not 15
        // Casting a value outside the range of long long, or one that is not finite, is undefined;
        // the limit lies just below its maximum of about 9.22e18, and such a count prints as "*".
        if (std::isfinite(c) && std::fabs(c) < 9.0e18)
            text += std::to_string(static_cast<long long>(c));
        else
            text += "*";
    }
    return "composition " + std::string(Trim_Right(text));
}

void common_head(Text_Buffer& o, const Engine_State& st) { o.put("title ").line(Title_Without_Comm(st)); }

// Three lengths and three angles in F10.4; without a phase the keyword stands alone on its line.
void cell_record(Text_Buffer& o, const Engine_State& st) {
    o.put("cell ");
    if (st.Ctl.NPHASE >= 1) {
        const auto& c = st.Ph.Phase_Metrics(1);
        for (int i = 0; i < 3; ++i) o.F(c.Lengths[i], 10, 4);
        for (int i = 0; i < 3; ++i) o.F(c.Angles[i], 10, 4);
    }
    o.end();
}

// Without a phase g is null: the group is shown as "?" and the symmetry block is written empty,
// still closed by endsymmetry.
void symmetry_records(Text_Buffer& o, const Engine_State& st) {
    const TSML_Symmetry::SpaceGroup_Type* g = st.Ctl.NPHASE >= 1 ? &st.Ph.Phase_SpaceGroup(1) : nullptr;
    o.put("# Space group  ").line(g ? Trim_Right(g->HM_Symbol.view()) : "?").line();
    o.line("symmetry");
    if (g) {
        const int nops = std::min<int>(g->Multiplicity, static_cast<int>(g->Op_Texts.size()));
        for (int i = 0; i < nops; ++i) {
            // Start of this operator in the buffer, from which its written length is measured once
            // the commas have been widened.
            const std::size_t at = o.text.size();
            for (char ch : Trim_Right(g->Op_Texts[static_cast<std::size_t>(i)].view())) {
                if (ch == ',')
                    o.put("  ");
                else
                    o.put(ch);
            }
            const std::size_t len = o.text.size() - at;
            // "x,y+1/2,-z" becomes "x  y+1/2  -z", 12 characters, and gets 36 blanks. An operator
            // of 48 or more gets none and stays whole.
            if (len < 48) o.blanks(48 - len);
            o.end();
        }
    }
    o.line("endsymmetry");
}

// The caller must have opened the unit. It is closed even when writing failed, and only then is
// the error reported.
void write_and_close(Engine_State& st, int unit, const std::string& text) {
    const bool ok = Write_Buffer_To_Unit(unit, text);
    Tessera::close_unit(unit);
    if (!ok) Stop_Warning_Message(st.Msg, " => Error writing file on unit " + std::to_string(unit), 1);
}

} // namespace

// Builds the text in memory without opening a file. st is not const because composition sends a
// message for each atom it leaves out.
std::string Superflip_Input_Text(Engine_State& st, int n) {
    const std::string code(Trim_Right(Job_Code(st.Pat).view()));
    const std::string fou = code + Pattern_File_Suffix(st, n) + ".fou";
    Text_Buffer o;
    o.text.reserve(4096);
    o.line("# Superflip input file from Corvalin").line();
    common_head(o, st);
    o.line("perform CF").line("terminal yes").line("# keywords describing the file output").line();
    // The EDMA input reads its map under this same name, so a change here must be made in
    // Edma_Input_Text too.
    o.line("outputfile superflip.xplor").line("outputformat xplor").line();
    o.line("# keywords describing crystallographic data").line();
    o.line("dimension 3").line("realdimension 3").line("voxel  AUTO");
    cell_record(o, st);
    o.line();
    symmetry_records(o, st);
    o.line().line("# keywords influencing the algorithm").line();
    o.line("derivesymmetry yes").line("searchsymmetry average").line("delta AUTO").line("weakratio   0.00");
    o.line("biso        2.500").line("randomseed  AUTO").line("maxcycles 10000").line("normalize no");
    o.line(composition(st, n));
    o.line("polish yes").line("coverage yes").line("convergencemode normal       0.80").line("expandedlog no");
    o.line("bestdensities 1").line("repeatmode  1").line();
    o.line("# Reflection list, as intensities (F**2)").line();
    // The reflections are not copied in: fbegin gives the name of the .fou file built above, and
    // endf closes the block at once.
    o.line("dataformat shelx").put("fbegin  ").line(fou).line("endf");
    return o.text;
}

// Shares the title, composition, cell and symmetry records with the Superflip input, so both files
// describe the same structure. An atom without species is reported again here, since composition
// runs once for each text.
std::string Edma_Input_Text(Engine_State& st, int n) {
    Text_Buffer o;
    o.text.reserve(4096);
    o.line("# EDMA input file from Corvalin").line();
    common_head(o, st);
    o.line("# keywords describing the file output").line();
    o.line("inputfile superflip.xplor").line("outputbase superflip").line("export edma.ins").line("centerofcharge yes");
    o.line(composition(st, n));
    // The number of atoms is taken from the composition record written just before.
    o.line("numberofatoms composition").line("plimit 1.5 sigma").line();
    o.line("# keywords describing crystallographic data");
    cell_record(o, st);
    o.line();
    symmetry_records(o, st);
    return o.text;
}

// The text is complete before the unit is opened, and write_and_close then takes care of closing
// it.
void Write_Superflip_Input(Engine_State& st, int p) {
    const std::string text = Superflip_Input_Text(st, p);
    Open_Run_File_Or_Stop(st, 25, p, 0);
    write_and_close(st, Run_Unit::Spf, text);
}

// Same order as for Superflip, on its own unit; neither writer needs the other to have run first.
void Write_Edma_Input(Engine_State& st, int p) {
    const std::string text = Edma_Input_Text(st, p);
    Open_Run_File_Or_Stop(st, 26, p, 0);
    write_and_close(st, Run_Unit::Edma, text);
}

} // namespace refine
