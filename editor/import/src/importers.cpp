// The structure importers.
#include "orvex/importers.hpp"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <filesystem>

#include "atoms/atom_records.hpp"
#include "cell/displacement_parameters.hpp"
#include "math/number_fields.hpp"
#include "math/number_scanning.hpp"
#include "math/regular_file.hpp"
#include "orvex/job_names.hpp"
#include "refine/codes/reset.hpp"
#include "refine/state/run_context.hpp"
#include "refine/state/slot_names.hpp"
#include "structfiles/cif_document.hpp"
#include "structfiles/cif_structure.hpp"
#include "structfiles/shelx_structure.hpp"
#include "structfiles/structfile_error.hpp"
#include "symmetry/construction.hpp"
#include "symmetry/hall_from_generators.hpp"
#include "symmetry/orbits.hpp"
#include "symmetry/symmetry_error.hpp"

namespace orvex {

namespace {

namespace sf = TSML_Structure_Files;
namespace sy = TSML_Symmetry;
// Factor from U to B (B = 8 pi^2 U): a SHELX U of 0.0127 becomes a B of about 1.0027.
constexpr float Eight_Pi2 = 78.956835f;

// Strips whatever isspace accepts, so the carriage return of a CRLF line goes too. The cast to
// unsigned char matters: isspace is undefined for the negative values a plain char can give for
// bytes above 127.
std::string trim(std::string_view s) {
    std::size_t b = 0, e = s.size();
    while (b < e && std::isspace(static_cast<unsigned char>(s[b]))) ++b;
    while (e > b && std::isspace(static_cast<unsigned char>(s[e - 1]))) --e;
    return std::string(s.substr(b, e - b));
}

// The result starts with ok false and st null and gets a message alone. An importer that has
// already filled a state returns this new result instead, so the half-built model is dropped with
// its own result.
Import_Result fail(std::string message) {
    Import_Result r;
    r.message = std::move(message);
    return r;
}

std::string at_line(const std::string& file, int line) {
    return line > 0 ? file + ", line " + std::to_string(line) : file;
}

// The library reader's failure, with its place.
Import_Result reader_failure(const std::string& file) {
    // Both the message and its line come from the library's global error state, so this has to run
    // before anything resets that state. A leading "=>" is cut off so that the reason reads on
    // after the colon.
    std::string m = trim(sf::Err_Structfile.message());
    if (m.rfind("=>", 0) == 0) m = trim(m.substr(2));
    return fail("The file " + at_line(file, sf::Err_Structfile_Place.Line) + " cannot be imported: " + m);
}

// The lines of the file; false, with why the library's reason where a file is there and cannot be read
// (a folder, a named pipe or a device in its place) and empty for a missing or an empty file.
bool read_lines(const std::string& path, std::vector<std::string>& lines, std::string& why) {
    std::string text;
    if (!Tessera::read_input_file(path, text, why)) {
        if (Tessera::file_kind(path) == Tessera::File_Kind::Missing) why.clear();
        return false;
    }
    // From here on a false return means a file without lines, and why stays empty so that not_read
    // adds no reason.
    why.clear();
    lines = Tessera::text_lines(std::move(text));
    return !lines.empty();
}

Import_Result not_read(const std::string& path, const std::string& why) {
    return fail("No lines could be read (" + path + ")" + (why.empty() ? "" : ": " + why));
}

bool exists(const std::string& path) {
    // The error_code overload reports trouble through ec instead of throwing. A folder, a pipe or
    // a device gives false here just as a missing file does; in_its_place tells them apart for the
    // message.
    std::error_code ec;
    return std::filesystem::is_regular_file(path, ec);
}

// What stands in the place of a required file that is no regular file, after ": "; empty otherwise.
std::string in_its_place(const std::string& path) {
    const std::string why = Tessera::present_file_problem(path);
    return why.empty() ? why : ": " + why;
}

// The title carries the "COMM " prefix and the phase name does not. The plain-text importer passes
// false and so leaves the phase name as the fresh state has it.
void set_title(refine::Engine_State& st, const std::string& title, bool phase_name) {
    st.Ctl.TITLE = "COMM " + title;
    if (phase_name) st.Ph.Phase_Name(1) = title;
}

void set_cell(refine::Engine_State& st, const std::array<float, 6>& c) {
    // The model counts the six parameters from 1 and the array from 0: a, b, c go to 1 to 3 and
    // alpha, beta, gamma to 4 to 6.
    for (int k = 1; k <= 6; ++k) st.PP.Phase_Cell(1, k, 1) = c[std::size_t(k - 1)];
}

Import_Result too_many(const std::string& file, int n, const refine::Engine_State& st) {
    return fail("The file " + file + " holds " + std::to_string(n) + " atoms: the editor holds at most " +
                std::to_string(st.Dims.NATS));
}

// The model's symbol of a group built from operators: the tabulated one, else "Unknown".
std::string symbol_of(sy::SpaceGroup_Type& g) {
    std::string hm = g.HM_Symbol.trimmed();
    // Both conditions must hold for a symbol to be used: a group with a symbol but a Number below
    // 1 also ends as "Unknown".
    if (hm.empty() || g.Number < 1) return "Unknown";
    return hm;
}

// Fills the one-based slot u for the SHELX and CIF importers. The caller has checked that u fits
// in NATS and passes type and biso itself, because the two formats derive them differently. The
// occupancy is copied unscaled, so it must already be in multiplicity units.
void put_atom(refine::Engine_State& st, int u, const sf::Atom_Type& a, const std::string& typ, float biso) {
    auto& at = st.At;
    at.Atom_Label(u) = TSML_Atoms::Control_File_Label(a.Label.str());
    at.Atom_Typ(u) = typ;
    for (int c = 0; c < 3; ++c) at.Atom_Par(u, refine::Atom::X + c) = a.X[std::size_t(c)];
    at.Atom_Par(u, refine::Atom::Biso) = biso;
    at.Atom_Par(u, refine::Atom::Occ) = a.Occ;
    // N_t 2 marks an atom whose six beta slots count, 0 an isotropic one. The tensor is copied
    // without conversion, and an isotropic atom gets explicit zeros so that no tensor stays beside
    // its N_t of 0.
    const bool aniso = a.Th_Type.trimmed() == "aniso";
    at.N_t(u) = aniso ? 2 : 0;
    for (int c = 0; c < 6; ++c)
        at.Atom_Par(u, refine::Atom::Beta_First + c) = aniso ? a.U[std::size_t(c)] : 0.0f;
}

// The readers pass numbers such as 1e3900 through as infinities: such an atom is refused.
std::string bad_atom(const sf::Atom_List_Type& atoms, const std::string& file) {
    for (int i = 0; i < TSML_Atoms::Atom_Count(atoms); ++i) {
        const auto& a = atoms.Atoms[std::size_t(i)];
        // The tensor is tested for isotropic atoms too, and the first atom that fails ends the
        // search and is named in the message.
        bool ok = std::isfinite(a.Occ) && std::isfinite(a.Biso) && std::isfinite(a.U_Equiv);
        for (float x : a.X) ok = ok && std::isfinite(x);
        for (float x : a.U) ok = ok && std::isfinite(x);
        if (!ok)
            return "The file " + file + " cannot be imported: the atom " + trim(a.Label.str()) +
                   " has a value that is not a finite number";
    }
    // Empty means that each number tested is finite; the callers refuse the file on any other
    // text.
    return {};
}

} // namespace

std::unique_ptr<refine::Engine_State> Make_Fresh_Import_State() {
    // The three line importers and the simple-calculation template build on this state, the
    // template both for its reset and for a throwaway probe. A default changed here reaches them
    // all.
    auto st = Make_Editor_State();
    st->Ctl.TITLE = "COMM ";
    st->Ctl.SINGLE_FORM = true;
    st->Ctl.AUT_FLAG = true;
    st->Ctl.NXT = 1;
    st->Pat.Dat_File(1).clear();
    st->Ctl.NPHASE = 1;
    st->Ctl.Num_Patterns = 1;
    st->PP.Contrib(1, 1) = 1;
    return st;
}

// The reader first decodes the whole structure, and its error and the atoms' numbers are checked
// before a state is built. Title, cell and wavelength are then read from the same lines in
// separate calls, because the structure call hands back just the cell, group and atoms.
Import_Result Import_Shelx_Lines(std::span<const std::string> lines, const std::string& file) {
    if (lines.empty()) return fail("No lines could be read (" + file + ")");
    const int n = static_cast<int>(lines.size());
    // The reader reports through a global flag. Without this reset, the failure of an earlier
    // import would refuse a good file.
    sf::Reset_Structfile_Error();
    sf::Cell_Type cell;
    sy::SpaceGroup_Type group;
    sf::Atom_List_Type atoms;
    sf::Read_Shx_Structure(lines, n, cell, group, atoms);
    if (sf::Err_Structfile.Err_Flag) {
        // A missing CELL is the one reader failure that gets its own wording; it is recognised by
        // the text of the library's message, so the two have to stay in step.
        if (sf::Err_Structfile.message().find("No CELL") != std::string::npos)
            return fail("The file " + file + " has no CELL instruction (wavelength and six parameters)");
        return reader_failure(file);
    }
    if (std::string m = bad_atom(atoms, file); !m.empty()) return fail(m);
    Import_Result r;
    r.st = Make_Fresh_Import_State();
    auto& st = *r.st;
    const int na = TSML_Atoms::Atom_Count(atoms);
    // Must come before put_atom, which writes slots 1 to na without a bounds check of its own.
    if (na > st.Dims.NATS) return too_many(file, na, st);

    std::string title;
    int first = 1;
    sf::Read_Shx_Titl(lines, first, n, title);
    set_title(st, trim(title), true);
    std::array<float, 6> c{};
    float lambda = 0.0f;
    // Set back to 1 so that the search for CELL begins at the top, whatever the TITL read left in
    // the variable.
    first = 1;
    sf::Read_Shx_Cell(lines, first, n, c, nullptr, &lambda);
    set_cell(st, c);
    // CELL gives one wavelength. It goes into both wavelength slots, each with ratio 1, so 1.54056
    // is stored twice.
    st.Pat.Lambda1_2(1, 1) = lambda;
    st.Pat.Lambda1_2(2, 1) = lambda;
    st.Pat.Ratio(1, 1) = 1.0f;
    st.Pat.Ratio(2, 1) = 1.0f;

    // The symbol is searched for from the operators that LATT and SYMM give. The second reset
    // discards any error of that search: an unidentified group is no reason to refuse the file and
    // reaches the model as "Unknown".
    sy::Reset_Symmetry_Error();
    sy::Hall_From_Generators(group);
    sy::Reset_Symmetry_Error();
    st.Ph.Phase_SpG(1) = symbol_of(group);

    // The control file keeps shortened labels, so two labels that differ in the source can become
    // one. Such a file is refused before any atom is stored.
    if (const std::string clash = TSML_Atoms::Control_File_Label_Clash(atoms, file); !clash.empty()) return fail(clash);
    st.Ph.Nat(1) = na;
    for (int i = 0; i < na; ++i) {
        const auto& a = atoms.Atoms[std::size_t(i)];
        const std::string typ = trim(a.Chem_Symbol.str());
        // An isotropic U the reader could not resolve gives a positive default.
        float biso = Eight_Pi2 * a.U_Equiv;
        // Three cases end here: a negative U, a product that overflows although bad_atom found U
        // finite, and a NaN. A U of exactly 0 passes and stays 0.
        if (biso < 0.0f || !std::isfinite(biso)) biso = 1.0f;
        put_atom(st, i + 1, a, typ, biso);
    }
    // Set last, so that no earlier return can hand out a model marked as good.
    r.ok = true;
    return r;
}

// Works like the SHELX import with three differences: cell and B come straight from the reader's
// results, a symbol from the reader is preferred to one searched from operators, and no wavelength
// is set.
Import_Result Import_Cif_Lines(std::span<const std::string> lines, const std::string& file) {
    if (lines.empty()) return fail("No lines could be read (" + file + ")");
    const int n = static_cast<int>(lines.size());
    // The structure's block, and a missing cell in it, are the reader's.
    sf::Reset_Structfile_Error();
    sf::Cell_Type cell;
    sy::SpaceGroup_Type group;
    sf::Atom_List_Type atoms;
    sf::Read_Cif_Structure(lines, n, cell, group, atoms);
    if (sf::Err_Structfile.Err_Flag) return reader_failure(file);
    if (std::string m = bad_atom(atoms, file); !m.empty()) return fail(m);
    Import_Result r;
    r.st = Make_Fresh_Import_State();
    auto& st = *r.st;
    const int na = TSML_Atoms::Atom_Count(atoms);
    if (na > st.Dims.NATS) return too_many(file, na, st);

    std::string title;
    int first = 1;
    sf::Cif_Get_Title(lines, first, n, title);
    set_title(st, trim(title), true);
    set_cell(st, {cell.Lengths[0], cell.Lengths[1], cell.Lengths[2], cell.Angles[0], cell.Angles[1], cell.Angles[2]});
    // The search from operators runs just when the reader gave no symbol. Its errors are dropped
    // as in the SHELX import, and symbol_of then gives "Unknown".
    if (group.HM_Symbol.trimmed().empty()) {
        sy::Reset_Symmetry_Error();
        sy::Hall_From_Generators(group);
        sy::Reset_Symmetry_Error();
    }
    st.Ph.Phase_SpG(1) = symbol_of(group);

    if (const std::string clash = TSML_Atoms::Control_File_Label_Clash(atoms, file); !clash.empty()) return fail(clash);
    st.Ph.Nat(1) = na;
    for (int i = 0; i < na; ++i) {
        const auto& a = atoms.Atoms[std::size_t(i)];
        // Oxidation states are no part of the form-factor key: Fe3+ is Fe.
        std::string typ = trim(a.Sfac_Symbol.str());
        // The scattering symbol comes first; the chemical one stands in when it is blank.
        if (typ.empty()) typ = trim(a.Chem_Symbol.str());
        // Digits and signs become blanks here and the trim in the put_atom call removes them at
        // the ends: "Fe3+" turns into "Fe" and two blanks, then "Fe".
        for (char& ch : typ)
            if (std::isdigit(static_cast<unsigned char>(ch)) || ch == '+' || ch == '-') ch = ' ';
        // An anisotropic atom's displacement is held in its betas, so its B is stored as 0 and not
        // counted a second time.
        const bool aniso = a.Th_Type.trimmed() == "aniso";
        put_atom(st, i + 1, a, trim(typ), aniso ? 0.0f : a.Biso);
    }
    r.ok = true;
    return r;
}

namespace {

std::string lower(std::string s) {
    for (auto& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// The first word of the line and the text after it.
bool first_word(const std::string& line, std::string& word, std::string& rest) {
    std::size_t b = 0;
    while (b < line.size() && std::isspace(static_cast<unsigned char>(line[b]))) ++b;
    // A blank line and one whose first character after blanks is '!' both give false and leave
    // word and rest as they were. The atom loop relies on this too: a label or type starting with
    // '!' counts as missing.
    if (b >= line.size() || line[b] == '!') return false;
    std::size_t e = b;
    while (e < line.size() && !std::isspace(static_cast<unsigned char>(line[e]))) ++e;
    word = lower(line.substr(b, e - b));
    // The rest keeps its leading blank, so a caller that wants clean text has to trim it.
    rest = e < line.size() ? line.substr(e) : std::string();
    return true;
}

// The numbers of a text (the callers refuse a text with a word that is no number first).
std::vector<float> numbers_of(const std::string& text) {
    // Words parted by at least one character number at most half the length plus one, so the
    // buffers cannot be too short: the five characters of "1 2 3" hold three numbers and 5 / 2 + 1
    // is 3. The floor of 8 covers short texts.
    std::vector<float> v(std::max<std::size_t>(8, text.size() / 2 + 1));
    std::vector<int> iv(v.size());
    int n = 0;
    TSML_Text_Tools::GETNUM(text, v, iv, n);
    // The clamp turns a negative count into an empty result, which the callers then refuse for
    // having too few numbers.
    v.resize(std::size_t(std::clamp(n, 0, static_cast<int>(v.size()))));
    return v;
}

} // namespace

// Two passes: the first collects the keyword lines, the second checks cell, space group and atoms
// in that order. The lines may therefore stand in any order in the file, and the atoms can use the
// group even when spgr comes after them. With several faults, the cell is reported first.
Import_Result Import_Text_Lines(std::span<const std::string> lines, const std::string& file) {
    if (lines.empty()) return fail("No lines could be read (" + file + ")");
    // Zero means not seen yet. The first title, cell and spgr line counts and a repeated one is
    // ignored, while atom lines accumulate; the numbers serve the messages later.
    int title_line = 0, cell_line = 0, spgr_line = 0;
    std::string title, cell_text, spgr;
    struct Atom_Line {
        int line;
        std::string rest;
    };
    std::vector<Atom_Line> atom_lines;
    std::string word, rest;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (!first_word(lines[i], word, rest)) continue;
        // Messages count lines from 1, the vector from 0.
        const int ln = static_cast<int>(i) + 1;
        if (word == "title" && !title_line) title_line = ln, title = trim(rest);
        else if (word == "cell" && !cell_line) cell_line = ln, cell_text = rest;
        else if (word == "spgr" && !spgr_line) spgr_line = ln, spgr = trim(rest);
        else if (word == "atom") atom_lines.push_back({ln, rest});
    }
    if (const auto bad = TSML_Text_Tools::First_Non_Number(cell_text); bad.place > 0)
        return fail("Cannot read Cell parameters! (" + TSML_Text_Tools::Number_Field_Error(file, cell_line, bad.text) + ")");
    const std::vector<float> c = numbers_of(cell_text);
    // Exactly six are needed, so "1 2 3 90 90" is refused for its five. A cell line number of 0
    // separates a missing line from a faulty one.
    if (c.size() != 6) {
        return fail(cell_line ? "Cannot read Cell parameters! (" + at_line(file, cell_line) + ": six numbers needed)"
                              : "Cannot read Cell parameters! (" + file + " has no cell line)");
    }
    // Angles are held to the same rule as lengths: finite and above zero.
    for (int k = 0; k < 6; ++k)
        if (!std::isfinite(c[std::size_t(k)]) || c[std::size_t(k)] <= 0.0f)
            return fail("Cannot read Cell parameters! (" + at_line(file, cell_line) + ": impossible value)");
    // A spgr keyword with nothing after it ends here as well, since its trimmed text is empty.
    if (spgr.empty()) return fail("The file " + file + " has no spgr line");
    sy::SpaceGroup_Type group;
    sy::Reset_Symmetry_Error();
    sy::Set_SpaceGroup(spgr, group);
    // A group counts as known only when no error was raised and it has at least one operator
    // position. The message is copied before the reset clears it, and the reset keeps the error
    // from showing up in a later check.
    if (sy::Err_Symmetry.Err_Flag || group.Multiplicity < 1) {
        std::string m = trim(sy::Err_Symmetry.message());
        sy::Reset_Symmetry_Error();
        return fail("The space group \"" + spgr + "\" of " + at_line(file, spgr_line) + " is not known" +
                    (m.empty() ? std::string() : ": " + m));
    }
    Import_Result r;
    r.st = Make_Fresh_Import_State();
    auto& st = *r.st;
    if (static_cast<int>(atom_lines.size()) > st.Dims.NATS)
        return too_many(file, static_cast<int>(atom_lines.size()), st);
    set_title(st, title, false);
    set_cell(st, {c[0], c[1], c[2], c[3], c[4], c[5]});
    // Holds the symbol as the user wrote it, cut to 20 characters, not the tabulated spelling.
    st.Ph.Phase_SpG(1) = spgr.substr(0, 20);
    // Counts the filled slots; Nat receives it after the loop, when each atom line has been
    // accepted.
    int u = 0;
    std::vector<std::string> labels;
    for (const auto& al : atom_lines) {
        std::string label, typ, nums;
        std::string t = al.rest;
        // This call finds the label and splits off what follows, but its word is in lower case.
        // The label is therefore cut a second time from the untouched text, and the type below
        // likewise.
        if (!first_word(t, label, nums)) return fail("The atom line " + at_line(file, al.line) + " has no label");
        // Labels and types keep the case the user wrote.
        std::size_t b = t.find_first_not_of(" \t");
        label = t.substr(b, t.find_first_of(" \t", b) - b);
        std::string rest2;
        if (!first_word(nums, typ, rest2)) return fail("The atom line " + at_line(file, al.line) + " has no type");
        b = nums.find_first_not_of(" \t");
        // When the type ends the line, the search gives npos; the huge length that results is
        // clamped by substr to the end of the text.
        typ = nums.substr(b, nums.find_first_of(" \t", b) - b);
        // a word that is no number is refused, never read as the end of the atom's numbers
        if (const auto bad = TSML_Text_Tools::First_Non_Number(rest2); bad.place > 0)
            return fail("The atom line " + TSML_Text_Tools::Number_Field_Error(file, al.line, bad.text));
        const std::vector<float> v = numbers_of(rest2);
        if (v.size() < 3)
            return fail("The atom line " + at_line(file, al.line) + " needs x, y and z (" + std::to_string(v.size()) +
                        " numbers)");
        // Numbers past the fifth are ignored for the model, but they too have to be finite.
        for (float x : v)
            if (!std::isfinite(x)) return fail("The atom line " + at_line(file, al.line) + " has an impossible number");
        ++u;
        // The full label is kept beside the stored short one, so that the clash message can name
        // both labels as written.
        labels.push_back(label);
        st.At.Atom_Label(u) = TSML_Atoms::Control_File_Label(label);
        st.At.Atom_Typ(u) = typ.substr(0, 2);
        for (int k = 0; k < 3; ++k) st.At.Atom_Par(u, refine::Atom::X + k) = v[std::size_t(k)];
        // The fourth number is B, 1 when the line has none, and the fifth the occupancy.
        st.At.Atom_Par(u, refine::Atom::Biso) = v.size() >= 4 ? v[3] : 1.0f;
        // the control file holds occupancies in multiplicity units (site / general multiplicity), as the
        // CIF importer gives them: the line's occupancy (1 when none) times that fraction
        const float occupancy = v.size() >= 5 ? v[4] : 1.0f;
        // Silicon at 0.125 0.125 0.125 in F d -3 m sits on 8 of 192 positions, so without a given
        // occupancy it is stored as 1 * 8 / 192, about 0.0417. On a general position the fraction
        // is 1 and the number stays as written.
        st.At.Atom_Par(u, refine::Atom::Occ) = occupancy * sy::Site_Occupancy_Fraction({v[0], v[1], v[2]}, group);
        st.At.N_t(u) = 0;
    }
    // Runs after the loop because the labels are gathered there; on a clash the filled state goes
    // away with r.
    if (const std::string clash = TSML_Atoms::Control_File_Label_Clash(labels, file); !clash.empty()) return fail(clash);
    st.Ph.Nat(1) = u;
    r.ok = true;
    return r;
}

Import_Result Import_Shelx_File(const std::string& job) {
    // An empty job name is refused with an empty message, not with a search for a file called
    // ".ins".
    if (job.empty()) return fail("");
    std::string path = job + ".ins";
    if (!exists(path)) path = job + ".res";
    if (!exists(path)) {
        // By now path is the .res name, so the .ins name is built again. What stands in the place
        // of the .ins is reported first, and the .res is asked about only when nothing does.
        std::string why = in_its_place(job + ".ins");
        if (why.empty()) why = in_its_place(path);
        return fail("The required input file wasn't found (" + job + ".ins or " + job + ".res)" + why);
    }
    std::vector<std::string> lines;
    if (std::string why; !read_lines(path, lines, why)) return not_read(path, why);
    return Import_Shelx_Lines(lines, path);
}

Import_Result Import_Cif_File(const std::string& job) {
    if (job.empty()) return fail("");
    const std::string path = job + ".cif";
    if (!exists(path)) return fail("The required input file wasn't found (" + path + ")" + in_its_place(path));
    std::vector<std::string> lines;
    if (std::string why; !read_lines(path, lines, why)) return not_read(path, why);
    return Import_Cif_Lines(lines, path);
}

// Takes the path as given, without adding an extension or testing for the file first. A missing
// file is thus reported by not_read, in other words than those of the two importers above.
Import_Result Import_Text_File(const std::string& path) {
    std::vector<std::string> lines;
    if (std::string why; !read_lines(path, lines, why)) return not_read(path, why);
    return Import_Text_Lines(lines, path);
}

void Adopt_Import(Editor_Session& s, Import_Result&& r, const std::string& job) {
    // A refused import leaves the session and its current model untouched.
    if (!r.ok || !r.st) return;
    s.st = std::move(r.st);
    s.job = job;
    // The job code is part of the pattern data, so it is written after the new state has moved in;
    // set earlier, it would go away with the old model.
    refine::Job_Code(s.st->Pat) = Name_Of(job);
    s.File_Saved = false;
    s.New_File_Flag = true;
    s.Model_Valid = true;
    // Snapshot, baseline and file texts belong to the replaced job and would otherwise be taken
    // for those of the new model.
    s.File_Snapshot = {};
    s.baseline.clear();
    s.file_form.clear();
    s.file_text.clear();
}

} // namespace orvex
