#!/bin/sh
# The Debian package as dpkg and lintian see it: built by CPack, its control fields and
# dependencies, every file in place under /usr with root ownership and plain modes and
# nothing else, stripped binaries, and no lintian error.
#
# Usage: check-deb.sh CPACK BUILD_DIR SCRATCH FILE_LIST VERSION DRIVER
# Builds the package into SCRATCH (emptied first); FILE_LIST names every file expected,
# relative to /usr; DRIVER is the window's driver the program links (x11 or sdl).
set -u
cpack=$1 build=$2 scratch=$3 list=$4 version=$5 driver=${6:-x11}
failures=0
fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}

for tool in dpkg-deb:dpkg dpkg-shlibdeps:dpkg-dev lintian:lintian file:file; do
    command -v "${tool%%:*}" >/dev/null || { echo "FAIL: ${tool%%:*} not found (package ${tool#*:})"; exit 1; }
done

rm -rf "$scratch" && mkdir -p "$scratch" || exit 1
arch=$(dpkg --print-architecture)
deb=$scratch/rifrazione_${version}_$arch.deb
if ! "$cpack" -G DEB --config "$build/CPackConfig.cmake" -B "$scratch" >"$scratch/cpack.log" 2>&1 || [ ! -f "$deb" ]; then
    cat "$scratch/cpack.log"
    echo "FAIL: cpack made no $deb"
    exit 1
fi
dpkg-deb -I "$deb"

# Control fields.
while IFS='|' read -r field expected; do
    got=$(dpkg-deb -f "$deb" "$field")
    [ "$got" = "$expected" ] || fail "control field $field: expected '$expected', got '$got'"
done <<EOF
Package|rifrazione
Version|$version
Architecture|$arch
Section|education
Priority|optional
Recommends|speech-dispatcher
EOF
[ -n "$(dpkg-deb -f "$deb" Maintainer)" ] || fail "control field Maintainer: empty"
synopsis=$(dpkg-deb -f "$deb" Description | head -n 1)
[ -n "$synopsis" ] || fail "control field Description: no synopsis"
# Dependencies by package name, versions aside: found by dpkg-shlibdeps, and the fonts.
depends=$(dpkg-deb -f "$deb" Depends | tr ',' '\n' | sed 's/(.*)//; s/ //g')
# The window's libraries: the X11 driver's, and SDL2 only where the program links it.
if [ "$driver" = x11 ]; then window_packages="libx11-6 libxext6 libxi6" unwanted=libsdl2-2.0-0; else window_packages=libsdl2-2.0-0 unwanted=; fi
for package in $window_packages libpng16-16 libc6 libstdc++6 hershey-fonts-data; do
    echo "$depends" | grep -qx -- "$package" || fail "Depends: no $package in '$(dpkg-deb -f "$deb" Depends)'"
done
for package in $unwanted libspeechd2; do
    if echo "$depends" | grep -qx -- "$package"; then
        fail "Depends: $package, which the program does not link, in '$(dpkg-deb -f "$deb" Depends)'"
    fi
done

# Files: every one listed, and no other; owned by root; 755 for programs, 644 else.
dpkg-deb -c "$deb" >"$scratch/contents"
awk '$1 !~ /^d/ { sub(/^\.\/usr\//, "", $6); print $6 }' "$scratch/contents" | LC_ALL=C sort >"$scratch/got-files"
LC_ALL=C sort "$list" >"$scratch/expected-files"
if ! cmp -s "$scratch/expected-files" "$scratch/got-files"; then
    fail "packaged files differ from the list (-: expected, +: got)"
    diff -u "$scratch/expected-files" "$scratch/got-files" | sed -n '3,$p'
fi
awk '$2 != "root/root" { print "owner " $2 ": " $6 }
     $1 ~ /^d/ && $1 != "drwxr-xr-x" { print "mode " $1 ": " $6 }
     $1 ~ /^-/ && $6 ~ /^\.\/usr\/bin\// && $1 != "-rwxr-xr-x" { print "mode " $1 ": " $6 }
     $1 ~ /^-/ && $6 !~ /^\.\/usr\/bin\// && $1 != "-rw-r--r--" { print "mode " $1 ": " $6 }' \
    "$scratch/contents" >"$scratch/bad-entries"
[ ! -s "$scratch/bad-entries" ] || fail "package entries: $(cat "$scratch/bad-entries")"

# Unpacked: the programs are stripped ELF executables.
dpkg-deb -x "$deb" "$scratch/root"
for exe in rifrazione rifrazione-snapshot; do
    got=$(file -b "$scratch/root/usr/bin/$exe")
    case "$got" in
        ELF*", stripped"*) ;;
        *) fail "$exe: expected a stripped ELF executable, got '$got'" ;;
    esac
done

# lintian: errors fail, everything else is shown.
lintian --fail-on error --display-info "$deb" >"$scratch/lintian.log" 2>&1
status=$?
echo "lintian:"
cat "$scratch/lintian.log"
if [ "$status" -ne 0 ] || grep -q '^E: ' "$scratch/lintian.log"; then
    fail "lintian reports errors (exit $status)"
fi

if [ "$failures" -gt 0 ]; then
    echo "$failures check(s) failed"
    exit 1
fi
echo "$deb: all checks passed"
