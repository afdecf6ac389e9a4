// Loads the kit's page outside a browser: its module and run scripts are
// evaluated as the page evaluates them, the page's own interface left out,
// and the window object they fill in is returned.
'use strict';

const fs = require('fs');

function pageScripts(pagePath) {
  const html = fs.readFileSync(pagePath, 'utf8');
  const scripts = {};
  for (const match of html.matchAll(/<script id="([^"]+)">([\s\S]*?)<\/script>/g)) {
    scripts[match[1]] = match[2];
  }
  for (const needed of ['kit-module', 'kit-runtime']) {
    if (!(needed in scripts)) throw new Error(`${pagePath} has no script ${needed}`);
  }
  return scripts;
}

function loadPage(pagePath) {
  const scripts = pageScripts(pagePath);
  const window = {};
  new Function('window', scripts['kit-module'] + '\n' + scripts['kit-runtime'])(window);
  return window;
}

// The page's run script over another module factory, to see how it meets a
// module that fails.
function loadRuntimeWith(pagePath, createKitModule) {
  const window = {};
  new Function('window', 'createKitModule', pageScripts(pagePath)['kit-runtime'])(
    window, createKitModule);
  return window;
}

module.exports = {loadPage, loadRuntimeWith};
