# shellcheck shell=bash
# SPDX-FileCopyrightText: The Sharobros developers
#
# SPDX-License-Identifier: GPL-3.0-or-later

# Sourced by the scripts that build what players download (build-deb, build-windows, build-web,
# release), so that two builds of one commit, in other folders and at other times, give the
# same bytes (see README, "Releases"; CMakeLists.txt keeps the clone's path out of the
# programs):
#  - SOURCE_DATE_EPOCH is the commit's time, unless the caller set it; every date written into
#    a package is it;
#  - the time zone, the locale's collation and the umask are fixed;
#  - zip_tree DIR ZIP: DIR as a zip whose entries come in byte order, each dated
#    SOURCE_DATE_EPOCH, with no owner or extra times.
export SOURCE_DATE_EPOCH=${SOURCE_DATE_EPOCH:-$(git -C "$(dirname "${BASH_SOURCE[0]}")" log -1 --format=%ct)}
export TZ=UTC LC_COLLATE=C
umask 022

zip_tree() {
  local dir=$1 zip
  zip=$(realpath -m "$2")
  rm -f "$zip"
  find "$dir" -exec touch -h -d "@$SOURCE_DATE_EPOCH" {} +
  (cd "$(dirname "$dir")" && find "$(basename "$dir")" | LC_ALL=C sort | zip -qX -@ "$zip")
}
