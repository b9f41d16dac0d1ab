// The geometry menu and its current cell: zone axes, angles between directions, direction
// conversions, basis changes, zone planes and special angles, indexing of face edges, planes at a
// zone axis and Cartesian frames from Euler angles.
#include <algorithm>
#include <cmath>
#include <iostream>
#include <type_traits>
#include <vector>

#include "cell/cell_listing.hpp"
#include "cell/cell_transformations.hpp"
#include "cell/crystal_vectors.hpp"
#include "cell/vector3.hpp"
#include "console_dialogue.hpp"
#include "math/checked.hpp"
#include "math/error_states.hpp"
#include "math/fixed_text.hpp"
#include "math/fortran_format.hpp"
#include "math/integer_arith.hpp"
#include "math/text_basics.hpp"
#include "math/text_readers.hpp"
#include "math/tolerance.hpp"
#include "math/trigonometry.hpp"
#include "plane_vectors.hpp"
#include "quorrel.hpp"

namespace Quorrel {

using Tessera::fmt_F;
using Tessera::fmt_I;
using TSML_Console::Clear_Screen;
using TSML_Console::Prompt_And_Wait;
using TSML_Crystal_Metrics::Cell_Type;
using TSML_Math3D::Matrix_Times_Vector;
using Vec3 = std::array<float, 3>;
using Ivec = std::array<int, 3>;

// Answers geometry questions about one unit cell that its options share. The cell sits in
// Geometry_Cell and comes from Cell_Menu or, on entry to Menu_Geometry, from a loaded structure;
// Geometry_Cell_Given records that it is there. Options built on Option_Head run the same kind of
// loop: head, questions, computation, then results for screen and log. The Ask_ helpers that
// return an Answer tell this loop to go on, start again or return to the menu. The pairwise
// searches get their vectors from Plane_Set_Up and compare them by List_Angle.
inline Cell_Type Geometry_Cell;
// Set after Geometry_Cell has been filled and never cleared here. Options that pass needs_cell
// rely on it through Cell_Check.
inline bool Geometry_Cell_Given = false;

namespace {

const char* Banner8 = " \n        GENERAL CRYSTALLOGRAPHY CALCULATOR \n \n";
const char* Banner18 = " \n                  GENERAL CRYSTALLOGRAPHY CALCULATOR \n \n";
const char* Banner19 = " \n                   GENERAL CRYSTALLOGRAPHY CALCULATOR \n \n";

std::string I3x(const Ivec& v, int w) { return fmt_I(v[0], w) + fmt_I(v[1], w) + fmt_I(v[2], w); }
std::string F3x(const Vec3& v, int w, int d) { return fmt_F(v[0], w, d) + fmt_F(v[1], w, d) + fmt_F(v[2], w, d); }
float Length(const Vec3& v) { return std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]); }

// One line of at most 80 characters; false when blank.
bool Ask_Line(std::string_view prompt, std::string& line) {
    TSML_Console::Write_Prompt(prompt);
    line = TSML_Console::Read_Fixed(80);
    if (Tessera::len_trim(line) == 0) return false;
    line = Tessera::adjustl(line);
    return true;
}

// This overload pair lets the templates below pick the reader by the element type, so int and
// float input share one path.
bool Parse_Number(std::string_view token, int& value) { return TSML_Console::Parse_Int(token, value); }
bool Parse_Number(std::string_view token, float& value) { return TSML_Console::Parse_Real(token, value); }

// The first n numbers (int or float) of a line read list-directed; false when there are fewer or one is
// no number.
template <class T> bool Line_Numbers(const std::string& line, int n, std::vector<T>& v) {
    std::vector<std::string> t = TSML_Console::Split_Free(line);
    // v has n elements on return even when the result is false, so its size says nothing about
    // success. Extra words on the line are ignored: 1 1 0 5 read for three numbers gives 1 1 0.
    v.assign(static_cast<std::size_t>(n), T{});
    if (static_cast<int>(t.size()) < n) return false;
    for (int i = 0; i < n; ++i)
        if (!Parse_Number(t[static_cast<std::size_t>(i)], v[static_cast<std::size_t>(i)])) return false;
    return true;
}

// One value (int or float) read from the keyboard: empty lines are passed over.
template <class T> bool Key_Number(T& value) {
    constexpr bool is_int = std::is_same_v<T, int>;
    std::vector<int> ints;
    std::vector<float> reals;
    // Asks for exactly one value of the wanted kind and none of the other. On failure value is
    // left untouched, so a default set by the caller survives.
    if (!TSML_Console::Read_Free_Numbers(is_int ? 1 : 0, is_int ? 0 : 1, ints, reals)) return false;
    if constexpr (is_int) value = ints[0];
    else value = reals[0];
    return true;
}

void Error_And_Wait(const char* message) {
    std::cout << message << '\n';
    Prompt_And_Wait();
}

// Tells an option's loop what to do: Ok goes on, Retry starts the pass again, Exit returns to the
// menu. The message of a Retry has already been shown and waited for by then.
enum class Answer { Ok, Retry, Exit };

// n numbers (integers or reals) on one line: Exit at a blank line, Retry after the error and the wait
// when they are not n numbers.
template <class T>
Answer Ask_Numbers(std::string_view prompt, int n, const char* error, std::vector<T>& v) {
    std::string line;
    if (!Ask_Line(prompt, line)) return Answer::Exit;
    if (Line_Numbers(line, n, v)) return Answer::Ok;
    Error_And_Wait(error);
    return Answer::Retry;
}

// Three indices of a plane or a direction.
template <class T>
Answer Ask_Three(std::string_view prompt, std::array<T, 3>& v) {
    std::vector<T> read;
    Answer a = Ask_Numbers(prompt, 3, " -> Error in the indices ... retry!", read);
    // v is written on Ok alone. After Retry or Exit the callers' fresh arrays are still
    // uninitialised and must not be read.
    if (a == Answer::Ok) v = {read[0], read[1], read[2]};
    return a;
}

// False (after the message and the wait) when no cell has been given.
bool Cell_Check() {
    if (Geometry_Cell_Given) return true;
    Error_And_Wait(" -> The unit cell must be given first !");
    return false;
}

// Every pass of an option starts on a clean screen with the banner and the title; false when the
// option needs the cell and there is none.
bool Option_Head(std::string_view title, bool needs_cell, const char* banner = Banner8) {
    Clear_Screen();
    std::cout << banner << title << " \n \n";
    // The short circuit keeps Cell_Check, with its message and wait, away from options that need
    // no cell.
    return !needs_cell || Cell_Check();
}

// The head and the first three indices of a pass; no cell is an Exit.
template <class T>
Answer Head_And_Three(std::string_view title, bool needs_cell, std::string_view prompt, std::array<T, 3>& v,
                      const char* banner = Banner8) {
    // A missing cell has to be Exit: a Retry would show the same message on every pass, with no
    // way to give a cell in between.
    if (!Option_Head(title, needs_cell, banner)) return Answer::Exit;
    return Ask_Three(prompt, v);
}

