#!/usr/bin/env node
// Runs each case through the page's csdgmKit.run and through the native
// program in an empty folder holding the same files, and requires the same
// exit status, the same bytes on both streams and the same files afterwards.
//
// node tests/web/kit_run_test.js PAGE NATIVE_PROGRAM_DIR
'use strict';

const assert = require('node:assert/strict');
const childProcess = require('node:child_process');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const test = require('node:test');

const {loadPage, loadRuntimeWith} = require('./load_page');

const [pagePath, nativeArgument] = process.argv.slice(2);
if (!pagePath || !nativeArgument) {
  console.error('usage: kit_run_test.js PAGE NATIVE_PROGRAM_DIR');
  process.exit(2);
}
const root = path.resolve(__dirname, '..', '..');
// The programs run in a folder of their own, so their path must not be relative.
const nativeDir = path.resolve(nativeArgument);
const kit = loadPage(pagePath).csdgmKit;

const example = (name) => fs.readFileSync(path.join(root, 'examples', name));
const corpusDir = path.join(root, 'tests', 'fixtures', 'corpus');
const corpus = (name) => fs.readFileSync(path.join(corpusDir, name));
const corpusFiles = (folder) => fs.readdirSync(path.join(corpusDir, folder)).sort();

function bytesOf(content) {
  return typeof content === 'string' ? Buffer.from(new TextEncoder().encode(content))
    : Buffer.from(content);
}

function runNative(c) {
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'kit-web-'));
  try {
    for (const [name, content] of Object.entries(c.files || {})) {
      fs.writeFileSync(path.join(folder, name), bytesOf(content));
    }
    const result = childProcess.spawnSync(path.join(nativeDir, c.program), c.args || [], {
      cwd: folder,
      argv0: c.program,
      input: c.stdin === undefined ? Buffer.alloc(0) : bytesOf(c.stdin),
      maxBuffer: 64 * 1024 * 1024,
    });
    if (result.error) throw result.error;
    const files = {};
    for (const name of fs.readdirSync(folder).sort()) {
      const file = path.join(folder, name);
      if (fs.lstatSync(file).isFile()) files[name] = fs.readFileSync(file);
    }
    return {status: result.status, stdout: result.stdout, stderr: result.stderr, files};
  } finally {
    fs.rmSync(folder, {recursive: true, force: true});
  }
}

function sameBytes(actual, expected, what) {
  const a = Buffer.from(actual);
  if (a.equals(expected)) return;
  let at = 0;
  while (at < a.length && at < expected.length && a[at] === expected[at]) ++at;
  assert.fail(`${what} differs from byte ${at} (page ${a.length} bytes, native ` +
              `${expected.length}):\npage:   ${JSON.stringify(a.subarray(at, at + 80).toString('latin1'))}\n` +
              `native: ${JSON.stringify(expected.subarray(at, at + 80).toString('latin1'))}`);
}

function compare(c) {
  return async () => {
    const expected = runNative(c);
    const actual = await kit.run({program: c.program, args: c.args, files: c.files, stdin: c.stdin});
    assert.ok(actual.stdout instanceof Uint8Array && actual.stderr instanceof Uint8Array);
    sameBytes(actual.stdout, expected.stdout, 'stdout');
    sameBytes(actual.stderr, expected.stderr, 'stderr');
    assert.equal(actual.status, expected.status, 'exit status');
    assert.deepEqual(Object.keys(actual.files), Object.keys(expected.files), 'files left');
    for (const name of Object.keys(expected.files)) {
      sameBytes(actual.files[name], expected.files[name], `file ${name}`);
    }
  };
}

