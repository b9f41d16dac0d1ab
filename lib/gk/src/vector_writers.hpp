// The export writers of the flattened recording, each giving the whole file as one text.
#pragma once

#include <string>
#include <vector>

#include "flat_picture.hpp"

namespace gk::detail {

// Pages (print: A4 landscape, each picture fitted) or one EPS picture of 720 x 480 points.
std::string write_postscript(const std::vector<Flat_Picture>& pages, const std::string& title, bool eps);
std::string write_svg(const Flat_Picture& pic);
std::string write_dxf(const Flat_Picture& pic);
std::string write_cgm(const Flat_Picture& pic, const std::string& title);
int dxf_colour(int packed);

} // namespace gk::detail
