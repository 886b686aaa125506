#!/usr/bin/env bash
# The English translation is what lupdate makes of the marked texts, every entry finished: a text
# added without its English, or one left over from a text that is gone, fails here.
set -euo pipefail
source_dir=$(cd "$(dirname "$0")/../.." && pwd)
committed=$source_dir/translations/quarlex_en.ts
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$committed" "$work/quarlex_en.ts"
"$source_dir/scripts/update-translations" "$work/quarlex_en.ts"
if ! diff -u "$committed" "$work/quarlex_en.ts"; then
  echo "translations/quarlex_en.ts is not up to date: run scripts/update-translations" >&2
  exit 1
fi
if grep -nE 'type="(unfinished|obsolete|vanished)"' "$committed"; then
  echo "translations/quarlex_en.ts has entries without their English form" >&2
  exit 1
fi