// The angular tolerance of the matching options, one degree at the least.
float Ask_Tolerance() {
    TSML_Console::Write_Prompt(" => Angular tolerance in degrees (<cr> for exit): ");
    float tol = 1.0f;
    if (!Key_Number(tol)) tol = 1.0f;
    // The floor also catches 0 and negative answers, with which the strict comparisons against the
    // tolerance would match nothing; 0.2 becomes 1.
    return std::max(tol, 1.0f);
}

// Basis and lattice vectors of the plane perpendicular to normal within limit: the direct plane of (hkl)
// when direct, else the reciprocal plane of the zone [uvw]. False, after saying so, when the plane has no
// basis; show_basis writes a1 and a2 before that check.
bool Plane_Set_Up(float limit, const Ivec& normal, bool direct, bool show_basis,
                  TSML_Crystal_Metrics::Zone_Plane_Type& zone, Plane_Vector_List& list) {
    bool found = false;
    // What limit means follows direct: callers pass the largest distance n_uvw with true and the
    // smallest d-spacing with false.
    TSML_Crystal_Metrics::Zone_Plane_Vectors(limit, normal, Geometry_Cell, zone, found, direct);
    if (show_basis) std::cout << "  a1: " << I3x(zone.Vec1, 4) << "\n  a2: " << I3x(zone.Vec2, 4) << '\n';
    if (!found) {
        // The star follows the normal, not the plane: a direct plane is perpendicular to a
        // reciprocal direction, written [hkl]*.
        std::cout << " => Problem in getting the basis in the " << (direct ? "direct" : "reciprocal")
                  << " plane perpendicular to [" << I3x(normal, 3) << (direct ? "]*\n" : "]\n");
        return false;
    }
    // Needs the basis found above, and fills the list that callers index from 0 to Nvec - 1.
    Plane_Lattice_Vectors(zone.Vec1, zone.Vec2, limit, Geometry_Cell, list, direct);
    return true;
}

// The angle between the listed vectors a and b.
float List_Angle(const Plane_Vector_List& list, int a, int b) {
    std::size_t x = static_cast<std::size_t>(a), y = static_cast<std::size_t>(b);
    return Vector_Angle(list.Vcart[x], list.Vlen[x], list.Vcart[y], list.Vlen[y]);
}

// Two listed vectors matched to face angle k.
struct Edge_Pair {
    // Positions in the Plane_Vector_List that the pair was built from; the pair means nothing
    // without that list.
    int i, j;
    float angle;
    // Counted from 0: 0 stands for the angle between edges 1 and 2.
    int k;
};

// The table of the face searches holds each pair of directions once, in either order.
bool Pair_Known(const std::vector<Edge_Pair>& table, const Plane_Vector_List& list, int i, int j) {
    // Compares the integer indices, not the positions in the list, so a direction listed twice
    // still counts as one.
    auto same = [&](int a, int b) {
        return list.Vidx[static_cast<std::size_t>(a)] == list.Vidx[static_cast<std::size_t>(b)];
    };
    // Both orders are tried, because an edge pair has no first and second member: 1 0 0 with 0 1 0
    // is the same pair as 0 1 0 with 1 0 0.
    for (const Edge_Pair& p : table)
        if ((same(p.i, i) && same(p.j, j)) || (same(p.i, j) && same(p.j, i))) return true;
    return false;
}

// The reach of the face searches (n_max, angstrom) and their tolerance.
Answer Ask_Reach_And_Tolerance(float& nmax, float& tol) {
    std::vector<float> rv;
    Answer a = Ask_Numbers(" => Enter the maximun distance in angstrom for n_uvw (<cr> for exit): ", 1,
                           " -> Error in n_max ... retry!", rv);
    if (a != Answer::Ok) return a;
    nmax = rv[0];
    tol = Ask_Tolerance();
    return Answer::Ok;
}

// The smallest d-spacing of the planes the zone options list.
Answer Ask_Dmin(float& dmin) {
    std::vector<float> dv;
    Answer a = Ask_Numbers(" => Enter the minimum d-spacing of planes (<cr> for exit): ", 1,
                           " -> Error in dmin ... retry!", dv);
    if (a == Answer::Ok) dmin = dv[0];
    return a;
}

// Serves two failures: input that is not six numbers, and six numbers from which no cell can be
// built.
constexpr const char* Cell_Error = " -> Error in the unit cell parameters ... retry!";

void Cell_Menu() {
    for (;;) {
        Clear_Screen();
        std::cout << " \n     GENERAL CRYSTALLOGRAPHY CALCULATOR \n \n [0] Back...\n \n"
                     " [1] Enter unit cell parameters \n [2] Show current Cell type\n \n";
        TSML_Console::Write_Prompt(" OPTION: ");
        std::string answer = Tessera::adjustl(TSML_Console::Read_Fixed(1));
        if (answer[0] == ' ' || answer[0] == '0') return;
        if (answer[0] == '1') {
            TSML_Console::Write_Prompt(" => Cartesian System choice (A-> x//a, C-> z//c), enter A or C: ");
            char frame = TSML_Console::Read_Fixed(1)[0];
            // Anything but A or C in either case, a blank included, falls back to C, so
            // Cell_From_Parameters gets one of four letters.
            if (frame != 'A' && frame != 'a' && frame != 'C' && frame != 'c') frame = 'C';
            std::vector<float> p;
            if (Answer a = Ask_Numbers(" => Enter a,b,c,alpha,beta,gamma: ", 6, Cell_Error, p); a != Answer::Ok) {
                // A blank line here leaves the whole cell menu, not only this entry.
                if (a == Answer::Exit) return;
                continue;
            }
            // A cell that cannot close is refused; the cell given before stays current.
            Cell_Type trial;
            // frame is a single char with no terminating null, so the view is given its length of
            // 1 explicitly.
            if (!Cell_From_Parameters(p, trial, std::string_view(&frame, 1))) {
                Error_And_Wait(Cell_Error);
                continue;
            }
            Geometry_Cell = trial;
            TSML_Crystal_Metrics::Write_Metric_Info(Geometry_Cell, Screen_And_Log());
            Geometry_Cell_Given = true;
        } else if (answer[0] == '2') {
            if (Geometry_Cell_Given) {
                TSML_Crystal_Metrics::Write_Metric_Info(Geometry_Cell, Screen_And_Log());
            } else {
                std::cout << " -> You have to provide first the cell parameters!\n";
            }
        }
        std::cout << " \n";
        Prompt_And_Wait();
    }
}

void Zone_Axis_Two_Planes() {
    const char* title = "          Zone axis common to two planes\n"
                        "    ===========================================\n";
    for (;;) {
        Ivec a, b;
        if (Answer r = Head_And_Three(title, false,
                                      " => Enter the indices (hkl) of the  first plane (3 integers or <cr> for exit): ", a);
            r != Answer::Ok) {
            if (r == Answer::Exit) return;
            continue;
        }
        if (Answer r = Ask_Three(" => Enter the indices (hkl) of the second plane (3 integers or <cr> for exit): ", b);
            r != Answer::Ok) {
            if (r == Answer::Exit) return;
            continue;
        }
        Log_Unit << " \n" << title << " \n";
        // The cross product of the two index triples is the direct direction lying in both planes:
        // (1 0 0) and (0 1 0) give [0 0 1]. Parallel planes give [0 0 0], which is printed as it
        // is. No cell is needed for this.
        Ivec z = TSML_Math3D::Cross_Product_I(a, b);
        std::string block = "    (Indices) Plane1  (Indices) Plane2    [Zone Axis]   \n"
                            "     ==============    ==============     ============ \n" +
                            std::string(6, ' ') + I3x(a, 4) + std::string(6, ' ') + I3x(b, 4) + std::string(6, ' ') +
                            I3x(z, 4) + '\n';
        Log_Unit << " \n";
        Screen_And_Log() << block;
        Prompt_And_Wait();
    }
}

