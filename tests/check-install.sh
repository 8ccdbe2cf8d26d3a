#!/usr/bin/env bash
# An install puts the program in <prefix>/bin and every data file it reads in <prefix>/share/mossgrove,
# the folder it looks in beside itself.
set -u
build=$1
prefix=$2
rm -rf "$prefix"
cmake --install "$build" --prefix "$prefix" >/dev/null || { echo "install failed"; exit 1; }
fail=0
for f in bin/mossgrove share/mossgrove/mossgrov.ter share/mossgrove/mgunit.dat share/mossgrove/Mossgrov.bmp \
         share/mossgrove/ScenData/Sum41.DAT share/mossgrove/ScenData/Win44.DAT; do
  [ -e "$prefix/$f" ] || { echo "missing after install: $f"; fail=1; }
done
for f in CMakeFiles cmake_install.cmake; do
  [ ! -e "$prefix/share/mossgrove/$f" ] || { echo "build leftover installed: $f"; fail=1; }
done
rm -rf "$prefix"
exit $fail
