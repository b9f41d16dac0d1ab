// Grid controls of the current dialog. A grid's columns are the controls of its row-template dialog
// (caption, kind, format, range, items, width); columns and rows count from 1. Cells are items of one
// table drawn through delegates, so a grid of thousands of rows holds no widget per cell. A call on a
// cell outside the grid, or of the wrong kind for a typed column, does nothing and sets Err_GK.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace gk {

// Column kinds as the template declares them (Edit/Read_Only text, Integer/Spinner, Real, Check_Box,
// Combo/Option_List options).
enum class Cell_Kind { Text = 0, Integer = 1, Real = 2, Check = 3, Option = 4 };

struct Grid_Info {
    int columns = 0, rows = 0, row_limit = 0;
    int current_col = 0, current_row = 0; // 0 when no cell is current
};

// Rows: more than the row limit keeps the limit and sets Err_GK naming the grid and the count.
void grid_rows(int grid, int rows);
int grid_row_count(int grid);
// Shows the first n columns of the template (1 to its control count).
void grid_columns(int grid, int columns);
Grid_Info grid_info(int grid);
Cell_Kind grid_column_kind(int grid, int col);

void grid_row_label(int grid, int row, std::string_view text);
void grid_column_label(int grid, int col, std::string_view text);
std::string grid_row_label_of(int grid, int row);
std::string grid_column_label_of(int grid, int col);

// Text of any cell as shown (an option cell's item, a check cell "1" or "0").
void grid_put_string(int grid, int col, int row, std::string_view text);
std::string grid_get_string(int grid, int col, int row);
void grid_put_integer(int grid, int col, int row, long long value);
// An empty or unreadable cell gives 0 and sets the last-error state (dialog_error).
long long grid_get_integer(int grid, int col, int row);
// format empty: the column's format; written through the Fortran formatter.
void grid_put_real(int grid, int col, int row, double value, std::string_view format = {});
double grid_get_real(int grid, int col, int row);
void grid_put_check(int grid, int col, int row, int state);
int grid_get_check(int grid, int col, int row);
// Every check state of a column, rows 1 to n.
std::vector<int> grid_get_checks(int grid, int col);
// Option cells: the 1-based item index, 0 none.
void grid_put_option(int grid, int col, int row, int index);
int grid_get_option(int grid, int col, int row);
// The items of an option column; col 0 gives them to every option column of the grid.
void grid_option_items(int grid, int col, const std::vector<std::string>& items);

void grid_clear_cell(int grid, int col, int row);
// Removes count rows from first on; later rows move up.
void grid_delete_rows(int grid, int first, int count);
// Packed R + 256 G + 65536 B; -1 the default.
void grid_cell_colour(int grid, int col, int row, int foreground, int background);
int grid_cell_foreground(int grid, int col, int row); // -1 when default
int grid_cell_background(int grid, int col, int row);
// 0 disabled, 1 enabled, 2 read-only, 3 hidden (a hidden column, or a cell drawn empty).
void grid_column_state(int grid, int col, int state);
void grid_cell_state(int grid, int col, int row, int state);
int grid_cell_state_of(int grid, int col, int row);

void grid_set_current(int grid, int col, int row);

// What a user does, for tests and the script player: enters a cell (a field-change message whose
// cells are the one left and the one entered) and clicks a check cell (the same message with both
// cells equal, after the state flips).
void grid_user_enter(int dialog, int grid, int col, int row);
void grid_user_click_check(int dialog, int grid, int col, int row);

} // namespace gk
