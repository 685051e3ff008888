// Keeps the app shell so the game starts and plays with the network off after one visit. Network
// first, so a new build is picked up whenever the server answers; the cache when it does not. Each
// version keeps its own cache, and the one that takes over drops the caches of earlier ones.
"use strict";
const cacheName = "balloonpop-@PROJECT_VERSION@";
const shell = ["./", "index.html", "@BALLOONPOP_PAGE_SCRIPT@", "@BALLOONPOP_PROGRAM@.js", "@BALLOONPOP_PROGRAM@.wasm",
  "@BALLOONPOP_PROGRAM@.data", "manifest.webmanifest", "icon.png", "icon-512.png", "icon-maskable-512.png",
  "apple-touch-icon.png"];

self.addEventListener("install", (event) => {
  event.waitUntil(caches.open(cacheName).then((cache) => cache.addAll(shell)).then(() => self.skipWaiting()));
});

self.addEventListener("activate", (event) => {
  const earlier = (name) => name.startsWith("balloonpop") && name !== cacheName;
  event.waitUntil(caches.keys()
    .then((names) => Promise.all(names.filter(earlier).map((name) => caches.delete(name))))
    .then(() => self.clients.claim()));
});

self.addEventListener("fetch", (event) => {
  const request = event.request;
  if (request.method !== "GET" || new URL(request.url).origin !== self.location.origin) return;
  event.respondWith(
    fetch(request)
      .then((response) => {
        if (response.ok) {
          const copy = response.clone();
          caches.open(cacheName).then((cache) => cache.put(request, copy));
        }
        return response;
      })
      .catch(() => caches.open(cacheName)
        .then((cache) => cache.match(request, { ignoreSearch: true }))
        .then((hit) => hit || Response.error()))
  );
});
