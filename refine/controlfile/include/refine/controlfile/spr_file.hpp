// The profile-intensity file (.spr): the points of a refined pattern with the share of every reflection
// at each point. The final output writes it and an annealing run reads it back; both sides use the
// layout below, so the two cannot drift apart.
#pragma once

#include <istream>
#include <string>
#include <string_view>
#include <vector>

#include "refine/state/records.hpp"

namespace refine {

// One point record: N, (i), NRef1, NRef2, seven reals (yobs, sigma2, ycal, backg, x, x1, x2) and the
// contributions of the reflections NRef1..NRef2.
struct Spr_Line {
    int n = 0, i = 0, nref1 = 0, nref2 = 0;
    float v[7] = {};
    std::vector<float> contrib;
};

// The file name of a .spr name: unchanged when it holds a ".", else the trimmed name + ".spr".
std::string Spr_File_Name(std::string_view name);

// Header (four lines; only the first two for a unit other than 0 and 1) and point records on an open unit.
void Write_Spr_Header(int unit, int npoi, int neff, int uni);
void Write_Spr_Line(int unit, const Spr_Line& l);

// The result of reading a .spr file: the point list, or the message lines of a refusal (the file and
// the line named).
struct Spr_Read_Result {
    bool ok = false;
    std::vector<std::string> message;
    int neff = 0;
    int npoi = 0;
    int count = 0;
    std::vector<Spr_Point_Type> points;
    float sum_yobs = 0.0f, mean_sigma2 = 0.0f;
};
// Reads the file at path: num_ref is the Num_Ref of the run (0: every point; the reading stops at the
// first point whose NRef2 exceeds it), maxreflx the size of the reflection arrays.
Spr_Read_Result Read_Spr_Points(const std::string& path, int num_ref, int maxreflx);
// The same from an open stream; path names the file in the messages.
Spr_Read_Result Read_Spr_Points(std::istream& in, const std::string& path, int num_ref, int maxreflx);

} // namespace refine
