#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# The release named in CMake is the one in debian/changelog (upstream part of
# the top entry, its date) and the newest in the AppStream metainfo.
#   check_release.sh SOURCE_DIR VERSION DATE
set -eu
source_dir=$1
version=$2
date=$3
status=0

top=$(sed -n '1s/^[^ ]* (\([^)]*\)).*/\1/p' "$source_dir/debian/changelog")
upstream=${top%-*}
if [ "$upstream" != "$version" ]; then
  echo "debian/changelog: top entry $top, the project is $version"
  status=1
fi
changelog_date=$(sed -n 's/^ -- .*>  //p' "$source_dir/debian/changelog" | head -n 1)
if [ "$(LC_ALL=C date -u -d "$changelog_date" +%F)" != "$date" ]; then
  echo "debian/changelog: top entry of $changelog_date, the release date is $date"
  status=1
fi

newest=$(grep -o '<release [^>]*>' "$source_dir/packaging/ru.zpx.updater.metainfo.xml" | head -n 1)
case $newest in
  *"version=\"$version\""*"date=\"$date\""*) ;;
  *) echo "metainfo: newest release is $newest, expected version $version of $date"; status=1 ;;
esac
[ $status -eq 0 ] && echo "release $version of $date in CMake, debian/changelog and the metainfo"
exit $status
