#include "platform/posix/Environment.h"

#include <cstdlib>

namespace minamori {
namespace {

bool isAbsolute(const std::string& path) {
    return !path.empty() && path.front() == '/';
}

}  // namespace

std::string environmentVariable(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? std::string(value) : std::string();
}

std::string xdgFolder(const char* variable, std::string_view belowHome) {
    std::string base = environmentVariable(variable);
    if (isAbsolute(base)) {
        return base;
    }
    const std::string home = environmentVariable("HOME");
    if (isAbsolute(home)) {
        return home + "/" + std::string(belowHome);
    }
    return {};
}

}  // namespace minamori
