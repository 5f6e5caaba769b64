// Writes the bash completion of minamori-cli (CompletionScript.h) to the file of its argument;
// run by the build, so that the package carries the completion of the options it was built
// with.
#include <fstream>
#include <iostream>

#include "cli/CompletionScript.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: minamori-write-completion FILE\n";
        return 2;
    }
    std::ofstream file(argv[1], std::ios::binary | std::ios::trunc);
    file << minamori::cli::bashCompletionScript();
    file.close();
    return file ? 0 : 1;
}
