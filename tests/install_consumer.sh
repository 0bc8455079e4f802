#!/usr/bin/env bash
# Installs the build into a temporary prefix, then builds and runs a small program against it, once
# through the CMake package and once through pkg-config.
# Usage: install_consumer.sh BUILD_DIR CONSUMER_DIR LIBDIR CXX_COMPILER CMAKE_GENERATOR
set -euo pipefail
build=$1 consumer=$2 libdir=$3 cxx=$4 generator=$5

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
prefix=$tmp/prefix
cmake --install "$build" --prefix "$prefix" >/dev/null

for file in bin/hanscribe bin/hanscribe-text include/hanscribe/hanscribe.h include/hanscribe/pinyin_dict.h \
  include/hanscribe/version.h share/man/man1/hanscribe.1 share/bash-completion/completions/hanscribe \
  share/man/man1/hanscribe-text.1 share/bash-completion/completions/hanscribe-text \
  share/doc/hanscribe/LICENSE share/doc/hanscribe/NOTICE share/doc/hanscribe/copyright "$libdir/pkgconfig/hanscribe.pc" \
  "$libdir/cmake/hanscribe/hanscribeConfig.cmake" "$libdir/cmake/hanscribe/hanscribeConfigVersion.cmake"; do
  [[ -f $prefix/$file ]] || { echo "not installed: $file"; exit 1; }
done
# Headers go under include/hanscribe/ only.
stray=$(find "$prefix/include" -maxdepth 1 -type f)
[[ -z $stray ]] || { echo "installed at the include root: $stray"; exit 1; }

expect() {
  local got
  got=$("$@" </dev/null) || { echo "$1 failed"; exit 1; }
  [[ $got == 'zhōng guó ' ]] || { echo "$1 printed '$got'"; exit 1; }
}

expect "$prefix/bin/hanscribe" 中国
got=$("$prefix/bin/hanscribe-text" 中国 </dev/null)
[[ $got == 'zhōng guó' ]] || { echo "hanscribe-text printed '$got'"; exit 1; }

cmake -S "$consumer" -B "$tmp/cmake" -G "$generator" -DCMAKE_CXX_COMPILER="$cxx" \
  -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_FIND_USE_CMAKE_SYSTEM_PATH=OFF >/dev/null
cmake --build "$tmp/cmake" >/dev/null
expect "$tmp/cmake/consumer"

flags=$(PKG_CONFIG_LIBDIR="$prefix/$libdir/pkgconfig" pkg-config --cflags --libs hanscribe)
# shellcheck disable=SC2086 # the flags are words
"$cxx" -std=c++20 "$consumer/main.cpp" $flags -o "$tmp/pkg-config-consumer"
# Of the three programs only this one has no run path to a shared library.
LD_LIBRARY_PATH="$prefix/$libdir" expect "$tmp/pkg-config-consumer"