const table = example('twin_fields.dbf');
const cases = [
  // Usage texts and command lines to correct.
  {program: 'cite2source'},
  {program: 'cite2source', args: ['--contribution']},
  {program: 'cite2source', args: ['--version']},
  {program: 'list2domain', args: ['--help']},
  {program: 'dlextract', args: ['--version']},
  {program: 'list2domain'},
  {program: 'list2domain', args: ['-d']},
  {program: 'list2domain', args: ['-d', 'csv', '--columns', 'x', 'l.csv'],
   files: {'l.csv': 'a,b\n'}},
  {program: 'fieldmend'},
  {program: 'fieldmend', args: ['-h']},
  {program: 'fieldmend', args: ['--version']},
  {program: 'fieldmend', args: ['-x', 't.dbf'], files: {'t.dbf': table}},
  {program: 'dlextract'},

  // Missing, empty and unreadable inputs.
  {program: 'cite2source', args: ['missing.txt']},
  {program: 'cite2source', args: ['-p', 'empty.txt'], files: {'empty.txt': ''}},
  {program: 'list2domain', args: ['-d', 'colon', 'missing.txt']},
  {program: 'fieldmend', args: ['missing.dbf']},
  {program: 'fieldmend', args: ['short.dbf'], files: {'short.dbf': table.subarray(0, 40)}},
  {program: 'dlextract', args: ['missing.html']},
  {program: 'dlextract', args: ['empty.html'], files: {'empty.html': ''}},

  // The shipped examples, as the README runs them.
  {program: 'cite2source', args: ['references_lines.txt'],
   files: {'references_lines.txt': example('references_lines.txt')}},
  {program: 'cite2source', args: ['-p', 'references_paragraphs.txt'],
   files: {'references_paragraphs.txt': example('references_paragraphs.txt')}},
  {program: 'cite2source', args: ['--xml', '--contribution', 'Base map', 'r.txt'],
   files: {'r.txt': example('references_lines.txt')}},
  {program: 'list2domain', args: ['-d', 'colon', 'domain_colon.txt'],
   files: {'domain_colon.txt': example('domain_colon.txt')}},
  {program: 'list2domain', args: ['--xml', '-d', 'colon', 'd.txt'],
   files: {'d.txt': example('domain_colon.txt')}},
  {program: 'dlextract', args: ['quality_glossary.html'],
   files: {'quality_glossary.html': example('quality_glossary.html')}},
  {program: 'dlextract', args: ['glossary.html'], files: {'glossary.html': example('glossary.html')}},

  // fieldmend's dialog, answered on standard input.
  {program: 'fieldmend', args: ['t.dbf'], files: {'t.dbf': table},
   stdin: example('twin_fields.answers')},
  {program: 'fieldmend', args: ['t.dbf'], files: {'t.dbf': table}},
  {program: 'fieldmend', args: ['t.dbf'], files: {'t.dbf': table}, stdin: '1\npoint_id\n\n'},
  {program: 'fieldmend', args: ['t.dbf'], files: {'t.dbf': table},
   stdin: '1\n9lives\n2\nbad name\n3\nABCDEFGHIJK\n99\n\nn\n'},
  {program: 'fieldmend', args: ['t.dbf'], files: {'t.dbf': table}, stdin: '30\nPoint_ID2\n'},

  // fieldmend's options: -l, -r and -n.
  {program: 'fieldmend', args: ['-l', 't.dbf', 'missing.dbf', 'u.dbf'],
   files: {'t.dbf': table, 'u.dbf': corpus('dbf/rubydbf_dbase_83.dbf')}},
  {program: 'fieldmend', args: ['-r', '30=Point_ID2', '-r', 'type=Kind', 't.dbf'],
   files: {'t.dbf': table}},
  {program: 'fieldmend', args: ['-n', '-r', '30=Point_ID2', 't.dbf'], files: {'t.dbf': table}},
  {program: 'fieldmend', args: ['t.dbf', '-r', '30=Point_ID2'], files: {'t.dbf': table}},
  {program: 'fieldmend', args: ['-r', '1=POINT_ID', 't.dbf', 'u.dbf'],
   files: {'t.dbf': table, 'u.dbf': table}},
  {program: 'fieldmend', args: ['-r', 'Comments=Notes', 'missing.dbf', 't.dbf'],
   files: {'t.dbf': table}},

  // Bytes that are not UTF-8, a byte order mark and CR LF line ends reach
  // the streams and files unchanged.
  {program: 'cite2source', args: ['r.txt'],
   files: {'r.txt': Buffer.from('Ren\xe9, J., 1999, Cartes \xe0 jour: Map Series 5, scale 1:24,000.\n', 'latin1')}},
  {program: 'cite2source', args: ['-p', 'r.txt'],
   files: {'r.txt': '\uFEFFHill, A.B., and Vale, C., 1987,\r\nSoils: Regional Map Series RM-42.\r\n\r\nVale, C., 1650, Old map: Archive Series 7\r\n'}},
  {program: 'list2domain', args: ['l.txt'], files: {'l.txt': '\uFEFFA\tAlpha\tus\r\nB\t\xff\r\n'}},
  {program: 'dlextract', args: ['g.html'],
   files: {'g.html': Buffer.from('<DL>\n<dt><em>T\0erm</em>\n<dd>D\xe9f &amp; more\r\n</DL>', 'latin1')}},
  {program: 'list2domain', args: ['-d', 'csv', '--header', '--columns', '2,3', '--definition-source', 'Here', 'l.csv'],
   files: {'l.csv': 'id,value,meaning\n1,"A, a","Line one\nline two"\n2,B,\n'}},
  {program: 'list2domain', args: ['-d', 'csv', 'open.csv'], files: {'open.csv': 'A,"never closed\n'}},
];

