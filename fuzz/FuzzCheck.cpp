/*
 * Prints a broken invariant with its place to stderr, then aborts the process.
 */
#include "FuzzCheck.h"

#include <cstdio>
#include <cstdlib>

namespace minamori::fuzzing {

void failCheck(const char* condition, const char* file, int line) {
    std::fprintf(stderr, "%s:%d: invariant broken: %s\n", file, line, condition);
    std::abort();
}

}  // namespace minamori::fuzzing
