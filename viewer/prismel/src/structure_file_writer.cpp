// The structure file's writer: fixed fields with a blank after every text field, the orientation as
// ROTAX, the magnetic block always present. The file goes to a temporary beside the target and is
// renamed once every line has been written, so a failed save never leaves a truncated file.
#include <cstdio>
#include <fstream>
#include <sstream>
#include <system_error>
#include <filesystem>

#include "math/fixed_text.hpp"
#include "math/fortran_format.hpp"
#include "math/text_basics.hpp"
#include "math/output_file.hpp"
#include "viewer/structure_file.hpp"
#include "viewer/number_field.hpp"

namespace viewer {
namespace {

using Tessera::fmt_F;
using Tessera::fmt_I;

std::string Field(std::string s, std::size_t n) {
    s.resize(n, ' ');
    return s;
}

} // namespace

void Write_Magnetic_Block(const Viewer_Model& model, std::ostream& out) {
    const Magnetic_Structure& m = model.Magnetic();
    out << "{\n";
    // A structure given without a lattice is primitive: the letter is written so that it reads back.
    if(m.lattice_letter || !m.kvec.empty() || !m.symm_text.empty())
        out << "LATTICE " << m.lattice_letter.value_or("P").substr(0, 1) << '\n';
    for(const Vec3& k : m.kvec) out << "K " << Number_Field(k[0], 8, 4) << Number_Field(k[1], 8, 4) << Number_Field(k[2], 8, 4) << '\n';
    for(std::size_t i = 0; i < m.symm_text.size(); ++i) {
        out << "SYMM " << Field(m.symm_text[i], 80) << '\n';
        if(i < m.msym_text.size())
            for(const std::string& c : m.msym_text[i]) out << "MSYM " << Field(c, 80) << '\n';
    }
    for(const Magnetic_Atom& a : model.Magnetic_Atoms()) {
        out << "MATOM " << Field(a.label, 10) << ' ' << Field(a.species, 2) << ' ';
        for(std::size_t k = 0; k < a.position.size(); ++k) out << Number_Field(a.position[k], 9, 5, k == 0);
        out << " SCALE " << Number_Field(a.arrow_scale, 5, 2) << (a.group_flag ? " GROUP" : "      ");
        if(a.envelope) {
            out << " ENVELOP ENVELOPCOL ";
            for(float x : a.envelope_colour) out << Number_Field(x, 5, 2);
            if(a.edge) {
                out << " EDGE EDGECOL ";
                for(float x : a.edge_colour) out << Number_Field(x, 5, 2);
                out << " RADIUS " << Number_Field(a.edge_width, 5, 2);
            }
        }
        out << (a.hidden ? " NODISPLAY" : "          ") << '\n';
        for(const Moment_Component& c : a.components) {
            out << "SKP " << fmt_I(c.k_index, 3) << fmt_I(c.msym_index, 3);
            for(int i = 0; i < 3; ++i) out << Number_Field(c.coeff[i].real(), 9, 3);
            for(int i = 0; i < 3; ++i) out << Number_Field(c.coeff[i].imag(), 9, 3);
            out << Number_Field(c.phase, 9, 3) << " COLOR ";
            for(float x : c.colour) out << Number_Field(x, 6, 3);
            out << '\n';
        }
    }
    out << "}\n";
}

void Write_Viewer_Text(const Viewer_Model& model, const View_State& view, std::ostream& out,
                       const Quaternion& orientation) {
    out << "BKG";
    for(float x : view.Clear_Colour) out << Number_Field(x, 7, 3);
    out << '\n';
    if(const auto& c = model.Cell()) {
        out << "CELL ";
        for(float x : c->lengths) out << Number_Field(x, 10, 4);
        for(float x : c->angles) out << Number_Field(x, 10, 4);
        out << " COLOR";
        for(float x : c->colour) out << Number_Field(x, 7, 3);
        out << (c->multiple ? " MULTIPLE" : "         ") << (c->hidden ? " NODISPLAY" : "          ") << '\n';
    }
    if(const auto& b = model.Box_Limits()) {
        out << "BOX";
        for(float x : *b) out << Number_Field(x, 8, 3);
        out << '\n';
    }
    // A molecule's atoms are not folded into the cell: without the card they would not read back.
    if(model.Molecule_Mode) out << "MOLECULE\n";
    float angle = 0;
    Vec3 axis{0, 0, 1};
    Quaternion_To_Axis_Angle(orientation, angle, axis);
    out << "ROTAX " << Number_Field(angle, 9, 3) << Number_Field(axis[0], 9, 5) << Number_Field(axis[1], 9, 5) << Number_Field(axis[2], 9, 5)
        << '\n';
    if(const auto& g = model.Viewer_Space_Group()) {
        const std::string symbol = g->HM_Symbol.trimmed();
        // A group built from operators has no symbol: its operators are written instead.
        if((symbol.empty() || TSML_Text_Tools::Lower_Case(symbol) == "unknown") && !g->Op_Texts.empty()) {
            for(const auto& op : g->Op_Texts) out << "GENR " << op.trimmed() << '\n';
        } else {
            out << "SPACEG " << Field(symbol, 20) << '\n';
        }
    }
    model.Write_Atom_Cards(out);
    model.Write_Bond_Cards(out);
    Write_Magnetic_Block(model, out);
    model.Write_Poly_Cards(out);
}

bool Write_Viewer_File(const Viewer_Model& model, const View_State& view, std::string_view file_name,
                       const Quaternion& orientation, std::string* message) {
    namespace fs = std::filesystem;
    const std::string name = Tessera::trim(file_name);
    auto fail = [&](const std::string& text) {
        if(message) *message = text;
        return false;
    };
    if(name.empty()) return fail(" Error opening the file ");
    std::ostringstream text;
    Write_Viewer_Text(model, view, text, orientation);
    if(std::string why; !Tessera::write_whole_file(name, text.str(), why))
        return fail((Tessera::output_folder_exists(name) ? " Error writing the file " : " Error opening the file ") + name);
    return true;
}

} // namespace viewer
