#!/bin/sh
# The installed tree as a desktop sees it: every file in place and nothing else, the
# menu entry and the AppStream metadata valid and naming the application's ID, icons
# of the sizes their folders name, manual pages that format without a warning and
# document every option of the snapshot tool; the menu entry, AppStream and the
# program's manual page in every language the program speaks.
#
# Usage: check-install.sh CMAKE BUILD_DIR SCRATCH FILE_LIST VERSION FONT_DIR
# Installs BUILD_DIR's component "rifrazione" into SCRATCH/usr (SCRATCH is emptied
# first); FILE_LIST names every file expected there, relative to the prefix.
set -u
cmake=$1 build=$2 scratch=$3 list=$4 version=$5 fontdir=$6
id=io.github.rifrazione.Rifrazione
failures=0
fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}

for tool in desktop-file-validate:desktop-file-utils appstreamcli:appstream file:file man:man-db gzip:gzip; do
    command -v "${tool%%:*}" >/dev/null || { echo "FAIL: ${tool%%:*} not found (package ${tool#*:})"; exit 1; }
done

rm -rf "$scratch" && mkdir -p "$scratch" || exit 1
prefix=$scratch/usr
if ! "$cmake" --install "$build" --prefix "$prefix" --component rifrazione >"$scratch/install.log" 2>&1; then
    cat "$scratch/install.log"
    echo "FAIL: cmake --install"
    exit 1
fi

# Every file listed, and no other.
(cd "$prefix" && find . ! -type d | sed 's|^\./||' | LC_ALL=C sort) >"$scratch/got-files"
LC_ALL=C sort "$list" >"$scratch/expected-files"
if ! cmp -s "$scratch/expected-files" "$scratch/got-files"; then
    fail "installed files differ from the list (-: expected, +: got)"
    diff -u "$scratch/expected-files" "$scratch/got-files" | sed -n '3,$p'
fi
for exe in bin/rifrazione bin/rifrazione-snapshot; do
    [ -x "$prefix/$exe" ] || fail "$exe: not executable"
done

# The menu entry: valid, and the keys that show, start and match the window.
desktop=$prefix/share/applications/$id.desktop
if ! out=$(desktop-file-validate "$desktop" 2>&1); then
    fail "desktop-file-validate: $out"
elif [ -n "$out" ]; then
    echo "desktop-file-validate (hints only): $out"
fi
while IFS='|' read -r key expected; do
    got=$(awk -v k="$key" 'index($0, k "=") == 1 { print substr($0, length(k) + 2) }' "$desktop")
    [ "$got" = "$expected" ] || fail "desktop entry $key: expected '$expected', got '$got'"
done <<EOF
Type|Application
Name|Rifrazione
Comment|Rifrazione e riflessione totale della luce (legge di Snell)
Comment[en]|Refraction and total internal reflection of light (Snell's law)
Exec|rifrazione
Icon|$id
Terminal|false
Categories|Education;Science;Physics;
StartupWMClass|$id
EOF
keywords=$(awk 'index($0, "Keywords=") == 1' "$desktop")
for word in rifrazione Snell "riflessione totale" refraction; do
    case ";${keywords#Keywords=}" in
        *";$word;"*) ;;
        *) fail "desktop entry Keywords: '$word' missing in '$keywords'" ;;
    esac
done

# The languages the program speaks, as its line about an unknown one lists them; every
# one but the menu's and AppStream's untranslated ones has its texts there.
languages=$("$prefix/bin/rifrazione" --lang=xx 2>&1 | sed -n 's/.*the languages are //p' | tr -d ',')
[ -n "$languages" ] || fail "rifrazione --lang=xx lists no languages"
for code in $languages; do
    [ "$code" = it ] && continue
    for key in Name GenericName Comment Keywords; do
        grep -q "^$key\[$code\]=." "$desktop" || fail "desktop entry: no $key[$code]"
    done
done

# The AppStream metadata, alone and together with the menu entry it launches.
metainfo=$prefix/share/metainfo/$id.metainfo.xml
out=$(appstreamcli validate --no-net "$metainfo" 2>&1) || fail "appstreamcli validate: $out"
out=$(appstreamcli validate-tree --no-net "$scratch" 2>&1) || fail "appstreamcli validate-tree: $out"
grep -q "<id>$id</id>" "$metainfo" || fail "metainfo: no <id>$id</id>"
for code in $languages; do
    [ "$code" = en ] && continue
    for element in summary p li; do
        grep -q "<$element xml:lang=\"$code\">" "$metainfo" || fail "metainfo: no <$element xml:lang=\"$code\">"
    done
