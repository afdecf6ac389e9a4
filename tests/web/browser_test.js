#!/usr/bin/env node
// Opens the kit's page from file://, alone in an empty folder, in a headless
// Chromium and uses it as a person would: a pasted reference list, a dropped
// CSV code list, a field of a dropped table renamed and downloaded, a dropped
// glossary extracted. No network request, no request for any other file and
// no console error is allowed. Ends with a screenshot of the page.
//
// node tests/web/browser_test.js PAGE CHROMIUM SCREENSHOT.png
'use strict';

const assert = require('node:assert/strict');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const {pathToFileURL} = require('node:url');
const {chromium} = require('playwright-core');

const [pagePath, chromiumPath, screenshotPath] = process.argv.slice(2);
if (!pagePath || !chromiumPath || !screenshotPath) {
  console.error('usage: browser_test.js PAGE CHROMIUM SCREENSHOT.png');
  process.exit(2);
}
const root = path.resolve(__dirname, '..', '..');
const example = (name) => fs.readFileSync(path.join(root, 'examples', name));
const timeout = 30000;

// Drops a file of the given bytes on the element, as a file manager does.
async function dropFile(page, selector, name, bytes) {
  const transfer = await page.evaluateHandle(([fileName, data]) => {
    const dataTransfer = new DataTransfer();
    dataTransfer.items.add(new File([new Uint8Array(data)], fileName));
    return dataTransfer;
  }, [name, Array.from(bytes)]);
  await page.dispatchEvent(selector, 'drop', {dataTransfer: transfer});
}

// What csdgmKit.run gives in the page itself, the form's reference.
function runInPage(page, request) {
  return page.evaluate(async (r) => {
    const files = {};
    for (const [name, data] of Object.entries(r.files)) files[name] = new Uint8Array(data);
    const done = await window.csdgmKit.run({...r, files});
    const decode = (bytes) => new TextDecoder().decode(bytes);
    const outputs = {};
    for (const [name, bytes] of Object.entries(done.files)) outputs[name] = Array.from(bytes);
    return {status: done.status, stdout: decode(done.stdout), stderr: decode(done.stderr),
            files: outputs};
  }, {...request, files: Object.fromEntries(
    Object.entries(request.files).map(([name, bytes]) => [name, Array.from(bytes)]))});
}

async function finished(page, panel, program) {
  const status = page.locator(`#${panel} .status`);
  await status.filter({hasText: new RegExp(`^${program} (finished|ended)`)})
    .waitFor({timeout});
  return status.textContent();
}

async function downloaded(page, click) {
  const [download] = await Promise.all([page.waitForEvent('download', {timeout}), click()]);
  return {name: download.suggestedFilename(), bytes: fs.readFileSync(await download.path())};
}

