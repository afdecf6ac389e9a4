// The page for people: a tab per program, each a form whose choices become
// the program's command line, run through csdgmKit.run; the result shown
// with Copy and Download, and standard error under it.
(function () {
  'use strict';

  const kit = window.csdgmKit;
  const decoder = new TextDecoder();
  const $ = (id) => document.getElementById(id);

  // Tabs: arrow keys, Home and End move between them, as in any tab list.
  function setUpTabs() {
    const tabs = Array.from(document.querySelectorAll('[role="tab"]'));
    const visible = () => tabs.filter((tab) => !tab.hidden);
    function select(tab) {
      for (const other of tabs) {
        const chosen = other === tab;
        other.setAttribute('aria-selected', String(chosen));
        other.tabIndex = chosen ? 0 : -1;
        $(other.getAttribute('aria-controls')).hidden = !chosen;
      }
      tab.focus();
    }
    for (const tab of tabs) {
      tab.addEventListener('click', () => select(tab));
      tab.addEventListener('keydown', (event) => {
        const list = visible();
        const at = list.indexOf(tab);
        const next = {ArrowRight: at + 1, ArrowLeft: at - 1, Home: 0, End: list.length - 1}[event.key];
        if (next === undefined) return;
        event.preventDefault();
        select(list[(next + list.length) % list.length]);
      });
    }
  }

  // One result area: the output text, its bytes for Download, the messages.
  class Result {
    constructor(element) {
      element.append($('result-template').content.cloneNode(true));
      this.output = element.querySelector('.output');
      this.messages = element.querySelector('.messages');
      this.status = element.querySelector('.status');
      this.copyButton = element.querySelector('.copy');
      this.downloadButton = element.querySelector('.download');
      this.bytes = null;
      this.fileName = '';
      this.copyButton.addEventListener('click', () => this.copy());
      this.downloadButton.addEventListener('click', () => download(this.bytes, this.fileName));
    }

    // text is what the page shows, bytes what Download saves as fileName.
    show({text = '', bytes = null, fileName = '', messages = '', status = ''}) {
      this.bytes = bytes;
      this.fileName = fileName;
      this.output.textContent = text;
      this.messages.textContent = messages;
      this.copyButton.disabled = text === '';
      this.downloadButton.disabled = bytes === null || bytes.length === 0;
      this.status.textContent = status;
    }

    async copy() {
      const text = this.output.textContent;
      try {
        await navigator.clipboard.writeText(text);
      } catch (error) {
        const range = document.createRange();
        range.selectNodeContents(this.output);
        const selection = window.getSelection();
        selection.removeAllRanges();
        selection.addRange(range);
        document.execCommand('copy');
      }
      this.status.textContent = 'Copied.';
    }
  }

  function download(bytes, fileName) {
    const url = URL.createObjectURL(new Blob([bytes], {type: 'application/octet-stream'}));
    const link = document.createElement('a');
    link.href = url;
    link.download = fileName;
    document.body.append(link);
    link.click();
    link.remove();
    setTimeout(() => URL.revokeObjectURL(url), 10000);
  }

  function statusLine(program, result) {
    return result.status === 0 ? `${program} finished.`
      : `${program} ended with exit status ${result.status}.`;
  }

  // Runs request and shows what pick makes of its result: {text, bytes,
  // fileName}. Returns the run's result, or null when it could not run.
  async function runShown(request, result, pick) {
    result.status.textContent = `Running ${request.program}…`;
    try {
      const done = await kit.run(request);
      result.show({...pick(done), messages: decoder.decode(done.stderr),
                   status: statusLine(request.program, done)});
      return done;
    } catch (error) {
      result.show({messages: String(error.message || error),
                   status: `${request.program} could not run.`});
      return null;
    }
  }

  // Calls load with each file dropped on area.
  function acceptDrops(area, load) {
    area.addEventListener('dragover', (event) => {
      event.preventDefault();
      area.classList.add('dragging');
    });
    area.addEventListener('dragleave', () => area.classList.remove('dragging'));
    area.addEventListener('drop', (event) => {
      event.preventDefault();
      area.classList.remove('dragging');
      for (const file of event.dataTransfer.files) load(file);
    });
  }

  const baseName = (name) => name.replace(/\.[^.]*$/, '') || name;

  // A text area that may instead hold a dropped or opened file: the file's
  // own bytes and name are what the program gets, until the text is edited.
  class Source {
    constructor(area, fileInput, textArea, defaultName) {
      this.textArea = textArea;
      this.defaultName = defaultName;
      this.file = null;
      this.onLoad = () => {};
      if (textArea) textArea.addEventListener('input', () => { this.file = null; });
      fileInput.addEventListener('change', () => {
        if (fileInput.files.length > 0) this.load(fileInput.files[0]);
      });
      acceptDrops(area, (file) => this.load(file));
    }

    async load(file) {
      const bytes = new Uint8Array(await file.arrayBuffer());
      this.file = {name: file.name, bytes};
      if (this.textArea) this.textArea.value = decoder.decode(bytes);
      this.onLoad(this.file);
    }

    // [name, content] for the run's folder.
    input() {
      if (this.file) return [this.file.name, this.file.bytes];
      return [this.defaultName, this.textArea ? this.textArea.value : ''];
    }
  }

  function checked(name) {
    return document.querySelector(`input[name="${name}"]:checked`).value;
  }

  function textConverter(program, options, outputName) {
    const form = $(`${program}-form`);
    const area = form.querySelector('.drop');
    const source = new Source(area, $(`${program}-file`), $(`${program}-text`), area.dataset.name);
    const result = new Result(document.querySelector(`[data-result="${program}"]`));
    form.addEventListener('submit', async (event) => {
      event.preventDefault();
      const [name, content] = source.input();
      const args = options();
      await runShown({program, args: [...args, name], files: {[name]: content}}, result,
                     (done) => ({text: decoder.decode(done.stdout), bytes: done.stdout,
                                 fileName: outputName(name, args)}));
    });
  }

  function setUpCite2source() {
    textConverter('cite2source', () => {
      const args = [];
      if (checked('cite2source-layout') === 'paragraphs') args.push('-p');
      if (checked('cite2source-form') === 'xml') args.push('--xml');
      const contribution = $('cite2source-contribution').value;
      if (contribution.trim() !== '') args.push('--contribution', contribution);
      return args;
    }, (name, args) => `${baseName(name)}-sources.${args.includes('--xml') ? 'xml' : 'txt'}`);
  }

  function setUpList2domain() {
    textConverter('list2domain', () => {
      const args = ['-d', $('list2domain-delimiter').value];
      const columns = $('list2domain-columns').value.trim();
      if (columns !== '') args.push('--columns', columns);
      if ($('list2domain-header').checked) args.push('--header');
      const source = $('list2domain-source').value;
      if (source.trim() !== '') args.push('--definition-source', source);
      if (checked('list2domain-form') === 'xml') args.push('--xml');
      return args;
    }, (name, args) => `${baseName(name)}-domains.${args.includes('--xml') ? 'xml' : 'txt'}`);
  }

  function setUpDlextract() {
    const form = $('dlextract-form');
    const area = form.querySelector('.drop');
    const source = new Source(area, $('dlextract-file'), $('dlextract-text'), area.dataset.name);
    const result = new Result(document.querySelector('[data-result="dlextract"]'));
    form.addEventListener('submit', async (event) => {
      event.preventDefault();
      const [name, content] = source.input();
      const output = `${name}.out`;
      await runShown({program: 'dlextract', args: [name], files: {[name]: content}}, result,
                     (done) => {
                       const bytes = done.files[output] || null;
                       return {text: bytes ? decoder.decode(bytes) : '', bytes, fileName: output};
                     });
    });
  }

  // A line of fieldmend's listing: number, name, type, offset, length and
  // decimals, the name right-aligned in ten columns.
  const listingLine = /^(\d+): *(.*?) (\S) +(-?\d+) +(\d+) +(\d+)$/;

  function setUpFieldmend() {
    const form = $('fieldmend-form');
    const holder = $('fieldmend-fields');
    const submit = form.querySelector('button[type="submit"]');
    const result = new Result(document.querySelector('[data-result="fieldmend"]'));
    const source = new Source(form.querySelector('.drop'), $('fieldmend-file'), null, 'table.dbf');
    // The table as the last successful run left it, so renames add up.
    let table = null;

    source.onLoad = async (file) => {
      table = null;
      holder.textContent = '';
      submit.disabled = true;
      const listed = await runShown({program: 'fieldmend', args: ['-l', file.name],
                                     files: {[file.name]: file.bytes}},
                                    result, (done) => ({text: decoder.decode(done.stdout)}));
      if (!listed || listed.status !== 0) return;
      const fields = decoder.decode(listed.stdout).split('\n')
        .map((line) => listingLine.exec(line)).filter((match) => match);
      holder.append(fieldTable(file.name, fields));
      table = file;
      submit.disabled = fields.length === 0;
    };

    form.addEventListener('submit', async (event) => {
      event.preventDefault();
      if (!table) return;
      const inputs = Array.from(holder.querySelectorAll('input[data-field]'))
        .filter((input) => input.value.trim() !== '');
      if (inputs.length === 0) {
        result.show({status: 'No new names given: type one beside a field first.'});
        return;
      }
      const args = inputs.flatMap((input) => ['-r', `${input.dataset.field}=${input.value}`]);
      const name = table.name;
      const done = await runShown({program: 'fieldmend', args: [...args, name],
                                   files: {[name]: table.bytes}}, result,
                                  (run) => ({text: decoder.decode(run.stdout),
                                             bytes: run.status === 0 ? run.files[name] : null,
                                             fileName: name}));
      if (!done || done.status !== 0) return;
      table = {name, bytes: done.files[name]};
      for (const input of inputs) {
        input.closest('tr').cells[1].textContent = input.value.trim();
        input.value = '';
      }
      result.status.textContent = 'Renamed. Download saves the renamed table.';
    });
  }

  function fieldTable(tableName, fields) {
    const element = document.createElement('table');
    element.className = 'fields';
    const caption = element.createCaption();
    caption.textContent = `Fields of ${tableName}`;
    const head = element.createTHead().insertRow();
    for (const title of ['No.', 'Name', 'Type', 'Length', 'Decimals', 'New name']) {
      const cell = document.createElement('th');
      cell.scope = 'col';
      cell.textContent = title;
      head.append(cell);
    }
    const body = element.createTBody();
    for (const [, number, name, type, , length, decimals] of fields) {
      const row = body.insertRow();
      for (const [text, className] of [[number, 'number'], [name.trim(), ''], [type, ''],
                                       [length, 'number'], [decimals, 'number']]) {
        const cell = row.insertCell();
        cell.textContent = text;
        if (className) cell.className = className;
      }
      const input = document.createElement('input');
      input.type = 'text';
      input.dataset.field = number;
      input.setAttribute('aria-label', `New name for field ${number}, ${name.trim()}`);
      row.insertCell().append(input);
    }
    return element;
  }

  // Programs without a form of their own, run with a command line as typed.
  function setUpOther() {
    const known = ['cite2source', 'list2domain', 'fieldmend', 'dlextract'];
    const others = kit.programs.filter((program) => !known.includes(program));
    const select = $('other-program');
    for (const program of kit.programs) select.append(new Option(program, program));
    if (others.length > 0) {
      $('tab-other').hidden = false;
      select.value = others[0];
    }
    const files = $('other-files');
    const named = $('other-chosen');
    let chosen = [];
    const choose = (list) => {
      chosen = list;
      named.textContent = list.length > 0 ? `Files: ${list.map((file) => file.name).join(', ')}` : '';
    };
    files.addEventListener('change', () => choose(Array.from(files.files)));
    acceptDrops(files.parentElement, (file) => choose([...chosen, file]));
    const result = new Result(document.querySelector('[data-result="other"]'));
    const resultFiles = document.createElement('div');
    resultFiles.className = 'actions';
    result.status.after(resultFiles);
    $('other-form').addEventListener('submit', async (event) => {
      event.preventDefault();
      const given = {};
      for (const file of chosen) given[file.name] = new Uint8Array(await file.arrayBuffer());
      const args = $('other-args').value.split('\n').filter((line) => line !== '');
      resultFiles.textContent = '';
      const done = await runShown({program: select.value, args, files: given,
                                   stdin: $('other-stdin').value}, result,
                                  (run) => ({text: decoder.decode(run.stdout), bytes: run.stdout,
                                             fileName: `${select.value}-output.txt`}));
      if (!done) return;
      for (const [name, bytes] of Object.entries(done.files)) {
        const before = given[name];
        if (before && before.length === bytes.length && before.every((b, i) => b === bytes[i])) continue;
        const button = document.createElement('button');
        button.type = 'button';
        button.textContent = `Download ${name}`;
        button.addEventListener('click', () => download(bytes, name));
        resultFiles.append(button);
      }
    });
  }

  function setUpManual() {
    const panel = $('panel-manual');
    const pages = panel.querySelectorAll('.manual-page > h2');
    if (pages.length === 0) return;
    const nav = document.createElement('nav');
    nav.setAttribute('aria-label', 'Manual pages');
    const list = document.createElement('ul');
    for (const heading of pages) {
      const link = document.createElement('a');
      link.href = `#${heading.id}`;
      link.textContent = heading.textContent;
      list.append(document.createElement('li'));
      list.lastChild.append(link);
    }
    nav.append(list);
    panel.querySelector('h2').after(nav);
  }

  // A file dropped beside a drop area would replace the page with itself.
  for (const type of ['dragover', 'drop']) {
    window.addEventListener(type, (event) => event.preventDefault());
  }
  setUpTabs();
  setUpCite2source();
  setUpList2domain();
  setUpFieldmend();
  setUpDlextract();
  setUpOther();
  setUpManual();
})();
