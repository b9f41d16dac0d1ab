// CIF structure report: blocks written per form code, the columns of the null items and comments of
// the submission forms, the atom rows, and written files read back by our reader and by gemmi.
#include <gtest/gtest.h>

#include "peer_skip.hpp"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "scratch_dir.hpp"
#include "structfiles/cif_report.hpp"
#include "symmetry/construction.hpp"
#include "test_support.hpp"
#include "run_program.hpp"

using namespace sf_test;

namespace {

// Reads the whole file back and cuts it with the same split_lines that the other tests use on
// their text. A file that cannot be opened gives an empty text and no error here, so it shows up
// only in the size and index checks of the tests.
std::vector<std::string> written_lines(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return split_lines(text.str());
}

// Cuts at runs of blanks, so the leading blank of an atom row and the padding after its last
// column vanish. " Fe1 0.5 0.5 0.5 1.0 1.0 Uiso Fe  " gives eight words: label, x, y, z, U,
// occupancy, thermal type and chemical symbol, at indices 0 to 7.
std::vector<std::string> words(const std::string& s) {
    std::istringstream in(s);
    std::vector<std::string> w;
    for (std::string t; in >> t;) w.push_back(t);
    return w;
}

// Compares whole lines, so leading and trailing blanks count: a line that only contains the text
// does not match.
bool has_line(const std::vector<std::string>& l, const std::string& s) {
    return std::find(l.begin(), l.end(), s) != l.end();
}

// The name must start the line and be followed by a blank or the line end. Without that second
// condition "_publ_section_title" would also be found in "_publ_section_title_footnote". Loop
// headers written with an indent are not matched; the tests look for those with has_line.
bool has_item(const std::vector<std::string>& l, const std::string& name) {
    return std::any_of(l.begin(), l.end(), [&](const std::string& s) {
        return s.compare(0, name.size(), name) == 0 && (s.size() == name.size() || s[name.size()] == ' ');
    });
}

// Gives the first exact match, or l.size() when there is none. A result must therefore be checked
// with ASSERT_LT before it is used as an index, and the larger offsets the tests read need their
// own margin.
std::size_t line_index(const std::vector<std::string>& l, const std::string& s) {
    return static_cast<std::size_t>(std::find(l.begin(), l.end(), s) - l.begin());
}

// 78 characters in all. The separator before section 3 is one "=" longer, so it is spelled out
// where it is checked and never equals this one.
const std::string Sep = "#" + std::string(77, '=');

// The structure that was passed to the writer, together with the lines that came out of it.
struct Written {
    Read_Result r;
    std::vector<std::string> lines;
};

// A small monoclinic structure: one isotropic and one anisotropic (beta) atom.
Read_Result monoclinic() {
    // As the default argument of write it is evaluated anew for each call, so one test's edits
    // cannot reach another. O1 is isotropic and C2 gets its tensor from the BETA line, which makes
    // C2 the only row of the anisotropic loop and a usable end marker for the atom section.
    return read_text("CELL 5.1 6.2 7.3 90 104.5 90\nSPGR P 1 21/c 1\nATOM O1 O 0.1 0.2 0.3 0.8 1.0\n"
                     "ATOM C2 C 0.4 0.25 0.35\nBETA 0.01 0.008 0.006 0.001 0.002 0.0005\n",
                     "tsl");
}

// Writes to a scratch file, reads the lines back and removes the file before returning. Adding 10
// to the form keeps a minus sign out of the file name: form -1 becomes 9. The check is an EXPECT
// because the fatal ASSERT macros need a function returning void. The structure is taken by value,
// so a caller can go on changing its own copy between calls.
Written write(int form, const std::string& code = "abc", Read_Result r = monoclinic()) {
    EXPECT_FALSE(r.error) << r.message;
    std::string path = Test_Support::Scratch_File("sf_cif_report_" + std::to_string(form + 10) + ".cif");
    Write_Cif_Template(path, form, code, r.cell, r.group, r.atoms);
    Written w{r, written_lines(path)};
    std::remove(path.c_str());
    return w;
}

} // namespace

