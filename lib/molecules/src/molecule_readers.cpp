// Molecule and free-atom block readers. Both molecule readers share one parser over a line source;
// numbers are read into bounded arrays, so a line with too many numbers fails by its count and a
// block announcing more atoms than its source can hold fails before anything is allocated.
#include "molecules/molecule_readers.hpp"

#include <array>
#include <functional>
#include <limits>
#include <new>

#include "math/fixed_text.hpp"
#include "math/number_fields.hpp"
#include "math/number_scanning.hpp"
#include "math/text_basics.hpp"
#include "molecules/molecule_conversions.hpp"

namespace TSML_Molecules {

namespace {

using Tessera::adjustl;
using Tessera::len_trim;
using Tessera::trim;
using TSML_Text_Tools::Upper_Case;

// Hides from Read_Block whether lines come from a stream or an array. The unit of left may differ
// because it serves only as an upper bound on the number of atoms.
struct Line_Source {
    std::function<bool(std::string&)> take; // false when the source has ended
    std::function<long long()> left;        // lines or bytes known to be left; -1 unknown
};

bool Get_Line(std::istream& in, std::string& line) {
    if (!std::getline(in, line)) return false;
    // Files with CR LF line ends leave the '\r' behind after getline; it would otherwise become
    // part of the last word.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return true;
}

std::string Without_Comment(const std::string& line) {
    const std::size_t p = line.find('!');
    return p == std::string::npos ? line : line.substr(0, p);
}

// The next line that is not a comment line, left-adjusted.
bool Take_Block_Line(Line_Source& src, std::string& line) {
    for (;;) {
        if (!src.take(line)) return false;
        line = adjustl(line);
        // Only lines that begin with '!' are passed over. A blank line is returned like any other
        // and counts as the line the caller was waiting for.
        if (line.empty() || line[0] != '!') return true;
    }
}

// Up to ten words of a line in cells of 20 characters. The cells start blank, so word(k) of one
// that was not filled is empty.
struct Words {
    std::array<std::string, 10> cell;
    int count = 0;
    Words() { cell.fill(std::string(20, ' ')); }
    // k is 0-based and must be below 10. It is not checked against count, so callers test count
    // first.
    std::string word(int k) const { return trim(cell[static_cast<std::size_t>(k)]); }
};

Words Split(std::string_view text) {
    Words w;
    TSML_Text_Tools::Split_Words(text, w.cell, w.count);
    return w;
}

// The same numbers of a line in two forms: coordinates and codes are taken from v, connection
// indices and the free-atom count from iv.
struct Numbers {
    std::array<float, 10> v{};
    std::array<int, 10> iv{};
    int count = 0;
};

Numbers Get_Numbers(std::string_view text) {
    // The arrays start at zero, and count tells how many entries were really read; callers compare
    // it with the number they expect.
    Numbers n;
    TSML_Text_Tools::GETNUM(text, n.v, n.iv, n.count);
    return n;
}

// A whole word of digits with an optional sign, within 32 bits.
bool Read_Integer(const std::string& word, int& value) {
    std::size_t k = 0;
    bool negative = false;
    if (k < word.size() && (word[k] == '+' || word[k] == '-')) negative = word[k++] == '-';
    // An empty word or a lone sign holds no digits and is refused.
    if (k == word.size()) return false;
    long long v = 0;
    for (; k < word.size(); ++k) {
        if (word[k] < '0' || word[k] > '9') return false;
        v = v * 10 + (word[k] - '0');
        // Checking after each digit keeps v small enough that the next multiplication by 10 cannot
        // overflow, however long the word is.
        if (v > (1LL << 32)) return false;
    }
    if (negative) v = -v;
    // The range is tested after the sign is applied, so -2147483648 is accepted and 2147483648 is
    // not. On failure value is left unchanged.
    if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max()) return false;
    value = static_cast<int>(v);
    return true;
}

// Copies exactly N numbers, so N may not exceed 10 and the caller must have checked the count.
template <std::size_t N> void Store(const Numbers& n, std::array<float, N>& dst) {
    for (std::size_t k = 0; k < N; ++k) dst[k] = n.v[k];
}
void Store(const Numbers& n, Mat3& dst) {
    // Numbers fill the matrix by rows: the sixth one, index 5, goes to row 1, column 2.
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) dst[i][j] = n.v[static_cast<std::size_t>(3 * i + j)];
}

