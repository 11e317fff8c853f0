// The service worker: keeps one build of the game for play without a network. The build writes
// `build` above this line: {version, files: {plain name: {name, size}}}, the version a hash of the
// whole build.
//
// - The page (the entry, any query) comes from the network first, so a launch while online runs
//   the newest build; from the stored copy when the network fails or is slower than a few seconds.
// - A file whose name carries its content hash comes from the store first: it cannot change.
//   Other files (manifest, icons) from the network first, the store when offline.
// - One store per version. A new version is stored whole, its page checked to be of the same build,
//   before it replaces the old one, which is then deleted; the page of one build never meets the
//   files of another, since it names them by their hashes.
'use strict';

const STORE_PREFIX = 'bamboo-duel-';
const STORE = STORE_PREFIX + build.version;
// How long a launch waits on the network for the page before it takes the stored copy.
const NETWORK_PATIENCE_MS = 4000;
const scope = new URL(self.registration.scope);
const entry = new URL('./', scope).href;
const entryPaths = new Set([new URL('./', scope).pathname, new URL('index.html', scope).pathname]);
const hashedNames = new Set();
for (const plain of Object.keys(build.files)) {
  if (build.files[plain].name !== plain) hashedNames.add(new URL(build.files[plain].name, scope).href);
}

self.addEventListener('install', (event) => {
  event.waitUntil((async () => {
    const store = await caches.open(STORE);
    const page = await fetch(new Request(entry, { cache: 'no-cache' }));
    if (!page.ok) throw new Error(`the page answered ${page.status}`);
    // A page of another build would name files this store does not have.
    if (!(await page.clone().text()).includes(build.version)) throw new Error('the page on the server is of another build');
    // The hashed files are usually in the browser's cache already: the page has just loaded them.
    await store.addAll(Object.values(build.files).map((f) => new URL(f.name, scope).href));
    await store.put(entry, page);
    await self.skipWaiting();
  })());
});

self.addEventListener('activate', (event) => {
  event.waitUntil((async () => {
    for (const name of await caches.keys()) {
      if (name.startsWith(STORE_PREFIX) && name !== STORE) await caches.delete(name);
    }
    await self.clients.claim();
  })());
});

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET') return;
  const url = new URL(request.url);
  if (url.origin !== scope.origin) return;
  if (request.mode === 'navigate' && entryPaths.has(url.pathname)) {
    event.respondWith(networkFirst(request, entry));
  } else if (hashedNames.has(url.origin + url.pathname)) {
    event.respondWith(storeFirst(request));
  } else {
    event.respondWith(networkFirst(request, request));
  }
});

async function storeFirst(request) {
  const stored = await caches.match(request, { cacheName: STORE, ignoreSearch: true });
  return stored || fetch(request);
}

// The network's answer if it comes in time and is not a server failure; else the stored copy
// under `key`; with none stored, whatever the network gives (its error page, or its failure).
async function networkFirst(request, key) {
  const network = fetch(request);
  network.catch(() => {});
  let answer = null;
  try {
    answer = await Promise.race([network, new Promise((resolve) => setTimeout(resolve, NETWORK_PATIENCE_MS, null))]);
  } catch (e) {
    answer = null;
  }
  if (answer && answer.status < 500) return answer;
  const stored = await caches.match(key, { cacheName: STORE, ignoreSearch: true });
  return stored || answer || network;
}
