// Linked into the wasm test programs (--pre-js): what run-wasm.js tells them through node's
// environment reaches the program's getenv().
Module['preRun'] = Module['preRun'] || [];
Module['preRun'].push(function () {
  if (typeof process !== 'object' || !process.env) return;
  for (var name in process.env) {
    if (name.indexOf('BAMBOO_') === 0) ENV[name] = process.env[name];
  }
});
