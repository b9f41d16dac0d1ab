// The profile-intensity file: writer of the point records and the reader of the annealing runs.
#include "refine/controlfile/spr_file.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <span>

#include "math/number_fields.hpp"
#include "math/regular_file.hpp"
#include "math/fortran_format.hpp"
#include "math/units.hpp"
#include "refine/controlfile/blocks.hpp"
#include "refine/controlfile/pcr_io.hpp"

namespace refine {

namespace {

// The reader skips this title line by position and never compares its text.
const char* const Line1 = "! Npoi  Neff x-unit";
// Common part of the column titles; Write_Spr_Header appends the titles of the x columns for the
// chosen unit.
const char* const Line3 = "!    N   (i)  NRef1  NRef2   yobs(i)   sigma2(i)     ycal(i)    backg(i)      ";
const char* const Line4 = "!            jLPC_x_Omega(i)(Nref1:Nref2)   ->       Blocks of eight contributions";

// One format can yield several records, so each is written to the unit on its own.
void put(int unit, std::string_view format, std::span<const Tessera::Format_Value> values) {
    for (const auto& rec : Tessera::write_format(format, values).records) Tessera::write_record(unit, rec);
}

// Blank- or comma-separated items of a line.
std::vector<std::string> free_items(const std::string& s) {
    std::vector<std::string> out;
    std::string cur;
    for (char c : s) {
        // Runs of separators collapse: "1,,2" gives two items, not three with an empty one
        // between.
        if (c == ' ' || c == ',' || c == '\t' || c == '\r') {
            if (!cur.empty()) out.push_back(cur);
            cur.clear();
        } else {
            cur += c;
        }
    }
    if (!cur.empty()) out.push_back(cur);
    return out;
}

// The whole item must be a number, so "12" is read while "12.0" and "12a" are refused. On failure
// v keeps its old value.
bool to_int(const std::string& s, int& v) {
    char* end = nullptr;
    const long x = std::strtol(s.c_str(), &end, 10);
    if (end == s.c_str() || *end != '\0' || x < -2147483647L || x > 2147483647L) return false;
    v = int(x);
    return true;
}

bool to_real(const std::string& s, float& v) { return TSML_Text_Tools::Read_Number_Field(s, v); }

// A field of 12 columns of a contribution line (blank reads as 0).
bool field(const std::string& line, std::size_t col, float& v) {
    // A line that ends before this column counts as blank here, so contribution lines whose
    // trailing blanks were trimmed still read.
    if (col >= line.size()) {
        v = 0.0f;
        return true;
    }
    // At the end of the line substr gives fewer than 12 characters, which is still a valid field.
    std::string f = line.substr(col, 12);
    const auto a = f.find_first_not_of(' ');
    if (a == std::string::npos) {
        v = 0.0f;
        return true;
    }
    f = f.substr(a, f.find_last_not_of(' ') - a + 1);
    return to_real(f, v);
}

} // namespace

// A name that holds a dot is taken as complete; otherwise the suffix is added, so "pbso4" becomes
// "pbso4.spr". Surrounding blanks are trimmed first.
std::string Spr_File_Name(std::string_view name) {
    std::string s = Tessera::trim(std::string(name));
    if (s.find('.') != std::string::npos) return s;
    return s + ".spr";
}

// For units 0 and 1 this makes the four lines that Read_Spr_Points expects before the first point:
// title, counts, column titles, contribution title.
void Write_Spr_Header(int unit, int npoi, int neff, int uni) {
    Tessera::write_record(unit, Line1);
    const Tessera::Format_Value v[] = {npoi, neff, uni};
    put(unit, "(3I6)", v);
    if (uni == 0) {
        Tessera::write_record(unit, std::string(Line3) + "2theta     2theta1     2theta2");
    } else if (uni == 1) {
        Tessera::write_record(unit, std::string(Line3) + "   TOF        TOF1        TOF2");
    } else {
        return;
    }
    Tessera::write_record(unit, Line4);
}

// The layout is a contract with the reader. Point records are split at blanks, but contributions
// are found by column: 24 blank columns, as wide as the four I6 numbers above them, then fields of
// 12. Changing a width here means changing the column arithmetic in Read_Spr_Points.
void Write_Spr_Line(int unit, const Spr_Line& l) {
    std::vector<Tessera::Format_Value> v{l.n, l.i, l.nref1, l.nref2};
    for (float x : l.v) v.emplace_back(x);
    put(unit, "(4I6,7F12.3)", v);
    // Ten contributions give one line of eight and one of two; an empty list writes no line.
    for (std::size_t b = 0; b < l.contrib.size(); b += 8) {
        std::vector<Tessera::Format_Value> c;
        for (std::size_t j = b; j < std::min(b + 8, l.contrib.size()); ++j) c.emplace_back(l.contrib[j]);
        put(unit, "(24X,8F12.4)", c);
    }
}

// Opens the file and leaves the parsing to the stream overload. A failed opening gives one or two
// message lines, whereas the stream overload gives three when it refuses; Read_Spr_File tells the
// two cases apart by that count.
Spr_Read_Result Read_Spr_Points(const std::string& path, int num_ref, int maxreflx) {
    std::ifstream in;
    if (std::string why; !Tessera::open_input_file(path, in, why)) {
        Spr_Read_Result res;
        res.message = {" Error reading the profile intensity file: " + path};
        // a folder, a named pipe or a device in its place is named as what it is
        if (const std::string kind = Tessera::present_file_problem(path); !kind.empty()) res.message.push_back(" => " + kind);
        return res;
    }
    return Read_Spr_Points(in, path, num_ref, maxreflx);
}

// Keeps the leading points whose reflections all lie within num_ref and stops at the first one
// that goes beyond.
Spr_Read_Result Read_Spr_Points(std::istream& in, const std::string& path, int num_ref, int maxreflx) {
    Spr_Read_Result res;
    int line_no = 0;
    // Captures by reference, so the message names the last line read at the moment of the refusal.
    auto refuse = [&](const std::string& why) {
        res.ok = false;
        res.message = {" Error reading the profile intensity file: " + path, " => " + why,
                       " => Please check the file " + path + " at line: " + std::to_string(line_no)};
        return res;
    };
    std::string line;
    auto next = [&]() {
        if (!std::getline(in, line)) return false;
        // The contribution fields are cut by column and only blanks are stripped from them, so a
        // carriage return left at the end would make a blank field unreadable.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        ++line_no;
        return true;
    };
    // Two calls: the first passes over the title, the second leaves the count line in the buffer.
    if (!next() || !next()) return refuse("the file ends before the line of the point count");
    {
        const auto it = free_items(line);
        if (it.size() < 2 || !to_int(it[0], res.npoi) || !to_int(it[1], res.neff))
            return refuse("the line of Npoi and Neff cannot be read");
    }
    if (res.npoi < 1) return refuse("no points (Npoi below 1)");
    // Zero asks for the number of reflections the file itself declares.
    if (num_ref == 0) num_ref = res.neff;
    if (!next() || !next()) return refuse("the file ends before its first point");
    res.count = res.npoi;
    // The points grow as they are read: a count the file does not hold allocates nothing.
    res.points.clear();
    // The reservation is capped because Npoi comes from the file and is not yet confirmed by its
    // contents.
    res.points.reserve(std::size_t(std::min(res.npoi, 100000)));
    // Summed in double to limit rounding over many points; narrowed to float only at the end.
    double sum_y = 0.0, sum_s2 = 0.0;
    for (int i = 1; i <= res.npoi; ++i) {
        if (!next()) return refuse("the file ends early: point " + std::to_string(i) + " of " +
                                   std::to_string(res.npoi) + " is missing");
        const auto it = free_items(line);
        int n = 0, ii = 0, r1 = 0, r2 = 0;
        float v[5] = {};
        // Four integers and five reals are required; further items, such as the last two x
        // columns, are ignored.
        bool ok = it.size() >= 9 && to_int(it[0], n) && to_int(it[1], ii) && to_int(it[2], r1) && to_int(it[3], r2);
        for (int j = 0; ok && j < 5; ++j) ok = to_real(it[std::size_t(4 + j)], v[j]);
        if (!ok) return refuse("the record of point " + std::to_string(i) + " cannot be read");
        // These bounds also keep the contribution count between 1 and maxreflx before storage is
        // sized from it.
        if (r1 < 1 || r2 < r1 || r2 > maxreflx)
            return refuse("the reflection range " + std::to_string(r1) + " to " + std::to_string(r2) +
                          " of point " + std::to_string(i) + " is not valid");
        // The cost divides by it.
        if (!(v[1] > 0.0f)) return refuse("the sigma2 of point " + std::to_string(i) + " is not above zero");
        // The point is stored before it is known to be within num_ref; the resize after the loop
        // removes it if it is not.
        auto& p = res.points.emplace_back();
        p.yobs = v[0];
        p.sigma2 = v[1];
        p.ycal = v[2];
        p.backg = v[3];
        p.x = v[4];
        // Added before the reflection test, so the point that ends the loop counts in this sum but
        // not in the yobs sum.
        sum_s2 += v[1];
        p.nref = r2 - r1 + 1;
        p.contrib.assign(std::size_t(p.nref), 0.0f);
        // Positions run opposite to reflection numbers, hence r2 gives the first one. With
        // maxreflx 100 and reflections 3 to 5, the positions are 96 to 98.
        p.pos_first = std::max(1, maxreflx - r2 + 1);
        p.pos_last = std::max(1, maxreflx - r1 + 1);
        // If point 51 is the first to pass num_ref, count becomes 50 and its contributions are
        // left for the counting loop below.
        if (r2 > num_ref) {
            res.count = i - 1;
            break;
        }
        sum_y += v[0];
        for (int b = 0; b < p.nref; b += 8) {
            if (!next()) return refuse("the file ends early in the contributions of point " + std::to_string(i));
            // Within a line the fields start at columns 24, 36 and so on up to 108, counted from
            // zero.
            for (int j = b; j < std::min(b + 8, p.nref); ++j)
                if (!field(line, std::size_t(24 + 12 * (j - b)), p.contrib[std::size_t(j)]))
                    return refuse("a contribution of point " + std::to_string(i) + " cannot be read");
        }
    }
    if (res.count < res.npoi) {
        // The mean sigma2 is over Npoi points: the file must hold them all, even those not read.
        int held = res.count + 1;
        // The tally starts from the points kept plus the one that ended the loop. Contribution
        // lines hold at most eight numbers, so asking for nine items picks out the point records.
        while (next()) {
            const auto it = free_items(line);
            int n = 0;
            if (it.size() >= 9 && to_int(it[0], n)) ++held;
        }
        if (held < res.npoi)
            return refuse("Npoi is " + std::to_string(res.npoi) + " but the file holds " + std::to_string(held) +
                          " points");
    }
    if (res.count < 2)
        return refuse("fewer than two points within the " + std::to_string(num_ref) + " reflections used");
    // Drops the point that ended the loop; after a complete read the size does not change.
    res.points.resize(std::size_t(res.count));
    res.sum_yobs = float(sum_y);
    res.mean_sigma2 = float(sum_s2 / res.npoi);
    res.ok = true;
    return res;
}

// The record state is assigned only after the whole read has succeeded, so a refused file leaves
// the earlier points and sums in place.
bool Read_Spr_File(Pcr_Reader& r, int n) {
    auto& R = r.st.Rec;
    const std::string path = Spr_File_Name(r.st.Pat.Spr_File(n).trimmed());
    Spr_Read_Result res = Read_Spr_Points(path, R.Num_Ref, r.st.Dims.MaxREFLX);
    if (!res.ok) {
        if (res.message.size() <= 2) {
            // not opened: the name as the control file gives it, and why when something else is in its place
            const std::string m = " Error reading the profile intensity file: " + r.st.Pat.Spr_File(n).trimmed() +
                                  (path.find('.') != std::string::npos &&
                                           r.st.Pat.Spr_File(n).trimmed().find('.') == std::string::npos
                                       ? ".spr"
                                       : "");
            return res.message.size() == 2 ? r.fail({m, res.message[1]}) : r.fail({m});
        }
        return r.fail({res.message[0], res.message[1], res.message[2]});
    }
    // The reader applied the same default to its own copy of the limit; storing it here keeps the
    // state in step with the points kept.
    if (R.Num_Ref == 0) R.Num_Ref = res.neff;
    R.SPR_COUNT = res.count;
    R.SPR_POINT = std::move(res.points);
    R.SPR_SUM_YOBS = res.sum_yobs;
    R.SPR_MEAN_SIGMA2 = res.mean_sigma2;
    return true;
}

} // namespace refine
