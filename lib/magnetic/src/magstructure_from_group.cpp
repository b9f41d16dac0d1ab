// Magnetic structure from a magnetic space group: every operator of the group, centring included,
// becomes a crystallographic operator with one magnetic matrix. The operator texts are copied too,
// so the structure's listings and writers have them.
#include "magnetic/magstructure_from_group.hpp"

#include <string>

#include "math/error_states.hpp"
#include "math/fixed_text.hpp"
#include "math/text_basics.hpp"
#include "math/text_readers.hpp"

namespace TSML_Mag_Structures {

// S is released before any check, so a refused or unknown mode returns with no group data copied
// in. Errors are reported through Err_Mag_Structures, which the caller has to test.
void Mag_Structure_From_Msg(const Magnetic_Space_Group_Type& G, std::string_view Mode, Magnetic_Structure_Type& S) {
    Release_Magnetic_Structure(S);
    bool transform = false;
    // The transformation counts only with a known parent, by number or by symbol. It is read just
    // to learn whether it parses; m and o are not used afterwards.
    if ((G.parent_number >= 1 || Tessera::len_trim(G.parent_symbol.view()) > 0) &&
        Tessera::len_trim(G.transform_from_parent.view()) > 0) {
        std::array<std::array<float, 3>, 3> m{};
        std::array<float, 3> o{};
        TSML_Text_Tools::Read_Transform_Text(G.transform_from_parent.view(), m, o);
        transform = !TSML_Text_Tools::Err_Text_Tools.Err_Flag;
    }
    const std::string mode = TSML_Text_Tools::Lower_Case(Tessera::fixed(Mode, 2));
    if (mode == "mc") {
        if (!G.has_magnetic_cell) {
            Err_Mag_Structures.set(" The magnetic cell in the Magnetic_Space_Group_Type is not provided! Use mode CC!");
            return;
        }
        S.model_name = "Using the magnetic cell";
        S.lattice = "P";
    } else if (mode == "cc") {
        if (!transform) {
            Err_Mag_Structures.set(" This option is available only if the parent group and the transformation has ben "
                                   "provided! Use mode MC!");
            return;
        }
        S.model_name = "Using the crystal cell and k-vectors ";
        S.lattice = std::string(1, G.parent_symbol[0]);
    } else {
        // Any other mode ends here without setting an error.
        return;
    }
    S.coeff_frame = "Crystal_Frame";
    S.bns_number = G.bns_number.view();
    S.og_number = G.og_number.view();
    S.bns_symbol = G.bns_symbol.view();
    S.og_symbol = G.og_symbol.view();
    S.magnetic_type = G.magnetic_type;
    S.parent_number = G.parent_number;
    S.parent_symbol = G.parent_symbol.view();
    // The operator list copied below already holds the centring translations and inversions, so
    // every count that would multiply it stays at 1.
    S.num_mag_matrices = 1;
    S.centred = 1;
    S.mag_centred = 1;
    S.num_kvectors = 1;
    S.kvectors = {};
    S.num_centring = 1;
    S.centring_vectors = {};
    S.num_irreps = 0;
    // The smallest of the three sizes, never below 0, keeps all indexing below in range:
    // multiplicity 8 with 6 operators and 8 magnetic ones gives 6.
    const int m = std::max(0, std::min<int>(G.multiplicity, static_cast<int>(std::min(G.ops.size(), G.mag_ops.size()))));
    S.num_ops = m;
    S.multiplicity = m;
    S.ops.assign(G.ops.begin(), G.ops.begin() + m);
    S.op_texts.assign(m, {});
    S.mag_ops.assign(m, std::vector<Mag_Oper_Type>(1));
    S.mag_op_texts.assign(m, std::vector<FixedText<40>>(1));
    for (int i = 0; i < m; ++i) {
        // The text lists may be shorter than m; the entries beyond their end stay blank.
        if (i < static_cast<int>(G.op_texts.size())) S.op_texts[i] = G.op_texts[i].view();
        S.mag_ops[i][0] = G.mag_ops[i];
        std::string t = i < static_cast<int>(G.mag_op_texts.size()) ? G.mag_op_texts[i].str() : std::string();
        // Moment texts in mx,my,mz letters are rewritten in u,v,w with a phase added: "mx,-my,mz"
        // becomes "u,-v,w, 0.0". Texts in the other notation are copied unchanged.
        if (G.mxyz_notation) {
            for (char& c : t) {
                if (c == 'm') c = ' ';
                else if (c == 'x') c = 'u';
                else if (c == 'y') c = 'v';
                else if (c == 'z') c = 'w';
            }
            t = Tessera::trim(TSML_Text_Tools::Remove_Blanks(t)) + ", 0.0";
        }
        S.mag_op_texts[i][0] = t;
    }
}

void Msg_From_Mag_Structure(const Magnetic_Structure_Type&, Magnetic_Space_Group_Type& Group) {
    // Group is emptied before the error is set, so nothing of its former content survives the
    // call.
    Release_Magnetic_Space_Group(Group);
    Err_Mag_Structures.set(" Msg_From_Mag_Structure is not implemented");
}

} // namespace TSML_Mag_Structures
