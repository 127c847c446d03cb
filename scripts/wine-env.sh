# Sourced: the Wine environment every run of the program, the tests and the benchmarks share.
# Expects KESTRUNE_BUILD to name the build folder.
: "${KESTRUNE_BUILD:?KESTRUNE_BUILD must name the build folder}"
export WINEPREFIX="$KESTRUNE_BUILD/wineprefix"
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
export LANG=de_DE.UTF-8
export LC_ALL=de_DE.UTF-8
# Wine runs far faster and steadier with the program and its server on one CPU.
export KESTRUNE_CPU="${KESTRUNE_CPU:-0}"

kestrune_pin() {
  if [ "$KESTRUNE_CPU" = none ]; then "$@"; else taskset -c "$KESTRUNE_CPU" "$@"; fi
}

# Makes the prefix once and keeps one pinned wineserver alive for every later call.
kestrune_wine_ready() {
  if [ ! -f "$WINEPREFIX/.kestrune-ready-2" ]; then
    mkdir -p "$WINEPREFIX"
    kestrune_pin wineboot -i >/dev/null 2>&1 || true
    wineserver -w
    # No crash dialog: a crash must end the test, not wait for a click.
    wine reg add 'HKCU\Software\Wine\WineDbg' /v ShowCrashDialog /t REG_DWORD /d 0 /f >/dev/null 2>&1
    # Without a window manager (Xvfb) Wine draws the window frames itself, and
    # it must not wait for one: a managed window that closes waits two seconds
    # for the manager's word, which would show in every timing of a dialog.
    wine reg add 'HKCU\Software\Wine\X11 Driver' /v Decorated /t REG_SZ /d N /f >/dev/null 2>&1
    wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /t REG_SZ /d N /f >/dev/null 2>&1
    wineserver -w
    # Wine's own Tahoma, Wingdings and Marlett, which the window uses.
    cp -n /usr/share/wine/fonts/*.ttf "$WINEPREFIX/drive_c/windows/Fonts/" 2>/dev/null || true
    touch "$WINEPREFIX/.kestrune-ready-2"
  fi
  # A second server for the same prefix refuses to start, so this is harmless
  # when one runs. A fresh server also starts Wine's background services with the
  # next program; start them here, detached from any caller's output, or a
  # caller reading that program's output (CTest) waits for them forever.
  if kestrune_pin wineserver -p >/dev/null 2>&1; then
    kestrune_pin wine reg query 'HKCU\Software\Wine' </dev/null >/dev/null 2>&1 || true
  fi
}
