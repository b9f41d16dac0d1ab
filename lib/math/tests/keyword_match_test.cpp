// The keyword matcher: a keyword named in full or by its shortest letters, the mistypings it tells (a
// letter changed, dropped or added, two swapped, a word cut short), and the one wording of the refusal.
#include <gtest/gtest.h>

#include "math/keyword_match.hpp"

using TSML_Text_Tools::Keyword_Entry;

namespace {
constexpr Keyword_Entry Keys[] = {{"ATOM"}, {"CELL"}, {"SPGR"}, {"BASIR"}, {"DISTANCE", 4}};
}

TEST(KeywordMatch, NamesAndShortestForms) {
    const struct {
        const char* word;
        int index;
    } cases[] = {{"ATOM", 0}, {"atom", 0}, {"Cell", 1}, {"DIST", 4},   {"distan", 4}, {"DISTANCE", 4},
                 {"DIS", -1}, {"ATO", -1}, {"ATOMS", -1}, {"Cll", -1}, {"", -1},      {"DISTANCES", -1}};
    for (const auto& c : cases) EXPECT_EQ(TSML_Text_Tools::Match_Keyword(c.word, Keys), c.index) << c.word;
}

TEST(KeywordMatch, MistypingsAreToldAndOtherWordsAreNot) {
    const struct {
        const char* word;
        const char* near;
    } cases[] = {
        {"Aton", "ATOM"},  {"Atm", "ATOM"},   {"ATMO", "ATOM"}, {"AATOM", "ATOM"}, {"Ato", "ATOM"},
        {"Cll", "CELL"},   {"Cel", "CELL"},   {"CELLL", "CELL"}, {"Sgpr", "SPGR"}, {"BSIR", "BASIR"},
        {"BASI", "BASIR"}, {"BASIS", "BASIR"}, {"ATOM", ""},     {"cell", ""},     {"TITLE", ""},
        {"At", ""},        {"WAVELENGTH", ""}, {"MATOMS", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(TSML_Text_Tools::Near_Keyword(c.word, Keys), c.near) << c.word;
}

TEST(KeywordMatch, OneWordingOfTheRefusal) {
    EXPECT_EQ(TSML_Text_Tools::Unknown_Keyword_Text("Cll", 3, "x.tsl", Keys),
              "Unknown keyword \"Cll\" in line 3 of file x.tsl (CELL mistyped?)");
    EXPECT_EQ(TSML_Text_Tools::Unknown_Keyword_Text("WAVE", 7, "", Keys), "Unknown keyword \"WAVE\" in line 7");
    EXPECT_EQ(TSML_Text_Tools::Unknown_Keyword_Text("Atm", 0, "", Keys), "Unknown keyword \"Atm\" (ATOM mistyped?)");
}

// A keyword read by its first letters (the TSL readers' rule): any word that begins with them names it, a
// word that stops short of them or changes one of them does not, and a slip in them is told.
TEST(KeywordMatch, KeywordsThatRunOnPastTheirShortestLetters) {
    using TSML_Text_Tools::Keyword_Entry;
    const Keyword_Entry keys[] = {{"SPGR", 4, true}, {"SPACEGROUP", 6, true}, {"DISTANCE", 6, true}, {"MAP", 0}};
    const struct {
        const char* word;
        int key;
        const char* near;
    } cases[] = {
        {"Spgr", 0, ""},        {"SPGRP", 0, ""},       {"spacegroup", 1, ""}, {"SPACEG", 1, ""},
        {"Distances", 2, ""},   {"DISTAN", 2, ""},      {"DISTA", -1, "DISTANCE"}, {"Spg", -1, "SPGR"},
        {"SQGR", -1, "SPGR"},   {"DISTNACE", -1, "DISTANCE"}, {"MAPS", -1, "MAP"}, {"MAP", 3, ""},
        {"Title", -1, ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(TSML_Text_Tools::Match_Keyword(c.word, keys), c.key) << c.word;
        if (c.key < 0) EXPECT_EQ(TSML_Text_Tools::Near_Keyword(c.word, keys), c.near) << c.word;
    }
}

// A file that other programs read too: the reader's own keyword mistyped is told, another program's word
// (a structure keyword, an atom line, an instruction word) is not, and a keyword read by its first letters
// is told from a slip in them whatever follows.
TEST(KeywordMatch, OwnKeywordsMistypedInASharedFile) {
    const Keyword_Entry own[] = {{"LAMB", 4, true}, {"SYST", 4, true}, {"POWD", 4, true}, {"CELL", 4, true}};
    const struct {
        const char* word;
        const char* near;
    } cases[] = {
        {"LAMD", "LAMB"}, {"Lamda", "LAMB"}, {"SYTS", "SYST"}, {"SISTEM", "SYST"}, {"CEL", "CELL"},
        {"POWFILE", ""},  {"SPGR", ""},      {"Atom_1", ""},   {"DISTANCE", ""},  {"cell", ""},
        {"Title", ""},    {"KVECT", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(TSML_Text_Tools::Mistyped_Own_Keyword(c.word, own), c.near) << c.word;
}
