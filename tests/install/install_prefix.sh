#!/bin/bash
# Installs the build into a scratch prefix and uses what was installed:
# the file layout, a C program compiled and run against the installed
# header and the shared and the static library through pkg-config, and the
# installed tavrel with the installed schema. Then the same installation
# staged with DESTDIR, used through PKG_CONFIG_SYSROOT_DIR.
#
# Only the documented components are installed, so the test
# does not depend on the install rules of other programs (install_full.sh
# checks the complete installation).
#
# Settings come from the environment (set by tests/install/CMakeLists.txt):
#   CMAKE BUILD_DIR SOURCE_DIR SCRATCH CC CLIENT_FLAGS INSTALL_PREFIX
#   LIBDIR INCLUDEDIR BINDIR MANDIR DATADIR DOCDIR
#   VESPIN_VERSION VESPIN_SOVERSION
set -euo pipefail

for dir in "$LIBDIR" "$INCLUDEDIR" "$BINDIR" "$MANDIR" "$DATADIR" "$DOCDIR"; do
  case $dir in
    /*)
      echo "SKIP: configured with an absolute install directory ($dir)"
      exit 77
      ;;
  esac
done

failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

install_components() { # install_components ARGS...
  for component in tavrel vespin vespin_runtime vespin_dev; do
    "$CMAKE" --install "$BUILD_DIR" --component "$component" "$@" >/dev/null
  done
}

# Files every installation must hold, relative to the prefix.
check_layout() { # check_layout ROOT
  local root=$1 lib=$1/$LIBDIR so=libvespin.so
  for file in "$BINDIR/tavrel" "$INCLUDEDIR/vespin.h" \
      "$LIBDIR/libvespin.a" "$LIBDIR/$so.$VESPIN_VERSION" \
      "$LIBDIR/pkgconfig/vespin.pc" \
      "$LIBDIR/cmake/vespin/vespinConfig.cmake" \
      "$LIBDIR/cmake/vespin/vespinConfigVersion.cmake" \
      "$LIBDIR/cmake/vespin/vespinTargets.cmake" \
      "$MANDIR/man1/tavrel.1" "$DATADIR/tavrel/tavrel.xsd" \
      "$DATADIR/tavrel/tavrel.schema.json"; do
    [ -f "$root/$file" ] || fail "$file not installed"
  done
  [ -x "$root/$BINDIR/tavrel" ] || fail "tavrel not executable"
  [ "$(readlink "$lib/$so.$VESPIN_SOVERSION")" = "$so.$VESPIN_VERSION" ] ||
    fail "$so.$VESPIN_SOVERSION does not link to $so.$VESPIN_VERSION"
  [ "$(readlink "$lib/$so")" = "$so.$VESPIN_SOVERSION" ] ||
    fail "$so does not link to $so.$VESPIN_SOVERSION"
  cmp -s "$SOURCE_DIR/decoder/include/vespin.h" "$root/$INCLUDEDIR/vespin.h" ||
    fail "installed vespin.h differs"
  cmp -s "$SOURCE_DIR/docs/tavrel.1" "$root/$MANDIR/man1/tavrel.1" ||
    fail "installed tavrel.1 differs"
  local examples
  examples=$(ls "$root/$DOCDIR/examples/"*.conf 2>/dev/null | wc -l)
  [ "$examples" -gt 0 ] || fail "no example configurations installed"
}

# Builds the C client against the vespin.pc found by pkg-config (with the
# environment given) and runs it. The shared variant must need
# libvespin.so.N, the static one must not need it at all.
build_and_run_clients() { # build_and_run_clients TAG LIBRARY_DIR
  local tag=$1 libdir=$2 out=$SCRATCH/client-$1
  local cflags libs static_libs
  cflags=$(pkg-config --cflags vespin)
  libs=$(pkg-config --libs vespin)
  static_libs=$(pkg-config --static --libs vespin)
  static_libs=$(sed "s/-lvespin\b/-l:libvespin.a/" <<<"$static_libs")
  # shellcheck disable=SC2086 # the flags are word lists
  "$CC" -std=c99 -pedantic -Wall -Wextra -Werror $CLIENT_FLAGS $cflags \
    "$SOURCE_DIR/tests/install/nec_client.c" -o "$out-shared" $libs
  # shellcheck disable=SC2086
  "$CC" -std=c99 -pedantic -Wall -Wextra -Werror $CLIENT_FLAGS $cflags \
    "$SOURCE_DIR/tests/install/nec_client.c" -o "$out-static" $static_libs

  readelf -d "$out-shared" | grep -q "NEEDED.*\[libvespin\.so\.$VESPIN_SOVERSION\]" ||
    fail "$tag: shared client does not need libvespin.so.$VESPIN_SOVERSION"
  if readelf -d "$out-static" | grep -q 'NEEDED.*libvespin'; then
    fail "$tag: static client needs libvespin"
  fi
  echo "== $tag, shared library"
  LD_LIBRARY_PATH=$libdir "$out-shared" "$VESPIN_VERSION" ||
    fail "$tag: shared client"
  echo "== $tag, static library"
  "$out-static" "$VESPIN_VERSION" || fail "$tag: static client"
}

rm -rf "$SCRATCH"
mkdir -p "$SCRATCH"

# 1. cmake --install --prefix: the paths in vespin.pc follow the prefix.
prefix=$SCRATCH/prefix
install_components --prefix "$prefix"
check_layout "$prefix"
export PKG_CONFIG_LIBDIR=$prefix/$LIBDIR/pkgconfig PKG_CONFIG_PATH=
[ "$(pkg-config --modversion vespin)" = "$VESPIN_VERSION" ] ||
  fail "pkg-config version is $(pkg-config --modversion vespin)"
[ "$(pkg-config --variable=prefix vespin)" = "$prefix" ] ||
  fail "vespin.pc prefix is $(pkg-config --variable=prefix vespin)"
build_and_run_clients prefix "$prefix/$LIBDIR"

echo "== installed tavrel and schema"
doc=$SCRATCH/nec-tv.xml
"$prefix/$BINDIR/tavrel" -o "$doc" "$SOURCE_DIR/examples/nec-tv.lircd.conf"
xmllint --noout --schema "$prefix/$DATADIR/tavrel/tavrel.xsd" "$doc" ||
  fail "installed tavrel's document does not validate"

# 2. DESTDIR staging for the configured prefix; pkg-config finds the
# staged files through its sysroot.
stage=$SCRATCH/stage
DESTDIR=$stage install_components
root=$stage$INSTALL_PREFIX
check_layout "$root"
export PKG_CONFIG_LIBDIR=$root/$LIBDIR/pkgconfig PKG_CONFIG_SYSROOT_DIR=$stage
staged_pc=$root/$LIBDIR/pkgconfig/vespin.pc
grep -qx "prefix=$INSTALL_PREFIX" "$staged_pc" ||
  fail "staged vespin.pc: $(grep '^prefix=' "$staged_pc")"
build_and_run_clients destdir "$root/$LIBDIR"
unset PKG_CONFIG_SYSROOT_DIR

if [ $failures -ne 0 ]; then
  echo "$failures failure(s)"
  exit 1
fi
echo "installation OK"
