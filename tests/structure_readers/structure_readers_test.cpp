// One control file, every program that takes a structure from one: crvk's own reading (the engine state
// after Read_Control_File), the structure front end, halvex's phase import and quintaro's PDF structure
// import. A file crvk reads gives the same cell, group and atoms in each, bit for bit, equal to the
// nearest floats of the words written (strtof); a file crvk refuses is refused by each with its reason
// and line.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "halvex/halvex.hpp"
#include "plot/pdf_input.hpp"
#include "refine/codes/reset.hpp"
#include "refine/controlfile/line_source.hpp"
#include "refine/setup/control_file_setup.hpp"
#include "refine/setup/structure_file.hpp"
#include "refine/state/array_allocation.hpp"
#include "refine/state/atom_slots.hpp"
#include "refine/state/run_context.hpp"
#include "scratch_dir.hpp"
#include "structfiles/structfile_error.hpp"
#include "symmetry/construction.hpp"
#include "symmetry/symmetry_error.hpp"

namespace {

namespace SF = TSML_Structure_Files;

std::string slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

std::string source(const char* rel) { return std::string(TESSERA_SOURCE_DIR) + "/" + rel; }

std::string replaced(std::string text, const std::string& from, const std::string& to) {
    const auto at = text.find(from);
    if (at == std::string::npos) ADD_FAILURE() << "no " << from;
    else text.replace(at, from.size(), to);
    return text;
}

// What a program made of the file's phase 1.
struct Reading {
    bool ok = false;
    std::string message; // a refusal's text as the program gives it
    int line = 0;        // a refusal's line, where the program keeps one apart
    float cell[6] = {};
    int order = 0; // group multiplicity
    std::vector<std::string> labels;
    std::vector<float> values; // x y z Occ of each atom, then Biso
};

// crvk's own reading: the state its reader leaves, as a run has it (the data files it names are in the
// folder the test runs in).
Reading crvk(const std::string& file) {
    Reading r;
    auto st = refine::Make_Engine_State();
    refine::Allocate_Refinement_Arrays(*st);
    st->Arrays_Allocated = true;
    refine::Reset_Refinement_State(*st);
    refine::Job_Code(st->Pat) = file.substr(0, file.size() - 4);
    refine::Line_Source src = refine::Line_Source::From_Text(slurp(file), file);
    refine::Control_File_Status read;
    try {
        read = refine::Read_Control_File(*st, src, 0);
    } catch (const refine::Fatal_Stop& e) {
        r.message = e.what();
        return r;
    }
    if (st->Run.Run_Error_Flag != 0) {
        r.message = st->Run.Run_Error_Text.trimmed();
        return r;
    }
    if (!read.ok()) {
        for (const std::string& l : read.message)
            if (r.message.empty() && l.find_first_not_of(' ') != std::string::npos)
                r.message = l.substr(0, l.find_last_not_of(' ') + 1);
        r.line = read.line;
        return r;
    }
    r.ok = true;
    for (int i = 0; i < 6; ++i) r.cell[i] = st->PP.Phase_Cell(1, i + 1, 1);
    r.order = st->Ph.Phase_SpaceGroup(1).Multiplicity;
    for (int u = 1; u <= st->Ph.Nat(1); ++u) {
        r.labels.push_back(st->At.Atom_Label(u).trimmed());
        for (int c : {1, 2, 3, 5, 4}) r.values.push_back(st->At.Atom_Par(u, c));
    }
    return r;
}

Reading of_records(const SF::Cell_Type& cell, const SF::SpaceGroup_Type& group, const SF::Atom_List_Type& atoms) {
    Reading r;
    r.ok = true;
    for (int i = 0; i < 3; ++i) r.cell[i] = cell.Lengths[i], r.cell[i + 3] = cell.Angles[i];
    r.order = group.Multiplicity;
    for (int j = 0; j < atoms.N_Atoms; ++j) {
        const auto& a = atoms.Atoms[static_cast<std::size_t>(j)];
        r.labels.push_back(a.Label.trimmed());
        for (float v : {a.X[0], a.X[1], a.X[2], a.Occ, a.Biso}) r.values.push_back(v);
    }
    return r;
}

Reading front_end(const std::string& file, int phase = 1) {
    SF::Cell_Type cell;
    SF::SpaceGroup_Type group;
    SF::Atom_List_Type atoms;
    refine::Read_Structure_File(file, cell, group, atoms, "pcr", phase);
    if (SF::Err_Structfile.Err_Flag) {
        Reading r;
        r.message = SF::Err_Structfile.message();
        r.line = SF::Err_Structfile_Place.Line;
        EXPECT_EQ(SF::Err_Structfile_Place.File, file);
        // Nothing is handed on as if it were the file's structure.
        EXPECT_EQ(atoms.N_Atoms, 0) << file;
        EXPECT_EQ(group.Multiplicity, 0) << file;
        return r;
    }
    return of_records(cell, group, atoms);
}

Reading pdf_import(const std::string& file) {
    quintaro::PDF_Structure s;
    std::string message;
    if (!quintaro::Import_PDF_Structure(file, "PCR", s, message)) {
        Reading r;
        r.message = message;
        r.line = SF::Err_Structfile_Place.Line;
        return r;
    }
    return of_records(s.cell, s.group, s.atoms);
}

// halvex's phase of a buffer file's entry: the values it puts in the control file it writes.
Reading halvex(const std::string& file) {
    Reading r;
    auto st = Halvex::Make_Halvex_State();
    st->Msg = Halvex::Halvex_Messages();
    std::ostringstream out, errors;
    int slot = 0;
    if (!Halvex::Fill_Phase_From_File(*st, 1, file, slot, out, &errors)) {
        r.message = errors.str();
        r.line = SF::Err_Structfile_Place.Line;
        return r;
    }
    r.ok = true;
    for (int i = 0; i < 6; ++i) r.cell[i] = st->PP.Phase_Cell(1, i + 1, 1);
    for (int u = 1; u <= st->Ph.Nat(1); ++u) {
        r.labels.push_back(st->At.Atom_Label(u).trimmed());
        for (int c : {1, 2, 3, 5, 4}) r.values.push_back(st->At.Atom_Par(u, c));
    }
    r.order = -1; // halvex keeps the symbol, not the group
    return r;
}

struct Job {
    const char* name;
    std::string text;
    // Read: the words of phase 1 as written (cell, then x y z Occ Biso per atom), the group's order.
    std::vector<const char*> words;
    int order;
    // Refused though crvk's reader takes it: the structure's own check, its message.
    const char* refusal = nullptr;
};

std::vector<Job> jobs() {
    const std::string pbso4 = slurp(source("examples/pbso4/pbso4.pcr"));
    const std::string mno = slurp(source("examples/magnetic/mno.pcr"));
    // PbSO4's words as written; the order of P n m a is 8 (cctbx sgtbx order_z), of F m -3 m 192.
    const std::vector<const char*> pbso4_words = {
        "8.480000", "5.398000", "6.958000", "90.000000", "90.000000", "90.000000",
        "0.18820",  "0.25000",  "0.16700",  "0.50000",   "0.78957",   "0.06300", "0.25000", "0.68600", "0.50000",
        "0.78957",  "-0.09500", "0.25000",  "0.60000",   "0.50000",   "0.78957", "0.18100", "0.25000", "0.54300",
        "0.50000",  "0.78957",  "0.08500",  "0.02600",   "0.80600",   "1.00000", "0.78957"};
    return {
        {"pbso4", pbso4, pbso4_words, 8},
        // The same job as a crvk run rewrote it: words of five and six digits, each read as its nearest float
        // (S x 0.06276 is 0.0627600029, not the 0.0627599955 a digit-by-digit sum in single precision gives).
        {"pbso4_refined", slurp(source("tests/structure_readers/data/pbso4_refined.pcr")),
         {"8.479509", "5.398027", "6.959341", "90.000000", "90.000000", "90.000000",
          "0.187799", "0.25000", "0.16745", "0.50000", "1.90223", "0.06276", "0.25000", "0.68388", "0.50000", "1.44452",
          "-0.08780", "0.25000", "0.59324", "0.50000", "1.33622", "0.18485", "0.25000", "0.53910", "0.50000", "1.98506",
          "0.07669", "0.02477", "0.81348", "1.00000", "1.37624"},
         8},
        // Two phases: the nuclear one is phase 1.
        {"mno_two_phases", mno,
         {"4.445000", "4.445000", "4.445000", "90.000000", "90.000000", "90.000000", "0.00000", "0.00000",
          "0.00000", "0.02083", "0.50000", "0.50000", "0.50000", "0.50000", "0.02083", "0.60000"},
         192},
        // Damaged copies of PbSO4, each refused by crvk's reader, or by the cell check every structure reader
        // shares.
        {"letter_o_for_zero", replaced(pbso4, "-0.09500  0.25000  0.60000", "-0.0950O  0.25000  0.60000"), {}, 0},
        {"garbage_group", replaced(pbso4, "P n m a                  <--Space", "Q q -9 #%                <--Space"), {}, 0},
        {"negative_length", replaced(pbso4, "   8.480000   5.398000", "  -8.480000   5.398000"), {}, 0,
         " => Bad cell parameters: a = -8.48 is not a positive length"},
        // Angles that close no cell, on a group of orthorhombic Laue class: the reader ties them to 90, and
        // every program takes the cell crvk refines.
        {"open_angles_tied", replaced(pbso4, "6.958000  90.000000  90.000000  90.000000", "6.958000 170.000000 170.000000 170.000000"),
         pbso4_words, 8},
        {"nat_beyond_atoms", replaced(pbso4, "   5   0   0   0   0   0   0          0.0000", "   6   0   0   0   0   0   0          0.0000"), {}, 0},
        {"cut_exponent", replaced(pbso4, "0.18820  0.25000  0.16700", "0.1882E  0.25000  0.16700"), {}, 0},
    };
}

TEST(StructureReaders, EveryProgramReadsTheControlFileAsCrvk) {
    const std::vector<Job> table = jobs();
    Test_Support::Scratch_Folder_Current dir{"structure_readers"};
    for (const char* data : {"PBSO4.XRA", "mno.dat"}) std::ofstream(data) << "data\n";
    for (const Job& j : table) {
        const std::string file = std::string(j.name) + ".pcr";
        std::ofstream(file, std::ios::binary) << j.text;
        const Reading ref = crvk(file);
        const std::pair<const char*, Reading> programs[] = {
            {"front end", front_end(file)}, {"halvex", halvex(file)}, {"quintaro pdf", pdf_import(file)}};
        if (j.refusal) {
            ASSERT_TRUE(ref.ok) << j.name << ": " << ref.message;
            for (const auto& [who, r] : programs) {
                EXPECT_FALSE(r.ok) << j.name << " " << who;
                EXPECT_NE(r.message.find(std::string(j.refusal).substr(4)), std::string::npos)
                    << j.name << " " << who << ": " << r.message;
            }
            continue;
        }
        if (j.words.empty()) {
            ASSERT_FALSE(ref.ok) << j.name;
            ASSERT_FALSE(ref.message.empty()) << j.name;
            std::string reason = ref.message;
            while (reason.rfind(" => ", 0) == 0 || reason.rfind(" ", 0) == 0)
                reason.erase(0, reason.rfind(" => ", 0) == 0 ? 4 : 1);
            for (const auto& [who, r] : programs) {
                EXPECT_FALSE(r.ok) << j.name << " " << who;
                EXPECT_NE(r.message.find(reason), std::string::npos)
                    << j.name << " " << who << ": '" << r.message << "' is not crvk's '" << ref.message << "'";
                EXPECT_EQ(r.line, ref.line) << j.name << " " << who;
            }
            continue;
        }
        ASSERT_TRUE(ref.ok) << j.name << ": " << ref.message;
        // crvk against the words as written: the nearest float of each.
        std::vector<float> written;
        for (const char* w : j.words) written.push_back(std::strtof(w, nullptr));
        std::vector<float> ref_words(ref.cell, ref.cell + 6);
        ref_words.insert(ref_words.end(), ref.values.begin(), ref.values.end());
        EXPECT_EQ(ref_words, written) << j.name;
        EXPECT_EQ(ref.order, j.order) << j.name;
        for (const auto& [who, r] : programs) {
            ASSERT_TRUE(r.ok) << j.name << " " << who << ": " << r.message;
            EXPECT_EQ(std::vector<float>(r.cell, r.cell + 6), std::vector<float>(ref.cell, ref.cell + 6))
                << j.name << " " << who;
            if (r.order >= 0) EXPECT_EQ(r.order, ref.order) << j.name << " " << who;
            EXPECT_EQ(r.labels, ref.labels) << j.name << " " << who;
            EXPECT_EQ(r.values, ref.values) << j.name << " " << who;
        }
    }
}

// The phase argument: each phase of a two-phase job, the magnetic one refused naming it, one beyond the
// file's refused.
TEST(StructureReaders, PhaseSelection) {
    const std::string mno = source("examples/magnetic/mno.pcr");
    const Reading one = front_end(mno, 1);
    ASSERT_TRUE(one.ok) << one.message;
    EXPECT_EQ(one.labels, (std::vector<std::string>{"Mn", "O"}));
    const Reading two = front_end(mno, 2);
    EXPECT_FALSE(two.ok);
    EXPECT_EQ(two.message, " => Phase 2 (Jbt 1) holds no crystal atoms (magnetic, rigid-group or modulated block)");
    const Reading three = front_end(mno, 3);
    EXPECT_FALSE(three.ok);
    EXPECT_EQ(three.message, " => Phase 3 asked for, the file has 2 phases");
}

// The symbol line of a control file builds the group the library builds from the same text, a number with
// its setting included, and refuses what it refuses (PbSO4's symbol line replaced). Orders are cctbx's
// (sgtbx order_z of "227:2", "148:R", "141:2", "167:R", "68:1").
TEST(StructureReaders, SymbolLineBuildsTheLibraryGroup) {
    const struct {
        const char* text;
        int number, order; // 0: refused
    } cases[] = {{"227 :2", 227, 192}, {"148 :R", 148, 6},  {"141 :2", 141, 32},    {"167:R", 167, 12},
                 {"68 :1", 68, 16},    {"F d -3 m:2", 227, 192}, {"R -3 c :R", 167, 12}, {"3 :2", 0, 0},
                 {"221:2", 0, 0},      {"148:X", 0, 0},     {"P 1 2 1:2", 0, 0},    {"P n m a:R", 0, 0}};
    const std::string pbso4 = slurp(source("examples/pbso4/pbso4.pcr"));
    Test_Support::Scratch_Dir dir{"structure_readers_groups"};
    const std::string file = dir.file("group.pcr");
    for (const auto& c : cases) {
        SF::SpaceGroup_Type direct;
        TSML_Symmetry::Reset_Symmetry_Error();
        TSML_Symmetry::Set_SpaceGroup(c.text, direct);
        const bool built = !TSML_Symmetry::Err_Symmetry.Err_Flag && direct.Multiplicity > 0;
        TSML_Symmetry::Reset_Symmetry_Error();
        ASSERT_EQ(built, c.number != 0) << c.text;
        std::string symbol = c.text;
        symbol.resize(25, ' ');
        std::ofstream(file, std::ios::binary) << replaced(pbso4, "P n m a                  <--Space", symbol + "<--Space");
        SF::Cell_Type cell;
        SF::SpaceGroup_Type group;
        SF::Atom_List_Type atoms;
        refine::Read_Structure_File(file, cell, group, atoms, "pcr");
        if (!built) {
            EXPECT_TRUE(SF::Err_Structfile.Err_Flag) << "took " << c.text << " as " << group.HM_Symbol.trimmed();
            continue;
        }
        ASSERT_FALSE(SF::Err_Structfile.Err_Flag) << c.text << ": " << SF::Structfile_Error_With_Place();
        EXPECT_EQ(group.Number, c.number) << c.text;
        EXPECT_EQ(group.Multiplicity, c.order) << c.text;
        EXPECT_EQ(group.Hall_Symbol.trimmed(), direct.Hall_Symbol.trimmed()) << c.text;
    }
}

} // namespace
