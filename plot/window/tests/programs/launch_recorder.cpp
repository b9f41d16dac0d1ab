// A stand-in for the programs the plotting program starts: it appends its name and arguments, one per
// line and a blank line after them, to the file named by LAUNCH_RECORD.
#include <cstdlib>
#include <fstream>

int main(int argc, char** argv) {
    const char* record = std::getenv("LAUNCH_RECORD");
    if (!record) return 2;
    std::ofstream out(record, std::ios::app);
    for (int i = 0; i < argc; ++i) out << argv[i] << '\n';
    out << '\n';
    return 0;
}
