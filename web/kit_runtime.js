// csdgmKit.run: one run of a program of the kit, as on a console.
//
// The WebAssembly module is compiled once; every run instantiates it afresh,
// with a memory, a file tree and standard streams of its own, so that nothing
// a run leaves behind reaches the next one. The module's factory
// (createKitModule), the module's bytes (kitModuleBase64), the program names
// (kitPrograms) and the version (kitVersion) are set by the page before this
// script runs.
(function (global) {
  'use strict';

  // Where a run's files live; the programs see it as their working folder.
  const workFolder = '/home/web_user';

  let compiling = null;

  function decodeBase64(text) {
    const binary = atob(text);
    const bytes = new Uint8Array(binary.length);
    for (let i = 0; i < binary.length; ++i) bytes[i] = binary.charCodeAt(i);
    return bytes;
  }

  function compiledModule() {
    if (compiling === null) {
      compiling = WebAssembly.compile(decodeBase64(kitModuleBase64));
    }
    return compiling;
  }

  function toBytes(value, what) {
    if (value instanceof Uint8Array) return value;
    if (typeof value === 'string') return new TextEncoder().encode(value);
    throw new TypeError(what + ' must be a string or a Uint8Array');
  }

  function joined(chunks) {
    let length = 0;
    for (const chunk of chunks) length += chunk.length;
    const bytes = new Uint8Array(length);
    let offset = 0;
    for (const chunk of chunks) {
      bytes.set(chunk, offset);
      offset += chunk.length;
    }
    return bytes;
  }

  // A file name of the working folder itself: no folder part, nothing the
  // file tree would read as a place of its own.
  function checkedFileName(name) {
    if (name === '' || name === '.' || name === '..' || /[/\0]/.test(name)) {
      throw new TypeError('not a file name of the working folder: ' +
                          JSON.stringify(name));
    }
    return name;
  }

  function checkedRequest(request) {
    if (request === null || typeof request !== 'object') {
      throw new TypeError('run() takes {program, args, files, stdin}');
    }
    const program = request.program;
    if (!kitPrograms.includes(program)) {
      throw new TypeError('no program of the kit is named ' +
                          JSON.stringify(program));
    }
    const args = request.args === undefined ? [] : request.args;
    if (!Array.isArray(args) || args.some((a) => typeof a !== 'string')) {
      throw new TypeError('args must be an array of strings');
    }
    const files = [];
    for (const [name, content] of Object.entries(request.files || {})) {
      files.push([checkedFileName(name), toBytes(content, 'file ' + name)]);
    }
    const stdin = request.stdin === undefined || request.stdin === null
      ? new Uint8Array(0) : toBytes(request.stdin, 'stdin');
    return {program, args, files, stdin};
  }

  // A device whose writes are kept as they come, one block per write.
  function capturingDevice(chunks) {
    return {
      open: (stream) => { stream.seekable = false; },
      close: () => {},
      read: () => 0,
      write: (stream, buffer, offset, length) => {
        chunks.push(new Uint8Array(buffer.buffer, buffer.byteOffset + offset,
                                   length).slice());
        return length;
      },
    };
  }

  function inputDevice(bytes) {
    let position = 0;
    return {
      open: (stream) => { stream.seekable = false; },
      close: () => {},
      read: (stream, buffer, offset, length) => {
        const count = Math.min(length, bytes.length - position);
        buffer.set(bytes.subarray(position, position + count), offset);
        position += count;
        return count;
      },
    };
  }

  // Standard streams that are not terminals, as pipes are; descriptors 0, 1
  // and 2 in that order, since the file tree hands out the lowest free one.
  function prepareFiles(FS, run, stdout, stderr) {
    const devices = [
      ['stdin', inputDevice(run.stdin), 0],
      ['stdout', capturingDevice(stdout), 1],
      ['stderr', capturingDevice(stderr), 1],
    ];
    devices.forEach(([name, operations, flags], i) => {
      const device = FS.makedev(64 + i, 0);
      FS.registerDevice(device, operations);
      FS.mkdev('/dev/' + name, device);
      FS.open('/dev/' + name, flags);
    });
    FS.chdir(workFolder);
    for (const [name, bytes] of run.files) FS.writeFile(name, bytes);
  }

  function filesLeft(FS) {
    const files = {};
    for (const name of FS.readdir(workFolder).sort()) {
      const path = workFolder + '/' + name;
      const node = FS.lstat(path);
      if (FS.isFile(node.mode)) files[name] = FS.readFile(path);
    }
    return files;
  }

  async function run(request) {
    const checked = checkedRequest(request);
    const compiled = await compiledModule();
    const stdout = [];
    const stderr = [];
    const notes = [];
    let failInstantiation;
    const instantiationFailed = new Promise((resolve, reject) => {
      failInstantiation = reject;
    });
    const instance = await Promise.race([instantiationFailed, createKitModule({
      thisProgram: checked.program,
      noFSInit: true,
      print: (text) => notes.push(text),
      printErr: (text) => notes.push(text),
      // receive goes on to prepare the run's files, whose failure must
      // reach the caller as well.
      instantiateWasm: (imports, receive) => {
        WebAssembly.instantiate(compiled, imports)
          .then((made) => receive(made)).catch(failInstantiation);
        return {};
      },
      preRun: [(module) => prepareFiles(module.FS, checked, stdout, stderr)],
    })]);
    let status;
    try {
      status = instance.callMain(checked.args);
    } catch (error) {
      const note = notes.length > 0 ? ' (' + notes.join('; ') + ')' : '';
      throw new Error(checked.program + ' stopped: ' +
                      (error && error.message ? error.message : String(error)) +
                      note);
    }
    return {
      status,
      stdout: joined(stdout),
      stderr: joined(stderr),
      files: filesLeft(instance.FS),
    };
  }

  global.csdgmKit = Object.freeze({
    programs: Object.freeze(kitPrograms.slice()),
    version: kitVersion,
    run,
  });
  // Compiling starts with the page, so that the first run finds it done.
  compiledModule().catch(() => {});
})(typeof window !== 'undefined' ? window : globalThis);