// Each form is described by flags, and most checks compare "is it there" with the flag. An item
// that turns up in the wrong form therefore fails just as a missing one does.
TEST(CifReport, BlocksPresentPerFormCode) {
    const std::string box = "###    CIF submission form for molecular structure report (Acta Cryst. C)  ###";
    const std::string only = "###    CIF file from Tessera, contains only structural data    ###";
    struct Case {
        int form;
        bool box, global, structure_banner, report, single, powder;
        const char* heading; // section-6 heading, nullptr when none
    };
    // Form -1 has the global block and the shared report items but neither the single-crystal nor
    // the powder items, and no section-6 heading. Form 3 equals form 2 except for that heading.
    const Case cases[] = {
        {0, true, true, false, true, true, false, "# 6. CRYSTAL DATA"},
        {1, false, true, false, true, false, true, "# 6. POWDER SPECIMEN AND CRYSTAL DATA"},
        {2, false, false, true, false, false, false, "# 6. CRYSTAL DATA"},
        {-1, false, true, false, true, false, false, nullptr},
        {3, false, false, true, false, false, false, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.form);
        auto l = write(c.form).lines;
        ASSERT_GT(l.size(), 20u);
        // The banner text is the second line, below a row of "#". Form 1 has a separator at that
        // place, so comparing the two truth values covers both cases.
        EXPECT_EQ(l[1] == box, c.box);
        EXPECT_EQ(has_line(l, "data_global"), c.global);
        EXPECT_EQ(l[1] == only, c.structure_banner);
        for (const char* item : {"_journal_coden_ASTM", "_publ_contact_author_name", "_publ_section_title",
                                 "_publ_section_abstract", "_chemical_formula_sum", "_cell_formula_units_Z",
                                 "_exptl_absorpt_coefficient_mu", "_exptl_special_details", "_diffrn_source",
                                 "_refine_special_details", "_refine_ls_abs_structure_Rogers", "_geom_special_details"})
            EXPECT_EQ(has_item(l, item), c.report) << item;
        EXPECT_EQ(has_line(l, "# 10. MOLECULAR GEOMETRY"), c.report);
        for (const char* item : {"_cell_measurement_theta_max", "_exptl_crystal_F_000", "_diffrn_reflns_limit_l_max",
                                 "_reflns_number_total"})
            EXPECT_EQ(has_item(l, item), c.single) << item;
        for (const char* item : {"_pd_spec_size_axial", "_pd_instr_location", "_pd_meas_scan_method",
                                 "_pd_meas_2theta_fixed", "_pd_proc_ls_pref_orient_corr", "_pd_proc_info_data_reduction"})
            EXPECT_EQ(has_item(l, item), c.powder) << item;
        // The test of c.heading must come first: building a std::string from a null pointer is
        // undefined, and the && stops before it for the forms without a heading.
        EXPECT_EQ(has_line(l, "# 6. CRYSTAL DATA"), c.heading && std::string(c.heading) == "# 6. CRYSTAL DATA");
        EXPECT_EQ(has_line(l, "# 6. POWDER SPECIMEN AND CRYSTAL DATA"),
                  c.heading && std::string(c.heading) != "# 6. CRYSTAL DATA");
        // The structural blocks are in every form, and the data_ line precedes them.
        std::size_t data = line_index(l, "data_abc");
        ASSERT_LT(data, l.size());
        EXPECT_LT(data, line_index(l, "    _symmetry_equiv_pos_as_xyz   #<--must include 'x,y,z'"));
        EXPECT_TRUE(has_item(l, "_cell_length_a"));
        EXPECT_TRUE(has_line(l, "    _atom_site_aniso_label"));
        if (c.report) {
            // No item before the first data_ line, and the character-set lines close the file.
            std::size_t global = line_index(l, "data_global");
            for (std::size_t i = 0; i < global; ++i) EXPECT_NE(l[i].front(), '_') << l[i];
            ASSERT_GE(l.size(), 4u);
            // Trailing blanks belong to these closing lines and are compared too. Of the line
            // before the last only the length, 78, is checked.
            EXPECT_EQ(l[l.size() - 4], "# The following lines are used to test the character set of files sent by     ");
            EXPECT_EQ(l[l.size() - 2].size(), 78u);
            EXPECT_EQ(l.back(), "# !@#$%^&*()_+{}:\"~<>?|\\-=[];'`,./ ");
        } else {
            EXPECT_EQ(l.back().substr(0, 4), " C2 "); // the last anisotropic row ends the file
        }
    }
}

