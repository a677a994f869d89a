#!/usr/bin/env bash
# Builds the libFuzzer harnesses (fuzz/) with clang in build-fuzz/ and runs them.
#   scripts/fuzz.sh TARGET SECONDS [OPTION...]   fuzz one target for that long
#   scripts/fuzz.sh all SECONDS [OPTION...]      each target in turn, as long each
#   scripts/fuzz.sh replay [TARGET]              run the inputs of fuzz/regressions/ once
# OPTIONs go to libFuzzer as they are (-fork=8, -max_len=65536, ...).
# Each target starts from its seeds in fuzz/corpus/TARGET, copied into
# build-fuzz/corpus/TARGET, which keeps what the runs add. A crash or a failed
# invariant leaves its input in build-fuzz/artifacts/TARGET/ and the run exits 1.
set -euo pipefail
cd "$(dirname "$0")/.."

targets=(fuzz_columns fuzz_codec fuzz_ini fuzz_records fuzz_notes fuzz_store fuzz_folding)
build=build-fuzz

usage() {
    echo "usage: scripts/fuzz.sh TARGET|all SECONDS [libFuzzer option...]" >&2
    echo "       scripts/fuzz.sh replay [TARGET]" >&2
    echo "targets: ${targets[*]}" >&2
    exit 2
}

install_fuzz_deps() {
    scripts/install-deps.sh
    local packages=(clang-14 libclang-rt-14-dev) missing=() p sudo=""
    for p in "${packages[@]}"; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    echo "Installing: ${missing[*]}"
    if [ "$(id -u)" -ne 0 ]; then
        command -v sudo >/dev/null 2>&1 || { echo "These packages are missing: ${missing[*]}" >&2; exit 1; }
        sudo="sudo"
    fi
    export DEBIAN_FRONTEND=noninteractive
    $sudo apt-get update -qq
    $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

build_targets() {
    install_fuzz_deps
    # CXX chooses the compiler when the build folder is first configured.
    CXX=clang++-14 cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DMOVREK_FUZZ=ON -DMOVREK_BUILD_TESTS=OFF >/dev/null
    cmake --build "$build" --parallel --target "$@"
}

known_target() {
    local t
    for t in "${targets[@]}"; do [ "$t" = "$1" ] && return 0; done
    return 1
}

# A scratch folder for the files the harnesses write, in memory when it can be.
scratch=""
cleanup() { [ -n "$scratch" ] && rm -rf "$scratch"; }
trap cleanup EXIT
if [ -d /dev/shm ] && [ -w /dev/shm ]; then
    scratch=$(mktemp -d /dev/shm/movrek-fuzz.XXXXXX)
else
    scratch=$(mktemp -d)
fi
export MOVREK_FUZZ_SCRATCH="$scratch"

fuzz_one() {
    local target=$1 seconds=$2
    shift 2
    local corpus="$build/corpus/$target" artifacts="$build/artifacts/$target" log="$build/logs/$target.log"
    mkdir -p "$corpus" "$artifacts" "$build/logs"
    cp -n fuzz/corpus/"$target"/* "$corpus"/
    local dict=()
    [ -f "fuzz/$target.dict" ] && dict=("-dict=fuzz/$target.dict")
    echo "$target: fuzzing for $seconds s (log: $log)"
    local rc=0 started
    started=$(date +%s)
    touch "$log.start"
    UBSAN_OPTIONS="suppressions=$PWD/fuzz/known-issues.supp" \
        "$build/fuzz/$target" -max_total_time="$seconds" -timeout=25 -print_final_stats=1 \
        -artifact_prefix="$artifacts/" "${dict[@]}" "$@" "$corpus" >"$log" 2>&1 || rc=$?
    local elapsed=$(( $(date +%s) - started ))
    [ "$elapsed" -gt 0 ] || elapsed=1

    # Executions: the final statistics, or in fork mode the last status line.
    local runs
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
    [ -n "$runs" ] || runs=$(grep -o '^#[0-9]*' "$log" | tail -1 | tr -d '#')
    runs=${runs:-0}
    echo "$target: $runs executions in $elapsed s ($(( runs / elapsed ))/s), corpus $(ls "$corpus" | wc -l) inputs"

    local found
    found=$(find "$artifacts" -type f -newer "$log.start" | sort)
    rm -f "$log.start"
    if [ "$rc" -ne 0 ] || [ -n "$found" ]; then
        echo "$target: FAILED (exit $rc)"
        grep -E -A14 '^==== invariant failed|runtime error:|^==[0-9]+==ERROR: [A-Za-z]*Sanitizer' "$log" | head -40 || true
        echo "$found" | sed -n '1,10s/^/crash input: /p'
        [ "$(echo "$found" | wc -l)" -gt 10 ] && echo "... $(echo "$found" | wc -l) inputs in $artifacts"
        echo "see one again: $build/fuzz/$target FILE"
        return 1
    fi
    return 0
}

replay() {
    local list=("$@") failed=0 t f
    [ ${#list[@]} -eq 0 ] && list=("${targets[@]}")
    build_targets "${list[@]}"
    for t in "${list[@]}"; do
        [ -d "fuzz/regressions/$t" ] || continue
        for f in fuzz/regressions/"$t"/*; do
            [ -f "$f" ] || continue
            if "$build/fuzz/$t" -artifact_prefix="$build/replay-" "$f" >"$build/replay.log" 2>&1; then
                echo "passes: $f"
            else
                echo "FAILS:  $f"
                grep -E -A8 '^==== invariant failed|runtime error:|^==[0-9]+==ERROR' "$build/replay.log" | head -20 || true
                failed=1
            fi
        done
    done
    return $failed
}

[ $# -ge 1 ] || usage
if [ "$1" = "replay" ]; then
    shift
    for t in "$@"; do known_target "$t" || usage; done
    replay "$@"
    exit $?
fi

[ $# -ge 2 ] || usage
what=$1 seconds=$2
shift 2
[[ "$seconds" =~ ^[0-9]+$ ]] && [ "$seconds" -gt 0 ] || usage
if [ "$what" = "all" ]; then
    run=("${targets[@]}")
else
    known_target "$what" || usage
    run=("$what")
fi

build_targets "${run[@]}"
failed=()
for t in "${run[@]}"; do
    fuzz_one "$t" "$seconds" "$@" || failed+=("$t")
done
if [ ${#failed[@]} -ne 0 ]; then
    echo "found a crash or a failed invariant: ${failed[*]}"
    exit 1
fi
