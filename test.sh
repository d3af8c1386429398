#!/usr/bin/env bash
# Installs what is missing, builds, then runs every test.
set -euo pipefail
. "$(dirname "$0")/scripts/setup.sh"
sw_install
sw_build
cd "$SW_BUILD"
exec ctest --output-on-failure --timeout 1200 "$@"
