#!/bin/sh
# Runs a command beside a window manager (openbox) on the X server of
# DISPLAY; the command waits for the manager itself, with a bound.
openbox --sm-disable >/dev/null 2>&1 &
exec "$@"