// Finds the header, sizes the record, reads the extra MOLEX lines if there are any, then one or
// two lines per atom. The flag file_texts changes only the wording of some messages. A failure
// after the record is sized leaves it partly filled, so its contents count only when true is
// returned.
bool Read_Block(Line_Source& src, Molecule_Type& mol, bool file_texts) {
    Empty_Molecule(mol);
    Reset_Molecule_Error();
    auto fail = [](std::string_view msg) {
        Err_Molecule.set(msg);
        return false;
    };
    std::string line;
    for (;;) {
        if (!src.take(line))
            return fail(file_texts ? "Molecule not found in file! " : "Not found Molecule");
        line = adjustl(line);
        // Everything before the header is skipped without complaint. Four characters in any case
        // are enough, so a line starting with "Molecule" also ends the search.
        if (Upper_Case(line.substr(0, 4)) == "MOLE") break;
    }
    const bool extended = Upper_Case(line.substr(0, 5)) == "MOLEX";
    const std::string instruction = Without_Comment(line);
    const Words head = Split(instruction);
    // The four words are keyword, atom count, name and coordinate type, as in "MOLEX 12 Benzene
    // F". A name containing a blank makes five words and is refused.
    if (head.count != 4)
        return fail(file_texts ? "Instruction: MOLE[X] N_Atoms Molecule_Name Coordinates_Type, not found in file! "
                               : "Instruction: MOLE[X] N_Atoms Molecule_Name Coordinates_Type, not found! ");
    int n = 0;
    if (!Read_Integer(head.word(1), n) || n < 1)
        return fail("Error reading the number of atoms in a molecule: " + trim(instruction));
    // Only the first letter decides, so "fract" is read as 'F'.
    const char t = Upper_Case(head.word(3).substr(0, 1))[0];
    const bool known_type = t == 'C' || t == 'F' || t == 'S' || t == 'Z';
    // Every atom takes at least one line (or one byte of a stream): a larger count cannot be read,
    // and nothing is allocated for it.
    const long long left = src.left();
    // An unknown remainder of -1 lets any count through; the bad_alloc handler then covers a size
    // that cannot be allocated. With 40 lines left, a count of 1000 stops here.
    const bool fits = left < 0 || n <= left;
    if (fits) {
        try {
            Init_Molecule(mol, n);
        } catch (const std::bad_alloc&) {
            Empty_Molecule(mol);
            return fail("Error reading the number of atoms in a molecule: " + trim(instruction));
        }
        mol.Molecule_Name = head.word(2);
    }
    // The unknown type is tested before the size, so when both are wrong the message is about the
    // type.
    if (!known_type) return fail("Coordinates Type for Molecule Unknown! ");
    if (!fits) return fail("Error reading Molecule information! ");
    mol.Coordinates_Type = t;
    const std::string name = mol.Molecule_Name.trimmed();

    // Reads one line that must hold exactly count numbers. The type of dst picks the Store
    // overload, so count has to equal what that overload copies: 6 for the T and L arrays, 9 for
    // the S matrix.
    auto numbers_line = [&](int count, const char* message, auto& dst) {
        if (!Take_Block_Line(src, line)) return fail("Error reading Molecule information! ");
        const Numbers num = Get_Numbers(Without_Comment(line));
        if (num.count != count) return fail(message + name);
        Store(num, dst);
        return true;
    };

    if (extended) {
        const std::string pos_msg = "Error reading the position and angles of the molecule: ";
        if (!Take_Block_Line(src, line)) return fail("Error reading Molecule information! ");
        const Words pw = Split(Without_Comment(line));
        // Eight words are required: three for the centre, three angles, the angle type and the
        // thermal type, as in "0.1 0.2 0.3 90 45 0 E TLS".
        if (pw.count != 8) return fail(pos_msg + name);
        const Numbers c = Get_Numbers(pw.word(0) + "   " + pw.word(1) + "   " + pw.word(2));
        if (c.count != 3) return fail(pos_msg + name);
        Store(c, mol.Centre);
        const Numbers a = Get_Numbers(pw.word(3) + "   " + pw.word(4) + "   " + pw.word(5));
        if (a.count != 3) return fail(pos_msg + name);
        Store(a, mol.Orient_Angles);
        mol.Angles_Type = Upper_Case(pw.word(6).substr(0, 1))[0];
        mol.Thermal_Type = Upper_Case(pw.word(7).substr(0, 3));
        if (!Take_Block_Line(src, line)) return fail("Error reading Molecule information! ");
        const Numbers codes = Get_Numbers(Without_Comment(line));
        // Six codes on one line: the first three belong to the centre, the last three to the
        // orientation angles.
        if (codes.count != 6) return fail(pos_msg + name);
        for (int k = 0; k < 3; ++k) {
            mol.Centre_Mult[k] = codes.v[k];
            mol.Orient_Mult[k] = codes.v[k + 3];
        }
        mol.In_Crystal = true;
        // Must come before the matrix is built, so that the stored type and the one used for the
        // rotation agree.
        if (mol.Angles_Type != 'E') mol.Angles_Type = 'P';
        mol.Orient_Matrix = Molecule_Rotation_Matrix(mol.Angles_Type, mol.Orient_Angles[0], mol.Orient_Angles[1],
                                                     mol.Orient_Angles[2]);
        // With this flag set, Fractional_to_Cartesian uses the stored matrix and does not compute
        // it from the angles again.
        mol.Orient_Matrix_Set = true;
        // The tensor lines must come in the order T, L, S, each value line directly followed by
        // its code line; a letter missing from Thermal_Type means that its two lines are not
        // expected.
        if (mol.Thermal_Type[0] == 'T') {
            if (!numbers_line(6, "Error reading the tensor T of the molecule: ", mol.T_Tensor)) return false;
            if (!numbers_line(6, "Error reading the codes of tensor T of the molecule: ", mol.T_Mult)) return false;
        }
        if (mol.Thermal_Type[1] == 'L') {
            if (!numbers_line(6, "Error reading the tensor L of the molecule: ", mol.L_Tensor)) return false;
            if (!numbers_line(6, "Error reading the codes of the tensor L of the molecule: ", mol.L_Mult))
                return false;
        }
        if (mol.Thermal_Type[2] == 'S') {
            if (!numbers_line(9, "Error reading the tensor S of the molecule: ", mol.S_Tensor)) return false;
            if (!numbers_line(9, "Error reading the code of tensor S of the molecule: ", mol.S_Mult)) return false;
        }
    }

    // Assumed good at the start; the atom loop withdraws it at the first atom with unusable
    // indices.
    mol.Connectivity_Set = true;
    // i is 1-based because the connection indices in the text are; k is the matching array
    // position.
    for (int i = 1; i <= n; ++i) {
        const auto k = static_cast<std::size_t>(i - 1);
        if (!Take_Block_Line(src, line)) return fail("Error reading Molecule information! ");
        std::string rest = Without_Comment(line);
        std::string label(20, ' '), species(4, ' ');
        TSML_Text_Tools::Cut_First_Word(rest, nullptr, &label);
        TSML_Text_Tools::Cut_First_Word(rest, nullptr, &species);
        mol.Atom_Label[k] = label;
        mol.Atom_Species[k] = species;
        const Words aw = Split(rest);
        if (aw.count > 10) return fail("Error reading the atoms in the molecule: " + name);
        bool has_codes = false;
        // A last word beginning with VARY announces a code line after this one. It is cut off at
        // the last blank, so "0.1 0.2 0.3 VARY" leaves "0.1 0.2 0.3" for the number reader.
        if (aw.count >= 1 && Upper_Case(aw.word(aw.count - 1).substr(0, 4)) == "VARY") {
            has_codes = true;
            const std::string body = trim(rest);
            const std::size_t blank = body.rfind(' ');
            // With no blank left in body, the keyword stands alone without any numbers, and the
            // atom is refused.
            if (blank == std::string::npos) return fail("Error reading Molecule information (II)! ");
            rest = body.substr(0, blank);
        }
        const Numbers num = Get_Numbers(rest);
        // Eight numbers at most: three coordinates, three connection indices, Biso and Occ.
        if (num.count >= 9) return fail("Error reading the atoms in the molecule: " + name);
        const int kk = num.count;
        Vec3& x = mol.Atom_Coord[k];
        Int3& c = mol.Atom_Conn[k];
        // Missing trailing numbers get defaults. A line with three numbers has indices 0, Biso 0.5
        // and Occ 1; six numbers add the indices but still leave both defaults.
        for (int j = 0; j < 3; ++j) x[j] = j < kk ? num.v[static_cast<std::size_t>(j)] : 0.0f;
        for (int j = 0; j < 3; ++j) c[j] = j + 3 < kk ? num.iv[static_cast<std::size_t>(j + 3)] : 0;
        mol.Atom_Biso[k] = kk >= 7 ? num.v[6] : 0.5f;
        mol.Atom_Occ[k] = kk >= 8 ? num.v[7] : 1.0f;
        const Int3 read = c;
        // Indices must name earlier atoms (negative ones name none).
        bool wrong = false;
        for (int r : read)
            if (r >= i || r < 0) wrong = true;
        // The third atom needs two references and every later one three, since a distance, an
        // angle and a torsion each need one more atom.
        if (i == 3 && (read[0] == 0 || read[1] == 0)) wrong = true;
        if (i >= 4 && (read[0] == 0 || read[1] == 0 || read[2] == 0)) wrong = true;
        if (mol.Coordinates_Type == 'Z') {
            // The second atom has only atom 1 to refer to, so leaving out its indices is accepted
            // and filled in.
            if (i == 2 && read == Int3{0, 0, 0}) c[0] = 1;
            // The torsion is shifted by one turn towards the range -180 to 180: 270 becomes -90.
            if (x[2] > 180.0f) x[2] -= 360.0f;
            if (x[2] < -180.0f) x[2] += 360.0f;
            // Z-matrix coordinates cannot be placed without their reference atoms, so wrong
            // indices end the read.
            if (wrong) return fail("The Z-matrix connectivity is wrong: " + trim(rest));
        } else if (wrong) {
            // Here the position does not depend on the indices, so reading goes on and only the
            // flag is dropped. Move_Atom then leaves the stored indices alone when atoms are
            // reordered.
            mol.Connectivity_Set = false;
        }
        mol.Atom_Coord_Mult[k] = {0.0f, 0.0f, 0.0f};
        mol.Atom_Biso_Mult[k] = 0.0f;
        mol.Atom_Occ_Mult[k] = 0.0f;
        if (has_codes) {
            const char* msg = "Error reading the refinement codes of atoms in the molecule: ";
            if (!Take_Block_Line(src, line)) return fail(msg + name);
            const Numbers cd = Get_Numbers(Without_Comment(line));
            // Three codes cover the coordinates; five add Biso and Occ. With three, those last two
            // keep the zeros set above.
            if (cd.count != 3 && cd.count != 5) return fail(msg + name);
            for (int j = 0; j < 3; ++j) mol.Atom_Coord_Mult[k][j] = cd.v[static_cast<std::size_t>(j)];
            if (cd.count == 5) {
                mol.Atom_Biso_Mult[k] = cd.v[3];
                mol.Atom_Occ_Mult[k] = cd.v[4];
            }
        }
    }
    return true;
}

