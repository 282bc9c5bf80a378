#!/usr/bin/env bash
# The dev script's command list and exit statuses, and its message when
# packages are missing and cannot be installed. Nothing here builds or
# installs anything: the missing-package rows run the script over a PATH of
# a few real tools and stand-ins for dpkg-query, id and sudo.
set -uo pipefail
dev=$(cd "$(dirname "$0")/.." && pwd)/dev
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

# status <name> <status> <expected status>
status() { [ "$2" -eq "$3" ] || fail "$1: status $2, expected $3"; }

# has <name> <text> <expected part of the text>
has() {
  case "$2" in
    *"$3"*) ;;
    *) fail "$1: output lacks '$3':"$'\n'"$2" ;;
  esac
}

# The command list: on standard output with status 0 when asked for, on
# standard error with status 2 for anything else.
for args in help -h --help; do
  out=$("$dev" "$args" 2>"$work/err")
  status "./dev $args" $? 0
  has "./dev $args" "$out" "run [port]"
  has "./dev $args" "$out" "fuzz [secs]"
  [ -s "$work/err" ] && fail "./dev $args wrote to standard error: $(cat "$work/err")"
done
for args in "" bogus -x; do
  err=$("$dev" $args 2>&1 >/dev/null)
  status "./dev '$args'" $? 2
  has "./dev '$args'" "$err" "run [port]"
done
has "./dev -x" "$err" "unknown command '-x'"

# ./dev run checks its port before it installs or builds anything.
for port in abc 0 65536 -1 8e3 123456; do
  err=$("$dev" run "$port" 2>&1 >/dev/null)
  status "./dev run '$port'" $? 2
  has "./dev run '$port'" "$err" "dev: run takes a port number from 1 to 65535, not '$port'"
done

# A user who is not root, nothing installed.
bin=$work/bin
mkdir "$bin"
for tool in bash dirname grep cat; do ln -s "$(command -v "$tool")" "$bin/$tool"; done
printf '#!%s\nexit 1\n' "$(command -v bash)" >"$bin/dpkg-query"
printf '#!%s\necho 1000\n' "$(command -v bash)" >"$bin/id"
chmod +x "$bin/dpkg-query" "$bin/id"
everything="cmake ninja-build g++ libgmp-dev libgtest-dev googletest libbenchmark-dev"

# Without sudo, and with a sudo that refuses: the apt-get line to run as root,
# status 1.
for sudo in none refuses; do
  rm -f "$bin/sudo"
  if [ "$sudo" = refuses ]; then
    printf '#!%s\necho "sudo: a password is required" >&2\nexit 1\n' "$(command -v bash)" >"$bin/sudo"
    chmod +x "$bin/sudo"
  fi
  for cmd in run test; do
    err=$(PATH=$bin "$dev" $cmd 2>&1 >/dev/null)
    status "./dev $cmd, sudo $sudo" $? 1
    has "./dev $cmd, sudo $sudo" "$err" "apt-get update && apt-get install -y $everything"$'\n'
    case "$err" in *"command not found"*) fail "./dev $cmd, sudo $sudo: $err" ;; esac
  done
done
err=$(PATH=$bin "$dev" fuzz 2>&1 >/dev/null)
status "./dev fuzz, sudo refuses" $? 1
has "./dev fuzz, sudo refuses" "$err" "apt-get install -y $everything clang-14 libclang-rt-14-dev"$'\n'

[ $failures -eq 0 ] && echo "dev script: all rows pass"
[ $failures -eq 0 ]