// Options 3, 4 and 5: the angle between two directions.
struct Angle_Texts {
    const char* title;
    // Number of = signs drawn under the title; it has to be kept in step with the title by hand.
    int underline;
    const char* prompt1;
    const char* prompt2;
    // Names the three columns of components; the order of the columns in Angle_Between follows it.
    const char* header;
    const char* label1;
    const char* label2;
    const char* angle_text;
    int kind; // 3 direct-direct, 4 reciprocal-reciprocal, 5 reciprocal-direct
};

// One body for three options, told apart by kind, which picks the space of each input, the form of
// the scalar product and the column order. Both directions are brought to Cartesian components, so
// they may come from different spaces.
void Angle_Between(const Angle_Texts& t) {
    std::string title = std::string(t.title) + "\n " + std::string(static_cast<std::size_t>(t.underline), '=') + '\n';
    for (;;) {
        Vec3 a, b;
        if (Answer r = Head_And_Three(title, true, t.prompt1, a); r != Answer::Ok) {
            if (r == Answer::Exit) return;
            continue;
        }
        if (Answer r = Ask_Three(t.prompt2, b); r != Answer::Ok) {
            if (r == Answer::Exit) return;
            continue;
        }
        // kind 3 gives D and D, kind 4 gives R and R, kind 5 gives R and D: in the mixed case the
        // reciprocal direction is asked first.
        const char* s1 = t.kind == 3 ? "D" : "R";
        const char* s2 = t.kind == 4 ? "R" : "D";
        Vec3 c1 = TSML_Crystal_Metrics::Crystal_Vector_to_Cartesian(s1, a, Geometry_Cell);
        Vec3 c2 = TSML_Crystal_Metrics::Crystal_Vector_to_Cartesian(s2, b, Geometry_Cell);
        float l1 = Length(c1), l2 = Length(c2);
        if (l1 < 1.0e-5f || l2 < 1.0e-5f) {
            Error_And_Wait(" -> One of the directions is [0 0 0] ... retry!");
            continue;
        }
        // In double: near 180 degrees the single-precision cosine is off by some hundredths of a degree.
        const double dot = t.kind == 5 ? double(a[0]) * b[0] + double(a[1]) * b[1] + double(a[2]) * b[2]
                                       : double(c1[0]) * c2[0] + double(c1[1]) * c2[1] + double(c1[2]) * c2[2];
        // For kind 5 dot is hu + kv + lw on the typed indices: direct and reciprocal axes are
        // dual, so no metric enters and whole indices lose nothing to the conversion. For [1 1 0]*
        // with [1 -1 0] it is exactly 0, an angle of 90.
        const float angle = static_cast<float>(Angle_Degrees(c1, c2, dot));
        std::string line1, line2;
        const auto& gd = Geometry_Cell.GD;
        const auto& gr = Geometry_Cell.GR;
        // A metric tensor times the components gives the same vector on the axes of the other
        // space, GD from direct to reciprocal and GR back. This fills the column that the user did
        // not type.
        if (t.kind == 3) {
            line1 = t.label1 + F3x(a, 8, 4) + "  " + F3x(c1, 8, 4) + "  " + F3x(Matrix_Times_Vector(gd, a), 9, 3);
            line2 = t.label2 + F3x(b, 8, 4) + "  " + F3x(c2, 8, 4) + "  " + F3x(Matrix_Times_Vector(gd, b), 9, 3);
        } else if (t.kind == 4) {
            line1 = t.label1 + F3x(a, 8, 4) + "  " + F3x(c1, 8, 4) + "  " + F3x(Matrix_Times_Vector(gr, a), 8, 4) + "  ";
            line2 = t.label2 + F3x(b, 8, 4) + "  " + F3x(c2, 8, 4) + "  " + F3x(Matrix_Times_Vector(gr, b), 8, 4) + "  ";
        } else {
            line1 = t.label1 + F3x(a, 8, 4) + "  " + F3x(c1, 8, 4) + "  " + F3x(Matrix_Times_Vector(gr, a), 8, 4) + "  ";
            // The second direction of the mixed case is direct, so its typed indices go to the
            // last column and its reciprocal components to the first, in line with the header.
            line2 = t.label2 + F3x(Matrix_Times_Vector(gd, b), 8, 4) + "  " + F3x(c2, 8, 4) + "  " + F3x(b, 8, 4) + "  ";
        }
        std::string block = std::string(t.header) + '\n' + line1 + '\n' + line2 + "\n     Angle:" + fmt_F(angle, 10, 5) +
                            t.angle_text + fmt_F(180.0f - angle, 10, 5) + '\n';
        Log_Unit << " \n" << title << " \n";
        Screen_And_Log() << block;
        std::cout << '\n';
        Prompt_And_Wait();
    }
}

// Options 6 and 7: a direction to its unit vector in three component systems.
void Direction_Conversion(bool direct) {
    std::string title = std::string(direct ? "     Direction in direct space => unitary direction in reciprocal space"
                                           : "     Direction in reciprocal space => unitary direction in direct space") +
                        "\n " + std::string(75, '=') + '\n';
    for (;;) {
        Vec3 d;
        if (Answer r = Head_And_Three(title, true,
                                      direct ? " => Enter the [uvw] indices of direction (<cr> for exit): "
                                             : " => Enter the [hkl]* indices of direction (<cr> for exit): ",
                                      d);
            r != Answer::Ok) {
            if (r == Answer::Exit) return;
            continue;
        }
        Vec3 c = TSML_Crystal_Metrics::Crystal_Vector_to_Cartesian(direct ? "D" : "R", d, Geometry_Cell);
        Vec3 x = Matrix_Times_Vector(direct ? Geometry_Cell.GD : Geometry_Cell.GR, d);
        // x is the same vector on the dual axes, so cp should equal c, and lcp equal lc, apart
        // from rounding. Each set of components is still divided by the length worked out from it.
        Vec3 cp = TSML_Crystal_Metrics::Crystal_Vector_to_Cartesian(direct ? "R" : "D", x, Geometry_Cell);
        float lc = Length(c), lcp = Length(cp);
        // Checked before both divisions below; when d is zero, x and lcp are zero as well.
        if (lc < 1.0e-5f) {
            Error_And_Wait(" -> The directions is [0 0 0] ... retry!");
            continue;
        }
        // The indices are scaled so that the vector has length 1, not the triple of numbers. In a
        // cubic cell with a = 4, [1 0 0] has length 4, so du is 0.25 0 0; x is 16 0 0, again of
        // length 4, so xu is 4 0 0.
        Vec3 du{d[0] / lc, d[1] / lc, d[2] / lc}, cu{c[0] / lc, c[1] / lc, c[2] / lc},
            xu{x[0] / lcp, x[1] / lcp, x[2] / lcp};
        std::string block =
            std::string(direct ? "                        [uvw] : [" : "                        [hkl]*: [") + F3x(d, 9, 4) +
            "]  -> Unit vector: [" + F3x(du, 9, 4) + "]\n" +
            (direct ? "   Cartesian Unit vector[uvw]c: [" : "   Cartesian Unit vector[hkl]c: [") + F3x(cu, 9, 4) + "]\n" +
            (direct ? "  Reciprocal Unit vector[hkl]*: [" : "      Direct Unit vector[uvw] : [") + F3x(xu, 9, 4) + "]*\n";
        Log_Unit << " \n" << title << " \n";
        Screen_And_Log() << block;
        std::cout << '\n';
        Prompt_And_Wait();
    }
}

