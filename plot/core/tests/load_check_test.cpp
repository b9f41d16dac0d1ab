// The load check over every pair of present x-space and file variable, the axis titles and the constant
// dialogs it opens.
#include <gtest/gtest.h>

#include <cmath>
#include <map>

#include "plot/scripted_dialogs.hpp"
#include "plot/xspace.hpp"
#include "test_support.hpp"

using namespace quintaro;
using quintaro::testing::Make_Entry;

namespace {
// Lets the table write a line break as '/'. Each slash is replaced, so a message that needs a real
// one cannot go through here.
std::string lines(std::string t) {
    std::replace(t.begin(), t.end(), '/', CR);
    return t;
}
} // namespace

TEST(Load_Check, Every_Present_Space_Against_Every_File_Variable) {
    // The last two are refused as file variables: "d-space" is a space reached only by conversion,
    // and "2Theta" differs from "2theta" in case, so the comparison is case-sensitive.
    const std::vector<std::string> files = {"2theta", "TOF", "mono", "Energy", "Temperature", "d-space", "2Theta"};
    const std::string UNK = "Unknown scattering variable: ";
    // Messages are compared character by character, so the uneven capitals, spaces and commas in
    // the table are part of what is checked.
    const std::string MX = "It is not possible to merge different x-spaces";
    // "OK": accepted unchanged ("noerror"); "CONV": accepted after a conversion (message left as it came).
    const std::map<std::string, std::vector<std::string>> table = {
        {"----", {"OK", "OK", "OK", "OK", "OK", UNK + "d-space", UNK + "2Theta"}},
        {"2theta",
         {"OK", lines("Present space: 2theta, file in TOF,/It is not possible to merge different scattering variables "),
          lines("Present Space: 2theta, file type Integrated Intensity,/conversion of xspace is not permitted"),
          lines("Present Space: 2theta, file type: General Abcisa,/") + MX,
          lines("Present Space: 2theta, file type: General Abcisa,/") + MX, UNK + "d-space", UNK + "2Theta"}},
        {"TOF",
         {lines("Present space: TOF, file in 2theta,/It is not possible to merge different scattering variables"), "OK",
          lines("Present space: TOF, file type Integrated Intensity,/conversion of xspace is not permitted"),
          lines("Present Space: TOF, file type: General Abcisa,/") + MX,
          lines("Present Space: TOF, file type: General Abcisa,/") + MX, UNK + "d-space", UNK + "2Theta"}},
        {"d-space",
         {"CONV", "CONV",
          lines("Present space: d-spacing, file type Integrated Intensity,/only a single Integrated Intensity type is "
                "allowed at the same time"),
          lines("Present Space: d-spacing, file type: General Abcisa,/") + MX,
          lines("Present Space: d-spacing, file type: General Abcisa,/") + MX, UNK + "d-space", UNK + "2Theta"}},
        {"q-space",
         {"CONV", "CONV",
          lines("Present Space: q-space, file type Integrated Intensity ,/only one profile of type Integrated Intensity "
                "is allowed at same time"),
          lines("Present Space: q-space, file type: General Abcisa,/") + MX,
          lines("Present Space: q-space, file type: General Abcisa,/") + MX, UNK + "d-space", UNK + "2Theta"}},
        {"s-space",
         {"CONV", "CONV",
          lines("Present Space: s-space, file type Integrated Intensity,/only one Integrated Intensity pattern is "
                "allowed at the same time"),
          lines("Present Space: s-space, file type: General Abcisa,/") + MX,
          lines("Present Space: s-space, file type: General Abcisa,/") + MX, UNK + "d-space", UNK + "2Theta"}},
        {"mono",
         {lines("Present space: Integrated Intensity, file in 2theta,/conversion of xspace is not permitted"),
          lines("Present space: Integrated Intensity, file in TOF,/conversion of xspace is not permitted"),
          lines("Present space: Integrated Intensity, file type Integrated Intensity,/only one profile of type "
                "Integrated Intensity can be plotted at same time"),
          lines("Present Space: Integrated Intensity, file type: General Abcisa,/") + MX,
          lines("Present Space: Integrated Intensity, file type: General Abcisa,/") + MX, UNK + "d-space",
          UNK + "2Theta"}},
        {"Energy",
         {lines("Present space: Energy, file in 2Theta,/") + MX, lines("Present space: Energy, file in TOF,/") + MX,
          lines("Present Space: Energy, file type Integrated Intensity /") + MX, "OK",
          lines("Present Space: Energy, file type General Abcisa /") + MX, UNK + "d-space", UNK + "2Theta"}},
        {"Banana", std::vector<std::string>(7, "Quintaro in unknown X-space ")},
    };
    // Runs 9 present spaces against 7 file variables, 63 pairs. In the "Banana" row the unknown
    // present space decides the message even for file variables that are unknown themselves.
    for (const auto& [present, expected] : table)
        for (std::size_t k = 0; k < files.size(); ++k) {
            // A fresh state per pair is needed because an accepted file can set the present space,
            // which would change the next pair's starting point.
            Quintaro_State s;
            s.Xspace = present;
            auto e = Make_Entry({20, 40, 60}, files[k], "f.dat", 1.5406f, 0.0f);
            // Time-of-flight data needs its own constants for the conversion rows: with 5000 as
            // the first one, 2000 becomes d = 0.4. No dialogs are set up here, so the constants
            // have to be in the entry.
            if (files[k] == "TOF") e.data.x = {2000, 4000, 6000}, e.data.instrument_constants = {5000, 0, 0};
            // Neither starting value is a possible outcome of a refusal, so the check must set
            // ierr in each case, and an unchanged message can be told from "noerror".
            int ierr = 7;
            std::string message = "as it came";
            Check_Load_Xspace(s, e.data, e.info, ierr, message);
            const auto& want = expected[k];
            const std::string where = present + " / " + files[k];
            if (want == "OK" || want == "CONV") {
                EXPECT_EQ(ierr, 0) << where << ": " << message;
                EXPECT_EQ(message, want == "OK" ? "noerror" : "as it came") << where;
                // An empty present space, "----", takes over the file's variable; otherwise
                // accepting a file leaves the present space alone.
                EXPECT_EQ(s.Xspace, present == "----" ? files[k] : present) << where;
            } else {
                EXPECT_EQ(ierr, -1) << where;
                EXPECT_EQ(message, want) << where;
                // A refusal must not switch the plot to another space.
                EXPECT_EQ(s.Xspace, present) << where;
            }
        }
}

