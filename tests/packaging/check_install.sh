#!/usr/bin/env bash
# Installs the build into a temporary prefix and checks that every file is in
# place; then builds the Debian package and checks its dependencies.
set -euo pipefail
build="$1"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

cmake --install "$build" --prefix "$work/prefix" >/dev/null
expected=(
    bin/telkaro
    bin/telkaro-desktop
    share/applications/telkaro.desktop
    share/icons/hicolor/32x32/apps/telkaro.png
    share/icons/hicolor/scalable/apps/telkaro.svg
    share/telkaro/TELKARO.HLP
)
[[ -f "$build/telkaro-tool" ]] && expected+=(bin/telkaro-tool)
status=0
for file in "${expected[@]}"; do
    if [[ ! -e "$work/prefix/$file" ]]; then
        echo "missing after install: $file"
        status=1
    fi
done
[[ -x "$work/prefix/bin/telkaro-desktop" ]] || { echo "launcher not executable"; status=1; }
grep -q '^Exec=telkaro-desktop$' "$work/prefix/share/applications/telkaro.desktop" || { echo "desktop entry does not start the launcher"; status=1; }

(cd "$work" && cpack --config "$build/CPackConfig.cmake" -B "$work/package" >/dev/null)
deb="$(ls "$work"/package/*.deb)"
info="$(dpkg-deb --info "$deb")"
echo "$info" | grep -E '^ (Package|Version|Depends):'
for dependency in libqt6widgets6 libqt6printsupport6 fonts-liberation; do
    echo "$info" | grep -q "Depends:.*$dependency" || { echo "package does not depend on $dependency"; status=1; }
done
contents="$(dpkg-deb --contents "$deb")"
grep -q './usr/bin/telkaro$' <<<"$contents" || { echo "package lacks /usr/bin/telkaro"; status=1; }
exit $status
