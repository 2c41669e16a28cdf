#!/usr/bin/env bash
# Installs the build into a temporary prefix and checks that every file is in
# place; then builds the Debian package and checks it as Debian would:
# lintian, desktop-file-validate, appstreamcli, and its manual pages as man
# shows them once the package is unpacked.
#   check_install.sh BUILD SOURCE
set -euo pipefail
build="$(realpath "$1")"
source="$(realpath "$2")"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
status=0
fail() {
    echo "$*"
    status=1
}

cmake --install "$build" --prefix "$work/prefix" >/dev/null
expected=(
    bin/telkaro
    bin/telkaro-desktop
    bin/telkaro-tool
    share/applications/telkaro.desktop
    share/mime/packages/telkaro.xml
    share/icons/hicolor/32x32/apps/telkaro.png
    share/icons/hicolor/scalable/apps/telkaro.svg
    share/telkaro/TELKARO.HLP
    share/man/man1/telkaro.1.gz
    share/man/man1/telkaro-tool.1.gz
    share/man/man1/telkaro-desktop.1.gz
    share/bash-completion/completions/telkaro-tool
    share/metainfo/com.example.telkaro.metainfo.xml
    share/doc/telkaro/copyright
    share/doc/telkaro/changelog.gz
    lib/*/telkaro/telkaro-phone.so
    lib/systemd/user/telkaro-sync@.service
    lib/systemd/user/telkaro-sync@.timer
    lib/systemd/user/telkaro-sync@.path
)
for file in "${expected[@]}"; do
    compgen -G "$work/prefix/$file" >/dev/null || fail "missing after install: $file"
done
[[ -x "$work/prefix/bin/telkaro-desktop" ]] || fail "launcher not executable"
grep -q '^Exec=telkaro-desktop %f$' "$work/prefix/share/applications/telkaro.desktop" || fail "desktop entry does not start the launcher"
grep -q '^MimeType=application/x-telkaro;text/vcard;$' "$work/prefix/share/applications/telkaro.desktop" \
    || fail "desktop entry does not list the directory files and vCards"

# The installed tool reads numbers with the module of its private folder:
# with the dialling rules, (030) 1234567 is +49 30 1234567 in Germany.
printf 'name,surname,phone1,phone2,comments\nAnna,Berg,(030) 1234567,,\n' >"$work/anna.csv"
"$work/prefix/bin/telkaro-tool" import "$work/anna.tkr" --format csv "$work/anna.csv" >/dev/null 2>&1
found="$("$work/prefix/bin/telkaro-tool" who "$work/anna.tkr" '+49 30 1234567' --region DE 2>&1)" || true
grep -q 'Anna' <<<"$found" || fail "the installed tool does not read numbers with the dialling rules: $found"
grep -q 'dialling rules' <<<"$found" && fail "the installed tool finds no dialling rules: $found"

# A file manager's view of a directory file: the MIME database built from the
# installed type alone, asked as xdg-open asks it.
xdg="$work/xdg"
mkdir -p "$xdg/mime/packages"
cp "$work/prefix/share/mime/packages/telkaro.xml" "$xdg/mime/packages/"
update-mime-database "$xdg/mime"
mkdir -p "$work/files"
: >"$work/files/FRIENDS.tkr"
: >"$work/files/lower.tkr"
for file in FRIENDS.tkr lower.tkr; do
    type="$(XDG_DATA_HOME="$xdg" XDG_DATA_DIRS="$xdg" xdg-mime query filetype "$work/files/$file")"
    [[ $type == application/x-telkaro ]] || fail "$file is $type to a file manager"
done
grep -q '<icon name="telkaro"/>' "$xdg/mime/application/x-telkaro.xml" || fail "directory files lack TELKARO's icon"

# The launcher, with a program in its place that tells where and how it was started.
mkdir -p "$work/launch" "$work/home"
cp "$work/prefix/bin/telkaro-desktop" "$work/launch/"
printf '#!/bin/sh\necho "$(pwd)|$*"\n' >"$work/launch/telkaro"
chmod +x "$work/launch/telkaro"
printf 'BEGIN:VCARD\r\nN:Berg;Anna\r\nEND:VCARD\r\n' >"$work/files/my card.vcf"
launched() { XDG_DATA_HOME="$work/home" "$work/launch/telkaro-desktop" "$@"; }
[[ "$(launched)" == "$work/home/telkaro|" ]] || fail "menu start: $(launched)"
[[ "$(launched "$work/files/FRIENDS.tkr")" == "$work/files|FRIENDS.tkr" ]] \
    || fail "opening a directory file: $(launched "$work/files/FRIENDS.tkr")"
[[ "$(cd "$work" && launched files/lower.tkr)" == "$work/files|lower.tkr" ]] || fail "opening a relative name"
[[ "$(launched "$work/files/my card.vcf")" == "$work/home/telkaro|--import $work/files/my card.vcf" ]] \
    || fail "opening a vCard: $(launched "$work/files/my card.vcf")"

(cd "$work" && cpack --config "$build/CPackConfig.cmake" -B "$work/package" >/dev/null)
deb="$(ls "$work"/package/*.deb)"
info="$(dpkg-deb --info "$deb")"
echo "$info" | grep -E '^ (Package|Version|Section|Priority|Depends):'
for dependency in libqt6widgets6 libqt6printsupport6 fonts-liberation; do
    echo "$info" | grep -q "Depends:.*$dependency" || fail "package does not depend on $dependency"
done

echo "$info" | grep -q "Depends:.*libphonenumber8" || fail "package does not depend on libphonenumber8"
echo "$info" | grep -q "^ Built-Using:" && fail "Built-Using names libraries the package does not hold"

findings="$(lintian --fail-on error,warning --tag-display-limit 0 "$deb" 2>&1)" || fail "lintian: $findings"

root="$work/unpacked"
dpkg-deb -x "$deb" "$root"
for program in usr/bin/telkaro usr/bin/telkaro-tool usr/lib/*/telkaro/telkaro-phone.so; do
    file $root/$program | grep -q ', stripped' || fail "$program is not stripped"
done
desktop-file-validate "$root/usr/share/applications/telkaro.desktop" || fail "desktop entry does not validate"
metainfo="$root/usr/share/metainfo/com.example.telkaro.metainfo.xml"
report="$(appstreamcli validate --no-net --pedantic "$metainfo" 2>&1)" || fail "appstreamcli: $report"
grep -q '^[EW]:' <<<"$report" && fail "appstreamcli: $report"
while read -r picture; do
    [[ -f "$source/docs/screenshots/$picture" ]] || fail "metainfo shows $picture, which docs/screenshots lacks"
done < <(sed -n 's|.*<image>.*/\([^/<]*\)</image>.*|\1|p' "$metainfo")
grep -q '<image>' "$metainfo" || fail "metainfo shows no screenshot"

# man finds the pages of the unpacked package and shows them.
for page in telkaro telkaro-tool telkaro-desktop; do
    shown="$(MANPATH="$root/usr/share/man" MANWIDTH=80 LC_ALL=C man "$page" 2>&1)" || fail "man $page: $shown"
    grep -q "^ *$page - " <<<"$shown" || fail "man $page does not show its page: $shown"
    warnings="$(LC_ALL=C man --warnings -l -Tutf8 -Z "$root/usr/share/man/man1/$page.1.gz" 2>&1 >/dev/null)"
    [[ -z $warnings ]] || fail "groff warns about $page.1: $warnings"
done
# The sync's user units as systemd reads them, with no systemd running: it
# wants a runtime folder, and finds the manual page they name in the package.
mkdir -m 700 "$work/runtime"
units=("$root"/usr/lib/systemd/user/telkaro-sync@.{service,timer,path})
verified="$(XDG_RUNTIME_DIR="$work/runtime" MANPATH="$root/usr/share/man" systemd-analyze verify --user "${units[@]}" 2>&1)" \
    || fail "systemd-analyze verify: $verified"
[[ -z $verified ]] || fail "systemd-analyze verify: $verified"

# The launcher's page names every variable of the environment that it reads.
launcher_page="$(LC_ALL=C man -l "$root/usr/share/man/man1/telkaro-desktop.1.gz")"
for variable in $(grep -o 'XDG_[A-Z_]*' "$root/usr/bin/telkaro-desktop" | sort -u); do
    grep -q "^ *$variable\$" <<<"$launcher_page" || fail "telkaro-desktop(1) does not explain $variable"
done
exit $status
