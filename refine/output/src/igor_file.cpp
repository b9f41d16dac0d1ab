// The IGOR text file of a pattern; every number through the Fortran formatter. The backslash pairs of
// the text-box strings are characters of the file, read by IGOR.
#include "refine/output/igor_file.hpp"

#include <algorithm>
#include <cmath>

#include "math/fortran_format.hpp"
#include "pattern_text.hpp"
#include "refine/cycle/peak_position.hpp"
#include "refine/output/result_writers.hpp"
#include "refine/state/reflection_code.hpp"
#include "refine/host/run_files.hpp"
#include "refine/state/slot_names.hpp"

namespace refine {

namespace {

using Tessera::fmt_F;
using Tessera::fmt_I;

// Pads with zeros to two digits, so 7 becomes 07 and the date and clock texts keep a fixed width.
std::string two(int v) { return fmt_I(v, 2, 2); }

} // namespace

// Day, month, year, in that order. The values follow the Fortran DATE_AND_TIME layout, counted
// here from 0: year, month, day, UTC offset, hour, minute, second, millisecond.
std::string Igor_Date(const Date_Time_Text& w) {
    return two(w.values[2]) + "/" + two(w.values[1]) + "/" + fmt_I(w.values[0], 4, 4);
}

// Skips values[3], the UTC offset. The last digit is tenths of a second by integer division, so
// 987 ms gives 9, cut and not rounded.
std::string Igor_Time(const Date_Time_Text& w) {
    return two(w.values[4]) + ":" + two(w.values[5]) + ":" + two(w.values[6]) + "." + fmt_I(w.values[7] / 100, 1);
}

// Builds the file in the order IGOR needs: the data waves first, then the X commands that display
// them by name. A wave name written in a WAVES line must therefore match the one in the later
// Display, Append and Modify lines. The state is only read, and the time comes in as an argument,
// so equal input gives equal lines.
std::vector<std::string> Igor_File_Lines(const Engine_State& st, int p, int reflection_count, int phase_count,
                                         int point_count, const Date_Time_Text& when) {
    const auto& P = st.Pat;
    const auto& D = st.Dyn;
    const int nph = phase_count;
    // Both counts are held within the array extents, because the loops below run from 1 to N and
    // from 1 to M without further checks.
    const int N = std::clamp(point_count, 0, D.TXV.extent(1));
    const int M = std::clamp(reflection_count, 0, D.IREFS.extent(1));
    // The sign of Job selects the axis, negative for time of flight, and its size selects the
    // content: 2 or more means there is no observed curve to write.
    const bool tof = P.Job(p) < 0;
    const bool calc_only = std::abs(P.Job(p)) >= 2;
    const std::string xname = tof ? "TOF" : "TwoTheta";
    const float thmin = P.THMIN(p), thmax = P.THMAX(p);
    const std::string date = Igor_Date(when), time = Igor_Time(when);

    float top = 0.0f, dmax = -99999.0f;
    for (int i = 1; i <= N; ++i) {
        const float x = D.TXV(i, p);
        // Only the scaling looks at the window from thmin to thmax. The waves further down still
        // hold all N points, so a tall peak outside the window is written but does not stretch the
        // layout.
        if (x < thmin || x > thmax) continue;
        top = std::max(top, D.YC(i, p));
        if (!calc_only) {
            top = std::max(top, D.Y(i, p));
            dmax = std::max(dmax, D.Y(i, p) - D.YC(i, p));
        }
    }
    // u is the height of a tick row and q the gap between rows. With top = 3000, u = 100 and q =
    // 25. For two phases the region level is then -(200 + 25) = -225, which is the foot of the
    // second tick row.
    const int u = static_cast<int>(top / 30.0f), q = u / 4;
    const int tick_level = -u;
    const int region_level = -(nph * u + (nph - 1) * q);
    // Puts the top of the difference curve one gap below the last tick row. With u = 100, q = 25,
    // two phases and dmax = 40 the offset is -290, so the curve peaks at -250, 25 under the row
    // ending at -225. Without observed data dmax keeps its start value and the offset is not
    // written.
    const int diff_offset = -static_cast<int>(dmax + float((u + q) * nph));

    std::string phase_text;
    for (int ph = 1; ph <= nph; ++ph) {
        if (ph > 1) phase_text += "\\r";
        phase_text += Rtrim_Text(st.Ph.Phase_Name(ph).text).substr(0, 30);
    }
    // The cap counts the separators too, and comes on top of the 30 characters allowed for a
    // single name.
    if (phase_text.size() > 240) phase_text.resize(240);

    std::vector<std::string> out;
    out.push_back("IGOR");
    if (!calc_only) {
        out.push_back("WAVES     " + xname + ",       Iobs,   Icalc,  Diff");
        out.push_back("BEGIN");
        for (int i = 1; i <= N; ++i) {
            std::string l;
            l.reserve(48);
            Tessera::append_F(l, D.TXV(i, p), 12, 3);
            Tessera::append_F(l, D.Y(i, p), 12, 2);
            Tessera::append_F(l, D.YC(i, p), 12, 2);
            Tessera::append_F(l, D.Y(i, p) - D.YC(i, p), 12, 2);
            out.push_back(std::move(l));
        }
    } else {
        out.push_back("WAVES     " + xname + ",       Icalc");
        out.push_back("BEGIN");
        for (int i = 1; i <= N; ++i) {
            std::string l;
            Tessera::append_F(l, D.TXV(i, p), 12, 3);
            Tessera::append_F(l, D.YC(i, p), 12, 2);
            out.push_back(std::move(l));
        }
    }
    out.push_back("END");

    for (int ph = 1; ph <= nph; ++ph) {
        const std::string n = std::to_string(ph);
        out.push_back("WAVES     Phase" + n + ", tik" + n);
        out.push_back("BEGIN");
        const std::size_t before = out.size();
        // The reflections of a pattern share one list, so it is scanned once per phase and the
        // unpacked code picks the phase's own entries.
        for (int j = 1; j <= M; ++j)
            if (Unpack_Reflection_Code(D.IREFS(j, p)).phase == ph)
                out.push_back(fmt_F(Peak_Position(st, p, ph, j), 12, 3) + " " +
                              fmt_I(tick_level, 10));
        // A phase with no reflections gets one blank record. Its waves still have to be declared,
        // since the Append commands below name them for all phases.
        if (out.size() == before) out.emplace_back();
        out.push_back("END");
    }
    const int nex = std::clamp(int(P.Nex(p)), 0, P.LowT.extent(1));
    for (int k = 1; k <= nex; ++k) {
        const std::string n = std::to_string(k);
        out.push_back("WAVES Excrg" + n + ", excl" + n);
        out.push_back("BEGIN");
        // Two points at the same level span the excluded region, trimmed to the plotted range:
        // with thmin = 10 and a region from 5 to 12 the first point is at 10.
        out.push_back(fmt_F(std::max(thmin, P.LowT(k, p)), 12, 2) + " " + fmt_I(region_level, 10));
        out.push_back(fmt_F(std::min(thmax, P.HighT(k, p)), 12, 2) + " " + fmt_I(region_level, 10));
        out.push_back("END");
    }

    out.push_back("X Silent 1");
    out.push_back("X DefaultFont Times");
    if (!calc_only) {
        out.push_back("X Display Iobs, Icalc, Diff vs " + xname);
        out.push_back("X Modify mode(Iobs)=2, rgb(Iobs)=(0,0,0), rgb(Diff)=(3800,44400,4000)");
        out.push_back("X SetAxis bottom " + fmt_F(thmin, 8, 2) + ", " + fmt_F(thmax, 8, 2));
        out.push_back("X Modify lsize(Iobs)=2");
        out.push_back("X Modify offset(Diff)={0," + fmt_I(diff_offset, 7) + "}");
    } else {
        out.push_back("X Display Icalc vs " + xname);
    }
    out.push_back("X Modify wbRGB=(48483,64909,65535), gbRGB=(64612,65535,49415)");
    out.push_back("X Modify mirror(left)=2, mirror(bottom)=2");
    out.push_back("X Modify gfSize=12");
    for (int k = 1; k <= nex; ++k) {
        const std::string n = std::to_string(k);
        out.push_back("X Append excl" + n + " vs Excrg" + n);
        // Mode 7 fills from the curve to zero, so the two-point wave becomes a band from zero down
        // to region_level, behind all tick rows.
        out.push_back("X Modify mode(excl" + n + ")=7, hbFill(excl" + n + ")=4");
        out.push_back("X Modify rgb(excl" + n + ")=(6421,62320,64794)");
    }
    for (int ph = 1; ph <= nph; ++ph) {
        const std::string n = std::to_string(ph);
        out.push_back("X Append tik" + n + " vs Phase" + n);
        // Mode 1 draws sticks to zero, which turns the constant level -u into ticks of height u.
        out.push_back("X Modify mode(tik" + n + ")=1");
    }
    // Starts at 2 because the ticks of phase 1 stay in place. With u = 100 and q = 25 phase 2
    // moves by -125 and covers -125 to -225.
    for (int ph = 2; ph <= nph; ++ph)
        out.push_back("X Modify offset(tik" + std::to_string(ph) + ")={0," + fmt_I(-(ph - 1) * (u + q), 6) + "}");

    const std::string code = Rtrim_Text(Job_Code(P).text);
    const std::string box = "X TextBox /F=2/S=3/A=RT \"";
    if (!calc_only) {
        out.push_back(box + "Files: " + code + "\\rDate of fit: \\Z09 " + date + "/ " + time + "\\Z12\\r" + phase_text +
                      "\\rChi2 = " + fmt_F(P.Chi2(p), 7, 2) + "\"");
    } else if (st.Ctl.IDUM == 0) {
        out.push_back(box + "File:" + code + "   \\rPattern calculation: \\Z09 " + date + "/ " + time + "\\Z12\\r" +
                      phase_text + "\"");
    } else {
        out.push_back(box + "File:" + code + "\\rPattern calculation: \\Z09 " + date + "/ " + time +
                      "\\Z12\\rRandomized with Poisson noise\\r" + phase_text + "\"");
    }
    out.push_back("X Label left \"\\Z14Intensity\"");
    // The size escape takes two digits, so the second text reads as size 14 followed by 2-Theta.
    out.push_back(tof ? "X Label bottom \"\\Z14 TOF(in micro-seconds)\"" : "X Label bottom \"\\Z142-Theta (in degrees)\"");
    out.push_back("X TileWindows/O=1/C");
    out.push_back("X ShowInfo");
    out.push_back("X | Title of data set: " + Title_Without_Comm(st));
    out.push_back("X | Date of run: " + date + " / " + time);
    out.push_back("X Beep");
    out.push_back("X Beep");
    return out;
}

// Reads the clock once, so the text box and the closing date line show the same moment.
void Write_Igor_File(Engine_State& st, int p) {
    Run_Clock clock;
    const Date_Time_Text when = Write_Date_Time(clock);
    pattern_text::write_unit(Run_Unit::Profile, Igor_File_Lines(st, p, st.Pat.Pattern_Nref_All(p), st.Ctl.NPHASE,
                                                                st.Pat.NPTS(p), when));
}

} // namespace refine
