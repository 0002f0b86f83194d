#!/usr/bin/env bash
# kvident on names that hold no regular file: a named pipe nothing writes
# to, an endless device, a folder, a link to a pipe. Each gets its line at
# once, saying so, and the files beside them are identified as always.
set -euo pipefail
KVIDENT=$1
CORPUS=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
fail() { echo "FAIL: $*"; exit 1; }

mkfifo pipe
ln -s pipe topipe
mkdir folder
cp "$CORPUS/rtf/testRTF.rtf" doc.rtf
status=0
# A kvident that waits on the pipe is killed: the test fails, never hangs.
timeout 60 "$KVIDENT" pipe /dev/zero folder topipe doc.rtf > out.txt || status=$?
[[ $status == 1 ]] || fail "exit status $status: $(cat out.txt)"
for name in pipe /dev/zero folder topipe; do
  grep -qxF "$name	-	not a regular file" out.txt || fail "$name: $(cat out.txt)"
done
grep -qxF "doc.rtf	207	RTF" out.txt || fail "doc.rtf: $(cat out.txt)"
[[ $(wc -l < out.txt) == 5 ]] || fail "lines: $(cat out.txt)"
echo "kvident on names that are no files: all checks passed"