void Basis_Change_Cell() {
    const char* title = "     Basis change matrix => get new unit cell parameters\n"
                        " ==========================================================\n";
    for (;;) {
        if (!Option_Head(title, true)) return;
        std::string line;
        if (!Ask_Line(" => Enter the transformation (<cr> for exit), e.g. 2a+b,c,-b: ", line)) return;
        // The letters are matched against abc below, so A, B and C typed in capitals are accepted
        // through this.
        std::string text = TSML_Text_Tools::Lower_Case(line);
        TSML_Crystal_Metrics::Mat3 m{};
        // Failure is reported through the shared Err_Text_Tools, not by a return value, so the
        // flag is tested straight after the call.
        TSML_Text_Tools::Read_Matrix_Text(Tessera::trim(text), m, "abc");
        if (TSML_Text_Tools::Err_Text_Tools.Err_Flag) {
            std::cout << " => " << TSML_Text_Tools::Err_Text_Tools.message() << '\n';
            Prompt_And_Wait();
            continue;
        }
        // Three vectors of a, b and c spanning a cell: fewer, or a flat set, give no cell.
        if (std::count(text.begin(), text.end(), ',') != 2 || std::fabs(TSML_Math3D::Determinant_R3(m)) < 1.0e-4f) {
            // For 2a+b,c,-b the text has its two commas and the determinant is 2, a cell of twice
            // the volume. a,b,a+b has the commas too but a determinant of 0, and ends here.
            Error_And_Wait(" -> The transformation must be three independent vectors of a, b, c (e.g. 2a+b,c,-b) ... retry!");
            continue;
        }
        std::string block = " => Matrix corresponding to trasformation: " + Tessera::trim(text) + '\n';
        for (const auto& row : m) block += std::string(9, ' ') + F3x(row, 9, 5) + '\n';
        Log_Unit << " \n" << title << " \n";
        Screen_And_Log() << block;
        Cell_Type new_cell;
        // The result goes to new_cell and is printed; Geometry_Cell is not replaced, so each pass
        // transforms the same starting cell.
        TSML_Crystal_Metrics::Cell_Setting_Change(Geometry_Cell, m, new_cell);
        const char* head = "\n ============================\n => New metric information <=\n ============================\n";
        Screen_And_Log() << head;
        TSML_Crystal_Metrics::Write_Metric_Info(new_cell, Screen_And_Log());
        std::cout << '\n';
        Prompt_And_Wait();
    }
}

// Lists the angles between all pairs of faces found for a zone, then repeats those that match
// angles given by the user. The vectors of the reciprocal plane perpendicular to [uvw] serve as
// the face normals.
void Zone_Planes_And_Angles() {
    const char* title = "      Zone axis: list of zone planes and angles, special angles\n"
                        " ====================================================================\n";
    for (;;) {
        Ivec uvw;
        if (Answer a = Head_And_Three(title, true, " => Enter the [uvw] indices of direction (<cr> for exit): ", uvw, Banner19);
            a != Answer::Ok) {
            if (a == Answer::Exit) return;
            continue;
        }
        TSML_Console::Write_Prompt(" => Enter the number of special inter-face angles to match (<cr> for exit): ");
        int n = 0;
        // An answer of 0 is valid and lists the faces without matching; only a failed read comes
        // here. A negative count behaves as 0, since the loops over n do not run.
        if (!Key_Number(n)) {
            Error_And_Wait(" -> Error in n_angles ... retry!");
            continue;
        }
        std::vector<float> special;
        float tol = 1.0f;
        bool bad = false;
        if (n >= 1) {
            for (int k = 1; k <= n && !bad; ++k) {
                TSML_Console::Write_Prompt(" => Enter the special angle : " + fmt_I(k, 2) + ": ");
                float a = 0.0f;
                if (!Key_Number(a)) bad = true;
                special.push_back(a);
            }
            if (bad) {
                Error_And_Wait(" -> Error in the special angles ... retry!");
                continue;
            }
            tol = Ask_Tolerance();
        }
        float dmin = 0.0f;
        if (Answer a = Ask_Dmin(dmin); a != Answer::Ok) {
            if (a == Answer::Exit) return;
            continue;
        }
        TSML_Crystal_Metrics::Zone_Plane_Type zone;
        Plane_Vector_List list;
        if (!Plane_Set_Up(dmin, uvw, false, false, zone, list)) continue;
        Log_Unit << " \n" << title << " \n";
        const char* head = "    Face indices    Face indices     Normal Angle     Face Angle\n"
                           "    ============    ============     ============     ==========\n";
        Screen_And_Log() << head;
        struct Match {
            float phi;
            int i, j, k;
        };
        std::vector<Match> matches;
        // j starts after i, so each pair comes up once: four vectors give six pairs. With fewer
        // than two vectors the loops do not run.
        for (int i = 0; i < list.Nvec - 1; ++i) {
            for (int j = i + 1; j < list.Nvec; ++j) {
                std::size_t a = static_cast<std::size_t>(i), b = static_cast<std::size_t>(j);
                float alpha = List_Angle(list, i, j);
                // alpha lies between the normals, phi between the faces themselves: normals 70.5
                // degrees apart belong to faces that meet at 109.5. The special angles are
                // compared with phi.
                float phi = 180.0f - alpha;
                std::string out = "    " + I3x(list.Vidx[a], 4) + "    " + I3x(list.Vidx[b], 4) + "      " +
                                  fmt_F(alpha, 10, 4) + "      " + fmt_F(phi, 10, 4) + '\n';
                Screen_And_Log() << out;
                for (int k = 0; k < n; ++k)
                    if (std::fabs(phi - special[static_cast<std::size_t>(k)]) < tol) matches.push_back({phi, i, j, k});
            }
        }
        if (n >= 1) {
            std::string block = "\n    Special angles to compare with calculations\n"
                                "    ============    ============     ==============     ================\n"
                                "    Face indices    Face indices     Observed Angle     Calculated Angle\n"
                                "    ============    ============     ==============     ================\n";
            Screen_And_Log() << block;
            // Rows come in the order of the pairs, not of the special angles. A pair close to two
            // special angles has a row for each.
            for (const Match& mt : matches) {
                std::string out = "    " + I3x(list.Vidx[static_cast<std::size_t>(mt.i)], 4) + "    " +
                                  I3x(list.Vidx[static_cast<std::size_t>(mt.j)], 4) + "       " +
                                  fmt_F(special[static_cast<std::size_t>(mt.k)], 10, 4) + "       " +
                                  fmt_F(mt.phi, 10, 4) + '\n';
                Screen_And_Log() << out;
            }
        }
        std::cout << '\n';
        Prompt_And_Wait();
    }
}