done
grep -q "<launchable type=\"desktop-id\">$id.desktop</launchable>" "$metainfo" || fail "metainfo: no launchable $id.desktop"
newest=$(sed -n 's/.*<release version="\([^"]*\)".*/\1/p' "$metainfo" | head -n 1)
[ "$newest" = "$version" ] || fail "metainfo: newest release '$newest', expected the project's $version"
head=$(gzip -dc "$prefix/share/doc/rifrazione/changelog.gz" | head -n 1)
case "$head" in
    "rifrazione ($version) "*) ;;
    *) fail "changelog: first line '$head', expected an entry for $version" ;;
esac

# Icons: PNGs of their folder's size with alpha, and the SVG.
for size in 16 22 24 32 48 64 128 256 512; do
    png=$prefix/share/icons/hicolor/${size}x$size/apps/$id.png
    got=$(file -b "$png")
    case "$got" in
        "PNG image data, $size x $size, 8-bit/color RGBA"*) ;;
        *) fail "icon ${size}x$size: expected a $size x $size RGBA PNG, got '$got'" ;;
    esac
done
got=$(file -b "$prefix/share/icons/hicolor/scalable/apps/$id.svg")
case "$got" in
    "SVG Scalable Vector Graphics image"*) ;;
    *) fail "scalable icon: expected SVG, got '$got'" ;;
esac

# Manual pages: compressed, formatting without a warning (as lintian formats them).
for page in rifrazione rifrazione-snapshot; do
    gz=$prefix/share/man/man1/$page.1.gz
    gzip -t "$gz" 2>/dev/null || { fail "$page.1.gz: not gzip data"; continue; }
    warnings=$(LC_ALL=C.UTF-8 MANROFFSEQ='' MANWIDTH=80 man --warnings -E UTF-8 -l -Tutf8 -Z "$gz" 2>&1 >/dev/null)
    [ -z "$warnings" ] || fail "$page.1: groff says: $warnings"
    LC_ALL=C MANWIDTH=200 man -P cat -l "$gz" >"$scratch/$page.txt" 2>/dev/null
done
# The program's page in every language but English (man1's), where man looks for it
# (man -L CODE), formatting without a warning.
for code in $languages; do
    [ "$code" = en ] && continue
    gz=$prefix/share/man/$code/man1/rifrazione.1.gz
    [ -f "$gz" ] || { fail "no manual page for $code: $gz"; continue; }
    warnings=$(LC_ALL=C.UTF-8 MANROFFSEQ='' MANWIDTH=80 man --warnings -E UTF-8 -l -Tutf8 -Z "$gz" 2>&1 >/dev/null)
    [ -z "$warnings" ] || fail "$code/rifrazione.1: groff says: $warnings"
    got=$(MANPATH=$prefix/share/man LC_ALL=C.UTF-8 MANWIDTH=200 man -L "$code" -P cat rifrazione 2>/dev/null | grep -c -e "--lang=")
    [ "$got" -gt 0 ] || fail "man -L $code rifrazione: not found, or without --lang"
    LC_ALL=C.UTF-8 MANWIDTH=200 man -P cat -l "$gz" 2>/dev/null | grep -q "$fontdir/rowmans.jhf" ||
        fail "$code/rifrazione.1: FILES does not name $fontdir/rowmans.jhf"
    for settings in /etc/xdg/rifrazione/rifrazione.conf XDG_CONFIG_HOME /usr/share/doc/rifrazione/examples/rifrazione.conf; do
        LC_ALL=C.UTF-8 MANWIDTH=200 man -P cat -l "$gz" 2>/dev/null | grep -q -e "$settings" ||
            fail "$code/rifrazione.1: does not name $settings"
    done
done
# Every option the installed tool offers is in its manual page.
snapshot=$prefix/bin/rifrazione-snapshot
options=$("$snapshot" --help | grep -o -- '--[a-z][a-z-]*' | LC_ALL=C sort -u)
[ -n "$options" ] || fail "rifrazione-snapshot --help lists no options"
for option in $options; do
    grep -q -e "$option" "$scratch/rifrazione-snapshot.txt" || fail "rifrazione-snapshot.1: $option not documented"
done
for page in rifrazione rifrazione-snapshot; do
    grep -q "$fontdir/rowmans.jhf" "$scratch/$page.txt" || fail "$page.1: FILES does not name $fontdir/rowmans.jhf"
done
# The settings files, where the program's page says they are and what the example is.
for settings in /etc/xdg/rifrazione/rifrazione.conf XDG_CONFIG_HOME /usr/share/doc/rifrazione/examples/rifrazione.conf; do
    grep -q -e "$settings" "$scratch/rifrazione.txt" || fail "rifrazione.1: does not name $settings"
done

# The installed tool runs from its new place.
"$snapshot" --icon 16 --out "$scratch/icon.png" left*30 || fail "installed rifrazione-snapshot --icon 16: exit $?"

if [ "$failures" -gt 0 ]; then
    echo "$failures check(s) failed"
    exit 1
fi
echo "installed tree under $prefix: all checks passed"