// Sections are located by one anchor line each and their surroundings by fixed offsets from it.
// Adding or removing a line in the writer shifts these offsets, even when the anchor itself is
// still found.
TEST(CifReport, ReportFormsOpenAndCloseTheirSections) {
    // Form 0: the banner box, the global block and the processing summary, line for line.
    auto l = write(0).lines;
    const std::vector<std::string> head = {std::string(78, '#'),
                                           "###    CIF submission form for molecular structure report (Acta Cryst. C)  ###",
                                           std::string(78, '#'),
                                           " ",
                                           Sep,
                                           "data_global",
                                           Sep,
                                           " ",
                                           "# PROCESSING SUMMARY (IUCr Office Use Only)",
                                           " ",
                                           "_journal_data_validation_number      ?",
                                           " ",
                                           "_journal_date_recd_electronic        ?"};
    ASSERT_GT(l.size(), head.size());
    for (std::size_t i = 0; i < head.size(); ++i) EXPECT_EQ(l[i], head[i]) << i;
    // Form 1: the same global block without the box.
    auto p = write(1).lines;
    ASSERT_GT(p.size(), 6u);
    // These six lines are entries 3 to 8 of the form 0 head above: without the three lines of the
    // box, the file starts at the blank line after it. The size check before keeps begin() + 6
    // inside the vector.
    EXPECT_EQ(std::vector<std::string>(p.begin(), p.begin() + 6),
              (std::vector<std::string>{" ", Sep, "data_global", Sep, " ", "# PROCESSING SUMMARY (IUCr Office Use Only)"}));
    for (const auto& f : {l, p}) {
        // Section 3 opens with the one long separator; section 4 closes with the data_? comments and the
        // block header; the section-6 heading follows section 5's atom-type loop.
        std::size_t s3 = line_index(f, "# 3. TITLE AND AUTHOR LIST");
        ASSERT_LT(s3, f.size());
        EXPECT_EQ(f[s3 - 2], "#" + std::string(78, '='));
        // A count of one shows that no other section uses the 79-character separator.
        EXPECT_EQ(std::count(f.begin(), f.end(), "#" + std::string(78, '=')), 1);
        std::size_t data = line_index(f, "data_abc");
        ASSERT_LT(data, f.size());
        EXPECT_EQ(f[data - 2], "# data_? line below by a unique identifier.");
        EXPECT_EQ(f[data - 1], " ");
        EXPECT_EQ(f[data + 1], " ");
        EXPECT_EQ(f[data + 2], " ");
        EXPECT_EQ(f[data + 3], Sep);
        EXPECT_EQ(f[data + 5], "# 5. CHEMICAL DATA");
        // The null row that ends the atom-type loop serves as the anchor here. From it the
        // separator is two lines down, the section-6 heading four and the first symmetry item six.
        std::size_t s6 = line_index(f, "    ?    ?    ?    ?    ?      ?    ");
        ASSERT_LT(s6, f.size());
        EXPECT_EQ(f[s6 - 1], "    _atom_type_scat_length_neutron       # include if applicable");
        EXPECT_EQ(f[s6 + 2], Sep);
        EXPECT_EQ(f[s6 + 4].substr(0, 5), "# 6. ");
        EXPECT_EQ(f[s6 + 6], "_symmetry_cell_setting               ?");
        // The cell volume is followed by the report's cell items.
        std::size_t vol = line_index(f, "_cell_formula_units_Z                ?");
        ASSERT_LT(vol, f.size());
        EXPECT_EQ(f[vol - 1].substr(0, 31), "_cell_volume                   ");
        EXPECT_EQ(f[vol - 1].size(), 45u);
        // Section 10 starts after the atom loops, with its note.
        std::size_t s10 = line_index(f, "# 10. MOLECULAR GEOMETRY");
        ASSERT_LT(s10, f.size());
        EXPECT_EQ(f[s10 - 5], "# Note: if the displacement parameters were refined anisotropically");
        EXPECT_EQ(f[s10 - 7].substr(0, 4), " C2 ");
        EXPECT_EQ(f[s10 + 2], "_geom_special_details                ?");
    }
}

