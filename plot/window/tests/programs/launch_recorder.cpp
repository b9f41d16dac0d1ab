// A stand-in for the programs the plotting program starts: it appends its name and arguments, one per
// line and a blank line after them, to the file named by LAUNCH_RECORD. With LAUNCH_PRF set it also
// writes that profile as <input>.prf for an input argument ending in ".tsl", as the PDF program would.
#include <cstdlib>
#include <fstream>
#include <string>

int main(int argc, char** argv) {
    const char* record = std::getenv("LAUNCH_RECORD");
    if (!record) return 2;
    std::ofstream out(record, std::ios::app);
    for (int i = 0; i < argc; ++i) out << argv[i] << '\n';
    out << '\n';
    const char* prf = std::getenv("LAUNCH_PRF");
    for (int i = 1; prf && i < argc; ++i) {
        const std::string a = argv[i];
        if (a.size() < 4 || a.compare(a.size() - 4, 4, ".tsl") != 0) continue;
        std::ifstream in(prf, std::ios::binary);
        std::ofstream(a.substr(0, a.size() - 4) + ".prf", std::ios::binary) << in.rdbuf();
    }
    return 0;
}
