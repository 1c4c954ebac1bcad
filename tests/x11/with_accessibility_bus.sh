#!/bin/sh
# Runs a command on an accessibility bus, as a desktop with a screen reader
# has it. Inside a D-Bus session (dbus-run-session) the first request for
# the bus's address starts at-spi2-core's bus launcher; Qt turns
# accessibility on when it finds the bus.
tries=0
until dbus-send --session --dest=org.a11y.Bus --print-reply /org/a11y/bus \
        org.a11y.Bus.GetAddress >/dev/null 2>&1; do
  tries=$((tries + 1))
  if [ "$tries" -gt 50 ]; then
    echo "no accessibility bus after 10 s" >&2
    exit 1
  fi
  sleep 0.2
done
QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 exec "$@"