// Reads the angle of an edge pair; an answer that is no number is asked again.
float Ask_Edge_Angle(int p, int q) {
    for (;;) {
        TSML_Console::Write_Prompt(" => Enter the angle between edge: " + fmt_I(p, 2) + " and edge " + fmt_I(q, 2) + ": ");
        float a = 0.0f;
        if (Key_Number(a)) return a;
        std::cout << " -> Error in the angle ... retry!\n";
    }
}

// Looks for four lattice directions in the plane (hkl) whose successive angles fit those of a
// trapezoid. Pairs of directions are first matched to single angles; then a pair for angle 1 is
// joined with a pair for angle 3, and the two angles between them must fit angles 2 and 4.
void Index_Trapezoid_Edges() {
    const char* title = "          Indexing edges of trapezoids\n"
                        " ===============================================\n";
    for (;;) {
        Ivec hkl;
        if (Answer a = Head_And_Three(title, true, " => Enter the (hkl) indices of plane (<cr> for exit): ", hkl);
            a != Answer::Ok) {
            if (a == Answer::Exit) return;
            continue;
        }
        std::array<float, 4> al{};
        for (int k = 0; k < 3; ++k) al[static_cast<std::size_t>(k)] = Ask_Edge_Angle(k + 1, k + 2);
        // The angles of a four-sided face add up to 360, so the fourth, between edges 4 and 1, is
        // not asked: 60, 120 and 60 leave 120.
        al[3] = 360.0f - al[0] - al[1] - al[2];
        float nmax = 0.0f, tol = 1.0f;
        if (Answer a = Ask_Reach_And_Tolerance(nmax, tol); a != Answer::Ok) {
            if (a == Answer::Exit) return;
            continue;
        }
        TSML_Crystal_Metrics::Zone_Plane_Type zone;
        Plane_Vector_List list;
        // direct is true here: edges are lattice vectors lying in the plane, where
        // Zone_Planes_And_Angles works with plane normals.
        if (!Plane_Set_Up(nmax, hkl, true, false, zone, list)) continue;
        std::string basis = "\n    Basis vector-a1: [" + I3x(zone.Vec1, 4) + " ]\n    Basis vector-a2: [" +
                            I3x(zone.Vec2, 4) + " ]\n";
        Log_Unit << " \n" << title << " \n";
        Screen_And_Log() << basis;
        int nv = list.Nvec;
        std::vector<Edge_Pair> table;
        auto angle = [&](int a, int b) { return List_Angle(list, a, b); };
        for (int i = 0; i < nv - 1; ++i)
            for (int j = i + 1; j < nv; ++j) {
                float th = angle(i, j);
                for (int k = 0; k < 4; ++k) {
                    // The negated form also passes over an angle that is not a number, for which
                    // the comparison is false.
                    if (!(std::fabs(th - al[static_cast<std::size_t>(k)]) < tol)) continue;
                    if (!Pair_Known(table, list, i, j)) table.push_back({i, j, th, k});
                }
            }
        // A start value far above usual R-factors, so that the first solution found becomes the
        // best.
        float best = 999999.0f;
        int nsol = 0, best_number = 0, equivalent = 0;
        // Edge pairs of the best solution in the order of the four angles, as positions in list;
        // bth holds their calculated angles.
        std::array<std::array<int, 2>, 4> bp{};
        std::array<float, 4> bth{};
        auto vec = [&](int a) { return I3x(list.Vidx[static_cast<std::size_t>(a)], 3); };
        for (const Edge_Pair& e : table) {
            // k counts from 0, so e covers the first typed angle and f below the third; the second
            // and fourth are derived from how the two pairs meet.
            if (e.k != 0) continue;
            float th1 = angle(e.i, e.j);
            for (const Edge_Pair& f : table) {
                if (&f == &e || f.k != 2) continue;
                // f.i can join either end of e. These two angles decide which, and whether the
                // joining angle is the second or the fourth.
                float x1 = angle(e.i, f.i), x2 = angle(e.j, f.i);
                bool t1 = std::fabs(x1 - al[1]) < tol, t2 = std::fabs(x1 - al[3]) < tol;
                bool t3 = std::fabs(x2 - al[1]) < tol, t4 = std::fabs(x2 - al[3]) < tol;
                if (!(t1 || t2 || t3 || t4)) continue;
                float th3 = angle(f.i, f.j), th2 = 0.0f, th4 = 0.0f;
                std::array<int, 2> p2{}, p4{};
                bool ok = false;
                // Each branch places one joining angle that already fits and computes the other
                // from the two remaining ends, which must fit too. In the first, e.i and f.i make
                // angle 2, so e.j and f.j have to make angle 4. The first test that holds decides
                // the branch.
                if (t1) {
                    p2 = {e.i, f.i}; th2 = x1; p4 = {e.j, f.j}; th4 = angle(f.j, e.j);
                    ok = std::fabs(th4 - al[3]) < tol;
                } else if (t2) {
                    p2 = {e.j, f.j}; th2 = angle(f.j, e.j); p4 = {e.i, f.i}; th4 = x1;
                    ok = std::fabs(th2 - al[1]) < tol;
                } else if (t3) {
                    p2 = {e.j, f.i}; th2 = x2; p4 = {e.i, f.j}; th4 = angle(f.j, e.i);
                    ok = std::fabs(th4 - al[3]) < tol;
                } else {
                    p2 = {e.i, f.j}; th2 = angle(f.j, e.i); p4 = {e.j, f.i}; th4 = x2;
                    ok = std::fabs(th2 - al[1]) < tol;
                }
                if (!ok) continue;
                ++nsol;
                // Sum of the four deviations as a percentage of the full 360 degrees: deviations
                // of 1, 0, 1 and 0 give 100 * 2 / 360 = 0.556.
                float r = 100.0f * (std::fabs(th1 - al[0]) + std::fabs(th3 - al[2]) + std::fabs(th2 - al[1]) +
                                    std::fabs(th4 - al[3])) / 360.0f;
                // A new best must win by more than 0.001, so rounding differences do not replace
                // it. The count of equivalents belongs to the best and starts again with it.
                if (r < best - 0.001f) {
                    best = r;
                    best_number = nsol;
                    equivalent = 0;
                    bp = {std::array<int, 2>{e.i, e.j}, p2, std::array<int, 2>{f.i, f.j}, p4};
                    bth = {th1, th2, th3, th4};
                    // Only an improvement is printed in full; other solutions just raise nsol, so
                    // the printed numbers may have gaps.
                    std::string block = "\n   Sol# " + fmt_I(nsol, 5) + "    " + vec(e.i) + " --- " + vec(e.j) +
                                        fmt_F(th1, 10, 3) + "   R-factor(%)=" + fmt_F(r, 7, 3) + '\n';
                    for (std::size_t q = 1; q < 4; ++q)
                        block += std::string(17, ' ') + vec(bp[q][0]) + " --- " + vec(bp[q][1]) + fmt_F(bth[q], 10, 3) + '\n';
                    Screen_And_Log() << block;
                } else if (std::fabs(r - best) < 0.001f) {
                    ++equivalent;
                }
            }
        }
        // bp and bth are still zero at this point, so the summary below must not be reached.
        if (nsol == 0) {
            std::cout << " => NO solution! ... increase tolerance?\n";
            Prompt_And_Wait();
            continue;
        }
        std::string summary = "\n -> The best solution is that of number: " + fmt_I(best_number, 3) + " of R-Factor(%)=" +
                              fmt_F(best, 7, 3) + "\n    and " + fmt_I(equivalent, 2) +
                              " additional equivalent solutions\n\n"
                              "           u  v  w  ---  u  v  w   Angle(Obs)  Angle(Cal)    Obs-Cal\n\n";
        Screen_And_Log() << summary;
        for (std::size_t k = 0; k < 4; ++k) {
            std::string out = "         " + vec(bp[k][0]) + " --- " + vec(bp[k][1]) + fmt_F(al[k], 12, 3) +
                              fmt_F(bth[k], 12, 3) + fmt_F(al[k] - bth[k], 12, 3) + '\n';
            Screen_And_Log() << out;
        }
        std::cout << " \n";
        Prompt_And_Wait();
    }
}

