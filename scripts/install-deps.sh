#!/usr/bin/env bash
# Installs every Debian package the program, its tests and its tools need.
# Run as root, or as a user who may use sudo.
set -euo pipefail

packages=(
  # build
  build-essential cmake pkg-config
  # the program: window, input and audio; fonts and text; MIDI synthesis
  libsdl2-dev libfreetype-dev libfontconfig-dev libfluidsynth-dev
  # the window's picture on X11 as a shared-memory image (Xlib, MIT-SHM)
  libx11-dev libxext-dev
  # the window's title bar on Wayland where the compositor leaves decorations
  # to the client (libdecor-0-0 recommends it; installs skip recommends here)
  libdecor-0-plugin-1-cairo
  # GDI primitives: pens, brushes, lines, polygons and curves
  libcairo2-dev
  timgm6mb-soundfont
  # every face platform/gdi/fonts.conf prefers (a test checks that each one resolves)
  fonts-ipafont-gothic fonts-ipafont-mincho fonts-liberation2
  # the score server's HTTP front, Beast on Asio (httplib below is its tests'
  # client; the framing test also runs through an nginx of its own)
  libboost-dev nginx
  # the score server: HTTP and its store (SQLite, or PostgreSQL for a shared
  # ranking; the tests start a throwaway PostgreSQL cluster)
  libcpp-httplib-dev libsqlite3-dev libpq-dev postgresql
  # tests, benchmarks and fuzzing
  googletest libgtest-dev libbenchmark-dev clang libclang-rt-dev
  xvfb xdotool x11-utils imagemagick sox python3
  # the smoke tests: the window's close box as a window manager sends it
  python3-xlib
  # the smoke tests' window manager (click to focus) and Wayland compositor
  openbox weston
  curl chromium
  # the Debian packages and their checks
  dpkg-dev lintian appstream
)

if [ "$(id -u)" -eq 0 ]; then
  sudo=""
else
  sudo="sudo"
fi
# PostgreSQL and nginx are for servers the tests start themselves: installing
# them must not start system services (a cluster on 5432, a site on port 80).
# A policy-rc.d that answers 101 stops that for the length of this install,
# unless the machine has one of its own.
policy=/usr/sbin/policy-rc.d
if [ ! -e "$policy" ]; then
  printf '#!/bin/sh\n# Written by Quillon'"'"'s install-deps.sh for the length of its install.\nexit 101\n' |
    $sudo tee "$policy" >/dev/null
  $sudo chmod 755 "$policy"
  trap '$sudo rm -f "$policy"' EXIT
fi
$sudo apt-get update
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y --no-install-recommends "${packages[@]}"
