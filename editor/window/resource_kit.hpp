// The layer's control builders under short names, shared by the editor's resource tables: the tables
// are long.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "gk/resources.hpp"
#include "orvex/dialog_buttons.hpp"

namespace orvex::window::kit {

// Every other control builder here goes through this one and then sets its extra fields on the
// result. A frame is the number of a group box in the same dialog; 0, the default, names none.
inline gk::Control c(int number, gk::Control_Kind kind, std::string text = {}, int frame = 0) {
    return gk::make_control(number, kind, std::move(text), frame);
}
// The tables give the choices of one question the same group number and the same frame.
inline gk::Control radio(int number, std::string text, int group, int frame = 0) {
    gk::Control x = c(number, gk::Control_Kind::Radio, std::move(text), frame);
    x.group = group;
    return x;
}
inline gk::Control spinner(int number, long long lo, long long hi, int frame = 0) {
    gk::Control x = c(number, gk::Control_Kind::Spinner, {}, frame);
    x.imin = lo;
    x.imax = hi;
    return x;
}
// A spinner that holds how many rows a grid has: lowering it drops rows, so the wheel never turns it.
inline gk::Control count_spinner(int number, long long lo, long long hi, int frame = 0) {
    gk::Control x = spinner(number, lo, hi, frame);
    x.wheel = false;
    return x;
}
// The caption comes last, so giving one means spelling out the frame too; pair_columns sets the
// text afterwards instead.
inline gk::Control real(int number, const char* format, int frame = 0, std::string caption = {}) {
    gk::Control x = c(number, gk::Control_Kind::Real, std::move(caption), frame);
    x.format = format;
    return x;
}
inline gk::Control combo(int number, std::vector<std::string> items, int frame = 0) {
    gk::Control x = c(number, gk::Control_Kind::Combo, {}, frame);
    x.items = std::move(items);
    return x;
}
// row_template is the number of another dialog resource, whose controls are the columns of one
// row. There is no frame parameter, and rows stays 0 unless the table asks for starting rows.
inline gk::Control grid(int number, int row_template, int rows = 0) {
    gk::Control x = c(number, gk::Control_Kind::Grid);
    x.grid_template = row_template;
    x.grid_rows = rows;
    return x;
}
inline gk::Control ok() { return c(Button_OK, gk::Control_Kind::Default_Button, "OK"); }
inline gk::Control cancel() { return c(Button_Cancel, gk::Control_Kind::Push_Button, "Cancel"); }
inline gk::Control help() { return c(Button_Help, gk::Control_Kind::Push_Button, "Help"); }

// Caption and controls are taken by value and moved into the resource, so a caller can hand over a
// vector it has built up.
inline gk::Dialog_Resource dialog(int number, std::string caption, std::vector<gk::Control> controls,
                                  int row_limit = 0) {
    gk::Dialog_Resource d;
    d.number = number;
    d.caption = std::move(caption);
    d.controls = std::move(controls);
    d.row_limit = row_limit;
    return d;
}

} // namespace orvex::window::kit