// Tries the index triples within bounds taken from dmin and keeps the planes that share the wanted
// zone axis with the given plane, are not too closely spaced and make an angle within the range.
void List_Planes_At_Zone_Axis() {
    const char* title = "    List of planes intersecting a given one at a particular Zone Axis\n"
                        "   Forming an angle with the given plane within the interval [ang1,ang2]\n"
                        "    =================================================================\n";
    for (;;) {
        Ivec plane, axis;
        std::vector<float> av;
        if (Answer a = Head_And_Three(title, false, " => Enter the (hkl) indices of the     Plane (<cr> for exit): ", plane,
                                      Banner18);
            a != Answer::Ok) {
            if (a == Answer::Exit) return;
            continue;
        }
        if (Answer a = Ask_Three(" => Enter the [uvw] indices of the Zone Axis (<cr> for exit): ", axis); a != Answer::Ok) {
            if (a == Answer::Exit) return;
            continue;
        }
        if (Answer a = Ask_Numbers(" => Enter the angular range to consider (<cr> for exit): ", 2,
                                   " -> Error in ang1-ang2 ... retry!", av);
            a != Answer::Ok) {
            if (a == Answer::Exit) return;
            continue;
        }
        float dmin = 0.0f;
        if (Answer a = Ask_Dmin(dmin); a != Answer::Ok) {
            if (a == Answer::Exit) return;
            continue;
        }
        // A zero d-spacing examines no plane (the bounds would be infinite).
        // Each index bounded by its own axis: |h| <= a/dmin + 1 holds for every plane of d >= dmin.
        Ivec mx{-1, -1, -1};
        // With mx left at -1 none of the three loops runs. With an axis of 4 and a dmin of 1 the
        // bound is 4 / 1 + 1 = 5.
        if (dmin > 0.0f)
            for (std::size_t i = 0; i < 3; ++i) mx[i] = Tessera::nint32(Geometry_Cell.Lengths[i] / dmin + 1.0f);
        // The reciprocal vector of a plane is its normal, so the angle between two planes is taken
        // between two such vectors.
        Vec3 g = TSML_Crystal_Metrics::Crystal_Vector_to_Cartesian(
            "R", Vec3{float(plane[0]), float(plane[1]), float(plane[2])}, Geometry_Cell);
        float lg = Length(g);
        std::string head = "\n => List of planes intersecting (" + I3x(plane, 3) + ") at the zone axis: [" + I3x(axis, 3) + "]\n";
        Log_Unit << " \n" << title << " \n";
        Screen_And_Log() << head;
        int n = 0;
        bool zero_axis = axis == Ivec{0, 0, 0};
        // h starts at 0 because h k l and -h -k -l name the same set of planes. Within h = 0 both
        // signs of k and l are still visited.
        for (int h = 0; h <= mx[0]; ++h)
            for (int k = mx[1]; k >= -mx[1]; --k)
                for (int l = mx[2]; l >= -mx[2]; --l) {
                    Ivec t{h, k, l};
                    // Multiples are passed over: 2 0 0 has the normal of 1 0 0, which is visited
                    // too.
                    if (t == Ivec{0, 0, 0} || !TSML_Maths::Is_Coprime_Vector(t)) continue;
                    Ivec z = TSML_Math3D::Cross_Product_I(plane, t);
                    // z is the line where the two planes meet. It is zero for a plane parallel to
                    // the given one, and otherwise must be collinear with the wanted axis.
                    if (zero_axis || z == Ivec{0, 0, 0} || !TSML_Maths::Is_Collinear(z, axis, 3)) continue;
                    Vec3 tc = TSML_Crystal_Metrics::Crystal_Vector_to_Cartesian("R", Vec3{float(h), float(k), float(l)},
                                                                                Geometry_Cell);
                    if (!(lg > 0.0f) || !(Length(tc) > 0.0f)) continue;
                    // |tc| = 1/d: a plane below the minimum d-spacing is not listed.
                    if (Length(tc) * dmin > 1.0f + 1.0e-5f) continue;
                    // The angle between the planes as faces, 180 less that of their normals, the
                    // same convention as in Zone_Planes_And_Angles.
                    float a = static_cast<float>(180.0 - Angle_Degrees(g, tc));
                    // Both ends belong to the range. The limits are taken as typed, so a larger
                    // one given first lists nothing.
                    if (av[0] <= a && a <= av[1]) {
                        ++n;
                        std::string out = "    #" + fmt_I(n, 5) + "  (hkl):" + I3x(t, 4) + "  Angle:" + fmt_F(a, 9, 3) +
                                          " degrees\n";
                        Screen_And_Log() << out;
                    }
                }
        std::cout << " \n";
        Prompt_And_Wait();
    }
}

