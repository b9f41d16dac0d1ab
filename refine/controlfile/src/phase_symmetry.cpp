// The symmetry of a phase: the space-group line, the magnetic-group lines of a Shubnikov phase, the
// user operators with their magnetic and displacement matrices, the basis functions of irreducible
// representations, and the time-reversal line; the groups are built by the library.
#include <algorithm>
#include <cmath>
#include <fstream>
#include <string>
#include <vector>

#include "math/regular_file.hpp"
#include "cell/vector3.hpp"
#include "magnetic/mag_structures_error.hpp"
#include "magnetic/magsym_from_lines.hpp"
#include "math/checked.hpp"
#include "math/fixed_text.hpp"
#include "math/number_scanning.hpp"
#include "math/text_basics.hpp"
#include "phase_lines.hpp"
#include "refine/controlfile/blocks.hpp"
#include "refine/state/messages.hpp"
#include "symmetry/construction.hpp"
#include "symmetry/lattices.hpp"
#include "symmetry/moment_texts.hpp"
#include "symmetry/operator_texts.hpp"
#include "symmetry/point_groups.hpp"
#include "symmetry/reference_tables.hpp"
#include "symmetry/symmetry_error.hpp"
#include "symmetry/work_lattice.hpp"

namespace refine {

using namespace phase_lines;
using TSML_Symmetry::Err_Symmetry;
using TSML_Symmetry::Rot3;
using TSML_Symmetry::Vec3f;

namespace {

// Widest time-reversal line accepted: the line is prepared with this many integer fields and the
// count is checked against it. A centric phase gives one value more than it has operators, so 24
// operators plus the centre fill it exactly.
constexpr int Max_Time_Reversal_Values = 25;

// The sign of the phase kind is dropped, so -1 and 1 both count. The same test picks the phases
// whose representations are summed in counts() and finish(), so a change here moves the numbering
// of the stored basis functions as well as the reading.
bool magnetic_kind(int jbt) {
    const int a = std::abs(jbt);
    return a == 1 || a == 5 || a == 10 || a == 15;
}

// Multiplies the nine elements by f, which the callers give as time inversion times determinant,
// because a moment is an axial vector. For the mirror diag(1,1,-1) with time inversion +1 the
// factor is -1 and the moment matrix becomes diag(-1,-1,1).
Rot3 scaled(const Rot3& r, int f) {
    Rot3 m = r;
    for (auto& row : m)
        for (auto& x : row) x *= f;
    return m;
}

// Brings a translation into the range 0 to below 1: -0.25 gives 0.75 and 1.5 gives 0.5. For a tiny
// negative value such as -1e-9 the float subtraction rounds to exactly 1, which is turned back
// into 0 so that it compares equal to an unshifted translation.
float fold(float t) {
    float f = t - std::floor(t);
    return f >= 1.0f ? 0.0f : f;
}

// Symbol cut before "<", left-adjusted, runs of blanks reduced to one.
std::string clean_symbol(std::string s) {
    // The writer puts a note beginning with "<--" after the symbol. Cutting at "<" keeps such a
    // note out of the symbol when it starts within the columns taken for it.
    if (auto lt = s.find('<'); lt != std::string::npos) s.resize(lt);
    s = Tessera::trim_both(s);
    std::string out;
    for (char c : s)
        if (!(c == ' ' && !out.empty() && out.back() == ' ')) out.push_back(c);
    return out;
}

// The line is passed in by the caller because the reader may have moved on since the symbol was
// read. The result of fail() is handed back so that callers can return it directly as their own
// failure.
bool library_failure(Pcr_Reader& r, std::string_view text, int line) {
    return r.fail({text, " => Please check your input file at line: " + std::to_string(line)});
}

// A symbol the intensity file of a profile-matching phase names on its second line, between ":" and ";".
bool symbol_from_hkl_files(Pcr_Reader& r, int p, std::string& symbol, int line) {
    // The patterns are taken in order, so a later file can replace a symbol set by an earlier one.
    // A pattern without a file name is passed over, but a named file that cannot be opened stops
    // the reading.
    auto& ph = r.st.Ph;
    for (int n = 1; n <= r.st.Ctl.Num_Patterns; ++n) {
        const std::string name = Tessera::trim(ph.Hkl_File_Name(p, n));
        if (name.empty()) continue;
        std::ifstream in;
        if (std::string why; !Tessera::open_input_file(name, in, why))
            return library_failure(r, " => Error opening the file " + name + " when checking space group", line);
        std::string first, second;
        std::getline(in, first);
        std::getline(in, second);
        const auto colon = second.find(':');
        const auto semi = second.find(';');
        // A file without the two marks in the right order says nothing about the symmetry, so the
        // symbol stays as it was. A file with fewer than two lines ends here too, since its second
        // line is empty.
        if (colon == std::string::npos || semi == std::string::npos || colon > semi) continue;
        const std::string between = second.substr(colon + 1, semi - colon - 1);
        // The file's symbol is taken over when the current one does not occur inside the text
        // between the marks. With "P n m a" in both places nothing changes; with "P 1" against "P
        // n m a" the symbol becomes "P n m a".
        if (between.find(Tessera::trim(symbol)) == std::string::npos) symbol = Tessera::trim_both(between);
    }
    return true;
}

// The space-group record of a phase from the crystallographic part of its magnetic group.
void Set_Phase_Group_From_Msg(const TSML_Mag_Structures::Magnetic_Space_Group_Type& m,
                              TSML_Symmetry::SpaceGroup_Type& g) {
    // The record is emptied first, so that fields not copied below cannot keep values of a group
    // held there before.
    TSML_Symmetry::Reset_SpaceGroup(g);
    g.Number = m.parent_number;
    g.HM_Symbol = m.parent_symbol.str();
    g.Crystal_System = m.crystal_system.str();
    g.Lattice_Symbol = m.lattice_symbol.str();
    g.Centre_Text = m.centrosymmetry.str();
    // The two types number the centre differently: 0 becomes 1, 1 becomes 0, and other values
    // become 2. The phase's own Cen is set apart from this, straight from m.centred with a lower
    // limit of 1.
    g.Centric_Code = m.centred == 0 ? 1 : (m.centred == 1 ? 0 : 2);
    g.Inversion_Centre = m.centre_at;
    g.Reduced_Op_Count = m.num_reduced_ops;
    g.Multiplicity = m.multiplicity;
    g.Centring_Vectors = m.centring_vectors;
    // The anticentring translations follow the centring ones in one list, and Lattice_Count is the
    // length of that joined list. With two of each kind the record holds four lattice
    // translations, the centring vectors first.
    g.Centring_Vectors.insert(g.Centring_Vectors.end(), m.anticentring_vectors.begin(), m.anticentring_vectors.end());
    g.Lattice_Count = static_cast<int>(g.Centring_Vectors.size());
    g.Ops = m.ops;
    g.Op_Texts.clear();
    for (const auto& t : m.op_texts) g.Op_Texts.emplace_back(t.str());
}

// The kept operators in parallel vectors: entry k of each vector belongs to the same operator, and
// to entry k of the vector that run() hands to finish(). The inner vectors run over the matrices
// of that operator, held as reference numbers with their phases.
struct Operator_List {
    std::vector<int> ref;
    std::vector<Vec3f> trans;
    std::vector<std::vector<int>> mag_ref, dep_ref;
    std::vector<std::vector<float>> mag_phase, dep_phase;
};

// One operator of the user list with its magnetic and displacement matrices.
struct Read_Operator {
    Rot3 rot{};
    Vec3f trans{};
    // One matrix per magnetic or displacement set asked for, with its phase at the same index of
    // the vectors below. Both stay empty for operators taken from a space-group symbol.
    std::vector<Rot3> mag, dep;
    std::vector<float> mag_phase, dep_phase;
    std::vector<std::vector<std::array<float, 3>>> basr, basi; // per representation, per function
    int first_line = 0;                                         // first stored line of the operator
};

// Reads the operators of one phase and stores the kept ones. run() fixes the kind flags, counts()
// reads and checks the numbers, one_operator() parses an operator, add() turns its matrices into
// reference numbers, and finish() copies the result into the phase. An object serves one phase,
// because its lists and flags are not reset between runs.
class User_Operators {
public:
    User_Operators(Pcr_Reader& r, int p, std::string symbol) : r_(r), st_(r.st), ph_(r.st.Ph), p_(p), symbol_(std::move(symbol)) {}
    bool run();

private:
    bool counts();
    bool one_operator(int i, Read_Operator& op);
    bool matrix_line(Rot3& m, float& phase);
    bool text_line(std::string& l);
    bool shubnikov_operator(const std::string& line, Read_Operator& op);
    bool basis_line(const std::string& line, std::vector<std::array<float, 3>>& out, bool imag);
    void add(const Read_Operator& op, int ref, int lattice_count);
    bool finish(const std::vector<Read_Operator>& ops);

