#!/usr/bin/env bash
# The floors, as the includes show them: every project include names its floor
# from the repository top; nothing under core/, cli/ or tools/ includes a file
# of the windows ("ui/…"); nothing under core/base/ includes another core
# folder; within the core, wording/, settings/ and about/ stand on base/ only,
# and the store on base/ and the wording (the result list's match times), not
# on what stands on it (views/, opendata/, review/). Usage: floors.sh [REPOSITORY]  (exits 1 and names each include that
# breaks a rule).
set -uo pipefail
cd "${1:-$(dirname "$0")/..}" || exit 2
failed=0
complain() { echo "$1: $2"; failed=1; }

while IFS= read -r -d '' file; do
    while IFS= read -r line; do
        inc=${line#*\"}; inc=${inc%%\"*}
        case "$inc" in *.moc) continue ;; esac
        case "$inc" in
            core/*|ui/*|cli/*|tools/*|bench/*|fuzz/*|tests/*) ;;
            *) complain "$file" "\"$inc\" does not name its floor from the repository top"; continue ;;
        esac
        case "$file" in
            core/*|cli/*|tools/*)
                case "$inc" in ui/*) complain "$file" "\"$inc\": a file of the windows, included below them" ;; esac ;;
        esac
        case "$file" in
            core/base/*)
                case "$inc" in core/base/*) ;; core/*) complain "$file" "\"$inc\": the ground floor includes another core folder" ;; esac ;;
            core/wording/*|core/settings/*|core/about/*)
                floor=${file#core/}; floor=${floor%%/*}
                case "$inc" in core/base/*|"core/$floor"/*|core/version.h) ;; core/*) complain "$file" "\"$inc\": $floor/ stands on base/ only" ;; esac ;;
            core/store/*)
                case "$inc" in core/base/*|core/store/*|core/wording/*|core/version.h) ;; core/*) complain "$file" "\"$inc\": the store stands below it" ;; esac ;;
        esac
    done < <(grep -E '^[[:space:]]*#[[:space:]]*include[[:space:]]+"' "$file")
done < <(git ls-files -z --cached --others --exclude-standard -- '*.cpp' '*.h')

[ $failed -eq 0 ] && echo "floors: every include keeps to its floor"
exit $failed
