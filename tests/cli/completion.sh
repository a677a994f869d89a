#!/usr/bin/env bash
# The tool's bash completion, as bash-completion runs it: the words offered
# after what has been typed. Usage: completion.sh SCRIPT
set -uo pipefail
source /usr/share/bash-completion/bash_completion
source "$1"
failed=0

# Completes the command line (the last word is the one being typed) and
# compares the words offered, sorted, with the expected ones.
expect() {
    local want="$1"; shift
    COMP_WORDS=("$@")
    COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
    COMP_LINE="${COMP_WORDS[*]}"
    COMP_POINT=${#COMP_LINE}
    COMPREPLY=()
    _movrek_cli
    local got
    got=$(printf '%s\n' "${COMPREPLY[@]}" | sort | tr '\n' ' ' | sed 's/ $//')
    if [[ "$got" != "$want" ]]; then
        echo "FAIL: '${COMP_WORDS[*]}': got '$got', want '$want'"
        failed=1
    fi
}

expect "export export-csv export-site export-sqlite" movrek-cli ex
expect "--data --help --sjis --version" movrek-cli --
expect "--data --help --sjis" movrek-cli import --
expect "all decided draw" movrek-cli matches --result ""
expect "ranking" movrek-cli matches --kind r
expect "ranking" movrek-cli matches --kind=r
expect "--event" movrek-cli matches --ev
expect "--find" movrek-cli --data /tmp fighters --fi
expect "--min-decided" movrek-cli records --mi
expect "--force" movrek-cli export --fo
expect "--notes" movrek-cli export-site --no
expect "M T" movrek-cli notes ""
dir=$(mktemp -d)
mkdir "$dir/sub" && touch "$dir/file"
expect "$dir/sub" movrek-cli export-csv "$dir/s"
expect "$dir/sub" movrek-cli --data "$dir/"
rm -rf "$dir"
[ $failed -eq 0 ] && echo "completion: all cases pass"
exit $failed
