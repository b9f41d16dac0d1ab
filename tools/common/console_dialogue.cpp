// Console dialogue of the console programs. Standard input may be a file of answers, so every read
// handles its end: the program stops with a message instead of looping on an exhausted stream.
#include "console_dialogue.hpp"

#include <cstdlib>
#include <iostream>
#include <unistd.h>

#include "math/fixed_text.hpp"
#include "math/number_fields.hpp"
#include "math/regular_file.hpp"

namespace TSML_Console {

namespace {
std::function<void()> End_Hook;
int End_Status = 1;
}

void Set_End_Of_Input_Hook(std::function<void()> hook) { End_Hook = std::move(hook); }

void Set_End_Of_Input_Status(int status) { End_Status = status; }

void Clear_Screen() {
    if (isatty(STDOUT_FILENO)) std::cout << "\033[H\033[2J";
    std::cout.flush();
}

void Write_Prompt(std::string_view text) {
    std::cout << text;
    std::cout.flush();
}

std::string Read_Line() {
    std::string line;
    // Any line end and a byte-order mark: an answer file saved elsewhere gives the same answers.
    if (!Tessera::read_answer_line(std::cin, line)) {
        std::cout << "\n => End of input: the program stops.\n";
        std::cout.flush();
        if (End_Hook) End_Hook();
        std::exit(End_Status);
    }
    return line;
}

std::string Read_Fixed(std::size_t n) {
    std::string line = Read_Line();
    line.resize(n, ' ');
    return line;
}

std::string Read_Option() {
    Write_Prompt(" OPTION: ");
    std::string answer = Read_Fixed(2);
    return Tessera::adjustl(answer);
}

bool Option_Is(const std::string& answer, std::string_view item) { return Tessera::fixed_equal(answer, item); }

void Prompt_And_Wait(std::string_view prompt) {
    std::cout << " \n" << prompt;
    std::cout.flush();
    (void)Read_Line();
}

std::vector<std::string> Split_Free(std::string_view line) {
    std::vector<std::string> tokens;
    std::string current;
    for (char c : line) {
        if (c == ' ' || c == '\t' || c == ',') {
            if (!current.empty()) tokens.push_back(current);
            current.clear();
        } else {
            current += c;
        }
    }
    if (!current.empty()) tokens.push_back(current);
    return tokens;
}

bool Parse_Int(std::string_view token, int& value) { return TSML_Text_Tools::Read_Integer_Field(token, value); }

bool Parse_Real(std::string_view token, float& value) {
    // the checked field reader (a Fortran D exponent is read as E is): NaN, an infinity, 1e39 or a
    // hexadecimal number is no answer
    return TSML_Text_Tools::Read_Number_Field(token, value);
}

bool Read_Free_Numbers(int n_int, int n_real, std::vector<int>& ints, std::vector<float>& reals) {
    ints.clear();
    reals.clear();
    const int wanted = n_int + n_real;
    std::vector<std::string> tokens;
    while (tokens.empty()) tokens = Split_Free(Read_Line());
    // One answer a line: a short line is an error, not the start of an answer the next line ends,
    // so one stray line cannot shift every later answer.
    if (static_cast<int>(tokens.size()) < wanted) return false;
    for (int got = 0; got < wanted; ++got) {
        const std::string& t = tokens[static_cast<std::size_t>(got)];
        if (got < n_int) {
            int v = 0;
            if (!Parse_Int(t, v)) return false;
            ints.push_back(v);
        } else {
            float v = 0.0f;
            if (!Parse_Real(t, v)) return false;
            reals.push_back(v);
        }
    }
    return true;
}

std::string Expected_Numbers(int n_int, int n_real) {
    auto count = [](int n, const char* one, const char* many) {
        return std::to_string(n) + ' ' + (n == 1 ? one : many);
    };
    std::string text = " -> Expected ";
    if (n_int > 0) text += count(n_int, "integer", "integers");
    if (n_int > 0 && n_real > 0) text += " and ";
    if (n_real > 0) text += count(n_real, "real number", "real numbers");
    return text + " on one line ... retry!";
}

} // namespace TSML_Console