// Walks over every line from data_global on that starts with an item name and holds a null value,
// and checks the column of its "?" and of its comment. Names followed by a text field have no " ?"
// on their own line and are passed over; TextFields looks at those.
TEST(CifReport, NullItemAndCommentColumns) {
    for (int form : {0, 1}) {
        SCOPED_TRACE(form);
        auto l = write(form).lines;
        int items = 0, comments = 0;
        std::size_t first = line_index(l, "data_global");
        for (std::size_t i = first; i < l.size(); ++i) {
            const std::string& s = l[i];
            if (s.empty() || s[0] != '_' || s.find(" ?") == std::string::npos) continue;
            if (s.rfind("_cell_", 0) == 0 && s.find("?") == std::string::npos) continue;
            std::string name = s.substr(0, s.find(' '));
            // Two column layouts exist: names starting with _chemical_ or _pd_ have the "?" at
            // column 34, the others at 37. _pd_meas_scan_method follows the wider layout in spite
            // of its prefix.
            bool short_col = (name.rfind("_chemical_", 0) == 0 || name.rfind("_pd_", 0) == 0) &&
                             name != "_pd_meas_scan_method";
            std::size_t q = short_col ? 34 : 37; // 0-based column of the "?"
            ++items;
            ASSERT_GT(s.size(), q) << s;
            EXPECT_EQ(s[q], '?') << s;
            // Only blanks may stand between the name and the "?". For "_chemical_compound_source",
            // 25 characters long, that means nine blanks up to column 34.
            EXPECT_EQ(s.find_first_not_of(' ', name.size()), q) << s;
            std::size_t hash = s.find('#');
            if (hash == std::string::npos) {
                // Without a comment the line must end at the "?", so a trailing blank fails: 38
                // characters in the wide layout, 35 in the narrow one.
                EXPECT_EQ(s.size(), q + 1) << s;
                continue;
            }
            // Counts comment lines, not comments: a comment with one continuation adds two. The
            // outer loop does not count the continuation again, because such a line starts with a
            // blank and not with "_".
            ++comments;
            // The usual gap between "?" and "#" is seven blanks in the narrow layout (34 to 42)
            // and three in the wide one (37 to 41). The names below have two blanks instead, which
            // gives 40 in the wide layout and 37 in the narrow one.
            std::size_t want = short_col ? 42 : 41;
            if (name == "_reflns_number_gt" || name == "_reflns_threshold_expression") want = 40;
            if (name == "_pd_block_diffractogram_id") want = 37;
            EXPECT_EQ(hash, want) << s;
            // Continuation lines stand in the comment's column.
            for (std::size_t k = i + 1; k < l.size() && l[k].find_first_not_of(' ') == hash && l[k][hash] == '#'; ++k)
                ++comments;
        }
        // The lower bounds keep the loop from passing without having checked anything, for example
        // if the items were no longer recognised. Form 1 must reach the higher count of comment
        // lines.
        EXPECT_GT(items, 120);
        EXPECT_GT(comments, form == 0 ? 10 : 25);
    }
    // The comments and continuations whose layout differs, as written.
    auto s = write(1).lines;
    // Several of these names have no "?" on their line, so the column scan above never sees them;
    // here they are compared as whole lines, trailing blanks included.
    for (const char* line :
         {"_chemical_compound_source         ?       # for minerals and ",
          "                                          # natural products",
          "_pd_meas_scan_method                 ?   # options are 'step', 'cont',",
          "                                         # 'disp' (= dispersive)",
          "_pd_spec_mounting                         # This field should be",
          "                                          # container.",
          "_pd_block_diffractogram_id        ?  # The id used for the block containing",
          "                                     # the powder pattern profile (section 11).",
          "_publ_contact_author_address             # Address of author for correspondence",
          "_publ_section_exptl_prep      # Details of the preparation of the sample(s)",
          "                              # should be given here. "})
        EXPECT_TRUE(has_line(s, line)) << line;
    auto c = write(0).lines;
    // The second name has 36 characters, so a single blank is left before the "?" at column 37; a
    // longer name could not keep that column.
    EXPECT_TRUE(has_line(c, "_reflns_number_gt                    ?  # Not in version 2.0.1"));
    EXPECT_TRUE(has_line(c, "_diffrn_measured_fraction_theta_full ?   # Not in version 2.0.1"));
}

