// Runs one wasm program (emscripten's .js) under node with what a browser page would give it:
//   - IndexedDB (fake-indexeddb, an in-memory implementation of the standard) for IDBFS,
//   - XMLHttpRequest (xhr2, on node's https) for emscripten's fetch,
//   - two real HTTPS servers on 127.0.0.1 with certificates made at start: one the program's
//     XMLHttpRequest trusts, one it does not (both described to the program through ENV, see
//     test-env.js).
// usage: node --no-experimental-fetch run-wasm.js PROGRAM.js [ARGS...]
'use strict';
const childProcess = require('child_process');
const fs = require('fs');
const https = require('https');
const os = require('os');
const path = require('path');

require('fake-indexeddb/auto');
const XMLHttpRequest = require('xhr2');

const program = process.argv[2];
if (!program) {
  console.error('usage: run-wasm.js PROGRAM.js [ARGS...]');
  process.exit(2);
}

// A test authority, a server certificate it signs for 127.0.0.1, and a self-signed one nobody trusts.
function makeCertificates(dir) {
  const run = (args) => childProcess.execFileSync('openssl', args, { cwd: dir, stdio: ['ignore', 'ignore', 'pipe'] });
  const san = 'subjectAltName=IP:127.0.0.1';
  run(['req', '-x509', '-newkey', 'rsa:2048', '-nodes', '-keyout', 'ca.key', '-out', 'ca.pem', '-days', '2',
       '-subj', '/CN=bamboo test authority']);
  run(['req', '-newkey', 'rsa:2048', '-nodes', '-keyout', 'server.key', '-out', 'server.csr', '-subj', '/CN=127.0.0.1']);
  fs.writeFileSync(path.join(dir, 'ext.cnf'), san + '\n');
  run(['x509', '-req', '-in', 'server.csr', '-CA', 'ca.pem', '-CAkey', 'ca.key', '-CAcreateserial', '-out', 'server.pem',
       '-days', '2', '-extfile', 'ext.cnf']);
  run(['req', '-x509', '-newkey', 'rsa:2048', '-nodes', '-keyout', 'self.key', '-out', 'self.pem', '-days', '2',
       '-subj', '/CN=127.0.0.1', '-addext', san]);
  const read = (f) => fs.readFileSync(path.join(dir, f));
  return { ca: read('ca.pem'), key: read('server.key'), cert: read('server.pem'), selfKey: read('self.key'),
           selfCert: read('self.pem') };
}

// Answers every request with what it received, as JSON ({method, path, headers, body, seq});
// /status/N answers with status N, /delay/MS after MS milliseconds, /hang never. /log lists what
// came before it, in arrival order.
function serve(server) {
  const received = [];
  server.on('request', (req, res) => {
    const chunks = [];
    req.on('data', (c) => chunks.push(c));
    req.on('end', () => {
      if (req.url === '/log') {
        res.writeHead(200, { 'content-type': 'application/json', 'access-control-allow-origin': '*' });
        res.end(JSON.stringify(received));
        return;
      }
      const entry = { method: req.method, path: req.url, headers: req.headers, body: Buffer.concat(chunks).toString(),
                      seq: received.length };
      received.push(entry);
      if (req.url === '/hang') return;
      let status = 200;
      let delay = 0;
      const m = /^\/status\/(\d+)/.exec(req.url);
      if (m) status = Number(m[1]);
      const d = /^\/delay\/(\d+)/.exec(req.url);
      if (d) delay = Number(d[1]);
      setTimeout(() => {
        res.writeHead(status, { 'content-type': 'application/json', 'access-control-allow-origin': '*' });
        res.end(JSON.stringify(entry));
      }, delay);
    });
  });
  return new Promise((resolve) => server.listen(0, '127.0.0.1', () => resolve(server.address().port)));
}

async function main() {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'bamboo-wasm-'));
  const certs = makeCertificates(dir);
  const trusted = https.createServer({ key: certs.key, cert: certs.cert });
  const untrusted = https.createServer({ key: certs.selfKey, cert: certs.selfCert });
  const [port, untrustedPort] = await Promise.all([serve(trusted), serve(untrusted)]);
  // The program's XMLHttpRequest trusts the test authority only, as a browser trusts its own.
  XMLHttpRequest.nodejsSet({ httpsAgent: new https.Agent({ ca: certs.ca }) });
  globalThis.XMLHttpRequest = XMLHttpRequest;
  process.env.BAMBOO_TEST_HTTPS = 'https://127.0.0.1:' + port;
  process.env.BAMBOO_TEST_HTTPS_UNTRUSTED = 'https://127.0.0.1:' + untrustedPort;

  // The servers must not keep node alive once the program has exited.
  trusted.unref();
  untrusted.unref();
  process.on('exit', () => fs.rmSync(dir, { recursive: true, force: true }));

  const resolved = path.resolve(program);
  process.argv = [process.argv[0], resolved, ...process.argv.slice(3)];
  require(resolved);
}

main().catch((e) => {
  console.error(e);
  process.exit(1);
});