async function main() {
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'kit-page-'));
  const copy = path.join(folder, 'csdgm-kit.html');
  fs.copyFileSync(pagePath, copy);
  const pageUrl = pathToFileURL(copy).href;

  const browser = await chromium.launch({executablePath: chromiumPath});
  const failures = [];
  try {
    const context = await browser.newContext({viewport: {width: 1000, height: 660},
                                              acceptDownloads: true});
    const page = await context.newPage();
    context.on('request', (request) => {
      if (request.url() !== pageUrl) failures.push(`request for ${request.url()}`);
    });
    page.on('console', (message) => {
      if (message.type() === 'error') failures.push(`console error: ${message.text()}`);
    });
    page.on('pageerror', (error) => failures.push(`page error: ${error.message}`));

    const opened = Date.now();
    await page.goto(pageUrl, {waitUntil: 'load'});
    assert.equal(await page.evaluate(() => typeof window.csdgmKit.run), 'function');

    // A pasted reference list, one per line, as text blocks.
    const references = example('references_lines.txt').toString('utf8');
    await page.getByLabel('References', {exact: true}).fill(references);
    await page.locator('#cite2source-form button[type="submit"]').click();
    await finished(page, 'panel-cite2source', 'cite2source');
    console.log(`first conversion ${Date.now() - opened} ms after the page was opened`);
    const shown = await page.locator('#panel-cite2source .output').textContent();
    const expected = await runInPage(page, {program: 'cite2source', args: ['references.txt'],
                                            files: {'references.txt': Buffer.from(references)}});
    assert.equal(shown, expected.stdout);
    assert.match(shown, /^Source_Information:\n {2}Source_Citation:\n/);
    assert.match(shown, /Originator: Beukelman, G\.S\./);
    const sources = await downloaded(page, () => page.locator('#panel-cite2source .download').click());
    assert.equal(sources.name, 'references-sources.txt');
    assert.equal(sources.bytes.toString('utf8'), expected.stdout);
    await page.evaluate(() => window.scrollTo(0, 0));
    await page.screenshot({path: screenshotPath});

    // The tabs answer the arrow keys.
    await page.locator('#tab-cite2source').focus();
    await page.keyboard.press('ArrowRight');
    assert.equal(await page.locator('#tab-list2domain').getAttribute('aria-selected'), 'true');
    assert.ok(await page.locator('#panel-list2domain').isVisible());

    // A dropped code list converted as CSV with a header line.
    const csv = Buffer.from('Code,Meaning,Source\n10,"Water, seasonal",Survey\n11,Rock,\n');
    await dropFile(page, '#panel-list2domain .drop', 'codes.csv', csv);
    await page.getByLabel('Delimiter').selectOption('csv');
    await page.getByLabel('The first line names the columns').check();
    await page.locator('#list2domain-form button[type="submit"]').click();
    await finished(page, 'panel-list2domain', 'list2domain');
    const domains = await page.locator('#panel-list2domain .output').textContent();
    const domainsExpected = await runInPage(page, {
      program: 'list2domain', args: ['-d', 'csv', '--header', 'codes.csv'],
      files: {'codes.csv': csv}});
    assert.equal(domains, domainsExpected.stdout);
    assert.match(domains, /Enumerated_Domain_Value_Definition: Water, seasonal\n/);

    // A field of a dropped table renamed; a duplicate name refused in the
    // program's own words; the download holds the renamed table.
    await page.locator('#tab-fieldmend').click();
    const table = example('twin_fields.dbf');
    await dropFile(page, '#panel-fieldmend .drop', 'twin_fields.dbf', table);
    const newName = page.getByLabel('New name for field 30, Point_ID', {exact: true});
    await newName.waitFor({timeout});
    await page.getByLabel('New name for field 1, Type', {exact: true}).fill('point_id');
    await page.locator('#fieldmend-form button[type="submit"]').click();
    await finished(page, 'panel-fieldmend', 'fieldmend');
    const refusal = await page.locator('#panel-fieldmend .messages').textContent();
    const refusalExpected = await runInPage(page, {
      program: 'fieldmend', args: ['-r', '1=point_id', 'twin_fields.dbf'],
      files: {'twin_fields.dbf': table}});
    assert.notEqual(refusalExpected.status, 0);
    assert.equal(refusal, refusalExpected.stderr);
    assert.ok(await page.locator('#panel-fieldmend .download').isDisabled());
    await page.getByLabel('New name for field 1, Type', {exact: true}).fill('');
    await newName.fill('Point_ID2');
    await page.locator('#fieldmend-form button[type="submit"]').click();
    await page.locator('#panel-fieldmend .status').filter({hasText: /^Renamed/}).waitFor({timeout});
    const renamed = await downloaded(page, () => page.locator('#panel-fieldmend .download').click());
    assert.equal(renamed.name, 'twin_fields.dbf');
    const expectedTable = Buffer.from(table);
    const descriptor = 32 + 30 * 32;
    expectedTable.fill(0, descriptor, descriptor + 11);
    expectedTable.write('Point_ID2', descriptor, 'latin1');
    assert.ok(renamed.bytes.equals(expectedTable), 'the download is the table with field 30 renamed');

    // A dropped glossary page: its .out text shown and downloadable.
    await page.locator('#tab-dlextract').click();
    await dropFile(page, '#panel-dlextract .drop', 'quality_glossary.html', example('quality_glossary.html'));
    await page.locator('#dlextract-form button[type="submit"]').click();
    await finished(page, 'panel-dlextract', 'dlextract');
    const extracted = await downloaded(page, () => page.locator('#panel-dlextract .download').click());
    const extractedExpected = await runInPage(page, {
      program: 'dlextract', args: ['quality_glossary.html'],
      files: {'quality_glossary.html': example('quality_glossary.html')}});
    assert.equal(extracted.name, 'quality_glossary.html.out');
    assert.ok(extracted.bytes.equals(Buffer.from(extractedExpected.files['quality_glossary.html.out'])));
    assert.equal(await page.locator('#panel-dlextract .output').textContent(),
                 extracted.bytes.toString('utf8'));
    assert.match(extracted.bytes.toString('utf8'), /^@@/m);

    // At twice the zoom the page still fits its width: nothing to scroll
    // sideways but the result boxes themselves.
    await page.setViewportSize({width: 640, height: 900});
    const overflow = await page.evaluate(() =>
      document.documentElement.scrollWidth - document.documentElement.clientWidth);
    assert.ok(overflow <= 0, `the page is ${overflow} px wider than a 640 px window`);

    assert.deepEqual(fs.readdirSync(folder), ['csdgm-kit.html']);
    await context.close();
  } finally {
    await browser.close();
    fs.rmSync(folder, {recursive: true, force: true});
  }
  assert.deepEqual(failures, []);
  const size = fs.statSync(screenshotPath).size;
  console.log(`browser test passed; screenshot ${screenshotPath}, ${size} bytes`);
}

main().catch((error) => {
  console.error(error);
  process.exit(1);
});