    Pcr_Reader& r_;
    Engine_State& st_;
    Phase_Store& ph_;
    int p_;
    std::string symbol_;
    // The two kind flags must be set before counts(), which clears the matrix counts of the kinds
    // that have none. generators_ is decided by the first operator line alone and chooses how the
    // group is built at the end.
    bool magnetic_ = false, disp_ = false, generators_ = false;
    // Signed number of representations. Its magnitude is the number of real basis lines under each
    // operator, and a negative value says that an imaginary line follows each real one. It stays 0
    // for a phase that is not magnetic, so no basis lines are then expected.
    int ireps_ = 0;
    // Range of reference rotations searched for a matrix, 1 to 24 or, for hexagonal Laue classes,
    // 25 to 36. run() sets it once the Laue number is known and before the first search.
    int first_ref_ = 1, last_ref_ = 24;
    TSML_Symmetry::Symmetry_Work_State lattice_;
    Operator_List list_;
    // Raw lines of the kept operators, including their matrix or basis lines, in reading order.
    // They are stored with the phase and written back as they stand.
    std::vector<std::string> texts_;
};

// An end of file inside the list is an error here, because the counts line has promised a fixed
// number of lines. The message names the phase, which the plain line reader does not know.
bool User_Operators::text_line(std::string& l) {
    if (!next_text_line(r_, l)) {
        r_.fail({" => End of file inside the symmetry operators of phase " + std::to_string(p_), line_note(r_)});
        return false;
    }
    return true;
}

bool User_Operators::counts() {
    auto& ph = ph_;
    const int p = p_;
    const int isy = ph.Isy(p);
    const int ajbt = std::abs(ph.Jbt(p));
    // With a symbol the group is already built, so nothing is read: the centre and the Laue number
    // come from its record. Centric_Code can be 0, hence the lower limit of 1.
    if (isy == 0) {
        const auto& g = ph.Phase_SpaceGroup(p);
        ph.Cen(p) = std::max(1, g.Centric_Code);
        ph.Laue(p) = TSML_Symmetry::Laue_Number_From_Symbol(g.Laue_Class.str());
    } else if (isy == -2) {
        // The last two numbers depend on the phase kind: kind 15 gives displacement and magnetic
        // matrices, the others give representations and basis functions. The writer chooses its
        // header and fields by the same tests.
        const bool ok = ajbt == 15 ? r_.read("iiiii", {&ph.Nsym(p), &ph.Cen(p), &ph.Laue(p), &ph.DepMat(p), &ph.MagMat(p)})
                                   : r_.read("iiiii", {&ph.Nsym(p), &ph.Cen(p), &ph.Laue(p), &ph.MagMat(p), &ph.N_Bas(p)});
        if (!ok) return false;
        if (!check_count(r_, "symmetry operators", ph.Nsym(p), 0, st_.Dims.N_EQ, " in phase " + std::to_string(p)))
            return false;
        if (!check_count(r_, "basis functions", ph.N_Bas(p), 0, st_.Dims.NBASIS, " in phase " + std::to_string(p)))
            return false;
        // The atom lines of a basis-function magnetic phase carry nine coefficients.
        if (ajbt != 15 && magnetic_ && ph.N_Bas(p) > 9)
            return fail_at_line(r_, " More basis functions (" + std::to_string(ph.N_Bas(p)) +
                                        ") than the nine coefficients of the atom lines in phase " + num(p, 2));
        if (ajbt != 15) {
            // One real-or-imaginary indicator per basis function follows the counts. The targets
            // are built up to N_Bas, so their number follows the count that was checked just
            // above.
            if (!r_.data_line("iiiiiiiiiiii")) return false;
            std::vector<Tessera::Read_Target> t;
            for (int c = 1; c <= ph.N_Bas(p); ++c) t.emplace_back(&ph.Ci_Imag(c, p));
            if (!r_.items(t)) return false;
        }
    } else {
        const bool ok = ajbt == 15 ? r_.read("iiiii", {&ph.Nsym(p), &ph.Cen(p), &ph.Laue(p), &ph.DepMat(p), &ph.MagMat(p)})
                                   : r_.read("iiii", {&ph.Nsym(p), &ph.Cen(p), &ph.Laue(p), &ph.MagMat(p)});
        if (!ok) return false;
        if (!check_count(r_, "symmetry operators", ph.Nsym(p), 0, st_.Dims.N_EQ, " in phase " + std::to_string(p)))
            return false;
    }
    // Cen multiplies the lattice count in Sym_Mult, so a 0 on the line would make the multiplicity
    // of a non-magnetic phase vanish.
    ph.Cen(p) = std::max(1, ph.Cen(p));

    // A Shubnikov operator yields exactly one moment matrix, whatever count the line gave. This
    // comes before the test for a magnetic kind, which may still set the count to 0.
    if (isy == 2) ph.MagMat(p) = 1;
    if (isy == -2 && magnetic_) {
        // Representations are numbered through over the phases, so those of earlier phases are
        // counted too, by magnitude. With 2 in phase 1 and -3 in phase 2 the total is 5, and phase
        // 2 fills numbers 3 to 5. finish() forms its offset from the same sum.
        int total = std::abs(ph.MagMat(p));
        for (int q = 1; q < p; ++q)
            if (ph.Isy(q) == -2 && magnetic_kind(ph.Jbt(q))) total += std::abs(ph.MagMat(q));
        st_.Rec.N_IREPS_TOTAL = total;
        if (total >= 10 || total > st_.Dims.NIREPS)
            return fail_at_line(r_, " Too many irreducible representations. Phase: " + num(p, 3));
        ireps_ = ph.MagMat(p);
    }
    // Kinds without moments or displacements get a zero count whatever the line said.
    // one_operator() then expects no matrix lines for them, and run() includes the centre in the
    // multiplicity when the magnetic count is 0.
    if (!magnetic_) ph.MagMat(p) = 0;
    if (!disp_) ph.DepMat(p) = 0;
    if (ph.MagMat(p) > st_.Dims.NMAGM)
        return fail_at_line(r_, " Too many magnetic rotation matrices in phase " + num(p, 2));
    if (ph.DepMat(p) >= 9 || ph.DepMat(p) > st_.Dims.NMAGM)
        return fail_at_line(r_, " Too many atomic shifts rotation matrices in phase " + num(p, 2));
    // A negative count is meaningful for representations, where it announces imaginary basis
    // lines, so the check for a minimum of 0 leaves out Isy -2. The upper limit above covers both
    // cases.
    if (isy != -2 && !check_count(r_, "magnetic rotation matrices", ph.MagMat(p), 0, st_.Dims.NMAGM,
                                  " in phase " + std::to_string(p)))
        return false;
    if (!check_count(r_, "atomic shifts rotation matrices", ph.DepMat(p), 0, st_.Dims.NMAGM,
                     " in phase " + std::to_string(p)))
        return false;
    return true;
}

// The nine elements stand row by row, followed by the phase. The writer's matrix rows use the same
// order.
bool User_Operators::matrix_line(Rot3& m, float& phase) {
    return r_.read("IIIIIIIIIF", {&m[0][0], &m[0][1], &m[0][2], &m[1][0], &m[1][1], &m[1][2], &m[2][0], &m[2][1],
                                  &m[2][2], &phase});
}

// Accepts two layouts after a leading label, which is not interpreted: the operator with the time
// inversion after its last comma, or the operator and a separate word holding either moment
// components or the time inversion. Fewer than two or more than four words are refused.
bool User_Operators::shubnikov_operator(const std::string& line, Read_Operator& op) {
    std::string l = line;
    // A trailing note after "!" is removed before the words are counted, or it would make the line
    // look too long.
    if (auto bang = l.find('!'); bang != std::string::npos && bang > 0) l.resize(bang);
    const std::vector<std::string> w = blank_words(l);
    const int nw = static_cast<int>(w.size());
    if (nw < 2 || nw > 4)
        return fail_at_line(r_, " Error in Shubnikov operator: " + Tessera::trim(line) + ", for phase: " + num(p_, 2));
    int t = 0;
    Rot3 mag{};
    if (nw == 2) {
        // The last comma separates the time inversion: "x,-y,z,-1" splits into "x,-y,z" and -1.
        // The determinant of that rotation is -1, so the factor is +1 and the moment matrix equals
        // the rotation, diag(1,-1,1).
        const auto comma = w[1].rfind(',');
        const std::string op_text = comma == std::string::npos ? w[1] : w[1].substr(0, comma);
        TSML_Symmetry::Xyz_to_Op(op_text, 1, op.rot, op.trans);
        if (Err_Symmetry.Err_Flag)
            return symmetry_failure(r_, line);
        if (comma == std::string::npos || !free_read(w[1].substr(comma + 1), {&t}))
            return fail_at_line(r_, " Error Reading the time inversion part of the operator: " + Tessera::trim(line) +
                                        "  for phase: " + num(p_, 2));
        mag = scaled(op.rot, t * TSML_Math3D::Determinant_I3(op.rot));
    } else {
        TSML_Symmetry::Xyz_to_Op(w[1], 1, op.rot, op.trans);
        if (Err_Symmetry.Err_Flag)
            return symmetry_failure(r_, line);
        const std::string& m = w[2];
        // Letters for moment components mark the word as a moment matrix, which is taken as
        // written, with no determinant factor. Anything else must be the time inversion as a
        // number.
        if (m.find_first_of("uU") != std::string::npos || m.find("mx") != std::string::npos ||
            m.find("MX") != std::string::npos) {
            const std::string u = moment_letters(m);
            int dummy = 0;
            // Text of a magnetic operator carries its phase after the last comma, so a zero phase
            // is appended to complete the form the parser is given. The time value it returns is
            // not used.
            TSML_Symmetry::Xyz_to_Magnetic_Op(u + ",0.0", mag, dummy);
            if (Err_Symmetry.Err_Flag)
                return symmetry_failure(r_, line);
        } else {
            if (!free_read(m, {&t}))
                return fail_at_line(r_, " Error Reading the time inversion part of the operator: " +
                                            Tessera::trim(line) + "  for phase: " + num(p_, 2));
            mag = scaled(op.rot, t * TSML_Math3D::Determinant_I3(op.rot));
        }
    }
    // The later steps treat this operator like one with listed matrices, so its single matrix goes
    // in with a zero phase.
    op.mag.assign(1, mag);
    op.mag_phase.assign(1, 0.0f);
    return true;
}

// Reads three components per basis function from column 5 on, past the four-letter tag. The
// numbers run function by function: with two functions, values 4 to 6 are the components of the
// second. The flag imag changes nothing but the tag named in the error message.
bool User_Operators::basis_line(const std::string& line, std::vector<std::array<float, 3>>& out, bool imag) {
    const int nb = ph_.N_Bas(p_);
    out.assign(static_cast<std::size_t>(nb), {});
    std::vector<float> v(static_cast<std::size_t>(3 * nb));
    std::vector<Tessera::Read_Target> t;
    for (auto& x : v) t.emplace_back(&x);
    if (!Tessera::read_list(Tessera::substr(line, 5, static_cast<int>(line.size())), t).ok())
        return fail_at_line(r_, std::string(imag ? " Error Reading BASI!" : " Error Reading BASR!") +
                                    " ...less Basis Functions than asked. Phase: " + num(p_, 2));
    for (int b = 0; b < nb; ++b)
        for (int c = 0; c < 3; ++c) out[static_cast<std::size_t>(b)][static_cast<std::size_t>(c)] = v[static_cast<std::size_t>(3 * b + c)];
    return true;
}

// Parses operator i, counted from 1, in the form chosen by Isy: copied from the group for 0,
// numeric matrices for 1, a Shubnikov line for 2, basis functions for -2, and symbolic text with
// symbolic matrices otherwise.
bool User_Operators::one_operator(int i, Read_Operator& op) {
    auto& ph = ph_;
    const int p = p_;
    const int isy = ph.Isy(p);
    // Noted before a line of this operator is stored, so that run() can cut the list back to here
    // if the operator is dropped.
    op.first_line = static_cast<int>(texts_.size());
    if (isy == 0) {
        const auto& g = ph.Phase_SpaceGroup(p);
        op.rot = g.Ops[static_cast<std::size_t>(i - 1)].Rotation;
        op.trans = g.Ops[static_cast<std::size_t>(i - 1)].Translation;
        return true;
    }
    if (isy == 1) {
        auto& s = op.rot;
        auto& t = op.trans;
        if (!r_.read("iiifiiifiiif", {&s[0][0], &s[0][1], &s[0][2], &t[0], &s[1][0], &s[1][1], &s[1][2], &t[1],
                                      &s[2][0], &s[2][1], &s[2][2], &t[2]}))
            return false;
        // Displacement matrices come before the magnetic ones, and the writer keeps that order.
        // Exchanging the two loops would assign the matrices to the wrong kind without a reading
        // error.
        for (int k = 0; k < ph.DepMat(p); ++k) {
            Rot3 m{};
            float f = 0;
            if (!matrix_line(m, f)) return false;
            op.dep.push_back(m);
            op.dep_phase.push_back(f);
        }
        for (int k = 0; k < ph.MagMat(p); ++k) {
            Rot3 m{};
            float f = 0;
            if (!matrix_line(m, f)) return false;
            op.mag.push_back(m);
            op.mag_phase.push_back(f);
        }
        return true;
    }
    std::string l;
    if (!text_line(l)) return false;
    texts_.push_back(l);
    // The tag of the first line speaks for the whole list: the operators are then taken as
    // generators when the library builds the group. The test covers the fully lower-case and fully
    // upper-case spellings.
    if (i == 1 && (l.rfind("gen", 0) == 0 || l.rfind("GEN", 0) == 0)) generators_ = true;
    if (isy == 2) return shubnikov_operator(l, op);
    // The operator text starts at column 6, so the first five columns, tag and separator, are
    // skipped without being checked.
    TSML_Symmetry::Xyz_to_Op(Tessera::substr(l, 6, static_cast<int>(l.size())), 1, op.rot, op.trans);
    if (Err_Symmetry.Err_Flag) return symmetry_failure(r_, l);
    if (isy != -2) {
        auto matrices = [&](int n, std::vector<Rot3>& out, std::vector<float>& phases) {
            for (int k = 0; k < n; ++k) {
                std::string m;
                if (!text_line(m)) return false;
                texts_.push_back(m);
                Rot3 mat{};
                int t = 0;
                TSML_Symmetry::Xyz_to_Magnetic_Op(m, mat, t);
                if (Err_Symmetry.Err_Flag) return symmetry_failure(r_, m);
                // the field after the last comma is the operator's phase: one that does not read is no 0
                float f = 0.0f;
                const auto comma = m.rfind(',');
                // A line without a comma keeps the zero phase set above. With a comma, the text
                // after the last one has to read as a number.
                if (comma != std::string::npos && !free_read(m.substr(comma + 1), {&f}))
                    return fail_at_line(r_, " Error Reading the phase of the magnetic operator: " + Tessera::trim(m) +
                                                "  for phase: " + num(p_, 2));
                out.push_back(mat);
                phases.push_back(f);
            }
            return true;
        };
        return matrices(ph.DepMat(p), op.dep, op.dep_phase) && matrices(ph.MagMat(p), op.mag, op.mag_phase);
    }
    // The lines under an operator follow the sign of the count. With -2 there are four of them,
    // real and imaginary for the first representation and then for the second, so the operator
    // takes five stored lines with its own.
    for (int k = 0; k < std::abs(ireps_); ++k) {
        std::string b;
        if (!text_line(b)) return false;
        texts_.push_back(b);
        op.basr.emplace_back();
        if (!basis_line(b, op.basr.back(), false)) return false;
        if (ireps_ < 0) {
            if (!text_line(b)) return false;
            texts_.push_back(b);
            op.basi.emplace_back();
            if (!basis_line(b, op.basi.back(), true)) return false;
        }
    }
    return true;
}

// Appends one operator to the parallel lists, replacing its matrices by signed reference numbers,
// which is the form the phase stores. A matrix not found in the reference range is reported in the
// messages without stopping the run.
void User_Operators::add(const Read_Operator& op, int ref, int lattice_count) {
    list_.ref.push_back(ref);
    list_.trans.push_back(op.trans);
    auto refs = [&](const std::vector<Rot3>& ms) {
        std::vector<int> out;
        for (const auto& m : ms) {
            const int n = TSML_Symmetry::Reference_Op_Number(m, first_ref_, last_ref_);
            if (Err_Symmetry.Err_Flag) Write_Message_Line(st_.Msg, Err_Symmetry.message());
            out.push_back(n);
        }
        return out;
    };
    list_.dep_ref.push_back(refs(op.dep));
    list_.dep_phase.push_back(op.dep_phase);
    // With basis functions there are no moment matrices to number, so the inner list stays empty
    // and finish() copies the basis functions instead.
    list_.mag_ref.push_back(ph_.Isy(p_) == -2 ? std::vector<int>{} : refs(op.mag));
    list_.mag_phase.push_back(op.mag_phase);
    (void)lattice_count;
}

// The order is fixed: flags, counts, lattice, multiplicity and reference range, then the operators
// one by one, then the group record and the final copy. The operator loop needs the centring
// vectors and the reference range to recognise translations of a kept operator.
bool User_Operators::run() {
    auto& ph = ph_;
    const int p = p_;
    const int isy = ph.Isy(p);
    magnetic_ = magnetic_kind(ph.Jbt(p));
    disp_ = std::abs(ph.Jbt(p)) == 15;
    // Taken before the counts line is read, so a lattice symbol the library refuses is reported at
    // the symbol's own line.
    const int symbol_line = r_.src.line_count();
    if (!counts()) return false;

    // A group built from a number or a Hall symbol names its lattice in the record.
    const std::string lattice_symbol = isy == 0 ? ph.Phase_SpaceGroup(p).Lattice_Letter.str() : symbol_;
    TSML_Symmetry::Lattice_Trans_From_Symbol(lattice_symbol, lattice_);
    if (Err_Symmetry.Err_Flag) return library_failure(r_, Err_Symmetry.message(), symbol_line);
    // The kernels sum over one operator of each centring set and multiply by Sym_Mult, which holds the
    // centring count: an operator that differs from a kept one by a centring translation is left out
    // whatever the kind of phase, or a centred lattice counts its translations twice (|F| L times too
    // large, as the full operator list of a symbol would give).
    const int L = std::max(1, lattice_.Work_Lattice_Count);
    // The centre enters the multiplicity when there are no magnetic matrices. An F lattice with
    // Cen 2 gives 4 x 2 = 8 and a square of 64; with magnetic matrices it gives 4 and 16.
    ph.Sym_Mult(p) = static_cast<float>(ph.MagMat(p) == 0 ? L * ph.Cen(p) : L);
    ph.Sym_Mult_Sq(p) = Tessera::nint32(ph.Sym_Mult(p) * ph.Sym_Mult(p));
    const bool hexagonal = ph.Laue(p) >= 8 && ph.Laue(p) <= 12;
    first_ref_ = hexagonal ? 25 : 1;
    last_ref_ = hexagonal ? 36 : 24;

    const auto& group = ph.Phase_SpaceGroup(p);
    // The smaller of the two numbers is used, since one_operator() indexes the group's operator
    // list with i - 1 and must stay inside it.
    const int count = isy == 0 ? std::min(group.Multiplicity, static_cast<int>(group.Ops.size())) : ph.Nsym(p);
    std::vector<Read_Operator> kept;
    std::vector<std::string> all_texts;
    std::vector<std::string> stored;
    for (int i = 1; i <= count; ++i) {
        Read_Operator op;
        if (!one_operator(i, op)) return false;
        // Added before the decision to drop, so the group is built from the complete list the user
        // gave, while the phase's own arrays receive the kept operators.
        all_texts.push_back(TSML_Symmetry::Op_to_Xyz(op.rot, op.trans));
        const int ref = TSML_Symmetry::Reference_Op_Number(op.rot, first_ref_, last_ref_);
        if (Err_Symmetry.Err_Flag) Write_Message_Line(st_.Msg, Err_Symmetry.message());
        bool drop = false;
        // The first operator has nothing to be compared with, and a primitive lattice has no
        // centring translations to remove. Shubnikov operators skip the comparison.
        if (i > 1 && L != 1 && isy != 2) {
            for (std::size_t k = 0; k < list_.ref.size() && !drop; ++k) {
                if (list_.ref[k] != ref) continue;
                for (int c = 0; c < L && !drop; ++c) {
                    const auto& v = lattice_.Work_Centring_Vectors[static_cast<std::size_t>(c)];
                    float s = 0.0f;
                    // Both translations are folded into one cell before they are compared. With
                    // centring (1/2,1/2,0), a kept (0,0,1/2) and a new (1/2,1/2,1/2) on the same
                    // rotation differ by 0, so the new one is dropped.
                    for (int a = 0; a < 3; ++a) s += std::fabs(fold(list_.trans[k][a] + v[a]) - fold(op.trans[a]));
                    if (s < 1.0e-4f) drop = true;
                }
            }
        }
        // Operators beyond the size of the phase arrays are left out with a warning instead of
        // stopping. The test comes after the centring comparison, so a dropped duplicate takes no
        // place.
        if (!drop && static_cast<int>(list_.ref.size()) >= st_.Dims.N_EQ) {
            Write_Message_Line(st_.Msg, " Warning!!, symmetry op. are possibly wrong!");
            Write_Message_Line(st_.Msg, " Please, supply your own symmetry operators");
            drop = true;
        }
        // The lines of a dropped operator are not kept, so that the lines written back match the count.
        if (drop) {
            texts_.resize(static_cast<std::size_t>(op.first_line));
            continue;
        }
        // The copy into the lists must come before the move on the next line, which would leave op
        // without its matrices.
        add(op, ref, L);
        kept.push_back(std::move(op));
    }

    if (isy != 0) {
        if (static_cast<int>(texts_.size()) > Max_Symm_Text)
            return fail_at_line(r_, " Too many symmetry lines (" + std::to_string(texts_.size()) + "), maximum " +
                                        std::to_string(Max_Symm_Text) + " in phase " + std::to_string(p));
        auto& g = ph.Phase_SpaceGroup(p);
        // The user's operators also need a group record, so the library builds one from their
        // texts with an empty symbol. "GEN" hands them over as generators, "FIX" as a fixed list.
        TSML_Symmetry::Set_SpaceGroup("", g, std::span<const std::string>(all_texts),
                                      static_cast<int>(all_texts.size()),
                                      std::string_view(generators_ ? "GEN" : "FIX"));
        if (Err_Symmetry.Err_Flag) return library_failure(r_, Err_Symmetry.message(), r_.src.line_count());
        ph.USER_OPS_FLAG(p) = to_l4(!generators_);
        ph.Put_Symm_Text(p, texts_);
    }
    return finish(kept);
}

// Copies the kept operators into the arrays of the phase and sets the final count. The index k
// runs over the lists and n over the places filled; they part company once an operator is passed
// over.
bool User_Operators::finish(const std::vector<Read_Operator>& ops) {
    auto& ph = ph_;
    auto& rec = st_.Rec;
    const int p = p_;
    // A group from a symbol lists the inverted operators too, but Cen 2 already accounts for them.
    // Those with a negative reference number are passed over, so eight operators with four
    // negative ones leave four. A user list is stored as given.
    const bool centric_only = ph.Isy(p) == 0 && ph.Cen(p) == 2;
    int irep0 = 0;
    for (int q = 1; q < p; ++q)
        if (ph.Isy(q) == -2 && magnetic_kind(ph.Jbt(q))) irep0 += std::abs(ph.MagMat(q));
    int n = 0;
    for (std::size_t k = 0; k < list_.ref.size(); ++k) {
        if (centric_only && list_.ref[k] < 0) continue;
        ++n;
        ph.Op_Rot(p, n) = list_.ref[k];
        for (int a = 0; a < 3; ++a) ph.Op_Trans(p, n, a + 1) = list_.trans[k][static_cast<std::size_t>(a)];
        for (std::size_t m = 0; m < list_.mag_ref[k].size(); ++m) {
            ph.Mag_Rot(p, static_cast<int>(m) + 1, n) = list_.mag_ref[k][m];
            ph.Mag_Phase(p, static_cast<int>(m) + 1, n) = list_.mag_phase[k][m];
        }
        for (std::size_t m = 0; m < list_.dep_ref[k].size(); ++m) {
            ph.Dep_Rot(p, static_cast<int>(m) + 1, n) = list_.dep_ref[k][m];
            ph.Dep_Phase(p, static_cast<int>(m) + 1, n) = list_.dep_phase[k][m];
        }
        const auto& op = ops[k];
        for (std::size_t ir = 0; ir < op.basr.size(); ++ir)
            for (std::size_t b = 0; b < op.basr[ir].size(); ++b)
                for (int c = 0; c < 3; ++c) {
                    // Number of the representation over all phases: the count in earlier phases
                    // plus the place within this one. With three before it, the first
                    // representation of this phase goes to 4.
                    const int g = irep0 + static_cast<int>(ir) + 1;
                    rec.Basis_Real(c + 1, static_cast<int>(b) + 1, g, n) = op.basr[ir][b][static_cast<std::size_t>(c)];
                    if (ir < op.basi.size())
                        rec.Basis_Imag(c + 1, static_cast<int>(b) + 1, g, n) = op.basi[ir][b][static_cast<std::size_t>(c)];
                }
    }
    // Replaces the count that was read or taken from the group. The time-reversal line and the
    // writer both rely on this final number.
    ph.Nsym(p) = n;
    return true;
}

// The time-reversal line of a crystal-and-magnetic or modulated phase given by its symbol.
bool read_time_reversal(Pcr_Reader& r, int p) {
    // Must run after the operators are stored, because it uses their final count, their reference
    // numbers and Cen. It expects one value per operator, plus one for the centre if Cen is not 1,
    // and derives the single magnetic matrix of each operator from them.
    auto& ph = r.st.Ph;
    ph.MagMat(p) = 1;
    const int n = ph.Nsym(p) + (ph.Cen(p) != 1 ? 1 : 0);
    if (!r.data_line(std::string(Max_Time_Reversal_Values, 'i'))) return false;
    if (!check_count(r, "time reversal values", n, 0, Max_Time_Reversal_Values, " in phase " + std::to_string(p)))
        return false;
    // The loop for a centre with time reversal fills a second set of entries at Nsym + i, so the
    // arrays need room for twice the operators. This asks for that room whether or not the second
    // set is used.
    if (2 * ph.Nsym(p) > r.st.Dims.N_EQ)
        return check_count(r, "symmetry operators", 2 * ph.Nsym(p), 0, r.st.Dims.N_EQ, " in phase " + std::to_string(p));
    std::vector<Tessera::Read_Target> t;
    for (int i = 1; i <= n; ++i) t.emplace_back(&ph.Time_Rev(p, i));
    if (!r.items(t)) return false;
    // A value left at 0 would multiply the reference number away below and leave an operator with
    // no rotation.
    for (int i = 1; i <= n; ++i)
        if (ph.Time_Rev(p, i) == 0)
            return fail_at_line(r, " Error Reading time reversal symbols! ...please provide +1 or -1 for the first " +
                                       num(n, 2) + " symmetry operators");
    for (int i = 1; i <= ph.Nsym(p); ++i) {
        // The magnitude is taken because a moment is axial: the determinant cancels the inversion
        // that a negative reference number stands for. Operator -3 therefore gives +3 with time
        // value +1 and -3 with -1.
        ph.Mag_Rot(p, 1, i) = ph.Time_Rev(p, i) * std::abs(ph.Op_Rot(p, i));
        ph.Mag_Phase(p, 1, i) = 0.0f;
    }
    // The value after those of the operators belongs to the centre. With -1 the inverted operators
    // reverse the moments, so a second set with opposite signs is stored behind the first; with +1
    // the centre leaves an axial moment unchanged.
    if (ph.Cen(p) != 1 && ph.Time_Rev(p, ph.Nsym(p) + 1) == -1)
        for (int i = 1; i <= ph.Nsym(p); ++i) ph.Mag_Rot(p, 1, ph.Nsym(p) + i) = -ph.Mag_Rot(p, 1, i);
    return true;
}

} // namespace

// Reads the symbol line and branches: a symbol or Hall symbol has its group built first and its
// operators taken from it, a Shubnikov block goes to the magnetic library as text, and other
// phases list operators. The phase kind, Isy, the Shubnikov flag and the intensity file names must
// already be set.
bool Read_Phase_Symmetry(Pcr_Reader& r, int p) {
    auto& st = r.st;
    auto& ph = st.Ph;
    const int jbt = ph.Jbt(p);
    const int ajbt = std::abs(jbt);
    const bool shub = ph.SHUB_INPUT(p) != 0;

    std::string line;
    if (!next_text_line(r, line)) {
        TSML_Text_Tools::FindFMT_Status.Err_Code = 100;
        TSML_Text_Tools::FindFMT_Status.add_message("  Error reading the space group symbol of phase " + num(p, 2));
        TSML_Text_Tools::FindFMT_Status.add_message(line_note(r));
        return false;
    }
    const int symbol_line = r.src.line_count();
    if (shub) {
        ph.Put_Symm_Text(p, {line});
    }
    // The symbol occupies the first 20 columns and the mark for magnetic symmetry the ten after
    // them. The writer pads the symbol to 20, so the "Mag" of its note falls inside the second
    // part.
    std::string symbol = Tessera::fixed(line, 20);
    const std::string second = std::string(Tessera::substr(line, 21, 30));
    if (!shub) symbol = clean_symbol(symbol);
    if (ajbt == 3 && !symbol_from_hkl_files(r, p, symbol, symbol_line)) return false;
    ph.Mag_Sym_Follows(p) = 0;
    if ((ajbt == 10 || ajbt == 15 || shub) && second.find("Mag") != std::string::npos) ph.Mag_Sym_Follows(p) = 1;

    auto& g = ph.Phase_SpaceGroup(p);
    if (ph.Isy(p) == 0) {
        // A Hall symbol is announced by the word in any case of letters: "HALL -P 2ybc" passes "-P
        // 2ybc" to the library. SpG_Kind 1 makes the writer put the word back in front.
        if (TSML_Text_Tools::Upper_Case(symbol.substr(0, std::min<std::size_t>(4, symbol.size()))) == "HALL") {
            ph.SpG_Kind(p) = 1;
            symbol = Tessera::trim_both(Tessera::substr(symbol, 5, 20));
            TSML_Symmetry::Set_SpaceGroup(symbol, g, "HAL");
        } else {
            ph.SpG_Kind(p) = 0;
            TSML_Symmetry::Set_SpaceGroup(Tessera::trim_both(symbol), g);
        }
        if (Err_Symmetry.Err_Flag) return library_failure(r, Err_Symmetry.message(), symbol_line);
        ph.Phase_SpG(p) = shub ? Tessera::trim_both(symbol) : symbol;
        // A first count from the group. For an ordinary phase it is replaced when the operators
        // are stored, but for a Shubnikov phase given by its symbol, which returns next, it stays.
        ph.Nsym(p) = g.Reduced_Op_Count;
        if (shub) return true;
        ph.Sym_Mult(p) = 1.0f;
        ph.Sym_Mult_Sq(p) = 1;
        User_Operators ops(r, p, Tessera::trim_both(symbol));
        if (!ops.run()) return false;
        // The time-reversal line follows the symbol directly in the file. Reading it here works
        // because the operators of a symbol come from the group and use up no lines.
        if ((ajbt == 10 || ajbt == 15) && ph.Mag_Sym_Follows(p) != 0) return read_time_reversal(r, p);
        return true;
    }

    ph.Phase_SpG(p) = shub ? Tessera::trim_both(symbol) : symbol;
    ph.SpG_Kind(p) = 2;
    if (shub) {
        // The symbol line is the first line of the block the library parses. The rest is gathered
        // up to the first line containing "Atom", which ends the block and is itself consumed.
        std::vector<std::string> lines{line};
        std::string l;
        for (;;) {
            if (!r.text_line(l)) {
                TSML_Text_Tools::FindFMT_Status.Err_Code = 100;
                TSML_Text_Tools::FindFMT_Status.add_message("Error trying to read Shubnikov Group information ");
                TSML_Text_Tools::FindFMT_Status.add_message(line_note(r));
                return false;
            }
            if (!l.empty() && l.back() == '\r') l.pop_back();
            if (l.find("Atom") != std::string::npos) break;
            if (static_cast<int>(lines.size()) >= Max_Symm_Text)
                return fail_at_line(r, " Too many symmetry lines (" + std::to_string(lines.size() + 1) + "), maximum " +
                                           std::to_string(Max_Symm_Text) + " in phase " + std::to_string(p));
            lines.push_back(l);
        }
        ph.Put_Symm_Text(p, lines);
        auto& m = ph.Msg_Phase(p);
        TSML_Mag_Structures::Reset_Mag_Structures_Error();
        int failed = 0;
        // failed is a line number inside the block, counted from 1. With ten lines and the "Atom"
        // line at 20, the block spans 10 to 19, and failed 1 gives 20 - 10 + 1 - 1 = 10, the
        // symbol line.
        TSML_Mag_Structures::Msg_From_Pcr_Lines(lines, 1, static_cast<int>(lines.size()), m, "PCR", std::nullopt,
                                                nullptr, &failed);
        // The block's lines run from the symbol line to the line before the "Atom" line just read.
        if (TSML_Mag_Structures::Err_Mag_Structures.Err_Flag)
            return library_failure(r, TSML_Mag_Structures::Err_Mag_Structures.message(),
                                   failed >= 1 ? r.src.line_count() - static_cast<int>(lines.size()) + failed - 1
                                               : r.src.line_count());
        ph.Cen(p) = std::max(1, m.centred);
        // Both kinds of lattice translation count here, and so does the centre. Two centring and
        // two anticentring translations with Cen 2 give a multiplicity of 8 and a square of 64.
        const int lat = m.num_centring + m.num_anticentring;
        ph.Sym_Mult(p) = static_cast<float>(lat * ph.Cen(p));
        ph.Sym_Mult_Sq(p) = Tessera::nint32(ph.Sym_Mult(p) * ph.Sym_Mult(p));
        Set_Phase_Group_From_Msg(m, g);
        return true;
    }
    ph.Sym_Mult(p) = 1.0f;
    ph.Sym_Mult_Sq(p) = 1;
    User_Operators ops(r, p, Tessera::trim_both(symbol));
    return ops.run();
}

// Writes the lines in the layout that the reading routines expect, taking the same decisions from
// Isy, the phase kind and the flags. A change to a line on one side has to be made on the other as
// well.
void Write_Phase_Symmetry(Pcr_Writer& w, int p) {
    const auto& ph = w.st.Ph;
    const int ajbt = std::abs(ph.Jbt(p));
    const int isy = ph.Isy(p);
    const bool shub = ph.SHUB_INPUT(p) != 0;
    if (shub) {
        for (int k = 1; k <= ph.N_Symm_Text(p); ++k) w.line(ph.Symm_Text(p, k).str());
    } else if (ph.Mag_Sym_Follows(p) != 0) {
        w.line("(A20,A)", {ph.Phase_SpG(p).str(), " Magnetic symmetry below"});
    } else if (ph.SpG_Kind(p) == 1) {
        w.line("(A,A20)", {"HALL ", ph.Phase_SpG(p).str()});
    } else {
        w.line("!");
        w.line("(A20,A)", {ph.Phase_SpG(p).str(), ajbt == 1 || ajbt == 5 ? "     <--Space group symbol for hkl generation"
                                                                          : "     <--Space group symbol"});
    }
    if (!shub && isy == 0 && ph.Mag_Sym_Follows(p) != 0 && (ajbt == 10 || ajbt == 15)) {
        w.line("! Time Reversal Operations on Crystal Space Group");
        std::vector<Pcr_Item> v;
        // The same count as in reading: one value per operator and one more for the centre. A
        // different number would leave the values and the operators out of step when the file is
        // read again.
        const int n = ph.Nsym(p) + (ph.Cen(p) != 1 ? 1 : 0);
        for (int i = 1; i <= n; ++i) v.push_back({ph.Time_Rev(p, i), "I3"});
        w.line(pcr_fields(v));
    }
    // A symbol fixes its operators and a Shubnikov block has been written whole, so there is no
    // counts line or operator list to add.
    if (isy == 0 || shub) return;
    if (ajbt == 15) {
        w.line("!Nsym Cen Laue DepMat MagMat");
        w.line(Pcr_Int_Fields({ph.Nsym(p), ph.Cen(p), ph.Laue(p), ph.DepMat(p), ph.MagMat(p)}, 4));
    } else if (isy != -2) {
        w.line("!Nsym Cen Laue MagMat");
        w.line(Pcr_Int_Fields({ph.Nsym(p), ph.Cen(p), ph.Laue(p), ph.MagMat(p)}, 4));
    } else {
        w.line("! Nsym   Cen  Laue Ireps N_Bas");
        // The count of representations keeps its sign, because a negative value tells the reader
        // that imaginary basis lines follow the real ones.
        w.line(Pcr_Int_Fields({ph.Nsym(p), ph.Cen(p), ph.Laue(p), ph.MagMat(p), ph.N_Bas(p)}, 6));
        w.line("! Real(0)-Imaginary(1) indicator for Ci");
        std::vector<Pcr_Item> v;
        for (int c = 1; c <= ph.N_Bas(p); ++c) v.push_back({ph.Ci_Imag(c, p), "I3"});
        w.line(pcr_fields(v));
    }
    if (isy == 1) {
        if (ph.Nsym(p) != 0) w.line("!S11 S12 S13     T1        S21 S22 S23     T2    S31 S32 S33       T3");
        if (ph.MagMat(p) != 0) w.line("!M11 M12 M13  M21 M22 M23  M31 M32 M33     Ph");
        if (ph.DepMat(p) != 0) w.line("!D11 D12 D13  D21 D22 D23  D31 D32 D33     Ph");
        // The phase holds reference numbers, not matrices, so the elements are looked up again and
        // written with the phase at the end of the row.
        auto matrix = [&](int ref, float phase) {
            const Rot3 m = TSML_Symmetry::Reference_Rotation(ref);
            w.line(Pcr_Int_Fields({m[0][0], m[0][1], m[0][2], m[1][0], m[1][1], m[1][2], m[2][0], m[2][1], m[2][2]}, 4) +
                   Pcr_Field(phase, "F12.6"));
        };
        for (int i = 1; i <= ph.Nsym(p); ++i) {
            const Rot3 s = TSML_Symmetry::Reference_Rotation(ph.Op_Rot(p, i));
            std::string row;
            for (int a = 0; a < 3; ++a)
                row += pcr_fields({{s[a][0], "I4"}, {s[a][1], "I4"}, {s[a][2], "I4"}, {ph.Op_Trans(p, i, a + 1), "F12.6"}});
            w.line(row);
            // Displacement matrices go before the magnetic ones, as they are read, although the
            // header lines above name the magnetic columns first.
            if (ajbt == 15)
                for (int k = 1; k <= ph.DepMat(p); ++k) matrix(ph.Dep_Rot(p, k, i), ph.Dep_Phase(p, k, i));
            if (magnetic_kind(ph.Jbt(p)))
                for (int k = 1; k <= ph.MagMat(p); ++k) matrix(ph.Mag_Rot(p, k, i), ph.Mag_Phase(p, k, i));
        }
        return;
    }
    w.line("!");
    // These are the lines as read, less those of dropped operators, so they match the count
    // written above. The "!" lines around them are comments in the control file.
    for (int k = 1; k <= ph.N_Symm_Text(p); ++k) w.line(ph.Symm_Text(p, k).trimmed());
    w.line("!");
}

} // namespace refine