TEST(CifReport, TextFields) {
    auto l = write(1).lines;
    // name, first line, last line of the text fields whose lines differ from "; ?" and ";"
    const std::vector<std::array<std::string, 3>> cases = {
        {"_publ_section_title", "; ?", ";"},
        {"_publ_section_title_footnote", ";", ";"},
        {"_publ_section_synopsis", ";  ?", ";"},
        {"_publ_section_abstract", "; ?", ";          "},
        {"_pd_meas_special_details", ";  ?", ";"},
        {"_pd_proc_ls_pref_orient_corr", "; ?", ";"},
        {"_cell_special_details", "; ?", ";"},
        {"_publ_contact_letter", "; ?", ";"},
    };
    // The name must be alone on its line to be found, and the next two lines are the opening and
    // the closing one. The footnote's text is empty, with ";" on both, while the abstract closes
    // with a ";" followed by blanks.
    for (const auto& c : cases) {
        std::size_t i = line_index(l, c[0]);
        ASSERT_LT(i + 2, l.size()) << c[0];
        EXPECT_EQ(l[i + 1], c[1]) << c[0];
        EXPECT_EQ(l[i + 2], c[2]) << c[0];
    }
    // Comment lines may stand between a name and its text.
    std::size_t m = line_index(l, "_pd_spec_mounting                         # This field should be");
    ASSERT_LT(m + 4, l.size());
    EXPECT_EQ(l[m + 3], "; ?");
    // The author loop: one null name and two texts.
    std::size_t a = line_index(l, "    _publ_author_address");
    // The row is not closed by its first text: the name takes a + 1, the texts open from a + 2 on,
    // and the last one closes at a + 5.
    ASSERT_LT(a + 5, l.size());
    EXPECT_EQ(l[a + 1], "?                                   #<--'Last name, first name' ");
    EXPECT_EQ(l[a + 2], "; ?");
    EXPECT_EQ(l[a + 5], ";");
    // The two powder text items given as plain null values.
    EXPECT_TRUE(has_line(l, "_pd_proc_info_excluded_regions    ?"));
    EXPECT_TRUE(has_line(l, "_pd_proc_ls_profile_function      ?"));
    // Geometry loops: indented for bonds and contacts, not for angles, torsions and H-bonds.
    EXPECT_TRUE(has_line(l, "    _geom_contact_publ_flag"));
    EXPECT_TRUE(has_line(l, "_geom_torsion_site_symmetry_4"));
    EXPECT_TRUE(has_line(l, "?   ?   ?   ?   ?   ?   ?   ?   ?   ?   ?"));
    // The same null row of six values occurs in two indented loops, so the count is checked;
    // finding it once would not show that one of them is missing.
    EXPECT_EQ(std::count(l.begin(), l.end(), "    ?   ?   ?   ?   ?   ?"), 2);
}

TEST(CifReport, DataLineForms) {
    // Trailing blanks of the code are dropped and leading ones are kept, so "  abc" gives "data_
    // abc". A code that is empty or all blanks becomes "?".
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"", "data_?"}, {"    ", "data_?"}, {"abc", "data_abc"}, {"abc   ", "data_abc"}, {"  abc", "data_  abc"}};
    for (int form : {0, 2}) {
        for (const auto& [code, line] : cases) {
            auto l = write(form, code).lines;
            // The search is for the complete line. In form 0 neither data_global nor the comment
            // "# data_? line below by a unique identifier." can be taken for the data line, even
            // when the expected line is "data_?".
            std::size_t data = line_index(l, line);
            ASSERT_LT(data, l.size()) << code;
            EXPECT_EQ(l[data - 1], " ");
            EXPECT_EQ(l[data + 1], " ");
        }
    }
}

// Checks the whole head of a structure-only file line by line. Its box is 66 characters wide, not
// 78 as in form 0, and the data line follows directly after the box and a blank line.
TEST(CifReport, StructureOnlyLayout) {
    auto l = write(2).lines;
    ASSERT_GT(l.size(), 12u);
    const std::vector<std::string> head = {std::string(66, '#'),
                                           "###    CIF file from Tessera, contains only structural data    ###",
                                           std::string(66, '#'),
                                           " ",
                                           "data_abc",
                                           " ",
                                           " ",
                                           Sep,
                                           " ",
                                           "# 6. CRYSTAL DATA",
                                           " ",
                                           "_symmetry_cell_setting               ?",
                                           "_symmetry_space_group_name_H-M       'P 1 21/c 1'"};
    EXPECT_EQ(std::vector<std::string>(l.begin(), l.begin() + static_cast<long>(head.size())), head);
    // A code above 2 writes the same without the section-6 heading.
    auto m = write(3).lines;
    // Exactly one line is missing, the heading at index 9, so m[9] is the blank line l[10] and
    // m[10] onwards must equal l[11] onwards. The size check also keeps std::equal, which is given
    // no end for the second range, from running past l.
    ASSERT_EQ(m.size() + 1, l.size());
    EXPECT_EQ(m[9], " ");
    EXPECT_TRUE(std::equal(m.begin() + 10, m.end(), l.begin() + 11));
}

