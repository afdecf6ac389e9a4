#!/usr/bin/env bash
# The kit's web page against the native programs, in one run: its size, the
# time from opening it to its first conversion, and a 2 MB reference list
# (the corpus list repeated) converted in the page and natively, in turns.
source "$(dirname "$0")/lib.sh"

"$repo/scripts/web" --build-only >/dev/null
playwright=$repo/build/web/npm
if [ ! -f "$playwright/node_modules/playwright-core/package.json" ]; then
  npm install --prefix "$playwright" --no-save --no-package-lock --no-audit --no-fund \
    playwright-core@1.66.0 >/dev/null
fi

references=$data/references_2mb.txt
if [ ! -f "$references" ]; then
  : >"$references"
  while [ "$(wc -c <"$references")" -lt 2000000 ]; do
    cat "$repo/tests/fixtures/corpus/refs/refs_lines.txt" >>"$references"
  done
fi
NODE_PATH=$playwright/node_modules node "$repo/bench/web_page.js" \
  "$repo/build/web/csdgm-kit.html" "$bin" "$(command -v chromium)" "$references" "$runs"
