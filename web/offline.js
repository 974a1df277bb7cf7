// The service worker keeps every file of this build for use without the network.
// It is registered once the program shows its first frame, when this page has
// loaded all its files: a new build found then waits, and is told to take over
// only now, so that no page ever mixes files of two builds. The next load is
// the new build's, whole. A new build that the worker could not take whole
// leaves the kept one in use; the page asks again a while later
// (kiseki.offlineRetryMs), and every load asks too.
'use strict';

(() => {
  const kiseki = window.kiseki;

  function keepForOffline() {
    if (!('serviceWorker' in navigator)) return;
    const takeOver = (worker) => worker && worker.postMessage('take-over');
    navigator.serviceWorker
      .register('sw.js')
      .then((registration) => {
        takeOver(registration.waiting);
        registration.addEventListener('updatefound', () => {
          const worker = registration.installing;
          let installed = false;
          worker.addEventListener('statechange', () => {
            if (worker.state === 'installed') {
              installed = true;
              takeOver(worker);
            } else if (worker.state === 'redundant' && !installed) {
              setTimeout(() => registration.update().catch(() => undefined), kiseki.offlineRetryMs);
            }
          });
        });
        // A page served by the worker asks the server at once whether a new build
        // is there; without the network that fails, and the kept build stays.
        if (registration.active) return registration.update().catch(() => undefined);
      })
      .catch((error) => console.warn('no offline copy:', error));
  }

  kiseki.events.addEventListener('frame', ({ detail: { first } }) => {
    if (first) keepForOffline();
  });
})();