// The atoms are read as plain ones and then changed in memory, so that a single file holds an
// isotropic atom, an anisotropic one in U, an anisotropic one in B and one of unknown type.
TEST(CifReport, AtomRows) {
    Read_Result r = read_text("CELL 5 5 5 90 90 90\nSPGR P 1\nATOM Fe1 Fe 0.5 0.5 0.5 78.95683520871486 1.0\n"
                              "ATOM U1 C 0.1 0.2 0.3\nATOM B1 N 0.3 0.2 0.1\nATOM Q1 O 0.2 0.2 0.2\n",
                              "tsl");
    ASSERT_FALSE(r.error) << r.message;
    ASSERT_EQ(r.atoms.Atoms.size(), 4u);
    // U1: stored U values; B1: anisotropic B values; Q1: an unknown thermal type.
    auto& u1 = r.atoms.Atoms[1];
    u1.Th_Type = "aniso";
    u1.U_Type = "u_ij";
    // In a cell with right angles the equivalent U is the plain mean: (0.01 + 0.02 + 0.03) / 3 =
    // 0.02, the value expected in the U1 row below.
    u1.U = {0.01f, 0.02f, 0.03f, 0.0f, 0.0f, 0.0f};
    auto& b1 = r.atoms.Atoms[2];
    b1.Th_Type = "aniso";
    b1.U_Type = "b_ij";
    // Divided by 8 pi^2, about 78.9568, these become 0.01, 0.01 and 0.02. The anisotropic loop
    // must show those U values, and the atom row their mean 0.013333334.
    b1.U = {0.7895683f, 0.7895683f, 1.5791367f, 0.0f, 0.0f, 0.0f};
    r.atoms.Atoms[3].Th_Type = "none";
    auto l = write(2, "rows", r).lines;
    std::size_t site = line_index(l, "    _atom_site_type_symbol");
    ASSERT_LT(site + 4, l.size());
    EXPECT_EQ(l[site - 1], "    _atom_site_adp_type              # Not in version 2.0.1");
    // B is the float nearest 8 pi^2: U is 1 to float precision, without parentheses.
    EXPECT_EQ(l[site + 1], " Fe1 0.5 0.5 0.5 1.0 1.0 Uiso Fe  ");
    EXPECT_EQ(l[site + 2], " U1 0.1 0.2 0.3 0.02 1.0 Uani C   ");
    EXPECT_EQ(l[site + 3], " B1 0.3 0.2 0.1 0.013333334 1.0 Uani N   ");
    // For an unknown thermal type both the U value and the type are written as "?", so the row
    // keeps its eight columns.
    EXPECT_EQ(l[site + 4], " Q1 0.2 0.2 0.2 ? 1.0 ? O   ");
    // Only anisotropic atoms in the anisotropic loop.
    std::size_t aniso = line_index(l, "    _atom_site_aniso_type_symbol");
    // The two anisotropic rows must be the last lines of the file. A row for Fe1 or Q1 would make
    // it longer and fail here, before the rows are read.
    ASSERT_EQ(aniso + 3, l.size());
    EXPECT_EQ(l[aniso + 1], " U1 0.01 0.02 0.03 0.0 0.0 0.0  C   ");
    EXPECT_EQ(l[aniso + 2], " B1 0.01 0.01 0.02 0.0 0.0 0.0  N   ");
    // An empty list: the loop header, no row, no anisotropic loop.
    r.atoms = Atom_List_Type{};
    auto e = write(2, "rows", r).lines;
    EXPECT_EQ(e.back(), "    _atom_site_type_symbol");
    EXPECT_FALSE(has_line(e, "    _atom_site_aniso_label"));
}

TEST(CifReport, EquivalentUOfAnObliqueCell) {
    // Ueq is the metric one: for beta = 120 degrees, U11 = U33 = 0.01 and the rest 0 it is 0.0088889
    // (numpy, trace of the Cartesian tensor / 3), not the plain mean 0.0066667.
    Read_Result r = read_text("CELL 5 6 5 90 120 90\nSPGR P 1\nATOM A1 C 0.1 0.2 0.3\n", "tsl");
    ASSERT_FALSE(r.error) << r.message;
    auto& a = r.atoms.Atoms[0];
    a.Th_Type = "aniso";
    a.U_Type = "u_ij";
    // With beta = 120 degrees, a times a* is 1 / sin(120), whose square is 4/3, and the same holds
    // for c. The result is (0.01 * 4/3 + 0 + 0.01 * 4/3) / 3 = 0.0088889; the cross term drops out
    // because U13 is zero.
    a.U = {0.01f, 0.0f, 0.01f, 0.0f, 0.0f, 0.0f};
    auto l = write(2, "ueq", r).lines;
    std::size_t site = line_index(l, "    _atom_site_type_symbol");
    ASSERT_LT(site + 1, l.size());
    auto w = words(l[site + 1]);
    ASSERT_EQ(w.size(), 8u);
    // The tolerance is far below the difference of about 0.0022 to the plain mean, so the two
    // formulas cannot be confused.
    EXPECT_NEAR(std::stod(w[4]), 0.0088888889, 1e-7);
    EXPECT_EQ(w[6], "Uani");
}

