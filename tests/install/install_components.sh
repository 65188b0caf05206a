#!/bin/bash
# Installs each documented component into a staging folder of its own and
# checks its file list: every file it installs is one it should hold, every
# file it should hold is there, nothing is left to no component, and the
# components together install exactly what the whole installation does.
#   install_components.sh CMAKE BUILD_DIR SCRATCH LIBDIR BINDIR MANDIR DATADIR DOCDIR INCLUDEDIR
set -uo pipefail
cmake=$1 build=$2 scratch=$3
libdir=$4 bindir=$5 mandir=$6 datadir=$7 docdir=$8 includedir=$9

# Each row: component | the file patterns it holds (relative to the prefix).
rows=(
  "tavrel|$bindir/tavrel $mandir/man1/tavrel.1 $datadir/tavrel/tavrel.xsd $datadir/tavrel/* $docdir/examples/*.conf $docdir/LICENSE"
  "vespin|$bindir/vespin $mandir/man1/vespin.1 $docdir/LICENSE"
  "vespin_runtime|$libdir/libvespin.so.* $docdir/LICENSE"
  "vespin_dev|$includedir/vespin.h $libdir/libvespin.a $libdir/libvespin.so $libdir/cmake/vespin/vespinConfig.cmake $libdir/cmake/vespin/vespinConfigVersion.cmake $libdir/cmake/vespin/vespinTargets*.cmake $libdir/pkgconfig/vespin.pc $docdir/LICENSE"
)

files_in() { (cd "$1" && find . \( -type f -o -type l \) | sed 's|^\./||' | sort); }

rm -rf "$scratch"
status=0
all=()
for row in "${rows[@]}"; do
  component=${row%%|*}
  read -r -a patterns <<< "${row#*|}"
  stage=$scratch/$component
  "$cmake" --install "$build" --component "$component" --prefix "$stage" > /dev/null || {
    echo "FAIL: installing $component"
    status=1
    continue
  }
  mapfile -t files < <(files_in "$stage")
  all+=("${files[@]}")
  for f in "${files[@]}"; do
    ok=0
    for p in "${patterns[@]}"; do [[ $f == $p ]] && ok=1; done
    [ $ok -eq 1 ] || { echo "FAIL: $component installs $f"; status=1; }
  done
  for p in "${patterns[@]}"; do
    found=0
    for f in "${files[@]}"; do [[ $f == $p ]] && found=1; done
    [ $found -eq 1 ] || { echo "FAIL: $component lacks $p"; status=1; }
  done
  echo "$component: ${#files[@]} files"
done

"$cmake" --install "$build" --component Unspecified --prefix "$scratch/none" > /dev/null
if [ -d "$scratch/none" ] && [ -n "$(files_in "$scratch/none")" ]; then
  echo "FAIL: files of no component:"
  files_in "$scratch/none"
  status=1
fi

"$cmake" --install "$build" --prefix "$scratch/whole" > /dev/null
if ! diff <(files_in "$scratch/whole") <(printf '%s\n' "${all[@]}" | sort -u); then
  echo "FAIL: the components differ from the whole installation"
  status=1
fi
exit $status
