#!/usr/bin/env bash
# Checks that telkaro-tool's manual page and its bash completion know every
# command, option, option value, example and exit code that the tool's own
# help names, so that a command added to the tool cannot be missed by them.
#   check_in_step.sh TOOL MANUAL_PAGE COMPLETION
set -euo pipefail
tool="$(realpath "$1")" page="$(realpath "$2")" completion="$(realpath "$3")"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cd "$work"
status=0
fail() {
    echo "$*"
    status=1
}

manual="$(LC_ALL=C MANWIDTH=1000 man -l "$page")"
manual_lines="$(sed -e 's/^ *//' -e 's/ *$//' <<<"$manual")"
has_line() { grep -qxF -- "$1" <<<"$manual_lines"; }
# An item's heading stands on a line of its own, or before its text when it is
# shorter than the indent.
has_item() { awk -v heading="$1" '$0 == heading || index($0, heading " ") == 1 { found = 1 } END { exit !found }' <<<"$manual_lines"; }

# The items (a line indented by two) under a heading of a help text.
items_under() {
    local heading="$1" help="$2" line inside=0
    while IFS= read -r line; do
        if [[ $line == "$heading" ]]; then
            inside=1
        elif [[ -z $line ]]; then
            inside=0
        elif ((inside)) && [[ $line =~ ^\ \ [^\ ] ]]; then
            line="${line:2}"
            echo "${line%"${line##*[! ]}"}"
        fi
    done <<<"$help"
}

source /usr/share/bash-completion/bash_completion
source "$completion"
# What completion offers for the words typed after the tool's name, the last
# one being the word under the cursor, one a line.
offered() {
    COMP_WORDS=("$tool" "$@")
    COMP_CWORD=$#
    COMP_LINE="${COMP_WORDS[*]}"
    COMP_POINT=${#COMP_LINE}
    COMPREPLY=()
    _telkaro_tool
    printf '%s\n' "${COMPREPLY[@]}"
}
offers() {
    local word="$1"
    shift
    grep -qxF -- "$word" < <(offered "$@")
}

general="$("$tool" --help)"
mapfile -t synopses < <(items_under "Commands:" "$general")
[[ ${#synopses[@]} -gt 0 ]] || fail "no commands in telkaro-tool --help"
for synopsis in "${synopses[@]}"; do
    command="${synopsis%% *}"
    has_line "$synopsis" || fail "manual page: no section for '$synopsis'"
    offers "$command" "" || fail "completion: command '$command' not offered"
    help="$("$tool" "$command" --help)"
    mapfile -t options < <(items_under "Options:" "$help")
    [[ ${#options[@]} -gt 0 ]] || fail "no options in telkaro-tool $command --help"
    for option in "${options[@]}"; do
        has_item "$option" || fail "manual page: $command has no option '$option'"
        flags="${option%% [A-Z]*}"
        for flag in ${flags//,/}; do
            offers "$flag" "$command" "-" || fail "completion: $command does not offer '$flag'"
        done
    done
    # Options whose values the synopsis lists: "--by name|surname".
    for word in $synopsis; do
        word="${word//[\[\]]/}"
        if [[ ${previous:-} == --* && $word == *'|'* ]]; then
            for value in ${word//|/ }; do
                offers "$value" "$command" FILE "$previous" "" \
                    || fail "completion: $command $previous does not offer '$value'"
            done
        fi
        previous="$word"
    done
    while IFS= read -r example; do
        has_item "$example" || fail "manual page: example '$example' missing"
        examples=$((${examples:-0} + 1))
    done < <(items_under "Examples:" "$help")
done
[[ ${examples:-0} -gt 0 ]] || fail "no examples in the help of any command"

exit_codes="$(sed -n 's/^Exit codes: \(.*\)\.$/\1/p' <<<"$general")"
[[ -n $exit_codes ]] || fail "no exit codes in telkaro-tool --help"
IFS=',' read -ra codes <<<"$exit_codes"
for code in "${codes[@]}"; do
    code="${code# }"
    grep -qE "^ +${code%% *} +${code#* }$" <<<"$manual" || fail "manual page: exit code '$code' missing"
done
for section in NAME SYNOPSIS DESCRIPTION COMMANDS "EXIT STATUS" EXAMPLES; do
    grep -qx "$section" <<<"$manual" || fail "manual page: no section $section"
done
exit $status
