#!/usr/bin/env bash

# SPDX-FileCopyrightText: The Sharobros developers
#
# SPDX-License-Identifier: GPL-3.0-or-later

# scripts/version --check on copies of the tree's version-bearing files: it agrees with the
# tree as it is, and refuses each disagreement with the file that disagrees named.
# Usage: version.sh SOURCE_DIR
set -euo pipefail
src=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0
# case NAME EXPECTED-MESSAGE FILE SED-EXPRESSION: the tree with FILE edited; an empty message
# means the check must pass.
case_() {
  local name=$1 want=$2 file=$3 edit=$4 tree=$work/$1 out status=0
  mkdir -p "$tree/debian" "$tree/dist/web"
  for f in CMakeLists.txt debian/changelog dist/ru.sharobros.sharobros.metainfo.xml.in \
    dist/web/index.html; do
    cp "$src/$f" "$tree/$f"
  done
  sed -i "$edit" "$tree/$file"
  out=$("$src/scripts/version" --check "$tree" 2>&1) || status=$?
  if [ -z "$want" ]; then
    [ "$status" -eq 0 ] && [ "$out" = "$("$src/scripts/version" "$src")" ] ||
      { echo "FAIL $name: $out"; failed=1; }
  else
    [ "$status" -ne 0 ] && grep -qF -- "$want" <<<"$out" ||
      { echo "FAIL $name: wanted \"$want\", got ($status): $out"; failed=1; }
  fi
}
case_ agree "" CMakeLists.txt ''
case_ cmake-raised "debian/changelog says" CMakeLists.txt \
  's/^project(Sharobros VERSION [0-9.]*/project(Sharobros VERSION 9.8.7/'
case_ changelog-date "debian/changelog's date says 2020-01-02" debian/changelog \
  '0,/^ -- /s/>  .*/>  Thu, 02 Jan 2020 12:00:00 +0000/'
case_ metainfo-literal "the metainfo's newest release says 0.1" \
  dist/ru.sharobros.sharobros.metainfo.xml.in 's/release version="@PROJECT_VERSION@"/release version="0.1"/'
case_ metainfo-date "the metainfo's release date says 2001-01-01" \
  dist/ru.sharobros.sharobros.metainfo.xml.in 's/date="@SHAROBROS_RELEASE_DATE@"/date="2001-01-01"/'
case_ page-literal "the web page says 0.9" dist/web/index.html \
  's/<meta name="version" content="[^"]*">/<meta name="version" content="0.9">/'
case_ page-without "the web page says nothing" dist/web/index.html '/<meta name="version"/d'
[ "$failed" -eq 0 ] && echo "7 passed, 0 failed"
exit "$failed"