// Builds an orthonormal frame from three angles, then gives the angles of its axes with one direct
// and one reciprocal direction. Each pass starts with new Euler angles; a blank line at any
// question leaves the option.
void Euler_Cartesian_Frame() {
    const char* title = "           Enter Euler angles to get new Cartesian system u,v,w\n"
                        "    Calculate the angles of u,v,w with a direct and a reciprocal directions\n";
    std::string underline = "    " + std::string(71, '=') + '\n';
    for (;;) {
        Option_Head(title + underline, false, Banner18);
        std::vector<float> ang;
        if (Answer a = Ask_Numbers(" => Enter the Angles Chi, Phi, Theta (<cr> for exit): ", 3,
                                   " -> Error in the angles ... retry!", ang);
            a != Answer::Ok) {
            if (a == Answer::Exit) return;
            continue;
        }
        Log_Unit << " \n" << title << underline << " \n";
        using TSML_Maths::Cos_Deg;
        using TSML_Maths::Sin_Deg;
        // The order of the typed angles is Chi, Phi, Theta: cc and sc belong to Chi, cp and sp to
        // Phi, ct and st to Theta.
        float cc = Cos_Deg(ang[0]), sc = Sin_Deg(ang[0]), cp = Cos_Deg(ang[1]), sp = Sin_Deg(ang[1]);
        float ct = Cos_Deg(ang[2]), st = Sin_Deg(ang[2]);
        // w points along polar angle Theta and azimuth Phi, and Chi turns u and v about w. With
        // all angles 0 the frame is the standard one; Theta = 90 alone gives u = (0,0,-1), v =
        // (0,1,0), w = (1,0,0).
        Vec3 u{cp * ct * cc - sp * sc, sp * ct * cc + cp * sc, -st * cc};
        Vec3 v{-cp * ct * sc - sp * cc, cp * cc - sp * ct * sc, st * sc};
        Vec3 w{cp * st, sp * st, ct};
        std::string frame = " => The unit vectors of the reference system <u,v,w>,\n"
                            "    given in the Standard Cartesian system, are:\n => u =(" + F3x(u, 10, 5) + ")\n => v =(" +
                            F3x(v, 10, 5) + ")\n => w =(" + F3x(w, 10, 5) + ")\n";
        Screen_And_Log() << frame;
        bool leave = false;
        for (int space = 0; space < 2 && !leave; ++space) {
            std::vector<float> dv;
            Answer got = Answer::Retry;
            // Only this question is repeated after an error; the frame and, on the second round,
            // the first direction stay as printed.
            while (got == Answer::Retry)
                got = Ask_Numbers(space == 0 ? " => Enter the components of a direct space vector (<cr> for exit): "
                                             : " => Enter the components of a reciprocal space vector (<cr> for exit): ",
                                  3, " -> Error in the components ... retry!", dv);
            if (got == Answer::Exit) {
                leave = true;
                break;
            }
            Vec3 d{dv[0], dv[1], dv[2]};
            Vec3 e = TSML_Crystal_Metrics::Crystal_Vector_to_Cartesian(space == 0 ? "D" : "R", d, Geometry_Cell);
            float le = Length(e);
            std::string block = " => The angles of the direction [" + F3x(d, 10, 5) +
                                (space == 0 ? "] with vectors u,v & w are:\n" : "]* with vectors u,v & w are:\n");
            // A zero direction (or no cell) has no angles: say so instead of printing undefined values.
            if (!(le >= 1.0e-5f)) {
                block += " -> The direction has no length in the current cell\n";
            } else {
                // u, v and w have length 1, so once e has it too, the scalar products are the
                // cosines themselves.
                for (float& c : e) c /= le;
                const char* labels[3] = {"    Angle(u,h) =", "    Angle(v,h) =", "    Angle(w,h) ="};
                const Vec3* axes[3] = {&u, &v, &w};
                for (std::size_t q = 0; q < 3; ++q) {
                    const Vec3& a = *axes[q];
                    // Held within -1 and 1 because rounding can pass them when the direction lies
                    // along an axis, and the arc cosine is undefined there.
                    float c = std::min(1.0f, std::max(-1.0f, a[0] * e[0] + a[1] * e[1] + a[2] * e[2]));
                    float an = TSML_Maths::Acos_Deg(c);
                    block += labels[q] + fmt_F(an, 10, 5) + " Complementary:" + fmt_F(180.0f - an, 10, 5) + '\n';
                }
            }
            if (space == 1) block += '\n';
            Screen_And_Log() << block;
        }
        if (leave) return;
        Prompt_And_Wait();
    }
}

} // namespace

// The face of a plane with given edge angles: chains of lattice-direction pairs that follow the angles.
// No menu item calls it.
void Face_Edge_Chains() {
    const char* title = "      Zone axis: list of zone planes and angles\n"
                        " =====================================================\n";
    for (;;) {
        Ivec hkl;
        if (Answer a = Head_And_Three(title, true, " => Enter the indices of plane (<cr> for exit): ", hkl); a != Answer::Ok) {
            if (a == Answer::Exit) return;
            continue;
        }
        TSML_Console::Write_Prompt(" => Enter the number of edges (<cr> for exit): ");
        int nedges = 0;
        if (!Key_Number(nedges)) {
            Error_And_Wait(" -> Error in nedges ... retry!");
            continue;
        }
        // A negative count becomes 0, with which no angle is asked and the tables of pairs and
        // solutions stay empty.
        nedges = std::max(nedges, 0);
        std::vector<float> fa;
        // The last edge closes on the first: four edges ask for 1-2, 2-3, 3-4 and 4-1.
        for (int i = 1; i <= nedges; ++i) fa.push_back(Ask_Edge_Angle(i, i == nedges ? 1 : i + 1));
        float nmax = 0.0f, tol = 1.0f;
        if (Answer a = Ask_Reach_And_Tolerance(nmax, tol); a != Answer::Ok) {
            if (a == Answer::Exit) return;
            continue;
        }
        TSML_Crystal_Metrics::Zone_Plane_Type zone;
        Plane_Vector_List list;
        if (!Plane_Set_Up(nmax, hkl, true, true, zone, list)) continue;
        Log_Unit << " \n" << title << " \n";
        const char* head = "    Edge indices    Edge indices     Normal Angle    Compl. Angle\n"
                           "    ============    ============     ============     ===========\n";
        Screen_And_Log() << head;
        // Table of direction pairs that fit a face angle. Chains refer to it by position, and the
        // printed number is that position plus 1, both in this listing and in the solutions.
        std::vector<Edge_Pair> pairs;
        auto idx = [&](int a) -> const Ivec& { return list.Vidx[static_cast<std::size_t>(a)]; };
        for (int i = 0; i < list.Nvec - 1; ++i)
            for (int j = i + 1; j < list.Nvec; ++j) {
                float an = List_Angle(list, i, j);
                for (int k = 0; k < nedges; ++k) {
                    float f = fa[static_cast<std::size_t>(k)];
                    // A direction and its opposite run along the same edge, so the angle and its
                    // complement to 180 both count: 60 also matches a pair at 120.
                    if (!(std::fabs(an - f) < tol || std::fabs(180.0f - an - f) < tol)) continue;
                    if (Pair_Known(pairs, list, i, j)) continue;
                    pairs.push_back({i, j, an, k});
                    std::cout << "    " << I3x(idx(i), 4) << "    " << I3x(idx(j), 4) << "      " << fmt_F(an, 10, 4)
                              << "      " << fmt_F(180.0f - an, 10, 4) << "  #" << fmt_I(static_cast<long long>(pairs.size()), 5)
                              << '\n';
                }
            }
        // Chains: from each starting pair, scan the table in order, taking a pair that shares the free
        // end and follows the next face angle; the last pair must also reach the far end.
        std::vector<std::vector<int>> solutions;
        // The test on nedges keeps a single pair from counting as a closed face when one edge was
        // asked for. Each pair is tried as a start, so one face can be listed from several
        // starting pairs.
        for (std::size_t s = 0; s < pairs.size() && nedges >= 2; ++s) {
            std::vector<int> chain{static_cast<int>(s)};
            int far_end = -1, free_end = -1, angle_no = pairs[s].k;
            // One forward scan without going back: the first pair that fits is kept, and later
            // links are sought only further down the table.
            for (std::size_t q = 0; q < pairs.size() && static_cast<int>(chain.size()) < nedges; ++q) {
                if (q == s) continue;
                const Edge_Pair& p = pairs[q];
                // Wraps around: with four angles, number 3 is followed by number 0. The start may
                // match any angle, not only the first.
                int next = (angle_no + 1) % nedges;
                float f = fa[static_cast<std::size_t>(next)];
                if (!(std::fabs(p.angle - f) < tol || std::fabs(180.0f - p.angle - f) < tol)) continue;
                int shared = -1, other = -1;
                // The start pair has no direction yet, so the second link may attach to either of
                // its ends. Which one it takes fixes the far end, where the chain has to close.
                if (chain.size() == 1) {
                    const Edge_Pair& st = pairs[s];
                    if (idx(p.i) == idx(st.i) || idx(p.i) == idx(st.j)) {
                        shared = p.i;
                        other = p.j;
                    } else if (idx(p.j) == idx(st.i) || idx(p.j) == idx(st.j)) {
                        shared = p.j;
                        other = p.i;
                    }
                    if (shared < 0) continue;
                    far_end = idx(shared) == idx(st.i) ? st.j : st.i;
                } else {
                    // From the third link on, only the end left open by the previous link may be
                    // shared.
                    if (idx(p.i) == idx(free_end)) {
                        shared = p.i;
                        other = p.j;
                    } else if (idx(p.j) == idx(free_end)) {
                        shared = p.j;
                        other = p.i;
                    }
                    if (shared < 0) continue;
                }
                bool last = static_cast<int>(chain.size()) == nedges - 1;
                // Closes the face. With three angles and the pairs A-B, B-C and C-A, the start A-B
                // and the link B-C leave C free and A as far end, so the last pair must lead from
                // C to A.
                if (last && !(idx(other) == idx(far_end))) continue;
                chain.push_back(static_cast<int>(q));
                free_end = other;
                angle_no = next;
            }
            // A chain that ran out of table before reaching nedges links is dropped.
            if (static_cast<int>(chain.size()) == nedges) solutions.push_back(chain);
        }
        Screen_And_Log() << "\n    List of solutions:\n";
        for (std::size_t c = 0; c < solutions.size(); ++c) {
            std::string out = "    Solutions #" + fmt_I(static_cast<long long>(c + 1), 5) + ":";
            for (std::size_t q = 0; q < solutions[c].size(); ++q) {
                if (q > 0 && q % 40 == 0) out += "\n" + std::string(20, ' ');
                out += fmt_I(solutions[c][q] + 1, 5);
            }
            out += '\n';
            for (int p : solutions[c]) {
                const Edge_Pair& pr = pairs[static_cast<std::size_t>(p)];
                out += std::string(16, ' ') + I3x(idx(pr.i), 3) + " --- " + I3x(idx(pr.j), 3) + fmt_F(pr.angle, 10, 3) + '\n';
            }
            Screen_And_Log() << out;
        }
        std::string table = "\n    Edge indices      n_uvw(Angstroms)\n";
        for (int i = 0; i < list.Nvec; ++i)
            table += "    " + I3x(idx(i), 4) + "    " + fmt_F(list.Vlen[static_cast<std::size_t>(i)], 10, 3) + '\n';
        Screen_And_Log() << table;
        std::cout << '\n';
        Prompt_And_Wait();
    }
}

