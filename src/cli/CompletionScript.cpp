#include "cli/CompletionScript.h"

#include "cli/Arguments.h"

namespace minamori::cli {
namespace {

std::string optionsOf(Command command) {
    std::string words;
    for (const Option& option : options()) {
        if ((option.commands & commandBit(command)) == 0) {
            continue;
        }
        words += words.empty() ? "" : " ";
        words += option.name;
        if (!option.shortName.empty()) {
            words += " ";
            words += option.shortName;
        }
    }
    return words;
}

}  // namespace

std::string bashCompletionScript() {
    std::string script =
        "# bash completion for minamori-cli, written from its option table by the build.\n"
        "_minamori_cli() {\n"
        "    local cur=${COMP_WORDS[COMP_CWORD]} prev=${COMP_WORDS[COMP_CWORD-1]}\n"
        "    if [ \"$COMP_CWORD\" -eq 1 ]; then\n"
        "        COMPREPLY=($(compgen -W \"";
    for (const NamedCommand& named : commandNames()) {
        script += named.name;
        script += " ";
    }
    script +=
        "--help --version\" -- \"$cur\"))\n"
        "        return\n"
        "    fi\n"
        "    case $prev in\n";
    for (const Option& option : options()) {
        if (option.valueCount == 0) {
            continue;
        }
        script += "        ";
        script += option.name;
        script += ")\n            ";
        if (option.valueWords == kFolderValues) {
            script += "COMPREPLY=($(compgen -d -- \"$cur\"))";
        } else if (!option.valueWords.empty()) {
            script += "COMPREPLY=($(compgen -W \"";
            script += option.valueWords;
            script += "\" -- \"$cur\"))";
        } else {
            script += "COMPREPLY=()";
        }
        script += "\n            return ;;\n";
    }
    script +=
        "    esac\n"
        "    local options=\n"
        "    case ${COMP_WORDS[1]} in\n";
    for (const NamedCommand& named : commandNames()) {
        script += "        ";
        script += named.name;
        script += ") options=\"" + optionsOf(named.command) + "\" ;;\n";
    }
    script +=
        "    esac\n"
        "    if [[ $cur == -* ]]; then\n"
        "        COMPREPLY=($(compgen -W \"$options\" -- \"$cur\"))\n"
        "    elif [ \"${COMP_WORDS[1]}\" != lists ]; then\n"
        "        COMPREPLY=($(compgen -d -- \"$cur\"))\n"
        "    fi\n"
        "}\n"
        "complete -o filenames -F _minamori_cli minamori-cli\n";
    return script;
}

}  // namespace minamori::cli
