# SPDX-FileCopyrightText: The Sharobros developers
#
# SPDX-License-Identifier: GPL-3.0-or-later

# Sourced by scripts/windows/build-deps and scripts/web/build-deps: Debian's source packages of
# the versions this machine's -dev packages have, fetched once and unpacked fresh, and the
# stamped loop that builds each library of $libraries with its recipe build_NAME.
# The caller sets $deps (sources/, build/, logs/ go there), $stamps and $common (what every
# recipe shares, hashed into each stamp) and the usage name $tool.

# The .dsc's files with their sha256, "sum name" a line.
dsc_files() {
  awk '/^Checksums-Sha256:/ { on = 1; next } /^[^ ]/ { on = 0 } on { print $1 "  " $3 }' "$1"
}
dsc_complete() { [ -f "$1" ] && (cd "$(dirname "$1")" && dsc_files "$1" | sha256sum -c --quiet - >/dev/null 2>&1); }

# fetch SOURCE DEV-PACKAGE: the source package of the version DEV-PACKAGE has, downloaded once.
# Sets $version and $dsc; $orig_only when the archive could give only the upstream tarballs.
# The archive's mirror here lacks some files (a security update's Debian part, pixman's diff):
# then the newest version of the same upstream release it can give whole is taken instead, else
# the upstream tarballs Debian ships, checked against the .dsc.
fetch() {
  local src=$1 dev=$2 want upstream v candidates
  want=$(dpkg-query -W -f='${source:Version}' "$dev" 2>/dev/null) ||
    { echo "$tool: $dev is not installed (scripts/install-deps)" >&2; exit 1; }
  upstream=${want#*:}
  upstream=${upstream%-*}
  local resolved=$deps/sources/$src.resolved
  if [ -f "$resolved" ] && [ "$(head -1 "$resolved")" = "$want" ]; then
    read -r version orig_only < <(sed -n 2p "$resolved")
    dsc=$deps/sources/${src}_${version#*:}.dsc
    [ -n "$orig_only" ] || ! dsc_complete "$dsc" || return 0
    [ -z "$orig_only" ] || [ ! -f "$dsc" ] || return 0
  fi
  candidates=$want$'\n'$(apt-cache showsrc "$src" | awk '/^Version:/ { print $2 }' |
    while read -r v; do
      local u=${v#*:}
      if [ "${u%-*}" = "$upstream" ] && [ "$v" != "$want" ]; then echo "$v"; fi
    done | sort -u | sort -r -V)
  orig_only=""
  version=""
  while read -r v; do
    [ -n "$v" ] || continue
    dsc=$deps/sources/${src}_${v#*:}.dsc
    dsc_complete "$dsc" ||
      (cd "$deps/sources" && apt-get source --download-only -qq "$src=$v" >>"$deps/logs/fetch.log" 2>&1) ||
      true
    if dsc_complete "$dsc"; then version=$v && break; fi
  done <<<"$candidates"
  if [ -z "$version" ]; then
    version=$want
    dsc=$deps/sources/${src}_${want#*:}.dsc
    orig_only=orig-only
    local f
    while read -r _ f; do
      case "$f" in *.orig*.tar.*[!c]) [ -f "$deps/sources/$f" ] || orig_only="" ;; esac
    done < <(dsc_files "$dsc" 2>/dev/null)
    [ -f "$dsc" ] && [ -n "$orig_only" ] &&
      (cd "$deps/sources" && dsc_files "$dsc" | grep '\.orig' | grep -v '\.asc$' |
        sha256sum -c --quiet - >/dev/null) ||
      { echo "$tool: cannot fetch the source of $src $want (see $deps/logs/fetch.log)" >&2; exit 1; }
  fi
  [ "$version" = "$want" ] && [ -z "$orig_only" ] ||
    echo "$tool: $src: $dev is $want; building ${orig_only:+the upstream tarball of }$version" >&2
  printf '%s\n%s %s\n' "$want" "$version" "$orig_only" >"$resolved"
}

# unpack: a fresh tree of the fetched source in $src_dir, Debian's patches applied.
unpack() {
  src_dir=$deps/build/$name/src
  rm -rf "$deps/build/$name"
  mkdir -p "$deps/build/$name"
  if [ -z "$orig_only" ]; then
    # apt-get checked the files against the archive's signed index; without Debian's keyring
    # dpkg-source only warns that it cannot check the .dsc's signature.
    dpkg-source -q -x "$dsc" "$src_dir" >/dev/null
  else
    mkdir -p "$src_dir"
    tar -xf "$(ls "$deps/sources/$(basename "${dsc%-*}").orig.tar."*[!c])" -C "$src_dir" \
      --strip-components=1
  fi
}

# build_libraries: each library of $libraries ("name source-package dev-package") whose stamp
# (its source version, and a hash of $common, its recipe and the stamp before it) differs.
build_libraries() {
  previous=""
  started=$SECONDS
  for entry in "${libraries[@]}"; do
    read -r name src dev <<<"$entry"
    fetch "$src" "$dev"
    stamp="$version $orig_only $( (echo "$common"; declare -f "build_$name"; echo "$previous") |
      sha256sum | cut -c1-16)"
    previous=$stamp
    if [ "$(cat "$stamps/$name" 2>/dev/null)" = "$stamp" ]; then
      continue
    fi
    rm -f "$stamps/$name"
    echo "$tool: $name $version" >&2
    t=$SECONDS
    log=$deps/logs/$name.log
    set +e
    (
      set -e
      unpack
      "build_$name"
    ) >"$log" 2>&1
    status=$?
    set -e
    if [ "$status" -ne 0 ]; then
      tail -n 30 "$log" >&2
      echo "$tool: $name failed; its log is $log" >&2
      exit 1
    fi
    echo "$stamp" >"$stamps/$name"
    # A failed build's tree stays for a look; a built one is not needed again.
    rm -rf "$deps/build/$name"
    echo "$tool: $name built in $((SECONDS - t)) s" >&2
  done
  echo "$tool: the libraries are in $prefix ($((SECONDS - started)) s)" >&2
}
