#!/usr/bin/env bash
# The kvhfs tool on floppy images, judged by hfsutils: what the tool writes
# hfsutils reads back byte for byte, and the reverse. Exits 77 (skipped)
# when hfsutils is missing.
set -euo pipefail
KVHFS=$1
CORPUS=$2
for tool in hformat hmount hcopy hls hattrib hmkdir humount; do
  command -v "$tool" >/dev/null || { echo "skipped: hfsutils ($tool) is not installed"; exit 77; }
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export HOME=$work TZ=UTC
cd "$work"
fail() { echo "FAIL: $*"; exit 1; }

# Our formatter and the tool fill a disk; hfsutils lists and copies it back.
"$KVHFS" kit.img format "Tool Disk"
head -c 5000 /dev/urandom > data.bin
head -c 1234 /dev/urandom > rsrc.bin
printf 'line one\rline two\r' > note.txt
"$KVHFS" kit.img mkdir :Docs
"$KVHFS" kit.img put data.bin :Docs:Data --type BINA --creator KVX1 --rsrc rsrc.bin
"$KVHFS" kit.img put note.txt Note
"$KVHFS" kit.img ls -R > listing.txt
grep -q "BINA KVX1       5000       1234" listing.txt || fail "listing: $(cat listing.txt)"
grep -q "TEXT mdos" listing.txt || fail "default type and creator"
hmount kit.img >/dev/null
hvol | grep -q '"Tool Disk"' || fail "volume name"
hcopy -r :Docs:Data back.bin && cmp data.bin back.bin || fail "data fork through hfsutils"
hcopy -m :Docs:Data back.macbin
dlen=$(od -An -tu1 -j83 -N4 back.macbin | awk '{print $1*16777216+$2*65536+$3*256+$4}')
rlen=$(od -An -tu1 -j87 -N4 back.macbin | awk '{print $1*16777216+$2*65536+$3*256+$4}')
[[ $dlen == 5000 && $rlen == 1234 ]] || fail "MacBinary lengths $dlen $rlen"
tail -c +$((128 + 5120 + 1)) back.macbin | head -c 1234 | cmp - rsrc.bin || fail "resource fork through hfsutils"
hattrib -t TEXT -c ttxt :Note
humount

# Deletes: hfsutils still mounts; what hfsutils writes the tool reads.
"$KVHFS" kit.img rm :Docs:Data
hmount kit.img >/dev/null
hls -a :Docs | grep -q Data && fail "deleted file still listed by hfsutils"
hcopy -r rsrc.bin :Docs:FromPeer
humount
"$KVHFS" kit.img get :Docs:FromPeer peer.bin && cmp peer.bin rsrc.bin || fail "hfsutils file through the tool"
"$KVHFS" kit.img ls | grep -q "TEXT ttxt" || fail "type set by hfsutils"
"$KVHFS" kit.img free | grep -q "bytes free" || fail "free"

# hfsutils' own volume, with both forks from MacBinary.
dd if=/dev/zero of=peer.img bs=1024 count=1440 2>/dev/null
hformat -l "Peer" peer.img >/dev/null
hmount peer.img >/dev/null
hmkdir :A
hcopy -m back.macbin :A:
humount
"$KVHFS" peer.img get Peer:A:Data d.bin --rsrc r.bin
cmp d.bin data.bin && cmp r.bin rsrc.bin || fail "forks of a MacBinary file hfsutils copied in"

# The corpus' real floppy image.
"$KVHFS" "$CORPUS/hfs/hello-world-untitled-volume.img" get :helloworld.txt hw.txt
[[ $(cat hw.txt) == "hello world of hfs" ]] || fail "corpus image"

# A damaged image gives one line and a non-zero exit.
cp kit.img bad.img
printf '\x00\x00' | dd of=bad.img bs=1 seek=1024 conv=notrunc 2>/dev/null
if "$KVHFS" bad.img ls 2> err.txt; then fail "damaged image listed"; fi
[[ $(wc -l < err.txt) == 1 ]] || fail "message: $(cat err.txt)"
if "$KVHFS" missing.img ls 2> err.txt; then fail "missing image listed"; fi
[[ $(wc -l < err.txt) == 1 ]] || fail "message: $(cat err.txt)"
# A disk whose free space is in holes of 40 KB: a file of 100 KB takes
# three of them, and hfsutils reads it back byte for byte.
"$KVHFS" holes.img format "Holes"
head -c 40000 /dev/urandom > hole.bin
n=0
while "$KVHFS" holes.img put hole.bin ":f$n" 2>/dev/null; do n=$((n + 1)); done
(( n > 20 )) || fail "only $n files of 40 KB on a disk"
for ((i = 0; i + 1 < n; i += 2)); do "$KVHFS" holes.img rm ":f$i"; done
head -c 100000 /dev/urandom > spread.bin
"$KVHFS" holes.img put spread.bin :Spread || fail "a file over three holes"
head -c 200000 /dev/urandom > wide.bin
if "$KVHFS" holes.img put wide.bin :Wide 2> err.txt; then fail "a file over five holes"; fi
grep -q "not enough room" err.txt || fail "message: $(cat err.txt)"
hmount holes.img >/dev/null
hcopy -r :Spread back.bin && cmp spread.bin back.bin || fail "spread file through hfsutils"
hls -1 : | grep -qx Wide && fail "refused file listed by hfsutils"
humount

# A file put over one of its name, in any case, replaces it.
"$KVHFS" kit.img put data.bin :Twice
"$KVHFS" kit.img put rsrc.bin :TWICE
"$KVHFS" kit.img get :twice again.bin && cmp again.bin rsrc.bin || fail "put over a file of the name"
[[ $("$KVHFS" kit.img ls | grep -ci twice) == 1 ]] || fail "two files of one name: $("$KVHFS" kit.img ls)"

# A named pipe is no disk: refused at once (the tool is killed if it waits).
mkfifo pipe.img
status=0
timeout 60 "$KVHFS" pipe.img ls 2> err.txt || status=$?
[[ $status != 0 && $status != 124 ]] || fail "named pipe as a disk: status $status"
[[ $(wc -l < err.txt) == 1 ]] || fail "message: $(cat err.txt)"

echo "kvhfs tool: all checks passed"
