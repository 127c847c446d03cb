# Sourced: makes sure an X display exists, starting a virtual one (Xvfb) when none is set.
# A display started here is stopped again when the sourcing script ends, also on
# failure and on Ctrl+C; a display that was already there is left alone.
kestrune_display() {
  if [ -n "${DISPLAY:-}" ] && xdpyinfo >/dev/null 2>&1; then return; fi
  local n
  for n in $(seq 99 120); do
    [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ] && continue
    Xvfb ":$n" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
    kestrune_xvfb_pid=$!
    trap kestrune_stop_display EXIT
    trap 'exit 130' INT
    trap 'exit 143' TERM
    export DISPLAY=":$n"
    for _ in $(seq 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
    echo "No display was set: started a virtual one (Xvfb) on $DISPLAY." >&2
    return
  done
  echo "Could not start Xvfb." >&2
  return 1
}

# Stops the Xvfb that kestrune_display started, and only that one.
kestrune_stop_display() {
  [ -n "${kestrune_xvfb_pid:-}" ] || return 0
  kill "$kestrune_xvfb_pid" 2>/dev/null || true
  wait "$kestrune_xvfb_pid" 2>/dev/null || true
  kestrune_xvfb_pid=
}
