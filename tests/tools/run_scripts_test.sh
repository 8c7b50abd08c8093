#!/usr/bin/env bash
# tools/run.sh and tools/test.sh in a tree of their own, with stand-ins for
# install-deps.sh, the page's test, cmake and ctest: started through a link
# from elsewhere, and two at once in one tree, whose builds must not overlap
# (while Duvo itself runs, the tree is free again).
# Usage: run_scripts_test.sh SOURCE_DIR
set -euo pipefail
source_dir="$1"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

tree="$work/tree"
mkdir -p "$tree/tools" "$tree/tests/web" "$work/stubs" "$work/elsewhere"
cp "$source_dir/tools/run.sh" "$source_dir/tools/test.sh" "$tree/tools/"
printf '#!/bin/sh\nexit 0\n' >"$tree/tools/install-deps.sh"
printf '#!/bin/sh\nexit 0\n' >"$tree/tests/web/run.sh"
# A build takes a second and notes its start and end; the install leaves a
# duvo that notes where it ran and with what, and runs for a second.
cat >"$work/stubs/cmake" <<'EOF2'
#!/bin/bash
log="$STUB_LOG"
case "$1" in
  --build)
    echo "start $$" >>"$log"
    sleep 1
    echo "end $$" >>"$log"
    ;;
  --install)
    mkdir -p "$2/stage/bin"
    cat >"$2/stage/bin/duvo" <<'EOF3'
#!/bin/bash
echo "duvo in $PWD with $*" >>"$STUB_LOG"
sleep 1
echo "duvo ends" >>"$STUB_LOG"
EOF3
    chmod +x "$2/stage/bin/duvo"
    ;;
  *) echo "configure $*" >>"$log" ;;
esac
EOF2
printf '#!/bin/sh\nexit 0\n' >"$work/stubs/ctest"
chmod +x "$work/stubs/"* "$tree/tools/"* "$tree/tests/web/run.sh"
export PATH="$work/stubs:$PATH"
export STUB_LOG="$work/log"

check() {
  local what=$1
  shift
  if ! "$@"; then
    echo "FAIL: $what"
    sed 's/^/  log: /' "$STUB_LOG"
    failures=$((failures + 1))
  fi
}
has() { grep -qF -- "$1" "$STUB_LOG"; }
# Every build ends before the next one starts.
one_at_a_time() {
  local open=0 line
  while read -r line; do
    case "$line" in
      start*) [ "$open" -eq 0 ] || return 1; open=1 ;;
      end*) open=0 ;;
    esac
  done <"$STUB_LOG"
}

: >"$STUB_LOG"
ln -s "$tree/tools/run.sh" "$work/elsewhere/duvo-run"
(cd "$work/elsewhere" && ./duvo-run --terminal) >/dev/null 2>&1 || true
check "through a link: the tree's build" has "configure -S $tree -B $tree/build"
check "through a link: Duvo in the calling folder with the arguments" \
  has "duvo in $work/elsewhere with --terminal"

for pair in "run.sh run.sh" "run.sh test.sh" "test.sh test.sh"; do
  : >"$STUB_LOG"
  read -r first second <<<"$pair"
  (cd "$work/elsewhere" && "$tree/tools/$first") >/dev/null 2>&1 &
  (cd "$work/elsewhere" && "$tree/tools/$second") >/dev/null 2>&1 &
  wait
  check "$pair at once: builds one at a time" one_at_a_time
  check "$pair at once: both built" [ "$(grep -c '^end' "$STUB_LOG")" -eq 2 ]
done

# A build may start while Duvo runs from the same tree.
: >"$STUB_LOG"
(cd "$work/elsewhere" && "$tree/tools/run.sh") >/dev/null 2>&1 &
while ! has "duvo in"; do sleep 0.05; done
(cd "$work/elsewhere" && "$tree/tools/run.sh") >/dev/null 2>&1 &
wait
check "a build while Duvo runs does not wait for it" \
  [ "$(grep -n -m1 '^duvo ends' "$STUB_LOG" | cut -d: -f1)" -gt \
    "$(grep -n '^start' "$STUB_LOG" | sed -n 2p | cut -d: -f1)" ]

[ "$failures" -eq 0 ] || exit 1
echo "all run.sh and test.sh checks passed"