// The last argument but one of Make_Entry serves as the first instrument constant, here 4000. The
// points 1000 and 2000 become d = 0.25 and 0.5, and Q about 25.13 and 12.57. As Q falls when d
// grows, the points are turned round to keep x rising.
TEST(Load_Check, Derived_Space_Converts_The_New_Profile_Only) {
    Quintaro_State s;
    s.Xspace = "q-space";
    auto e = Make_Entry({1000, 2000}, "TOF", "t.dat", 4000.0f, 0.0f);
    int ierr = -1;
    std::string message;
    Check_Load_Xspace(s, e.data, e.info, ierr, message);
    ASSERT_EQ(ierr, 0);
    // TOF -> d = TOF / dtt1 -> Q = 2 pi / d, reversed.
    EXPECT_FLOAT_EQ(e.data.x[0], float(6.283185307179586 / 0.5));
    EXPECT_FLOAT_EQ(e.data.x[1], float(6.283185307179586 / 0.25));
    // The profile still names the variable of its file although x now holds Q; the space in use is
    // known from s.Xspace.
    EXPECT_EQ(e.data.scattering_variable.trimmed(), "TOF");
}

TEST(Load_Check, A_Missing_Wavelength_Is_Asked_Once) {
    struct Case {
        std::optional<float> answer;
        int ierr;
        std::string message;
    };
    // No answer means the user cancelled, and has its own message. Zero and NaN are answers, but
    // ones that cannot be a wavelength, and both lead to the message that names the file.
    const std::vector<Case> cases = {
        {std::nullopt, -1, "Load profile cancelled"},
        {0.0f, -1, std::string("lambda<=0 - Value incorrect for zero.dat") + CR + "Operation cancelled."},
        {std::numeric_limits<float>::quiet_NaN(), -1,
         std::string("lambda<=0 - Value incorrect for zero.dat") + CR + "Operation cancelled."},
        {1.5406f, 0, ""},
    };
    for (const auto& c : cases) {
        Quintaro_State s;
        Scripted_Dialogs d;
        d.Install(s);
        // Just one answer is queued, and the entry's wavelength of 0 is what makes the check ask
        // for it.
        d.lambdas.push_back(c.answer);
        s.Xspace = "d-space";
        auto e = Make_Entry({80, 90, 100}, "2theta", "zero.dat", 0.0f);
        int ierr = 7;
        std::string message;
        Check_Load_Xspace(s, e.data, e.info, ierr, message);
        EXPECT_EQ(ierr, c.ierr);
        EXPECT_EQ(message, c.message);
        // An empty queue shows that the dialog was really opened and its answer taken, also in the
        // cases that end in an error.
        EXPECT_TRUE(d.lambdas.empty());
        if (c.ierr == 0) {
            // Bragg's law at 2theta = 90: d = 1.5406 / (2 sin 45) = 1.0894. The middle of three
            // points is used, as it keeps its index even if the order is reversed.
            EXPECT_NEAR(e.data.x[1], 1.5406 / (2 * std::sin(45 * 3.141592653589793 / 180)), 1e-5);
        }
    }
    // A NaN dtt1 fails its check like zero.
    Diffraction_Pattern p;
    // A comparison such as value <= 0 is false for NaN, so the check has to ask whether the value
    // is above zero instead.
    p.instrument_constants[0] = std::numeric_limits<float>::quiet_NaN();
    int ierr = 0;
    std::string message;
    Check_Dtt1(p, "n.dat", ierr, message);
    EXPECT_EQ(ierr, -1);
    EXPECT_EQ(message, std::string("vtt1 <= 0 - Value incorrect for n.dat") + CR + "Operation cancelled.");
}

