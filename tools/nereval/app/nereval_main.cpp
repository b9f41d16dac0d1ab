// Nereval: the console menu over the magnetic space-group data base.
#include <iostream>
#include <unistd.h>

#include "math/guarded_main.hpp"
#include "nereval/nereval.hpp"

int main() {
    std::ios::sync_with_stdio(false);
    return Tessera::guarded_main(std::cout, " => ERROR: ", [] {
        return Nereval::Nereval_Main(std::cin, std::cout, "nereval_results.txt", ::isatty(STDOUT_FILENO) == 1);
    });
}
