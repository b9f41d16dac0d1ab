// The coefficient lines by class code, transcribed from the comment lines of the control file: the
// names are the comment's own words, the read counts the reader's templates (the largest count of a
// group of classes), so that every shorter line written for a class reads back with zeros after it.
#include "refine/controlfile/microstructure_lines.hpp"

namespace refine {

namespace {

// clang-format off
// Shift lines by ModS: the second-order line from slot 64, the fourth-order lines from slot 70.
const Coefficient_Lines Shift_101{4, {{
    {64, 6, 6, "!   D2_200      D2_020      D2_002      D2_011      D2_101      D2_110   (Laue: -1)",
     {"D2_200", "D2_020", "D2_002", "D2_011", "D2_101", "D2_110"}, "F12.5", "F12.2"},
    {70, 5, 5, "!   D4_400      D4_040      D4_004      D4_220      D4_202",
     {"D4_400", "D4_040", "D4_004", "D4_220", "D4_202"}, "F12.5", "F12.2"},
    {75, 5, 5, "!   D4_022      D4_211      D4_121      D4_112      D4_310",
     {"D4_022", "D4_211", "D4_121", "D4_112", "D4_310"}, "F12.5", "F12.2"},
    {80, 5, 5, "!   D4_301      D4_130      D4_103      D4_013      D4_031",
     {"D4_301", "D4_130", "D4_103", "D4_013", "D4_031"}, "F12.5", "F12.2"}}}};
// The second-order line fills 64 to 67 and leaves 68 and 69 unnamed, because the fourth-order
// terms start at 70 in each shift table. The middle index is even in every term here, which is
// what sets this table apart from Shift_m102.
const Coefficient_Lines Shift_102{3, {{
    {64, 4, 4, "!   D2_200      D2_020      D2_002      D2_101   (Laue:2/m||b) ",
     {"D2_200", "D2_020", "D2_002", "D2_101"}, "F12.5", "F12.2"},
    {70, 5, 5, "!   D4_400      D4_040      D4_004      D4_220      D4_202",
     {"D4_400", "D4_040", "D4_004", "D4_220", "D4_202"}, "F12.5", "F12.2"},
    {75, 4, 4, "!   D4_022      D4_121      D4_301      D4_103",
     {"D4_022", "D4_121", "D4_301", "D4_103"}, "F12.5", "F12.2"}}}};
// The counterpart of Shift_102 with the last index even in every term. Both tables use the same
// slots, but 67 holds D2_110 here and D2_101 there, and 76 to 78 differ as well, so values stored
// under one setting have another meaning under the other.
const Coefficient_Lines Shift_m102{3, {{
    {64, 4, 4, "!   D2_200      D2_020      D2_002      D2_110   (Laue:2/m||c)",
     {"D2_200", "D2_020", "D2_002", "D2_110"}, "F12.5", "F12.2"},
    {70, 5, 5, "!   D4_400      D4_040      D4_004      D4_220      D4_202",
     {"D4_400", "D4_040", "D4_004", "D4_220", "D4_202"}, "F12.5", "F12.2"},
    {75, 4, 4, "!   D4_022      D4_112      D4_310      D4_130",
     {"D4_022", "D4_112", "D4_310", "D4_130"}, "F12.5", "F12.2"}}}};
// Only terms with three even indices remain. The six fourth-order terms share one line, so D4_022
// still lands in slot 75 (70 + 5), the slot it has at the head of the second fourth-order line in
// the tables above.
const Coefficient_Lines Shift_103{2, {{
    {64, 3, 3, "!   D2_200      D2_020      D2_002    (Laue:mmm)",
     {"D2_200", "D2_020", "D2_002"}, "F12.5", "F12.2"},
    {70, 6, 6, "!   D4_400      D4_040      D4_004      D4_220      D4_202       D4_022",
     {"D4_400", "D4_040", "D4_004", "D4_220", "D4_202", "D4_022"}, "F12.5", "F12.2"}}}};
// Dropping the 020 and 040 terms closes the gap: D2_002 moves from slot 66 to 65 and D4_004 from
// 72 to 71. A slot number therefore has no meaning without its class code.
const Coefficient_Lines Shift_104{2, {{
    {64, 2, 2, "!   D2_200      D2_002     (Laue:4/m)",
     {"D2_200", "D2_002"}, "F12.5", "F12.2"},
    {70, 4, 4, "!   D4_400      D4_004      D4_220      D4_202 ",
     {"D4_400", "D4_004", "D4_220", "D4_202"}, "F12.5", "F12.2"}}}};
// Names and slots equal those of Shift_104. Only the comment text differs, so a change to the
// coefficients of one probably has to be weighed for the other.
const Coefficient_Lines Shift_105{2, {{
    {64, 2, 2, "!   D2_200      D2_002     (Laue:4/mmm) ",
     {"D2_200", "D2_002"}, "F12.5", "F12.2"},
    {70, 4, 4, "!   D4_400      D4_004      D4_220      D4_202 ",
     {"D4_400", "D4_004", "D4_220", "D4_202"}, "F12.5", "F12.2"}}}};
// Slots 72 and 73 carry D4_112 and D4_211 here, where the two tables before it carry D4_220 and
// D4_202.
const Coefficient_Lines Shift_106{2, {{
    {64, 2, 2, "!   D2_200      D2_002     (Laue:-3 R)  ",
     {"D2_200", "D2_002"}, "F12.5", "F12.2"},
    {70, 4, 4, "!   D4_400      D4_004      D4_112      D4_211",
     {"D4_400", "D4_004", "D4_112", "D4_211"}, "F12.5", "F12.2"}}}};
const Coefficient_Lines Shift_107{2, {{
    {64, 2, 2, "!   D2_200      D2_002     (Laue:-3m R)",
     {"D2_200", "D2_002"}, "F12.5", "F12.2"},
    {70, 4, 4, "!   D4_400      D4_004      D4_112      D4_211",
     {"D4_400", "D4_004", "D4_112", "D4_211"}, "F12.5", "F12.2"}}}};
// Shift_106 without D4_211: the fourth-order line ends at slot 72. The tables for 109 to 112
// repeat these names and slots under their own Laue symbol.
const Coefficient_Lines Shift_108{2, {{
    {64, 2, 2, "!   D2_200      D2_002     (Laue:-3 H)",
     {"D2_200", "D2_002"}, "F12.5", "F12.2"},
    {70, 3, 3, "!   D4_400      D4_004      D4_112",
     {"D4_400", "D4_004", "D4_112"}, "F12.5", "F12.2"}}}};
const Coefficient_Lines Shift_109{2, {{
    {64, 2, 2, "!   D2_200      D2_002     (Laue:-3m1)",
     {"D2_200", "D2_002"}, "F12.5", "F12.2"},
    {70, 3, 3, "!   D4_400      D4_004      D4_112",
     {"D4_400", "D4_004", "D4_112"}, "F12.5", "F12.2"}}}};
const Coefficient_Lines Shift_110{2, {{
    {64, 2, 2, "!   D2_200      D2_002     (Laue:-31m)",
     {"D2_200", "D2_002"}, "F12.5", "F12.2"},
    {70, 3, 3, "!   D4_400      D4_004      D4_112",
     {"D4_400", "D4_004", "D4_112"}, "F12.5", "F12.2"}}}};
const Coefficient_Lines Shift_111{2, {{
    {64, 2, 2, "!   D2_200      D2_002     (Laue:6/m)",
     {"D2_200", "D2_002"}, "F12.5", "F12.2"},
    {70, 3, 3, "!   D4_400      D4_004      D4_112",
     {"D4_400", "D4_004", "D4_112"}, "F12.5", "F12.2"}}}};
const Coefficient_Lines Shift_112{2, {{
    {64, 2, 2, "!   D2_200      D2_002     (Laue:6/mmm)",
     {"D2_200", "D2_002"}, "F12.5", "F12.2"},
    {70, 3, 3, "!   D4_400      D4_004      D4_112",
     {"D4_400", "D4_004", "D4_112"}, "F12.5", "F12.2"}}}};
// One second-order term in slot 64 and two fourth-order terms in 70 and 71. D4_220 sits directly
// after D4_400, not in slot 73 as in Shift_101.
const Coefficient_Lines Shift_113{2, {{
    {64, 1, 1, "!   D2_200     (Laue: m3)",
     {"D2_200"}, "F12.5", "F12.2"},
    {70, 2, 2, "!   D4_400      D4_220    ",
     {"D4_400", "D4_220"}, "F12.5", "F12.2"}}}};
const Coefficient_Lines Shift_114{2, {{
    {64, 1, 1, "!   D2_200     (Laue: m3m)",
     {"D2_200"}, "F12.5", "F12.2"},
    {70, 2, 2, "!   D4_400      D4_220    ",
     {"D4_400", "D4_220"}, "F12.5", "F12.2"}}}};

// Strain lines of the quartic form (Str 1 or -1) by Strain-Model, from slot 18.
const Coefficient_Lines Quartic_m2{2, {{
    {18, 5, 5, "!       S_400         S_040         S_004         S_220         S_202",
     {"S_400", "S_040", "S_004", "S_220", "S_202"}, "F14.6", "F14.2"},
    {23, 4, 4, "!       S_022         S_112         S_310         S_130",
     {"S_022", "S_112", "S_310", "S_130"}, "F14.6", "F14.2"}}}};
// All fifteen fourth-order terms, in slots 18 to 32 without a gap. The order is that of the
// fourth-order lines of Shift_101, 52 slots lower: S_310 is in 27 and D4_310 in 79.
const Coefficient_Lines Quartic_1{3, {{
    {18, 5, 5, "!   S_400         S_040         S_004         S_220         S_202",
     {"S_400", "S_040", "S_004", "S_220", "S_202"}, "F14.6", "F14.2"},
    {23, 5, 5, "!   S_022         S_211         S_121         S_112         S_310",
     {"S_022", "S_211", "S_121", "S_112", "S_310"}, "F14.6", "F14.2"},
    {28, 5, 5, "!   S_301         S_130         S_103         S_013         S_031",
     {"S_301", "S_130", "S_103", "S_013", "S_031"}, "F14.6", "F14.2"}}}};
// Slots 18 to 23 agree with Quartic_m2; 24 to 26 hold S_121, S_301 and S_103 in place of S_112,
// S_310 and S_130. Mixing up codes 2 and -2 thus changes the meaning of the last three values
// only.
const Coefficient_Lines Quartic_2{2, {{
    {18, 5, 5, "!   S_400         S_040         S_004         S_220         S_202",
     {"S_400", "S_040", "S_004", "S_220", "S_202"}, "F14.6", "F14.6"},
    {23, 4, 4, "!       S_022         S_121         S_301         S_103",
     {"S_022", "S_121", "S_301", "S_103"}, "F14.6", "F14.2"}}}};
// Six fields of width 13 take 78 columns, where width 14 would take 84. S_022 ends in slot 23, the
// same slot it has at the start of the second line in the larger tables.
const Coefficient_Lines Quartic_3{1, {{
    {18, 6, 6, "!      S_400        S_040        S_004        S_220        S_202        S_022",
     {"S_400", "S_040", "S_004", "S_220", "S_202", "S_022"}, "F13.6", "F13.2"}}}};
const Coefficient_Lines Quartic_4_5{1, {{
    {18, 4, 4, "!       S_400         S_004         S_220         S_202",
     {"S_400", "S_004", "S_220", "S_202"}, "F14.6", "F14.2"}}}};
// Shares slots 18 and 19 with Quartic_4_5, but 20 and 21 hold S_112 and S_211 instead of S_220 and
// S_202.
const Coefficient_Lines Quartic_6_7{1, {{
    {18, 4, 4, "!       S_400         S_004         S_112         S_211",
     {"S_400", "S_004", "S_112", "S_211"}, "F14.6", "F14.2"}}}};
const Coefficient_Lines Quartic_8_12{1, {{
    {18, 3, 3, "!       S_400         S_004         S_112",
     {"S_400", "S_004", "S_112"}, "F14.6", "F14.2"}}}};
// The two counts differ here: five values are read, into slots 18 to 22, but two are written. The
// second count has to match the number of names, since Coefficients_Of walks the names by it.
const Coefficient_Lines Quartic_13_14{1, {{
    {18, 5, 2, "!       S_400         S_220",
     {"S_400", "S_220"}, "F14.6", "F14.2"}}}};

// Strain lines of the harmonics (Str 4) by Strain-Model, from slot 18.
const Coefficient_Lines Harmonic_m2{2, {{
    {18, 5, 5, "!     Y00           Y20          Y22+          Y22-           Y40  (Strain)",
     {"Y00", "Y20", "Y22+", "Y22-", "Y40"}, "F14.6", "F14.2"},
    {23, 4, 4, "!     Y42+          Y42-         Y44+          Y44-                (Strain)",
     {"Y42+", "Y42-", "Y44+", "Y44-"}, "F14.6", "F14.2"}}}};
// Y22- is alone on its line in slot 23, yet the line is read as five values, so slots 24 to 27 are
// covered too and have no name in this class.
const Coefficient_Lines Harmonic_1{2, {{
    {18, 5, 5, "!     Y00           Y20          Y21+          Y21-          Y22+  (Strain)",
     {"Y00", "Y20", "Y21+", "Y21-", "Y22+"}, "F14.6", "F14.2"},
    {23, 5, 1, "!     Y22-                                                         (Strain)",
     {"Y22-"}, "F14.6", "F14.2"}}}};
// Same coefficients in the same slots as Harmonic_m2; the two differ in the spacing of their
// comment lines.
const Coefficient_Lines Harmonic_2{2, {{
    {18, 5, 5, "!       Y00           Y20           Y22+          Y22-          Y40  (Strain)",
     {"Y00", "Y20", "Y22+", "Y22-", "Y40"}, "F14.6", "F14.2"},
    {23, 4, 4, "!       Y42+          Y42-          Y44+          Y44-               (Strain)",
     {"Y42+", "Y42-", "Y44+", "Y44-"}, "F14.6", "F14.2"}}}};
// Without Y22- the later terms move down: Y40 is in slot 21 here and in 22 for code 2.
const Coefficient_Lines Harmonic_3{1, {{
    {18, 6, 6, "!      Y00          Y20          Y22+         Y40          Y42+         Y44+  (Strain)",
     {"Y00", "Y20", "Y22+", "Y40", "Y42+", "Y44+"}, "F13.6", "F13.2"}}}};
// The first line holds four values, so the second starts at 22 rather than 23. The start slot of a
// line has to follow from the length of the line before it, or slots would overlap or be skipped.
const Coefficient_Lines Harmonic_4{2, {{
    {18, 4, 4, "!       Y00           Y20           Y40           Y44+  (Strain)",
     {"Y00", "Y20", "Y40", "Y44+"}, "F14.6", "F14.2"},
    {22, 4, 4, "!       Y44-          Y60           Y64+          Y64-  (Strain)",
     {"Y44-", "Y60", "Y64+", "Y64-"}, "F14.6", "F14.2"}}}};
// Y60 takes slot 22, which holds Y44- in Harmonic_4, and Y64+ follows in 23. The second line is
// still read as four values, up to slot 25.
const Coefficient_Lines Harmonic_5{2, {{
    {18, 4, 4, "!       Y00           Y20           Y40           Y44+   (Strain)",
     {"Y00", "Y20", "Y40", "Y44+"}, "F14.6", "F14.2"},
    {22, 4, 2, "!       Y60           Y64+                               (Strain)",
     {"Y60", "Y64+"}, "F14.6", "F14.2"}}}};
const Coefficient_Lines Harmonic_6_8{2, {{
    {18, 4, 4, "!       Y00           Y20           Y40           Y43+   (Strain)",
     {"Y00", "Y20", "Y40", "Y43+"}, "F14.6", "F14.2"},
    {22, 4, 1, "!       Y43-                                             (Strain)",
     {"Y43-"}, "F14.6", "F14.2"}}}};
// Y43- is in slot 21 here but in 22 in Harmonic_6_8, where Y43+ comes before it.
const Coefficient_Lines Harmonic_7_9_10{2, {{
    {18, 4, 4, "!       Y00           Y20           Y40           Y43-  (Strain)",
     {"Y00", "Y20", "Y40", "Y43-"}, "F14.6", "F14.2"},
    {22, 4, 3, "!       Y60           Y63-          Y66+                (Strain)",
     {"Y60", "Y63-", "Y66+"}, "F14.6", "F14.2"}}}};
const Coefficient_Lines Harmonic_11{2, {{
    {18, 4, 4, "!       Y00           Y20           Y40           Y60     (Strain)",
     {"Y00", "Y20", "Y40", "Y60"}, "F14.6", "F14.2"},
    {22, 4, 2, "!       Y66+          Y66-                                (Strain)",
     {"Y66+", "Y66-"}, "F14.6", "F14.2"}}}};
// Harmonic_11 without Y66-: slots 18 to 22 agree between the two, and 23 is named only for code
// 11.
const Coefficient_Lines Harmonic_12{2, {{
    {18, 4, 4, "!       Y00           Y20           Y40           Y60      (Strain)",
     {"Y00", "Y20", "Y40", "Y60"}, "F14.6", "F14.2"},
    {22, 4, 1, "!       Y66+                                               (Strain)",
     {"Y66+"}, "F14.6", "F14.2"}}}};
const Coefficient_Lines Harmonic_13{1, {{
    {18, 5, 5, "!         K00            K41           K61           K62           K81   (Strain)",
     {"K00", "K41", "K61", "K62", "K81"}, "F14.6", "F14.2"}}}};
// K62 is absent, so K81 moves up to slot 21, while Harmonic_13 has it in 22. A K81 value cannot be
// carried between codes 13 and 14 without moving it.
const Coefficient_Lines Harmonic_14{1, {{
    {18, 5, 4, "!          K00           K41           K61           K81   (Strain)",
     {"K00", "K41", "K61", "K81"}, "F14.6", "F14.2"}}}};

// Size-harmonic lines by |Size-Model|, from slots 51 and 57.
const Coefficient_Lines Size_15{2, {{
    {51, 6, 6, "!   Y00        Y20         Y22+       Y22-        Y40       Y42+",
     {"Y00", "Y20", "Y22+", "Y22-", "Y40", "Y42+"}, "F11.6", "F11.2"},
    {57, 3, 3, "!   Y42-       Y44+        Y44-",
     {"Y42-", "Y44+", "Y44-"}, "F11.6", "F11.2"}}}};
// The second line is read as three values, slots 57 to 59, of which only 57 has a name.
const Coefficient_Lines Size_16{2, {{
    {51, 6, 6, "!   Y00        Y20         Y40        Y43-        Y60       Y63 ",
     {"Y00", "Y20", "Y40", "Y43-", "Y60", "Y63-"}, "F11.6", "F11.2"},
    {57, 3, 1, "!   Y66+ ",
     {"Y66+"}, "F11.6", "F11.2"}}}};
// The five names of Harmonic_13 in the same order, from slot 51. The line is read as six values,
// so slot 56 is covered without a name.
const Coefficient_Lines Size_17{1, {{
    {51, 6, 5, "!   K00        K41         K61        K62         K81 ",
     {"K00", "K41", "K61", "K62", "K81"}, "F11.6", "F11.2"}}}};
const Coefficient_Lines Size_18{1, {{
    {51, 6, 6, "!   Y00        Y20         Y22+       Y40         Y42+      Y44+ ",
     {"Y00", "Y20", "Y22+", "Y40", "Y42+", "Y44+"}, "F11.6", "F11.2"}}}};
// The names and order of Harmonic_11, but on a single line: the size lines break after six values,
// the strain lines of that class after four.
const Coefficient_Lines Size_19{1, {{
    {51, 6, 6, "!   Y00        Y20         Y40        Y60         Y66+      Y66- ",
     {"Y00", "Y20", "Y40", "Y60", "Y66+", "Y66-"}, "F11.6", "F11.2"}}}};
const Coefficient_Lines Size_20{1, {{
    {51, 6, 5, "!   Y00        Y20         Y40        Y43+        Y43- ",
     {"Y00", "Y20", "Y40", "Y43+", "Y43-"}, "F11.6", "F11.2"}}}};
// Eight terms in the order of Harmonic_4. The break after six puts Y64+ in slot 57 and Y64- in 58.
const Coefficient_Lines Size_21{2, {{
    {51, 6, 6, "!   Y00        Y20         Y40        Y44+        Y44-      Y60 ",
     {"Y00", "Y20", "Y40", "Y44+", "Y44-", "Y60"}, "F11.6", "F11.2"},
    {57, 3, 2, "!   Y64+       Y64-+ ",
     {"Y64+", "Y64-"}, "F11.6", "F11.2"}}}};
const Coefficient_Lines Size_22{1, {{
    {51, 6, 6, "!   Y00        Y20         Y21+       Y21-        Y22+      Y22- ",
     {"Y00", "Y20", "Y21+", "Y21-", "Y22+", "Y22-"}, "F11.6", "F11.2"}}}};

// clang-format on

} // namespace

// The form is chosen by str first, then the table by code, because the same code has different
// coefficients in the two forms. The result points to a constant of this file, so the caller does
// not own it; it is null for a combination without a table and has to be tested before use.
const Coefficient_Lines* Laue_Strain_Lines(int str, int code) {
    if (str == 1 || str == -1) {
        switch (code) {
        // The sign of the code matters: -2 has its own table, and any other negative code gives
        // null.
        case -2: return &Quartic_m2;
        case 1: return &Quartic_1;
        case 2: return &Quartic_2;
        case 3: return &Quartic_3;
        case 4: case 5: return &Quartic_4_5;
        case 6: case 7: return &Quartic_6_7;
        case 8: case 9: case 10: case 11: case 12: return &Quartic_8_12;
        case 13: case 14: return &Quartic_13_14;
        default: return nullptr;
        }
    }
    // Only str 4 goes on to the harmonics; 0, 2 or 3, for example, returns null whatever the code.
    if (str != 4) return nullptr;
    switch (code) {
    case -2: return &Harmonic_m2;
    case 1: return &Harmonic_1;
    case 2: return &Harmonic_2;
    case 3: return &Harmonic_3;
    case 4: return &Harmonic_4;
    case 5: return &Harmonic_5;
    // The groups are not those of the quartic form: there 6 goes with 7 and 8 with 9 to 12, here 6
    // goes with 8 and 7 with 9 and 10. A regrouping in one switch does not carry over to the
    // other.
    case 6: case 8: return &Harmonic_6_8;
    case 7: case 9: case 10: return &Harmonic_7_9_10;
    case 11: return &Harmonic_11;
    case 12: return &Harmonic_12;
    case 13: return &Harmonic_13;
    case 14: return &Harmonic_14;
    default: return nullptr;
    }
}

// Matches the signed value, so 102 and -102 give different tables and -103 gives none. Null means
// that no shift lines exist for this value.
const Coefficient_Lines* Laue_Shift_Lines(int mods) {
    switch (mods) {
    case 101: return &Shift_101;
    case 102: return &Shift_102;
    case -102: return &Shift_m102;
    case 103: return &Shift_103;
    case 104: return &Shift_104;
    case 105: return &Shift_105;
    case 106: return &Shift_106;
    case 107: return &Shift_107;
    case 108: return &Shift_108;
    case 109: return &Shift_109;
    case 110: return &Shift_110;
    case 111: return &Shift_111;
    case 112: return &Shift_112;
    case 113: return &Shift_113;
    case 114: return &Shift_114;
    default: return nullptr;
    }
}

const Coefficient_Lines* Size_Harmonic_Lines(int size_model) {
    // The sign is dropped before the choice: -17 and 17 both give Size_17. Values whose magnitude
    // is outside 15 to 22 give null.
    switch (size_model < 0 ? -size_model : size_model) {
    case 15: return &Size_15;
    case 16: return &Size_16;
    case 17: return &Size_17;
    case 18: return &Size_18;
    case 19: return &Size_19;
    case 20: return &Size_20;
    case 21: return &Size_21;
    case 22: return &Size_22;
    default: return nullptr;
    }
}

// Flattens a table into name and slot pairs, line by line in the order written. Harmonic_5 gives
// six: Y00, Y20, Y40 and Y44+ in 18 to 21, then Y60 in 22 and Y64+ in 23. It takes a reference, so
// a null from the lookups above must be caught before the call.
std::vector<Coefficient> Coefficients_Of(const Coefficient_Lines& lines) {
    std::vector<Coefficient> c;
    // The table's own count limits the loop: a line added to a table without raising that count
    // would be left out here.
    for (int i = 0; i < lines.count; ++i) {
        const auto& l = lines.line[std::size_t(i)];
        // Runs over the written count, not the read count, since the slots that are only read have
        // no name. For Quartic_13_14 this gives S_400 in 18 and S_220 in 19 and nothing for 20 to
        // 22.
        for (int j = 0; j < l.written; ++j) c.push_back({l.names[std::size_t(j)], l.slot + j});
    }
    return c;
}

} // namespace refine