TEST(CifReport, FullOperatorListAndSiteOccupancy) {
    // I m -3: 24 operators times the two centrings, in the record's order.
    Read_Result r = read_text("CELL 7 7 7 90 90 90\nSPGR I m -3\nATOM Ni1 Ni 0 0 0 0.5 0.0208333\n"
                              "ATOM O1 O 0.25 0.25 0.25 0.5 1\n",
                              "tsl");
    ASSERT_FALSE(r.error) << r.message;
    ASSERT_EQ(r.group.Multiplicity, 48);
    // The first atom on a site of multiplicity 1 with the stored site fraction 1/48 is full.
    r.atoms.Atoms[0].Mult = 1;
    // The occupancy written is the site fraction times 48 over the site multiplicity: 1/48 * 48 /
    // 1 = 1. The value is set directly because the rounded 0.0208333 of the input would give
    // 0.9999984, while the text "1.0" is compared exactly.
    r.atoms.Atoms[0].Occ = 1.0f / 48.0f;
    auto l = write(2, "ops", r).lines;
    std::size_t loop = line_index(l, "    _symmetry_equiv_pos_as_xyz   #<--must include 'x,y,z'");
    // 48 operator lines follow the loop name and then a blank line at loop + 49, which is the
    // highest index read below.
    ASSERT_LT(loop + 49, l.size());
    for (int i = 0; i < 48; ++i)
        EXPECT_EQ(l[loop + 1 + static_cast<std::size_t>(i)],
                  "'" + r.group.Op_Texts[static_cast<std::size_t>(i)].trimmed() + "'");
    EXPECT_EQ(l[loop + 1], "'x,y,z'");
    EXPECT_EQ(l[loop + 49], " ");
    std::size_t site = line_index(l, "    _atom_site_type_symbol");
    ASSERT_LT(site + 1, l.size());
    auto w = words(l[site + 1]);
    ASSERT_EQ(w.size(), 8u);
    EXPECT_EQ(w[0], "Ni1");
    EXPECT_EQ(w[5], "1.0");
}

TEST(CifReport, OccupancyGuards) {
    // A zero occupancy stays zero; a site multiplicity of 0 counts as a full site.
    Read_Result r = read_text("CELL 5 5 5 90 90 90\nSPGR P -1\nATOM A1 C 0.1 0.1 0.1 1 0\nATOM A2 N 0.3 0.3 0.3 1 0.25\n",
                              "tsl");
    ASSERT_FALSE(r.error) << r.message;
    r.atoms.Atoms[0].Occ = 0.0f;
    // The multiplicity is a divisor when the occupancy is scaled, so 0 needs a case of its own.
    // Taken as a full site, the stored 0.25 comes out unchanged.
    r.atoms.Atoms[1].Mult = 0;
    r.atoms.Atoms[1].Occ = 0.25f;
    auto l = write(2, "guards", r).lines;
    std::size_t site = line_index(l, "    _atom_site_type_symbol");
    ASSERT_LT(site + 2, l.size());
    EXPECT_EQ(words(l[site + 1])[5], "0.0");
    EXPECT_EQ(words(l[site + 2])[5], "0.25");
}

// Writes a report form and reads it with our own reader, which has to get past the global block
// with its null items to reach the cell, the operators and the atoms.
TEST(CifReport, ReportFormsReadBack) {
    // The structure of a report form is the block after data_global.
    Read_Result a = monoclinic();
    ASSERT_FALSE(a.error);
    for (int form : {0, 1}) {
        SCOPED_TRACE(form);
        std::string path = Test_Support::Scratch_File("sf_cif_report_back.cif");
        Write_Cif_Template(path, form, "back", a.cell, a.group, a.atoms);
        Read_Result b = read_file(path, "cif");
        ASSERT_FALSE(b.error) << b.message;
        for (std::size_t k = 0; k < 3; ++k) EXPECT_NEAR(a.cell.Lengths[k], b.cell.Lengths[k], 1e-5);
        EXPECT_NEAR(a.cell.Angles[1], b.cell.Angles[1], 1e-4);
        // Compared as sets, so the order in which the two groups list their operators does not
        // matter.
        EXPECT_TRUE(same_op_set(full_ops(a.group), full_ops(b.group)));
        ASSERT_EQ(b.atoms.N_Atoms, 2);
        for (std::size_t i = 0; i < 2; ++i) {
            EXPECT_EQ(a.atoms.Atoms[i].Label.trimmed(), b.atoms.Atoms[i].Label.trimmed());
            EXPECT_EQ(a.atoms.Atoms[i].Th_Type.trimmed(), b.atoms.Atoms[i].Th_Type.trimmed());
            for (std::size_t k = 0; k < 3; ++k) EXPECT_NEAR(a.atoms.Atoms[i].X[k], b.atoms.Atoms[i].X[k], 1e-6);
        }
        std::remove(path.c_str());
    }
}

