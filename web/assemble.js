#!/usr/bin/env node
// Assembles the kit's page: page.html with its style, the module's script,
// the module itself in base64, the page's scripts and the manual pages, all
// inlined, so that the one file works alone, from disk, offline.
//
// node assemble.js --source DIR --module kit.js --wasm kit.wasm
//   --version X.Y.Z --programs a,b,c [--manual name=fragment.html]...
//   --output page.html
'use strict';

const fs = require('fs');
const path = require('path');

function options(argv) {
  const found = {manual: []};
  for (let i = 0; i < argv.length; i += 2) {
    const name = argv[i].replace(/^--/, '');
    const value = argv[i + 1];
    if (value === undefined) throw new Error('assemble: ' + argv[i] + ' needs a value');
    if (name === 'manual') found.manual.push(value);
    else found[name] = value;
  }
  for (const needed of ['source', 'module', 'wasm', 'version', 'programs', 'output']) {
    if (!found[needed]) throw new Error('assemble: --' + needed + ' is missing');
  }
  return found;
}

// Text that goes inside a script element must not end it early.
function scriptText(text) {
  return text.replace(/<\/(script)/gi, '<\\/$1').replace(/<!--/g, '<\\!--');
}

function escapeHtml(text) {
  return text.replace(/&/g, '&amp;').replace(/</g, '&lt;').replace(/>/g, '&gt;')
    .replace(/"/g, '&quot;');
}

// A manual page as mandoc writes it, fitted into the page: its anchors made
// its own, since every page has a NAME section, and its headings put below
// the page's own.
function manualSection(program, fragment) {
  const prefix = 'man-' + program + '-';
  const body = fragment
    .replace(/<a class="permalink" href="#[^"]*">([\s\S]*?)<\/a>/g, '$1')
    .replace(/ id="([^"]*)"/g, ` id="${prefix}$1"`)
    .replace(/ href="#([^"]*)"/g, ` href="#${prefix}$1"`)
    .replace(/<(\/?)h2\b/g, '<$1h4')
    .replace(/<(\/?)h1\b/g, '<$1h3');
  return `<section class="manual-page" aria-labelledby="${prefix}title">\n` +
    `<h2 id="${prefix}title">${escapeHtml(program)}(1)</h2>\n${body}</section>\n`;
}

function main() {
  const o = options(process.argv.slice(2));
  const read = (file) => fs.readFileSync(path.resolve(o.source, file), 'utf8');
  const programs = o.programs.split(',').filter((p) => p !== '');
  const wasm = fs.readFileSync(o.wasm);
  const module = fs.readFileSync(o.module, 'utf8');
  const manual = o.manual.map((pair) => {
    const at = pair.indexOf('=');
    return manualSection(pair.slice(0, at), fs.readFileSync(pair.slice(at + 1), 'utf8'));
  }).join('');
  const settings =
    `var kitModuleBase64 = "${wasm.toString('base64')}";\n` +
    `var kitPrograms = ${JSON.stringify(programs)};\n` +
    `var kitVersion = ${JSON.stringify(o.version)};\n`;
  const parts = {
    VERSION: escapeHtml(o.version),
    STYLE: read('page.css'),
    MODULE: scriptText(module),
    RUNTIME: scriptText(settings + read('kit_runtime.js')),
    PAGE: scriptText(read('page.js')),
    MANUAL: manual,
  };
  const page = read('page.html').replace(/\{\{([A-Z]+)\}\}/g, (whole, name) => {
    if (!(name in parts)) throw new Error('assemble: page.html names no part ' + name);
    return parts[name];
  });
  const temporary = o.output + '.partial';
  fs.writeFileSync(temporary, page);
  fs.renameSync(temporary, o.output);
}

main();