// Bytes left in a seekable stream, -1 when the stream cannot tell.
long long Bytes_Left(std::istream& in) {
    const auto pos = in.tellg();
    if (pos == std::streampos(-1)) return -1;
    // The length is found by seeking to the end, so the old position must be restored before the
    // next line is read.
    in.seekg(0, std::ios::end);
    const auto end = in.tellg();
    in.seekg(pos);
    if (end == std::streampos(-1) || !in) {
        // The error flags have to be cleared first, because a stream in a failed state would
        // refuse the seek back.
        in.clear();
        in.seekg(pos);
        return -1;
    }
    return static_cast<long long>(end - pos);
}

} // namespace

bool Read_Molecule_File(std::istream& file, Molecule_Type& molecule) {
    Line_Source src;
    // The stream is left just after the last line used, so a further call goes on to the next
    // molecule in the same file.
    src.take = [&file](std::string& line) { return Get_Line(file, line); };
    src.left = [&file] { return Bytes_Left(file); };
    return Read_Block(src, molecule, true);
}

bool Read_Molecule_Lines(std::span<const std::string> lines, int& first, int last, Molecule_Type& molecule) {
    // last is inclusive and 1-based; it is cut to the number of lines, so the source never reads
    // past the span.
    last = static_cast<int>(std::min<long long>(last, static_cast<long long>(lines.size())));
    // Starts one before the first line because take advances before it reads. A first below 1 is
    // treated as 1.
    int index = std::max(first, 1) - 1;
    Line_Source src;
    src.take = [&](std::string& line) {
        ++index;
        if (index > last) return false;
        line = lines[static_cast<std::size_t>(index - 1)];
        return true;
    };
    src.left = [&] { return static_cast<long long>(last) - index; };
    const bool ok = Read_Block(src, molecule, false);
    first = index;
    return ok;
}

