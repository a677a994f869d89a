#!/usr/bin/env bash
# The floors check itself: in a small repository with one include of each
# kind that breaks a rule, it names each of them and fails; without them it
# passes. Usage: floors_planted.sh FLOORS_SH
set -uo pipefail
check="$1"
repo=$(mktemp -d)
trap 'rm -rf "$repo"' EXIT
cd "$repo" && git init -q . || exit 2
mkdir -p core/base core/store core/wording ui/kit cli tools
printf '#include "core/base/codec.h"\n' > core/store/good.cpp
printf '#include "core/store/datastore.h"\n' > core/base/upward.cpp
printf '#include "ui/kit/form.h"\n' > core/store/window.cpp
printf '#include "ui/kit/form.h"\n' > cli/window.cpp
printf '#include "core/store/datastore.h"\n' > core/wording/store.cpp
printf '#include "kit/form.h"\n' > ui/kit/short.cpp
git add -A
out=$("$check" "$repo")
rc=$?
failed=0
[ $rc -eq 1 ] || { echo "FAIL: exit $rc with planted includes"; failed=1; }
for want in core/base/upward.cpp core/store/window.cpp cli/window.cpp core/wording/store.cpp ui/kit/short.cpp; do
    grep -q "^$want:" <<< "$out" || { echo "FAIL: $want not named"; failed=1; }
done
grep -q '^core/store/good.cpp:' <<< "$out" && { echo "FAIL: a good include named"; failed=1; }
git rm -qf core/base/upward.cpp core/store/window.cpp cli/window.cpp core/wording/store.cpp ui/kit/short.cpp
"$check" "$repo" > /dev/null || { echo "FAIL: the good include alone did not pass"; failed=1; }
[ $failed -eq 0 ] && echo "floors check: every planted include named"
exit $failed
