// Nereval, the console menu over the magnetic space-group data base: look-ups of one group by its OG
// serial number, symbols or number labels with its full description, the groups of one family in
// either notation and the OG-BNS transformations of the type-4 groups. The dialogue runs over the
// streams it is given, so that scripted runs and tests see exactly what a user sees.
#pragma once

#include <istream>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "magnetic/magnetic_database.hpp"

namespace Nereval {

using TSML_Mag_Database::Magnetic_Database_Tables;

// The group (1..1651, data-base order) whose OG serial number is n, 0 when none carries it. Every
// group is searched, not only those near n.
int Find_Og_Serial(const Magnetic_Database_Tables& tables, int n);
// Exact comparisons (case and inner blanks count) of the entry without trailing blanks; 0 when none.
int Find_Og_Symbol(const Magnetic_Database_Tables& tables, std::string_view entry);
int Find_Bns_Symbol(const Magnetic_Database_Tables& tables, std::string_view entry);
// Labels written n.m.k (OG) and n.m (BNS) without blanks, compared with the entry as it stands apart
// from its trailing blanks (a leading blank is no match).
int Find_Og_Label(const Magnetic_Database_Tables& tables, std::string_view entry);
int Find_Bns_Label(const Magnetic_Database_Tables& tables, std::string_view entry);

// The family number an entry of options 6 and 7 names: an integer read from it, else the BNS family
// of the first group whose BNS symbol it is. False when it is neither.
bool Family_From_Entry(const Magnetic_Database_Tables& tables, std::string_view entry, int& family);
// The lines of the groups whose OG (og true) or BNS number label begins with family, numbered from 1,
// each type-4 group followed by its OG-BNS transformation; one line end after every line.
std::string Family_Listing(const Magnetic_Database_Tables& tables, int family, bool og);
// One line per type-4 group, in data-base order.
std::string Og_Bns_Transformations(const Magnetic_Database_Tables& tables);

// The banner, its source lines taken from the credit text written beside the data base.
std::vector<std::string> Banner_Lines(std::string_view notice);

struct Session_Streams {
    std::istream& in;
    std::ostream& out;
    std::ostream& results; // every full description of the run, in the order shown
    bool terminal = false; // clear the screen with an ANSI sequence before each menu
};

// The menu loop until "0", a blank option or the end of input (which counts as a blank answer at
// every prompt). Returns the exit status (0).
int Run_Menu(const Magnetic_Database_Tables& tables, std::string_view notice, Session_Streams io);

// The whole program: reads the installed data base, creates results_file, runs the menu. Exit
// status 1 when the data base cannot be read (after its three lines and one line read).
int Nereval_Main(std::istream& in, std::ostream& out, const std::string& results_file, bool terminal);

} // namespace Nereval
