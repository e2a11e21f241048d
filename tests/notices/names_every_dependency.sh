#!/usr/bin/env bash
# NOTICES.md names the Debian package of every library the game binary links (its NEEDED entries) and of every
# font file that fonts.json paints the game's text from, so a library or font added later cannot go unnoticed;
# and each package's entry gives the holders and the licence its copyright file gives (notices_check).
# Usage: names_every_dependency.sh <quillvane> <NOTICES.md> <fonts.json> <notices_check>
set -euo pipefail
game=$1 notices=$2 fonts=$3 checker=$4

# The package that installs a file, through the path the package lists (a merged /usr or not).
package_of() {
  local file=$1 real
  real=$(readlink -f "$file")
  for candidate in "$file" "$real" "${real#/usr}" "/usr$real"; do
    if owner=$(dpkg-query -S "$candidate" 2>/dev/null); then
      echo "${owner%%:*}" | sed 's/, .*//'
      return 0
    fi
  done
  return 1
}

judged=0 named=0 agreed=0
check() {  # what, file
  local what=$1 file=$2 package
  judged=$((judged + 1))
  if ! package=$(package_of "$file"); then
    echo "FAIL: $what $file belongs to no installed package"
    return
  fi
  if grep -qF "\`$package\`" "$notices"; then
    named=$((named + 1))
  else
    echo "FAIL: $what $file (package $package) is not named in $notices"
    return
  fi
  # A library is credited with its package's main licence; a font with the licence of its own file.
  local installed=""
  [ "$what" = font ] && installed=$file
  if "$checker" "$notices" "$package" $installed; then agreed=$((agreed + 1)); fi
}

libraries=$(readelf -d "$game" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p')
[ -n "$libraries" ] || { echo "FAIL: $game links no library that readelf shows"; exit 1; }
for library in $libraries; do
  path=$(ldd "$game" | awk -v l="$library" '$1 == l { print $3 }')
  [ -n "$path" ] || { judged=$((judged + 1)); echo "FAIL: ldd finds no $library"; continue; }
  check "library" "$path"
done
font_files=$(grep -o '"/[^"]*"' "$fonts" | tr -d '"' | sort -u)
[ -n "$font_files" ] || { echo "FAIL: $fonts names no font file"; exit 1; }
for file in $font_files; do check "font" "$file"; done

echo "libraries and fonts named in NOTICES.md: $named of $judged"
echo "their entries' holders and licences agreeing with the package's copyright file: $agreed of $judged"
[ "$named" -eq "$judged" ] && [ "$agreed" -eq "$judged" ]
