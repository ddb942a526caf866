#include "cli/completion.h"

#include <cctype>

#include "cli/command_table.h"

namespace {

constexpr std::string_view Helpers =
    R"bash(# bash completion for scrfix-cli. Made from the program's own table of
# commands and options when it is built; do not edit.

# Completes the current word as a file name ending in one of the extensions
# (any case; none: any file), or a folder to go into.
_scrfix_cli_files() {
    local pattern="" extension
    for extension in $1; do
        pattern+="${pattern:+|}$extension|${extension^^}"
    done
    local IFS=$'\n'
    if [[ -n $pattern ]]; then
        COMPREPLY=($(compgen -f -X "!*.@($pattern)" -- "$cur") $(compgen -d -- "$cur"))
    else
        COMPREPLY=($(compgen -f -- "$cur"))
    fi
    compopt -o filenames 2>/dev/null
}

_scrfix_cli() {
    local cur=${COMP_WORDS[COMP_CWORD]} prev=${COMP_WORDS[COMP_CWORD-1]}
    local command="" option="" i
    for ((i = 1; i < COMP_CWORD; i++)); do
        case ${COMP_WORDS[i]} in
            -* | =) ;;
            *)
                command=${COMP_WORDS[i]}
                break
                ;;
        esac
    done
    # The option whose value is the current word: "--palette NAME" or, as
    # bash splits it, "--palette" "=" "NAME" (or one word where "=" does
    # not break words).
    if [[ $cur == --*=* ]]; then
        option=${cur%%=*}
        cur=${cur#*=}
    elif [[ $cur == "=" && $prev == -* ]]; then
        option=$prev
        cur=""
    elif [[ $prev == "=" && $COMP_CWORD -ge 2 ]]; then
        option=${COMP_WORDS[COMP_CWORD-2]}
    elif [[ $prev == -* ]]; then
        option=$prev
    fi
    if [[ -z $command ]]; then
        COMPREPLY=($(compgen -W "$_scrfix_cli_commands --help --help-all --version" -- "$cur"))
        return
    fi
    if [[ $command == help ]]; then
        COMPREPLY=($(compgen -W "$_scrfix_cli_commands" -- "$cur"))
        return
    fi
    shopt -s extglob
    case $command in
)bash";

constexpr std::string_view Closing = R"bash(    esac
}
complete -F _scrfix_cli scrfix-cli
)bash";

std::string joined(const std::vector<std::string_view>& words) {
    std::string text;
    for (const std::string_view word : words) {
        text += (text.empty() ? "" : " ") + std::string(word);
    }
    return text;
}

// The completion of an option's value, or nothing for a value not to complete.
std::string valueCompletion(const OptionSpec& option) {
    switch (option.kind) {
        case ValueKind::File:
            return "_scrfix_cli_files \"\"";
        case ValueKind::Folder:
            return "COMPREPLY=($(compgen -d -- \"$cur\"))";
        case ValueKind::Choice:
            return "COMPREPLY=($(compgen -W \"" + joined(option.choices()) + "\" -- \"$cur\"))";
        case ValueKind::Number:
        case ValueKind::Cell:
        case ValueKind::None:
            break;
    }
    return "COMPREPLY=()";
}

std::string commandCase(const CommandSpec& command) {
    std::string text = "        " + std::string(command.name) + ")\n";
    std::string values;
    std::vector<std::string_view> names;
    for (const OptionSpec* option : optionsOf(command)) {
        names.push_back(option->name);
        if (!option->value.empty()) {
            values += "                " + std::string(option->name) + ")\n                    " +
                      valueCompletion(*option) + "\n                    return\n" +
                      "                    ;;\n";
        }
    }
    names.insert(names.end(), {"--help", "--"});
    if (!values.empty()) {
        text += "            case $option in\n" + values + "            esac\n";
    }
    text +=
        "            if [[ $cur == -* ]]; then\n"
        "                COMPREPLY=($(compgen -W \"" +
        joined(names) +
        "\" -- \"$cur\"))\n"
        "                return\n"
        "            fi\n"
        "            _scrfix_cli_files \"" +
        std::string(command.reads) +
        "\"\n"
        "            ;;\n";
    return text;
}

}  // namespace

std::string bashCompletion() {
    std::vector<std::string_view> commands;
    for (const CommandSpec& command : commandTable()) {
        commands.push_back(command.name);
    }
    std::string script(Helpers.substr(0, Helpers.find("_scrfix_cli_files() {")));
    script += "_scrfix_cli_commands=\"" + joined(commands) + " help\"\n\n";
    script += Helpers.substr(Helpers.find("_scrfix_cli_files() {"));
    for (const CommandSpec& command : commandTable()) {
        script += commandCase(command);
    }
    return script + std::string(Closing);
}