TEST(Axis_Labels, Titles_And_Menu_By_Space) {
    struct Case {
        std::string space;
        bool mark;
        std::optional<std::string> xl, yl;
        std::string x_title, y_title;
    };
    const std::string I = "Intensity (arb. units)";
    // The flag changes only the Distance title here, adding "x 1000". A title that is passed in
    // replaces its own axis alone: "Time" with "Counts" keeps the default x title. A space without
    // a special title, such as "r.l.u.", is its own x title.
    const std::vector<Case> cases = {
        {"2theta", false, {}, {}, "2theta (deg)", I},
        {"2theta", false, "2Theta/degrees", {}, "2Theta/degrees", I},
        {"TOF", false, {}, {}, "TOF (\xC2\xB5sec)", I},
        {"d-space", false, {}, {}, "d-spacing (\xC3\x85)", I},
        {"q-space", false, {}, {}, "Q (\xC3\x85-1)", I},
        {"s-space", false, {}, {}, "s (\xC3\x85-1)", I},
        {"mono", false, {}, {}, "sin(theta)/lambda", "Fcalc. - Fobs."},
        {"Energy", false, {}, {}, "Energy", "F(Energy)."},
        {"Time", false, {}, "Counts", "Time", "Counts"},
        {"Distance", true, {}, {}, "Distance(R) (Angstroms)", "G(R) x 1000"},
        {"Distance", false, {}, {}, "Distance(R) (Angstroms)", "G(R)"},
        {"r.l.u.", false, {}, {}, "r.l.u.", I},
    };
    for (const auto& c : cases) {
        Quintaro_State s;
        // An empty optional asks for the default title. The views point into the strings of c,
        // which outlive the call.
        std::optional<std::string_view> xl, yl;
        if (c.xl) xl = *c.xl;
        if (c.yl) yl = *c.yl;
        Set_Axis_Labels(s, c.space, c.mark, xl, yl);
        EXPECT_EQ(s.Xspace, c.space);
        EXPECT_EQ(s.XAxisTitle, c.x_title) << c.space;
        EXPECT_EQ(s.YAxisTitle, c.y_title) << c.space;
    }
    Quintaro_State s;
    // Both calls use the same state on purpose: the second has to clear the check mark and the
    // enabled entries that the first one set.
    Set_Axis_Labels(s, "TOF");
    EXPECT_TRUE(s.menu[40043].checked);
    EXPECT_TRUE(s.menu[40088].enabled);
    EXPECT_FALSE(s.menu[40087].enabled);
    EXPECT_TRUE(s.menu[40089].enabled);
    Set_Axis_Labels(s, "Energy"); // any general space: only 2theta and TOF stay enabled
    EXPECT_FALSE(s.menu[40043].checked);
    EXPECT_TRUE(s.menu[40042].enabled);
    EXPECT_FALSE(s.menu[40017].enabled);
    EXPECT_FALSE(s.menu[40088].enabled);
}