void Menu_Geometry() {
    using TSML_Console::Option_Is;
    // A loaded structure lends its cell only while none has been set. A cell typed in Cell_Menu is
    // not overwritten, and a structure loaded later does not replace the cell taken over here.
    if (Structure_Loaded && !Geometry_Cell_Given) {
        Geometry_Cell = Current_Cell;
        Geometry_Cell_Given = true;
    }
    const Angle_Texts direct{"     Angle between two directions in direct space", 52,
                             " => Enter the [uvw] indices of the  first direction (<cr> for exit): ",
                             " => Enter the [uvw] indices of the second direction (<cr> for exit): ",
                             "               Direct space[A]         Cartesian components[e]    Reciprocal Components[A*]",
                             "     First:", "    Second:", " degrees  or  180-Angle:", 3};
    const Angle_Texts reciprocal{"     Angle between two directions in reciprocal space", 55,
                                 " => Enter the [hkl]* indices of the  first direction (<cr> for exit): ",
                                 " => Enter the [hkl]* indices of the second direction (<cr> for exit): ",
                                 "             Reciprocal space[A*]      Cartesian components[e]     Direct Components[A]",
                                 "     First:", "    Second:", " degrees  or  180-Angle: ", 4};
    const Angle_Texts mixed{"     Angle between two directions one in reciprocal space and the other in direct space", 91,
                            " => Enter the [hkl]* indices of the reciprocal direction (<cr> for exit): ",
                            " => Enter the [uvw]  indices of the   direct   direction (<cr> for exit): ",
                            "             Reciprocal space[A*]      Cartesian components[e]     Direct Components[A]",
                            "  h- First:", "  u-Second:", " degrees  or 180-Angle:", 5};
    for (;;) {
        Clear_Screen();
        std::cout << " \n     GENERAL CRYSTALLOGRAPHY CALCULATOR \n \n"
                     "       Geometrical Calculations Menu \n"
                     "   ======================================\n"
                     " \n \n"
                     "  [0] Back...\n"
                     "  \n"
                     "  [1] Enter unit cell parameters (or show current cell)\n"
                     "  [2] Zone axis common to two planes\n"
                     "  [3] Angle between two directions in direct space\n"
                     "  [4] Angle between two directions in reciprocal space\n"
                     "  [5] Angle between two directions one reciprocal space and the other in direct space\n"
                     "  [6] Direction in direct space => unitary direction in reciprocal space\n"
                     "  [7] Direction in reciprocal space => unitary direction in direct space\n"
                     "  [8] Basis change matrix => get new unit cell parameters\n"
                     "  [9] Zone axis: list of zone planes and angles,... special angles\n"
                     " [10] Indexing edges of a trapezoidal plane\n"
                     " [11] List of planes intersecting a given one at a particular Zone Axis\n"
                     " [12] Get a new Cartesian system <u,v,w> entering Euler angles Chi, Phi, Theta\n"
                     " \n";
        std::string answer = TSML_Console::Read_Option();
        // A blank line leaves, like 0; an unknown answer matches nothing and draws the menu again.
        if (Tessera::len_trim(answer) == 0 || Option_Is(answer, "0")) return;
        if (Option_Is(answer, "1")) Cell_Menu();
        else if (Option_Is(answer, "2")) Zone_Axis_Two_Planes();
        else if (Option_Is(answer, "3")) Angle_Between(direct);
        else if (Option_Is(answer, "4")) Angle_Between(reciprocal);
        else if (Option_Is(answer, "5")) Angle_Between(mixed);
        else if (Option_Is(answer, "6")) Direction_Conversion(true);
        else if (Option_Is(answer, "7")) Direction_Conversion(false);
        else if (Option_Is(answer, "8")) Basis_Change_Cell();
        else if (Option_Is(answer, "9")) Zone_Planes_And_Angles();
        else if (Option_Is(answer, "10")) Index_Trapezoid_Edges();
        else if (Option_Is(answer, "11")) List_Planes_At_Zone_Axis();
        else if (Option_Is(answer, "12")) Euler_Cartesian_Frame();
    }
}

} // namespace Quorrel
