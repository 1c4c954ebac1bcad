#!/bin/sh
# Runs a command in a mount namespace of its own where this user may make
# one (root may), else as it is: what the command mounts is gone when it
# ends, however it ends.
if unshare --mount --propagation private true 2> /dev/null; then
  exec unshare --mount --propagation private "$@"
fi
exec "$@"
