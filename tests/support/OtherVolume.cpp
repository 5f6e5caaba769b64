#include "support/OtherVolume.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <utility>

namespace minamori::testing {
namespace {

// The script's words, quoted for the shell (the paths are temporary folders of the tests).
std::string quoted(const std::string& word) {
    std::string out = "'";
    for (const char c : word) {
        out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    }
    return out + "'";
}

int runScript(const std::string& kind, const std::string& mountPoint, const std::string& work,
              const std::string& errors) {
    const std::string command = quoted(MINAMORI_MOUNT_VOLUME_SCRIPT) + " " + kind + " " +
                                quoted(mountPoint) + " " + quoted(work) + " 2>" + quoted(errors);
    return std::system(command.c_str());  // NOLINT(cert-env33-c): the tests' own script
}

}  // namespace

OtherVolume::OtherVolume(Kind kind, std::string mountPoint) : mountPoint_(std::move(mountPoint)) {
    const std::string errors = work_.pathOf("errors");
    const std::string name = kind == Kind::Fat ? "fat" : kind == Kind::Sshfs ? "sshfs" : "racing";
    mounted_ = runScript(name, mountPoint_, work_.path(), errors) == 0;
    if (!mounted_) {
        std::ifstream in(errors);
        whyNot_ = "cannot mount " + name +
                  " here: " + std::string(std::istreambuf_iterator<char>(in), {});
        runScript("stop", mountPoint_, work_.path(), errors);
    }
}

OtherVolume::~OtherVolume() {
    if (mounted_) {
        runScript("stop", mountPoint_, work_.path(), work_.pathOf("errors"));
    }
}

}  // namespace minamori::testing
