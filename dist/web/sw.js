// The page's service worker: it keeps every file of one version of the page in a cache named
// after that version, and serves the page from it, so that once opened the game plays with no
// network. A new version (a new worker, since its list below differs) fetches all its files
// into a cache of its own while the old one still serves; it takes over when no page of the old
// one is left open, on the next visit, and then the old cache goes: a page never mixes the
// files of two versions.
'use strict';
// scripts/build-web writes in every file of the page with its SHA-256, and the version that
// list makes.
const VERSION = 'unbuilt';
const FILES = [];
const CACHE = `sharobros-${VERSION}`;

self.addEventListener('install', event => {
  event.waitUntil((async () => {
    const cache = await caches.open(CACHE);
    try {
      // Each file must be the one this version lists (the browser checks its hash): a server
      // updated meanwhile fails the install, and the next visit tries again.
      await Promise.all(FILES.map(async ([file, hash]) => {
        const response = await fetch(file, { cache: 'no-cache', integrity: hash });
        if (!response.ok) throw new Error(`${file}: ${response.status}`);
        await cache.put(file, response);
      }));
    } catch (error) {
      await caches.delete(CACHE);
      throw error;
    }
  })());
});

self.addEventListener('activate', event => {
  event.waitUntil((async () => {
    for (const name of await caches.keys()) {
      if (name.startsWith('sharobros-') && name !== CACHE) await caches.delete(name);
    }
    // The page that installed the first version is served from it from now on too (its files
    // are that version's), so that it goes on without network.
    await self.clients.claim();
  })());
});

self.addEventListener('fetch', event => {
  const request = event.request;
  const scope = self.registration.scope;
  if (request.method !== 'GET' || !request.url.startsWith(scope)) return;
  // A folder is its index.html; a query changes nothing on a static page.
  let file = request.url.slice(scope.length).replace(/[?#].*/, '');
  if (file === '' || file.endsWith('/')) file += 'index.html';
  event.respondWith((async () => {
    const cache = await caches.open(CACHE);
    return (await cache.match(new URL(file, scope).href)) || fetch(request);
  })());
});
