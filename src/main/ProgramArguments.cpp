#include "main/ProgramArguments.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace minamori {
namespace {

// The toolkit's own options (QGuiApplication, QApplication and the X11 ones), taken with one
// dash or two, a value after "=" or as the next word.
constexpr std::array<std::string_view, 13> kToolkitOptionsWithValue = {
    "platform",    "platformpluginpath", "platformtheme",
    "plugin",      "qmljsdebugger",      "qwindowgeometry",
    "qwindowicon", "qwindowtitle",       "session",
    "display",     "geometry",           "style",
    "stylesheet",
};
constexpr std::array<std::string_view, 5> kToolkitFlags = {"reverse", "widgetcount", "nograb",
                                                           "dograb", "sync"};

template <std::size_t N>
bool isOneOf(const std::array<std::string_view, N>& names, std::string_view name) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

}  // namespace

ProgramArguments readProgramArguments(const std::vector<std::string>& arguments) {
    ProgramArguments result;
    bool optionsEnded = false;
    for (std::size_t i = 1; i < arguments.size(); ++i) {
        const std::string& word = arguments[i];
        if (optionsEnded || word.size() < 2 || word.front() != '-') {
            if (result.folder.empty()) {
                result.folder = word;
            }
            continue;
        }
        if (word == "--") {
            optionsEnded = true;
            continue;
        }
        if (word == "--help" || word == "-h") {
            result.action = ProgramArguments::Action::ShowUsage;
            return result;
        }
        if (word == "--version") {
            result.action = ProgramArguments::Action::ShowVersion;
            return result;
        }
        std::string_view name = std::string_view(word).substr(word.starts_with("--") ? 2 : 1);
        const std::size_t equals = name.find('=');
        const bool valueGiven = equals != std::string_view::npos;
        name = name.substr(0, equals);
        if (isOneOf(kToolkitOptionsWithValue, name)) {
            i += valueGiven ? 0 : 1;
            continue;
        }
        if (!valueGiven && isOneOf(kToolkitFlags, name)) {
            continue;
        }
        if (result.action == ProgramArguments::Action::Run) {
            result.action = ProgramArguments::Action::UnknownOption;
            result.unknownOption = word;
        }
    }
    return result;
}

}  // namespace minamori
