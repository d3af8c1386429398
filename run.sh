#!/usr/bin/env bash
# Installs what is missing, builds, then runs slidewright with the arguments.
set -euo pipefail
. "$(dirname "$0")/scripts/setup.sh"
sw_install
sw_build
exec "$SW_BUILD/slidewright" "$@"
