// eslint's rules for the page's scripts (web/) and its browser tests
// (tests/web/), their paths from the repository's root: scripts/check_format.sh
// runs web/'s eslint there with this file as its --config.
'use strict';

const js = require('@eslint/js');
const globals = require('globals');

module.exports = [
  // The page's scripts and the tests; not the
  // service worker's template, which is JavaScript only once the build has
  // written its file list in (web/service_worker.cmake).
  {
    ignores: ['**/*', '!web/', '!web/*.js', '!tests/', '!tests/web/', '!tests/web/*.js', 'web/sw.js'],
  },
  { files: ['web/**/*.js', 'tests/web/**/*.js'], ...js.configs.recommended },
  {
    // The page's classic scripts: each shares its part through `window`.
    files: ['web/*.js'],
    ignores: ['web/export.js', 'web/gif_worker.js', 'web/eslint.config.js'],
    languageOptions: { sourceType: 'script', globals: { ...globals.browser } },
  },
  {
    // 録画's and 印刷's module and the GIF encoder's worker.
    files: ['web/export.js', 'web/gif_worker.js'],
    languageOptions: { sourceType: 'module', globals: { ...globals.browser } },
  },
  { files: ['web/eslint.config.js'], languageOptions: { sourceType: 'commonjs', globals: { ...globals.node } } },
  {
    // The browser tests run in node and hand functions to the page they drive.
    files: ['tests/web/*.js'],
    languageOptions: { sourceType: 'commonjs', globals: { ...globals.node, ...globals.browser } },
  },
];
