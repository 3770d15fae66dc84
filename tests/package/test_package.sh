#!/usr/bin/env bash
# The Debian package as a user gets it: built by cpack, unpacked into a temporary root with
# dpkg-deb, its dependencies declared, its desktop files valid, and both programs run from
# there (the editor on the offscreen platform, in English, which needs its translations).
# Exits 77 (skipped) when the packaging tools are missing.
#   test_package.sh CPACK CPACK_CONFIG
set -euo pipefail
cpack=$1
config=$2

fail() {
  echo "FAILED: $*" >&2
  exit 1
}

for tool in dpkg-deb dpkg-shlibdeps; do
  if ! command -v "$tool" >/dev/null; then
    echo "skipped: $tool is missing (packages dpkg and dpkg-dev build the .deb)"
    exit 77
  fi
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

"$cpack" --config "$config" -G DEB -B "$work/out" >"$work/cpack.log" 2>&1 || { cat "$work/cpack.log"; fail "cpack"; }
debs=("$work"/out/*.deb)
[[ ${#debs[@]} -eq 1 && -f ${debs[0]} ]] || fail "cpack made no single .deb: ${debs[*]}"
deb=${debs[0]}

depends=$(dpkg-deb -f "$deb" Depends)
for needed in libqt6core6 libqt6gui6 libqt6widgets6 qt6-qpa-plugins libnettle8 libdeflate0 zlib1g libstdc++6; do
  [[ $depends == *"$needed"* ]] || fail "Depends lacks $needed: $depends"
done

root=$work/root
dpkg-deb -x "$deb" "$root"
share=$root/usr/share
for file in usr/bin/velka-editor usr/bin/velka-tool \
  usr/share/applications/velka-editor.desktop usr/share/mime/packages/velka-editor.xml \
  usr/share/icons/hicolor/scalable/apps/velka-editor.svg usr/share/icons/hicolor/48x48/apps/velka-editor.png \
  usr/share/man/man1/velka-tool.1.gz usr/share/man/man1/velka-editor.1.gz \
  usr/share/velka-editor/translations/main_en.qm usr/share/velka-editor/translations/core_zh_CN.qm; do
  [[ -f $root/$file ]] || fail "the package lacks /$file"
done
gzip -t "$share/man/man1/velka-tool.1.gz" || fail "the manual page of velka-tool is no gzip file"

if command -v desktop-file-validate >/dev/null; then
  desktop-file-validate "$share/applications/velka-editor.desktop" || fail "invalid desktop entry"
else
  echo "note: desktop-file-validate is missing (package desktop-file-utils): the desktop entry was not validated"
fi
if command -v update-mime-database >/dev/null; then
  update-mime-database "$share/mime" || fail "update-mime-database refused the file types"
  for type in wil wzl data wis; do
    grep -q "application/x-velka-$type:\*\.$type$" "$share/mime/globs2" || fail "no glob *.$type in the MIME database"
  done
else
  echo "note: update-mime-database is missing (package shared-mime-info): the file types were not checked"
fi

help=$("$root/usr/bin/velka-tool" --help) || fail "velka-tool --help"
[[ $help == "usage: velka-tool"* ]] || fail "unexpected help text: $help"
"$root/usr/bin/velka-tool" create "$work/new.wzl" || fail "velka-tool create"
info=$("$root/usr/bin/velka-tool" info "$work/new.wzl") || fail "velka-tool info"
[[ $info == *WZL* ]] || fail "unexpected info: $info"

# The editor comes up with a library and stays up; it says so when its translations are missing.
unset XDG_CONFIG_HOME LANGUAGE LC_ALL LC_MESSAGES
HOME=$work LANG=en_US.UTF-8 QT_QPA_PLATFORM=offscreen "$root/usr/bin/velka-editor" "$work/new.wzl" \
  >"$work/editor.log" 2>&1 &
editor=$!
sleep 3
if ! kill -0 "$editor" 2>/dev/null; then
  status=0
  wait "$editor" || status=$?
  cat "$work/editor.log"
  fail "the editor ended at start with status $status"
fi
kill "$editor"
wait "$editor" || true
if grep -q "translations missing" "$work/editor.log"; then
  cat "$work/editor.log"
  fail "the installed editor did not find its translations"
fi
echo "$(basename "$deb") installs into a temporary root and runs from there"