// Every file of the corpus through the program made for it.
for (const name of corpusFiles('refs')) {
  const args = name.includes('paragraphs') ? ['-p', name] : [name];
  cases.push({program: 'cite2source', args, files: {[name]: corpus(`refs/${name}`)}});
  cases.push({program: 'cite2source', args: ['--xml', ...args], files: {[name]: corpus(`refs/${name}`)}});
  cases.push({program: 'cite2source', args: ['--any-style', ...args],
              files: {[name]: corpus(`refs/${name}`)}});
}
for (const name of corpusFiles('domains')) {
  const args = name.endsWith('.csv') ? ['-d', 'csv', '--header']
    : name.includes('_colon') ? ['-d', 'colon'] : [];
  cases.push({program: 'list2domain', args: [...args, name], files: {[name]: corpus(`domains/${name}`)}});
  cases.push({program: 'list2domain', args: ['--xml', ...args, name],
              files: {[name]: corpus(`domains/${name}`)}});
}
for (const name of corpusFiles('dbf')) {
  cases.push({program: 'fieldmend', args: ['-l', name], files: {[name]: corpus(`dbf/${name}`)}});
  cases.push({program: 'fieldmend', args: ['-r', '0=FIRST', name], files: {[name]: corpus(`dbf/${name}`)}});
}
for (const name of corpusFiles('dbf')) {
  cases.push({program: 'table2attr', args: [name], files: {[name]: corpus(`dbf/${name}`)}});
  cases.push({program: 'table2attr', args: ['--xml', '--max-values', '3', name],
              files: {[name]: corpus(`dbf/${name}`)}});
}
cases.push(
  {program: 'table2attr'},
  {program: 'table2attr', args: ['--help']},
  {program: 'table2attr', args: ['--version']},
  {program: 'table2attr', args: ['missing.dbf']},
  {program: 'table2attr', args: ['t.txt'], files: {'t.txt': 'a,b\n'}},
  {program: 'table2attr', args: ['field_types.dbf'],
   files: {'field_types.dbf': example('field_types.dbf')}},
  {program: 'table2attr', args: ['--domains', 'kind=kinds.txt', '--xml', 't.csv'],
   files: {'t.csv': '\uFEFFid,kind,depth\n1,A,0.5\n2,"C",-3e2\n3,B,\n',
           'kinds.txt': 'A\tAlpha\nB\tBeta\tus\n'}});
for (const name of corpusFiles('html')) {
  cases.push({program: 'dlextract', args: [name], files: {[name]: corpus(`html/${name}`)}});
}

test('csdgmKit.run gives what the native programs give', async (t) => {
  for (const c of cases) {
    const label = [c.program, ...(c.args || [])].join(' ') +
      (c.stdin !== undefined ? ` <<< ${JSON.stringify(bytesOf(c.stdin).toString('latin1'))}` : '');
    await t.test(label, compare(c));
  }
});

test('a run starts in an empty folder, whatever the run before it left', async () => {
  const first = await kit.run({program: 'dlextract', args: ['g.html'],
                               files: {'g.html': example('glossary.html')}});
  assert.deepEqual(Object.keys(first.files), ['g.html', 'g.html.out']);
  const second = await kit.run({program: 'cite2source', args: ['g.html.out']});
  assert.deepEqual(second.files, {});
  assert.equal(second.status, 1);
  assert.equal(Buffer.from(second.stderr).toString(),
               'Error: could not open input file g.html.out\n');
});

test('run() refuses a request it cannot carry out', async () => {
  const refused = [
    [{program: 'cat', args: []}, /no program of the kit is named "cat"/],
    [{program: 'cite2source', args: ['-p', 1]}, /args must be an array of strings/],
    [{program: 'cite2source', files: {'../up.txt': ''}}, /not a file name/],
    [{program: 'cite2source', files: {'a.txt': 5}}, /must be a string or a Uint8Array/],
    [{program: 'fieldmend', stdin: {}}, /stdin must be a string or a Uint8Array/],
  ];
  for (const [request, message] of refused) {
    await assert.rejects(kit.run(request), message);
  }
});

test('a program that traps or aborts makes run() reject with an Error', async () => {
  for (const failure of [new WebAssembly.RuntimeError('unreachable'), 'Aborted(OOM)']) {
    const failing = loadRuntimeWith(pagePath, async () => ({
      callMain: () => { throw failure; },
      FS: null,
    })).csdgmKit;
    await assert.rejects(failing.run({program: 'cite2source', args: ['r.txt']}),
                         (error) => error instanceof Error &&
                           /^cite2source stopped: (unreachable|Aborted\(OOM\))/.test(error.message));
  }
});

test('the page names every program and the version the build gave it', () => {
  for (const program of ['cite2source', 'list2domain', 'fieldmend', 'dlextract']) {
    assert.ok(kit.programs.includes(program), program);
  }
  assert.match(kit.version, /^\d+\.\d+\.\d+$/);
});