bool Read_Free_Atoms(std::istream& file, std::vector<TSML_Atoms::Atom_Type>& atoms, int& count) {
    Reset_Molecule_Error();
    count = 0;
    auto fail = [](std::string_view msg) {
        Err_Molecule.set(msg);
        return false;
    };
    std::string line;
    for (;;) {
        if (!Get_Line(file, line)) return fail("Atoms Information not found in file! ");
        line = adjustl(line);
        if (Upper_Case(line.substr(0, 4)) == "ATOM") break;
    }
    // Drops the keyword so that the count is the only number expected on the rest of the line.
    TSML_Text_Tools::Cut_First_Word(line);
    const Numbers cn = Get_Numbers(line);
    if (cn.count != 1) return fail("Number of Free atoms not found in file! ");
    const int n = cn.iv[0];
    // A count of zero or less is not an error: count stays 0 and the vector is left as it was.
    if (n < 1) return true;
    const long long left = Bytes_Left(file);
    if (left >= 0 && n > left) {
        // count reports the announced number even though no atoms were read, so on failure it may
        // exceed the size of the vector.
        count = n;
        return fail("Free atoms Information was incomplete ");
    }
    try {
        // Records already in the vector are reused; only those added by the resize go through
        // Init_Atom.
        if (atoms.size() != static_cast<std::size_t>(n)) {
            const std::size_t old = atoms.size();
            atoms.resize(static_cast<std::size_t>(n));
            for (std::size_t k = old; k < atoms.size(); ++k) TSML_Atoms::Init_Atom(atoms[k]);
        }
    } catch (const std::bad_alloc&) {
        count = n;
        return fail("Free atoms Information was incomplete ");
    }
    count = n;
    for (int i = 0; i < n; ++i) {
        // A comment or blank line between atom lines is no atom (read as one, it would be an atom at the
        // origin labelled "!").
        do {
            if (!Get_Line(file, line)) return fail("Free atoms Information was incomplete ");
        } while (adjustl(line).empty() || adjustl(line)[0] == '!');
        std::string rest = line;
        std::string label(6, ' '), symbol(4, ' ');
        TSML_Text_Tools::Cut_First_Word(rest, nullptr, &label);
        TSML_Text_Tools::Cut_First_Word(rest, nullptr, &symbol);
        // Upper-cased only after label and symbol are cut off, so these keep their case while VARY
        // is found in any.
        rest = Upper_Case(rest);
        const std::size_t vary = rest.find("VARY");
        const bool has_codes = vary != std::string::npos;
        // Everything from the keyword to the end of the line goes, before the remaining words are
        // checked as numbers.
        if (has_codes) rest.erase(vary);
        // a word that is no number is refused naming it and the atom, never read as coordinates at 0
        if (const auto bad = TSML_Text_Tools::First_Non_Number(rest); bad.place > 0)
            return fail("Free atom " + Tessera::trim(label) + ": " + TSML_Text_Tools::Number_Field_Error({}, 0, bad.text));
        std::array<float, 5> v{};
        std::array<int, 5> iv{};
        int k = 0;
        TSML_Text_Tools::GETNUM(rest, v, iv, k);
        // Defaults depend on how many numbers came: fewer than three put the atom at the origin,
        // three leave Biso 0, four leave Occ 1. So "0.1 0.2 0.3 0.8" gives Biso 0.8 and Occ 1. The
        // input has Biso before Occ, the reverse of the listing.
        if (k <= 2) v[0] = v[1] = v[2] = v[3] = 0.0f;
        if (k <= 3) v[3] = 0.0f;
        if (k <= 4) v[4] = 1.0f;
        auto& a = atoms[static_cast<std::size_t>(i)];
        a.Label = label;
        a.Chem_Symbol = symbol.substr(0, 2);
        a.X = {v[0], v[1], v[2]};
        a.Biso = v[3];
        a.Occ = v[4];
        if (has_codes) {
            for (;;) {
                if (!Get_Line(file, line)) return fail("Error reading the refinement codes of free atoms ");
                line = adjustl(line);
                // Only comment lines are skipped here; a blank line is taken as the code line and
                // has to pass the count test below.
                if (line.empty() || line[0] != '!') break;
            }
            const Numbers cd = Get_Numbers(line);
            if (cd.count != 3 && cd.count != 5) return fail("Error reading the refinement codes of free atoms  ");
            a.X_Mult = {cd.v[0], cd.v[1], cd.v[2]};
            if (cd.count == 5) {
                a.Biso_Mult = cd.v[3];
                a.Occ_Mult = cd.v[4];
            }
        }
    }
    return true;
}

} // namespace TSML_Molecules
