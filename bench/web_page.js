#!/usr/bin/env node
// The kit's page in a headless Chromium: its size, the time from opening it
// to the end of its first conversion, and one large reference list converted
// through csdgmKit.run against the native program, in turns in one run.
//
// node bench/web_page.js PAGE NATIVE_PROGRAM_DIR CHROMIUM REFERENCES RUNS
'use strict';

const childProcess = require('node:child_process');
const fs = require('node:fs');
const path = require('node:path');
const zlib = require('node:zlib');
const {pathToFileURL} = require('node:url');
const {chromium} = require('playwright-core');

const [pagePath, nativeDir, chromiumPath, referencesPath, runsText] = process.argv.slice(2);
const runs = Number(runsText || 7);
const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];

function nativeSeconds(references) {
  const started = process.hrtime.bigint();
  const result = childProcess.spawnSync(path.resolve(nativeDir, 'cite2source'), [references],
                                        {stdio: ['ignore', 'pipe', 'pipe'], maxBuffer: 1 << 30});
  const seconds = Number(process.hrtime.bigint() - started) / 1e9;
  if (result.status !== 0) throw new Error('native cite2source failed');
  return {seconds, bytes: result.stdout.length};
}

async function main() {
  const page = fs.readFileSync(pagePath);
  const gzipped = zlib.gzipSync(page, {level: 9}).length;
  const references = fs.readFileSync(referencesPath);
  const browser = await chromium.launch({executablePath: chromiumPath});
  const url = pathToFileURL(path.resolve(pagePath)).href;

  // A fresh tab each time: the page opened, then one small conversion.
  const opening = [];
  for (let i = 0; i < runs; ++i) {
    const tab = await browser.newPage();
    await tab.goto(url, {waitUntil: 'load'});
    opening.push(await tab.evaluate(async () => {
      const done = await window.csdgmKit.run({
        program: 'cite2source', args: ['r.txt'],
        files: {'r.txt': 'Hill, A.B., 1987, Soils: Map Series 5, scale 1:24,000.\n'}});
      if (done.status !== 0) throw new Error('the first conversion failed');
      return performance.now();
    }));
    await tab.close();
  }

  const tab = await browser.newPage();
  await tab.goto(url, {waitUntil: 'load'});
  await tab.evaluate((data) => {
    window.benchReferences = new Uint8Array(data);
  }, Array.from(references));
  const inPage = [];
  const native = [];
  let pageBytes = 0;
  let nativeBytes = 0;
  for (let i = 0; i < runs; ++i) {
    const measured = await tab.evaluate(async () => {
      const started = performance.now();
      const done = await window.csdgmKit.run({program: 'cite2source', args: ['refs.txt'],
                                              files: {'refs.txt': window.benchReferences}});
      return {ms: performance.now() - started, bytes: done.stdout.length, status: done.status};
    });
    if (measured.status !== 0) throw new Error('cite2source failed in the page');
    inPage.push(measured.ms / 1000);
    pageBytes = measured.bytes;
    const n = nativeSeconds(referencesPath);
    native.push(n.seconds);
    nativeBytes = n.bytes;
  }
  await browser.close();
  if (pageBytes !== nativeBytes) throw new Error('the page and the native program disagree');

  const kib = (bytes) => (bytes / 1024).toFixed(1);
  console.log(`| figure | value | target |`);
  console.log(`|---|---|---|`);
  console.log(`| page size | ${page.length} bytes (${kib(page.length)} KiB) | ≤ 600 KB |`);
  console.log(`| page size, gzip -9 | ${gzipped} bytes (${kib(gzipped)} KiB) | ≤ 250 KB |`);
  console.log(`| opening the page to the end of its first conversion, median of ${runs} | ` +
              `${median(opening).toFixed(0)} ms | |`);
  console.log(`| cite2source on ${kib(references.length)} KiB of references (${kib(nativeBytes)} KiB out), ` +
              `native, median of ${runs} | ${median(native).toFixed(3)} s | |`);
  console.log(`| the same in the page (csdgmKit.run), median of ${runs} | ${median(inPage).toFixed(3)} s | |`);
  console.log(`| page / native | ${(median(inPage) / median(native)).toFixed(2)}x | ≤ 3x |`);
}

main().catch((error) => {
  console.error(error);
  process.exit(1);
});