TEST(CifReport, ReportFormsParseInGemmi) {
    // The import is tried in a process of its own; a non-zero exit, from a missing interpreter
    // module for instance, skips the test and does not fail it.
    if (Test_Support::Run_Program({"/usr/bin/python3", "-c", "import gemmi"}, "/dev/null") != 0)
        TESSERA_PEER_SKIP() << "no gemmi";
    Read_Result a = monoclinic();
    ASSERT_FALSE(a.error);
    for (int form : {0, 1}) {
        SCOPED_TRACE(form);
        std::string path = Test_Support::Scratch_File("sf_cif_report_gemmi.cif");
        Write_Cif_Template(path, form, "mono", a.cell, a.group, a.atoms);
        // Two blocks; every "?" item of the forms is a null value; the structure block holds the cell
        // and both atoms.
        std::string script =
            "import gemmi,sys\n"
            "d=gemmi.cif.read(sys.argv[1])\n"
            "assert [b.name for b in d]==['global','mono'],[b.name for b in d]\n"
            "assert d[0].find_value('_journal_coden_ASTM')=='?'\n"
            "assert d[0].find_value('_publ_section_title_footnote')==';\\n;'\n"
            "assert len(d[0].find_loop('_publ_author_name'))==1\n"
            "b=d[1]\n"
            "assert b.find_value('_refine_ls_R_factor_gt')=='?'\n"
            "assert (b.find_value('_pd_spec_size_axial') is not None)==(sys.argv[2]=='1')\n"
            "assert (b.find_value('_exptl_crystal_F_000') is not None)==(sys.argv[2]=='0')\n"
            // CIF names are case-blind: the flight-path item is asked for in capitals.
            "assert (b.find_value('_PD_INSTR_DIST_SRC/SPEC')=='?')==(sys.argv[2]=='1')\n"
            "assert len(b.find_loop('_geom_hbond_publ_flag'))==1\n"
            "s=gemmi.make_small_structure_from_block(b)\n"
            "assert abs(s.cell.a-5.1)<1e-6 and abs(s.cell.beta-104.5)<1e-6,s.cell\n"
            "assert [x.label for x in s.sites]==['O1','C2'],s.sites\n"
            "assert len(b.find_loop('_symmetry_equiv_pos_as_xyz'))==4\n";
        std::string py = Test_Support::Scratch_File("sf_cif_report_gemmi.py");
        // The stream is a temporary and is destroyed at the end of this statement, so the script
        // is flushed and closed before Python opens it.
        std::ofstream(py) << script;
        // The script gets the CIF path as argv[1] and the form as argv[2], which decides whether
        // powder or single-crystal items are expected. A failed Python assert ends with a non-zero
        // exit code, and that fails this check.
        EXPECT_EQ(Test_Support::Run_Program({"/usr/bin/python3", py, path, std::to_string(form)}), 0);
        std::remove(path.c_str());
        std::remove(py.c_str());
    }
}

TEST(CifReport, FileThatCannotBeOpened) {
    Read_Result a = monoclinic();
    // Err_Structfile is shared by all calls. It is cleared first so that the flag seen below comes
    // from this write.
    Err_Structfile.reset();
    Write_Cif_Template(::testing::TempDir() + "/no/such/dir/x.cif", 0, "x", a.cell, a.group, a.atoms);
    EXPECT_TRUE(Err_Structfile.Err_Flag);
    EXPECT_NE(Err_Structfile.message().find("cannot be opened"), std::string::npos);
    // Without this reset the flag left by the failed open would already satisfy the check of the
    // second case.
    Err_Structfile.reset();
    // A device that refuses the data: the failed write is reported, not taken as success.
    if (std::ofstream("/dev/full")) {
        // /dev/full can be opened, but writing to it fails for lack of space. With a buffered
        // stream that may show only when the data is flushed, so the writer has to check the
        // stream after its output, not just after opening.
        Write_Cif_Template("/dev/full", 0, "x", a.cell, a.group, a.atoms);
        EXPECT_TRUE(Err_Structfile.Err_Flag);
        EXPECT_NE(Err_Structfile.message().find("could not be written"), std::string::npos);
        Err_Structfile.reset();
    }
}
