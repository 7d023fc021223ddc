#!/usr/bin/env bash
# The Debian packages as a player gets them: made from the finished build (cpack builds nothing),
# unpacked into a temporary root the way dpkg would place it (dpkg-deb -x, no root needed) and
# started headless from there. It must depend on Debian's runtime packages only, read the
# assets it carries (not the source tree's) and keep the player's data under the XDG data
# directory it is given, keeping what an earlier run left there.
#
# Usage: test-package.sh BUILD_DIR
set -euo pipefail
build=$(cd "$1" && pwd)
work=$(mktemp -d "${TMPDIR:-/tmp}/redtile-package.XXXXXX")
trap 'rm -rf "$work"' EXIT
fail() {
  echo "FAIL: $*" >&2
  exit 1
}

(cd "$build" && cpack -G DEB -B "$work/out" >"$work/cpack.log" 2>&1) || {
  cat "$work/cpack.log"
  fail "cpack could not make the package"
}
# Two packages: the game, and the stand-in server (whose cpp-httplib brings OpenSSL).
deb=$(ls "$work"/out/redtile_*.deb 2>/dev/null | head -1)
server_deb=$(ls "$work"/out/redtile-server_*.deb 2>/dev/null | head -1)
[ -f "$deb" ] || fail "cpack made no redtile .deb: $(ls "$work/out")"
[ -f "$server_deb" ] || fail "cpack made no redtile-server .deb: $(ls "$work/out")"
for d in "$deb" "$server_deb"; do
  echo "package: $(basename "$d"), $(stat -c %s "$d") bytes"
  echo "Depends: $(dpkg-deb -f "$d" Depends)"
  case ", $(dpkg-deb -f "$d" Depends)," in *-dev[,\ :]*) fail "$(basename "$d") depends on a -dev package" ;; esac
done

depends=$(dpkg-deb -f "$deb" Depends)
for needed in libsdl2-2.0-0 libsdl2-ttf-2.0-0 libpng16-16 libsqlite3-0 fonts-wqy-microhei; do
  case "$depends" in *"$needed"*) ;; *) fail "Depends lacks $needed: $depends" ;; esac
done
# The game talks plain HTTP over headers-only Boost.Beast and reads pictures with libpng.
for unwanted in libcurl libssl libcpp-httplib libsdl2-image; do
  case "$depends" in *"$unwanted"*) fail "the game depends on $unwanted: $depends" ;; esac
done

root=$work/root
dpkg-deb -x "$deb" "$root"
[ -e "$root/usr/bin/redtile-server" ] && fail "the game's package carries the server"
dpkg-deb -x "$server_deb" "$root"
for f in usr/bin/redtile usr/bin/redtile-server usr/share/redtile/game_configuration.json \
  usr/share/redtile/server/config.json usr/share/applications/redtile.desktop \
  usr/share/icons/hicolor/48x48/apps/redtile.png usr/share/icons/hicolor/256x256/apps/redtile.png; do
  [ -e "$root/$f" ] || fail "the packages do not install /$f"
done
grep -q '^Exec=redtile$' "$root/usr/share/applications/redtile.desktop" || fail "the desktop entry does not start redtile"

# A player's environment: a home with nothing in it, the XDG data directory elsewhere, no
# display, and no game server (a closed port: the game plays on without one).
home=$work/home
xdg=$work/xdg
mkdir -p "$home"
run() {
  env -i PATH=/usr/bin:/bin HOME="$home" XDG_DATA_HOME="$xdg" SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy "$@"
}

assets=$root/usr/share/redtile
help=$(run "$root/usr/bin/redtile" --help)
grep -q -- "--assets.*(default: $assets)" <<<"$help" || {
  echo "$help"
  fail "the installed game does not default to its installed assets $assets"
}
grep -q -- "--data-dir.*(default: $xdg/redtile)" <<<"$help" || fail "the data directory default is not under XDG_DATA_HOME"

# A player who played from the build tree first: the installed game goes on with that same
# data directory and save file (the same file, not a new one in its place).
run "$build/redtile" --headless --frames 30 --server http://127.0.0.1:1/ >"$work/build-tree.log" 2>&1 || {
  cat "$work/build-tree.log"
  fail "the build tree's game did not start headless"
}
[ -f "$xdg/redtile/redtile.db" ] || fail "no save file under the XDG data directory"
save=$(stat -c %i "$xdg/redtile/redtile.db")
shot=$work/shot.png
run "$root/usr/bin/redtile" --headless --frames 240 --server http://127.0.0.1:1/ --screenshot "$shot" \
  >"$work/installed.log" 2>&1 || {
  cat "$work/installed.log"
  fail "the installed game did not start headless"
}
[ -s "$shot" ] || fail "no screenshot was written"
[ -e "$home/.local/share/redtile" ] && fail "the game wrote to ~/.local/share although XDG_DATA_HOME was given"
[ "$(stat -c %i "$xdg/redtile/redtile.db")" = "$save" ] || fail "the installed game replaced the save file"
log=$xdg/redtile/redtile.log
[ "$(grep -c "player data in $xdg/redtile, assets from $assets\$" "$log")" = 1 ] || {
  cat "$log"
  fail "the log does not show the installed game reading its installed assets"
}
[ "$(grep -c "player data in $xdg/redtile," "$log")" = 2 ] || fail "the two games did not both use $xdg/redtile"

# The unpacked server starts with the tuning file it carries and answers the time (a free
# port; killed outright afterwards, as the test's own clean-up).
coproc server { exec "$root/usr/bin/redtile-server" --port 0 --data "$assets/server/config.json" 2>&1; }
server_pid=$server_PID # bash unsets server_PID once the server has ended
read -r -t 10 listening <&"${server[0]}" || true
port=$(sed -n 's|.*listening on http://127.0.0.1:\([0-9]*\)/.*|\1|p' <<<"$listening")
status=
if [ -n "$port" ] && exec 3<>"/dev/tcp/127.0.0.1/$port"; then
  printf 'GET /api/apps/game/timestamp.action HTTP/1.0\r\n\r\n' >&3
  read -r -t 10 status <&3 || true
  exec 3<&-
fi
kill -KILL "$server_pid" 2>/dev/null || true
wait "$server_pid" 2>/dev/null || true
case "$status" in *" 200 "*) ;; *) fail "redtile-server did not answer (${listening:-no output}; ${status:-no answer})" ;; esac
echo "installed size: $(du -sk "$root" | cut -f1) KiB"
