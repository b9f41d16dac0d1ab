// What the heading of a PANalytical text export (UDF, CSV, JCP) said, line by line in the file's order, for a
// caller that lists it (crvk's listing): the record keeps only what the points need.
#pragma once

#include <string>
#include <vector>

namespace TSML_Diffraction_Patterns {

struct Export_Heading_Line {
    enum class Item { title, alpha1, alpha2, ratio, range, first, last, step, points };
    Item item = Item::title;
    float a = 0.0f, b = 0.0f; // the value; a range's first and last angle
    int count = 0;            // the points announced (CSV, JCP) or given by the range and step (UDF)
    std::string text;         // the title's
};

struct Export_Reading {
    std::vector<Export_Heading_Line> heading;
};

} // namespace TSML_Diffraction_Patterns
