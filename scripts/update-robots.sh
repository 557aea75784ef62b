#!/usr/bin/env bash
# Makes the scripts' robot check, server/qlsprobots.php, and the tests' sample robot agents,
# tests/server/data/robot-user-agents.txt, anew from the npm package crawler-user-agents:
#
#   scripts/update-robots.sh [VERSION]   (1.60.0, the version in use, by default)
#
# npm only fetches the package's data, into a temporary folder removed afterwards; nothing of
# npm is kept or needed where the scripts run. robots-to-php.php checks the list and writes
# both files, or writes nothing and says why.
set -euo pipefail
version=${1:-1.60.0}
top=$(cd "$(dirname "$0")/.." && pwd)
if ! [[ $version =~ ^[0-9]+\.[0-9]+\.[0-9]+$ ]]; then
  echo "update-robots: '$version' is not a version such as 1.60.0" >&2
  exit 2
fi
for tool in npm php tar; do
  if ! command -v "$tool" >/dev/null; then
    echo "update-robots: $tool is missing (as root: apt-get install npm php-cli)" >&2
    exit 1
  fi
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
(cd "$work" && npm pack --loglevel=error "crawler-user-agents@$version" >/dev/null)
tar -xzf "$work/crawler-user-agents-$version.tgz" -C "$work"
php -n "$top/scripts/robots-to-php.php" "$work/package" "$top/server/qlsprobots.php" \
  "$top/tests/server/data/robot-user-agents.txt"
