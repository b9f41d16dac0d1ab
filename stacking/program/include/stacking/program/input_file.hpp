// The layer-stacking input file: the reader driver, its eight section readers, the code numbering, the
// refined-parameter list, the model-to-engine copy and the writer.
// Every reader message ends with " (file <name>, line n)"; the driver prints it after " => ".
#pragma once

#include <ostream>
#include <set>
#include <string>
#include <string_view>

#include "stacking/engine/engine_state.hpp"
#include "stacking/program/stacking_model.hpp"

namespace lamellor {

// The driver: reads the file into st.model and st.codes, numbers the codes and builds the refined list.
// False after any error, with st.reader.err_mess set.
bool Read_Stacking_Input(Program_State& st, const std::string& file_name);
// The same over a file already in memory (file_name names it in messages).
bool Read_Stacking_Input_Text(Program_State& st, std::string_view text, const std::string& file_name);

// Initial values of the model and its fixed-capacity arrays.
void Init_Stacking_Model(Program_State& st);
// Loads the lines and finds the sections; a missing file reads as containing nothing.
bool Load_Input_Lines(Program_State& st, const std::string& file_name);
void Find_Sections(Program_State& st);
bool Read_Title(Program_State& st);
// Length of the first word of text (0 when it begins with a blank).
int Name_Length(std::string_view text);

// One real, or a fraction such as 1/3; failures set TSML_Text_Tools::Err_Text_Tools (not cleared here)
// and leave previous as the result.
float Read_Real_Or_Fraction(std::string_view text, float previous = 0.0f);

// The section readers; each sets ok on entry and clears it on the first error.
void Read_Instrumental(Program_State& st, bool& ok);
void Read_Structural(Program_State& st, bool& ok);
void Read_Layers(Program_State& st, bool& ok);
void Read_Stacking(Program_State& st, bool& ok);
void Read_Transitions(Program_State& st, bool& ok);
void Read_Calculation(Program_State& st, bool& ok);
void Read_Experimental(Program_State& st, bool& ok);

// The codes as parameter numbers and multipliers (result: the largest number met), and the numbering
// that leaves exactly 1..n_par in use (max_number in: the largest number; out: n_par). False, with the
// reader's message, when more than 300 numbers would be needed.
int Split_Model_Codewords(Program_State& st);
bool Number_Model_Codes(Program_State& st, int& max_number);
// Every multiplier back into its codeword sign(m) x (10 n + |m|).
void Join_Model_Codewords(Refinement_Codes& codes, const Stacking_Model& model);

// The refined-parameter list from the numbered codes; names also go into st.lm_params.
void Build_Refined_List(Program_State& st, int n_par);
// values(e) into the value entry e drives: the model's scale, aberrations and background terms, the
// engine's working copies of the rest.
void Apply_Refined_Values(Program_State& st, stacking::Engine_State& engine, const float* values, int n_values);
// Brings a refined value named as in the refined list into the range the input reader accepts (occupancy
// and probability 0 to 1, cell lengths, widths and profile widths positive, gamma between 0 and 180
// degrees, at least one layer); true when it had to.
bool Keep_In_Reader_Range(const std::string& name, float& value);
// With a pseudo-Voigt profile: shortens the step of the refined U, V, W and Dg from the values `from` (a
// model the reader took) to `to` (both indexed as the refined list) until the Gaussian width stays real at
// every point of the pattern, so that the model is never evaluated, nor written, with a profile the
// reader refuses. The names of the values it changed go into changed; true when it had to.
bool Keep_Profile_Real(const Program_State& st, const stacking::Engine_State& engine, const float* from, float* to,
                       std::set<std::string>& changed);
// Shifts of the parameter vector against par_value moved into ref_value, then applied by name.
void Apply_State_Vector(Program_State& st, stacking::Engine_State& engine, const TSML_Optimization_LSQ::Fit_Parameters_Type& state);

// The model into the engine's working variables.
void Load_Engine_State(const Program_State& st, stacking::Engine_State& engine);

// The model as an input file, with the engine's working values for what the calculation uses. False
// (and a line on st.screen) on a profile or calculation kind it cannot write.
bool Write_Stacking_Input(Program_State& st, const stacking::Engine_State& engine, std::ostream& out);
// The same into a file: written beside it under a temporary name and renamed on success, so a failure
// leaves an older file as it was. False with a message on st.screen.
bool Write_Stacking_Input_File(Program_State& st, const stacking::Engine_State& engine, const std::string& path);
// Copies <code>_new.lamr over <code>.lamr.
bool Replace_Input_File(Program_State& st, const std::string& code);

} // namespace lamellor
