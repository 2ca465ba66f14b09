# Sourced by the command-line tests. check NAME EXPECTED_EXIT PATTERN_IN_OUTPUT ARGS...
# runs "$bin" "${check_args[@]}" ARGS... in "$check_dir" with no display, then checks its exit code
# and that its output (stdout and stderr) matches PATTERN, an extended regex ("-" for none).
# Each case prints "ok" or "FAIL" and counts its failure in $failures.
check() {
    local name=$1 want=$2 pattern=$3
    shift 3
    local out
    out=$(cd "$check_dir" && env -u DISPLAY -u WAYLAND_DISPLAY "$bin" "${check_args[@]}" "$@" 2>&1)
    local got=$?
    if [ "$got" != "$want" ]; then
        echo "FAIL $name: exit $got, expected $want"; echo "$out" | head -5; failures=$((failures + 1)); return
    fi
    if [ "$pattern" != "-" ] && ! grep -Eq -- "$pattern" <<<"$out"; then
        echo "FAIL $name: output lacks /$pattern/"; echo "$out" | head -5; failures=$((failures + 1)); return
    fi
    echo "ok   $name"
}
