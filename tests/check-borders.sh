#!/usr/bin/env bash
# The layers' borders: platform includes nothing of the game; model includes no window, screen or
# session header; desktop libraries' headers appear only in platform .cpp files (and in the tools and
# the desktop measurements' own programs, which are about those libraries).
set -u
root=$1
fail=0
check() {  # check <what> <grep pattern> <paths...>
  local what=$1 pattern=$2; shift 2
  local hits
  hits=$(grep -rnE "$pattern" "$@" 2>/dev/null)
  if [ -n "$hits" ]; then
    echo "border crossed: $what"
    echo "$hits"
    fail=1
  fi
}
cd "$root" || exit 2
check "platform includes game code" '#include +"(model|display|phases|comms|app)/' platform
check "model includes window, screen or session code" \
  '#include +"(platform/(gdi|text|win|screen|drive|net)|display|phases|comms|app)/' model
check "desktop library headers outside platform .cpp files" \
  '#include +<(SDL|X11/|ft2build|freetype/|fontconfig/)' \
  $(find . -path ./build\* -prune -o \( -name '*.h' -o -name '*.cpp' \) -print | grep -v '^\./platform/.*\.cpp$' | grep -v '^\./tools/' | grep -v '^\./bench/desktop/')
exit $fail
