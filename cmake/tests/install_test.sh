#!/usr/bin/env bash
# Installs a build into a temporary prefix and uses it as a program outside the tree would: the
# files and the soname, the headers compiled from their installed place, the README's example
# program built with pkg-config alone and run, and the installed sv_say (help, WAV output, its
# usage errors, the engine's refusals and the software device in place of a missing sound device).
#
#   install_test.sh BUILD_DIR README LIBDIR BINDIR    (CC and SV_EXAMPLE_CFLAGS from the environment)
set -euo pipefail
build=$1 readme=$2 libdir=$3 bindir=$4
cc=${CC:-cc}
read -r -a cflags <<< "${SV_EXAMPLE_CFLAGS:-}"

work=$(mktemp -d "$build/install-test.XXXXXX")
trap 'rm -rf "$work"' EXIT
prefix=$work/prefix
export XDG_CONFIG_HOME=$work/config XDG_DATA_HOME=$work/data
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

cmake --install "$build" --prefix "$prefix" > "$work/install.log"

# The files, the version links and the soname.
for file in "$libdir/libsv_eng32.so.1.0.0" "$libdir/libsv_eng32.so.1" "$libdir/libsv_eng32.so" \
            include/sv_eng32/tts.h include/sv_eng32/tts_userdic.h "$libdir/pkgconfig/sv_eng32.pc" \
            "$bindir/sv_say"; do
  [ -e "$prefix/$file" ] || fail "not installed: $file"
done
soname=$(readelf -d "$prefix/$libdir/libsv_eng32.so.1.0.0" | sed -n 's/.*(SONAME).*\[\(.*\)\]/\1/p')
[ "$soname" = libsv_eng32.so.1 ] || fail "soname is '$soname'"

export PKG_CONFIG_PATH=$prefix/$libdir/pkgconfig
read -r -a pkg <<< "$(pkg-config --cflags --libs sv_eng32)"
case "${pkg[*]}" in *"-I$prefix/include"*"-L$prefix/$libdir"*|*"-L$prefix/$libdir"*"-I$prefix/include"*) ;;
  *) fail "pkg-config gives '${pkg[*]}'" ;; esac

# Both headers compile from their installed place, alone and together, in C.
printf '#include <sv_eng32/tts_userdic.h>\n#include <sv_eng32/tts.h>\nint main(void) { return TTS_OK; }\n' \
  > "$work/headers.c"
"$cc" "${cflags[@]}" -Wall -Wextra -Werror "$work/headers.c" "${pkg[@]}" -o "$work/headers" ||
  fail "the installed headers do not compile"

# The README's example, exactly: the only C block of the README.
sed -n '/^```c$/,/^```$/{/^```/d;p}' "$readme" > "$work/hello.c"
[ "$(grep -c 'tts_Speak' "$work/hello.c")" = 1 ] || fail "no example program in $readme"
if "$cc" "${cflags[@]}" "$work/hello.c" "${pkg[@]}" -o "$work/hello"; then
  SV_WAVE_DEVICE=soft SV_WAVE_FILE=$work/hello.raw LD_LIBRARY_PATH=$prefix/$libdir "$work/hello" ||
    fail "the example exits $?"
  [ "$(stat -c %s "$work/hello.raw" 2>/dev/null || echo 0)" -gt 10000 ] || fail "the example played no speech"
else
  fail "the example does not build"
fi

say=$prefix/$bindir/sv_say
loaded=$(ldd "$say" | awk '$1 == "libsv_eng32.so.1" { print $3 }')
[ -n "$loaded" ] && [ "$(realpath "$loaded")" = "$(realpath "$prefix/$libdir/libsv_eng32.so.1")" ] ||
  fail "sv_say loads '$loaded', not the installed library"

# expect STATUS PATTERN COMMAND...: the exit status, and a line of its output matching PATTERN.
expect() {
  local status=$1 pattern=$2; shift 2
  local got=0
  "$@" > "$work/out" 2>&1 || got=$?
  [ "$got" = "$status" ] || fail "'$*' exits $got, not $status: $(head -c 300 "$work/out")"
  [ -z "$pattern" ] || grep -qE -- "$pattern" "$work/out" || fail "'$*' does not print /$pattern/: $(head -c 300 "$work/out")"
  [ "$status" != 2 ] || [ "$(wc -l < "$work/out")" = 1 ] || fail "'$*' prints more than one line"
}
expect 0 '^Usage: sv_say ' "$say" --help
expect 0 '' "$say" -w "$work/hello.wav" -v 3 -s 180 -p 140 -a 12 -i -8 Hello there, on 3/4/2021.
[ "$(head -c 4 "$work/hello.wav")" = RIFF ] && [ "$(stat -c %s "$work/hello.wav")" -gt 4000 ] ||
  fail "sv_say -w wrote no WAV file"
echo "Text from a file." > "$work/text.txt"
expect 0 '' "$say" -o "$work/file.wav" -f "$work/text.txt"
[ "$(head -c 4 "$work/file.wav")" = RIFF ] || fail "sv_say -f -o wrote no WAV file"
expect 0 '[A-Za-z]' bash -c "echo Standard input. | '$say' -x"
expect 2 '^sv_say: unknown option -q' "$say" -q Hello
expect 2 '^sv_say: unknown option --loud' "$say" --loud Hello
expect 2 '^sv_say: option -w needs a value' "$say" -w
expect 2 "^sv_say: -s: not a number from 0 to 65535: 'fast'" "$say" -s fast Hello
expect 2 '^sv_say: voice 12: Invalid setting! \(status -1011\)' "$say" -v 12 -w "$work/x.wav" Hello
expect 2 '^sv_say: speed 300: Invalid setting! \(status -1011\)' "$say" -s 300 Hello
expect 1 '^sv_say: cannot read ' "$say" -f "$work/missing.txt"
# A sound device that cannot be opened: the software device plays instead, and one line says so.
SV_WAVE_DEVICE=alsa:sv_no_such_device expect 0 '^sv_say: no sound device: speech plays into the software device' \
  "$say" Hello there
[ "$(wc -l < "$work/out")" = 1 ] || fail "the fallback prints more than one line"

[ "$failures" = 0 ] || exit 1
echo "install, example and sv_say: all checks passed"
