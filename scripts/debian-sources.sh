# SPDX-FileCopyrightText: The Sharobros developers
#
# SPDX-License-Identifier: GPL-3.0-or-later

# Sourced by scripts/windows/build-deps and scripts/web/build-deps: Debian's source packages of
# the versions this machine's -dev packages have, fetched once and unpacked fresh, and the
# stamped loop that builds each library of $libraries with its recipe build_NAME.
# The caller sets $deps (sources/, build/, logs/ go there), $stamps and $common (what every
# recipe shares, hashed into each stamp) and the usage name $tool.
# Two builds of a library, in other folders and at other times, give the same bytes (the callers
# map the folder away and leave link times out): files are made with one umask, in one locale
# and time zone, and whatever a build dates is dated as its source's last change (unpack).
umask 022
export LC_ALL=C.UTF-8 TZ=UTC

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
  # Debian's way: the changelog's last entry; an upstream tarball's newest file without it.
  if [ -f "$src_dir/debian/changelog" ]; then
    SOURCE_DATE_EPOCH=$(dpkg-parsechangelog -l "$src_dir/debian/changelog" -S Timestamp)
  else
    SOURCE_DATE_EPOCH=$(find "$src_dir" -type f -printf '%T@\n' | sort -n | tail -n 1 | cut -d. -f1)
  fi
  export SOURCE_DATE_EPOCH
}

# build_libraries: each library of $libraries ("name source-package dev-package [needs]") whose
# stamp (its source version, and a hash of $common, its recipe and the stamps of the libraries
# it needs) differs. NEEDS is a comma-separated list of names, or - for none; without it a
# library needs the one before it. Up to $parallel libraries build at once (1 unless the caller
# sets it), each as soon as those it needs are built.
build_libraries() {
  local entry name src dev needs need stamp n pid status running=0 failed=""
  local -a order=()
  local -A stamp_of=() needs_of=() version_of=() orig_of=() dsc_of=() pending=() building=()
  local -A pid_name=()
  local -A started_at=()
  local previous=""
  started=$SECONDS
  for entry in "${libraries[@]}"; do
    read -r name src dev needs <<<"$entry"
    fetch "$src" "$dev"
    [ -n "$needs" ] || needs=${previous:--}
    stamp="$version $orig_only $( (
      echo "$common"
      declare -f "build_$name"
      for need in ${needs//,/ }; do echo "${stamp_of[$need]:-}"; done
    ) | sha256sum | cut -c1-16)"
    stamp_of[$name]=$stamp needs_of[$name]=$needs version_of[$name]=$version
    orig_of[$name]=$orig_only dsc_of[$name]=$dsc
    previous=$name
    order+=("$name")
    [ "$(cat "$stamps/$name" 2>/dev/null)" = "$stamp" ] || pending[$name]=1
  done
  while [ ${#pending[@]} -gt 0 ] || [ "$running" -gt 0 ]; do
    for name in "${order[@]}"; do
      [ -z "$failed" ] && [ "$running" -lt "${parallel:-1}" ] && [ -n "${pending[$name]:-}" ] ||
        continue
      n=0
      for need in ${needs_of[$name]//,/ }; do
        [ "$need" = - ] || [ -z "${pending[$need]:-}${building[$need]:-}" ] || n=1
      done
      [ "$n" -eq 0 ] || continue
      unset "pending[$name]"
      building[$name]=1
      rm -f "$stamps/$name"
      echo "$tool: $name ${version_of[$name]}" >&2
      (
        set -e
        version=${version_of[$name]} orig_only=${orig_of[$name]} dsc=${dsc_of[$name]}
        unpack
        "build_$name"
      ) >"$deps/logs/$name.log" 2>&1 &
      pid_name[$!]=$name started_at[$name]=$SECONDS
      running=$((running + 1))
    done
    [ "$running" -gt 0 ] || break
    status=0
    wait -n -p pid || status=$?
    running=$((running - 1))
    name=${pid_name[$pid]}
    if [ "$status" -ne 0 ]; then
      tail -n 30 "$deps/logs/$name.log" >&2
      echo "$tool: $name failed; its log is $deps/logs/$name.log" >&2
      failed=$name
      continue
    fi
    echo "${stamp_of[$name]}" >"$stamps/$name"
    unset "building[$name]"
    # A failed build's tree stays for a look; a built one is not needed again.
    rm -rf "$deps/build/$name"
    echo "$tool: $name built in $((SECONDS - started_at[$name])) s" >&2
  done
  [ -z "$failed" ] || exit 1
  [ ${#pending[@]} -eq 0 ] ||
    { echo "$tool: nothing builds ${!pending[*]}: check what they need" >&2; exit 1; }
  echo "$tool: the libraries are in $prefix ($((SECONDS - started)) s)" >&2
}
