#!/usr/bin/env bash
# Runs a command under a virtual X server of its own (for the GUI tests that need OpenGL): a free
# display number chosen by the server, a 1280x1024x24 screen, Qt on xcb, Mesa's software renderer.
# The server is stopped when the command ends; the command's exit status is returned.
set -u
if [ $# -eq 0 ]; then
  echo "usage: xvfb-test.sh command [args...]" >&2
  exit 2
fi
command -v Xvfb >/dev/null || { echo "xvfb-test.sh: Xvfb is not installed (Debian package xvfb)" >&2; exit 2; }
fifo_dir=$(mktemp -d)
trap 'rm -rf "$fifo_dir"' EXIT
mkfifo "$fifo_dir/displayfd"
# -displayfd: the server picks a free number itself and writes it, so parallel tests never collide.
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset 3>"$fifo_dir/displayfd" 2>"$fifo_dir/xvfb.log" &
server=$!
display=""
if ! read -r -t 20 display <"$fifo_dir/displayfd" || [ -z "$display" ]; then
  echo "xvfb-test.sh: the virtual X server did not start" >&2
  cat "$fifo_dir/xvfb.log" >&2
  kill "$server" 2>/dev/null
  exit 2
fi
trap 'kill "$server" 2>/dev/null; wait "$server" 2>/dev/null; rm -rf "$fifo_dir"' EXIT
export DISPLAY=":$display"
export QT_QPA_PLATFORM=xcb
export LIBGL_ALWAYS_SOFTWARE=1
unset WAYLAND_DISPLAY
"$@"
