// scalora: single-crystal data reduction into the refinement program's intensity file.
#include <deque>
#include <iostream>
#include <streambuf>
#include <string>
#include <vector>

#include <unistd.h>

#include "math/guarded_main.hpp"
#include "math/program_options.hpp"
#include "math/regular_file.hpp"

namespace {

constexpr std::string_view Usage =
    "Usage: scalora [job]\n"
    "Single-crystal data reduction: sorts the reflections, rejects the systematic absences and averages the\n"
    "equivalents; without an argument it asks its questions.\n"
    "Reads job.scl and the reflection file it names; writes <code>.int, <code>.out and <code>.rej.\n"
    "Exit status: 0 at the normal end, 1 after a stop (its message, on standard error too, names the file, line and field).\n"
    "Manual: docs/programs/scalora.md\n";

// The terminal's output, passed on as it comes, with its last lines kept: a run that stops says its
// message on standard error too, the arrow lines it ended with.
class Kept_Lines : public std::streambuf {
  public:
    explicit Kept_Lines(std::streambuf* to) : to_(to) {}
    // The closing message: the last run of lines that open with an arrow, with what follows them.
    std::string closing_message() const {
        auto arrow = [](const std::string& l) {
            const std::size_t b = l.find_first_not_of(' ');
            if (b == std::string::npos) return false;
            return l.compare(b, 2, "=>") == 0 || l.compare(b, 3, "==>") == 0;
        };
        std::size_t i = lines_.size();
        while (i > 0 && !arrow(lines_[i - 1])) --i;
        while (i > 1 && arrow(lines_[i - 2])) --i;
        if (i == 0) return {};
        std::string m;
        for (std::size_t k = i - 1; k < lines_.size(); ++k) m += lines_[k] + '\n';
        return m;
    }

  protected:
    int_type overflow(int_type c) override {
        if (traits_type::eq_int_type(c, traits_type::eof())) return to_->pubsync() == 0 ? 0 : traits_type::eof();
        const char ch = traits_type::to_char_type(c);
        if (ch == '\n') {
            lines_.push_back(current_);
            current_.clear();
            if (lines_.size() > 40) lines_.pop_front();
        } else {
            current_ += ch;
        }
        return to_->sputc(ch);
    }
    int sync() override { return to_->pubsync(); }

  private:
    std::streambuf* to_;
    std::deque<std::string> lines_;
    std::string current_;
};

} // namespace
#include "scalora/scalora.hpp"

int main(int argc, char** argv) {
    if (const int s = Tessera::standard_options(argc, argv, {"scalora", Usage}, std::cout, std::cerr); s >= 0)
        return s;
    Kept_Lines kept(std::cout.rdbuf());
    std::ostream screen(&kept);
    const int status = Tessera::guarded_main(std::cerr, " => ", [&] {
        std::vector<std::string> args(argv + 1, argv + argc);
        return Scalora::Run_Scalora(args, std::cin, screen);
    });
    screen.flush();
    if (status != 0) std::cerr << kept.closing_message() << std::flush;
    // The normal end waits for one line, but never on a closed or redirected input.
    if (status == 0 && ::isatty(STDIN_FILENO) != 0) {
        std::string line;
        Tessera::read_answer_line(std::cin, line);
    }
    return status;
}
