#!/usr/bin/env bash
# Writes the manual page of telkaro-tool from the tool's own help, so that
# every command, option and example the tool has is in the page, and nothing
# it no longer has.
#   telkaro-tool-manpage.sh TOOL VERSION DATE OUTPUT
set -euo pipefail
tool="$1" version="$2" date="$3" output="$4"

general="$("$tool" --help)"
commands=()
while read -r name; do
    commands+=("$name")
done < <(awk '/^Commands:$/ { inside = 1; next } /^$/ { inside = 0 } inside && /^  [^ ]/ { print $1 }' <<<"$general")
[[ ${#commands[@]} -gt 0 ]] || { echo "no commands in '$tool --help'" >&2; exit 1; }

# The roff of one help text: "Usage:" becomes the subsection's title, items
# (a heading indented by two, its text by six) become tagged paragraphs, the
# "Examples:" items are kept for their own section.
roff='
function escape(text,    out, i, c, before) {
    gsub(/\\/, "\\e", text)
    out = ""
    for (i = 1; i <= length(text); i++) {
        c = substr(text, i, 1)
        before = i == 1 ? " " : substr(text, i - 1, 1)
        if (c == "-" && before ~ /[ \[(|=-]/)
            c = "\\-"
        out = out c
    }
    if (out ~ /^[.\047]/)
        out = "\\&" out
    return out
}
function out(text) { print text >> target }
# A blank line starts a new paragraph before the next text, not before an item.
function line(text) { if (paragraph) out(".PP"); paragraph = 0; out(escape(text)) }
'

{
    cat <<ROFF
.\\" Made from 'telkaro-tool --help' and 'telkaro-tool COMMAND --help' by
.\\" packaging/man/telkaro-tool-manpage.sh when TELKARO is built.
.TH TELKARO-TOOL 1 "$date" "telkaro $version" "User Commands"
.SH NAME
ROFF
    awk "$roff"'NR == 2 { sub(/\.$/, ""); target = "/dev/stdout"; line("telkaro-tool - " tolower(substr($0, 1, 1)) substr($0, 2)) }' <<<"$general"
    echo ".SH SYNOPSIS"
    for command in "${commands[@]}"; do
        "$tool" "$command" --help | awk "$roff"'NR == 1 {
            sub(/^Usage: telkaro-tool /, ""); target = "/dev/stdout"
            name = $1; sub(/^[^ ]+ ?/, "")
            out(".B telkaro-tool " name); line($0); out(".br") }'
    done
    echo ".B telkaro-tool"
    echo ".RI [ COMMAND ]"
    echo ".B \\-\\-help"
    echo ".SH DESCRIPTION"
    awk "$roff"'BEGIN { target = "/dev/stdout" } NR >= 2 && /^$/ { exit } NR >= 2 { line($0) }' <<<"$general"
    awk "$roff"'BEGIN { target = "/dev/stdout" } /^Run / { out(".PP"); line($0) }' <<<"$general"
    echo "FILE is a directory file of"
    echo ".BR telkaro (1)."
    echo ".SH COMMANDS"
    examples="$(mktemp)"
    trap 'rm -f "$examples"' EXIT
    for command in "${commands[@]}"; do
        "$tool" "$command" --help | awk -v examples="$examples" "$roff"'
            BEGIN { target = "/dev/stdout" }
            NR == 1 { sub(/^Usage: telkaro-tool /, ""); out(".SS \"" escape($0) "\""); next }
            /^Examples:$/ { target = examples; next }
            /^$/ { paragraph = 1; item = 0; next }
            /^  [^ ]/ { sub(/^  /, ""); paragraph = 0; item = 1; out(".TP"); out("\\fB" escape($0) "\\fR"); next }
            # The lines of an item text stay lines: they are alternatives or a list.
            item && item++ > 1 { out(".br") }
            { sub(/^ +/, ""); line($0) }'
    done
    echo '.SH "EXIT STATUS"'
    awk "$roff"'BEGIN { target = "/dev/stdout" } /^Exit codes: / {
        sub(/^Exit codes: /, ""); sub(/\.$/, "")
        count = split($0, codes, /, /)
        for (i = 1; i <= count; i++) { code = codes[i]; sub(/ .*/, "", code); sub(/^[^ ]+ /, "", codes[i]); out(".TP"); out(".B " code); line(codes[i]) }
    }' <<<"$general"
    echo ".SH EXAMPLES"
    cat "$examples"
    echo '.SH "SEE ALSO"'
    echo ".BR telkaro (1),"
    echo ".BR telkaro\\-desktop (1)"
} >"$output.new"
mv "$output.new" "$output"
