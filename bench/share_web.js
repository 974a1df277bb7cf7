// The time from opening a shared link to the live picture (the first frame,
// which comes once the record is replayed at machine speed), for a record of
// 40 keys typed at waits: from the server and from the offline copy (the files
// cached), against the goal of 300 ms from the start of the page's load.
'use strict';

const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { execFileSync } = require('node:child_process');
const web = require('../tests/web/support.js');

function median(values) {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.floor(sorted.length / 2)];
}

// kiseki-play's record of the point lesson with P moved by 39 keys.
function fortyKeyRecord() {
  const keys = ['1'];
  for (let k = 0; k < 39; ++k) keys.push(['RIGHT', 'UP', 'LEFT', 'DOWN', 'RIGHT'][k % 5]);
  const out = fs.mkdtempSync(path.join(os.tmpdir(), 'kiseki-bench-share-'));
  try {
    execFileSync(web.playPath, ['--time', '3', '--out', out, ...keys]);
    return JSON.parse(fs.readFileSync(path.join(out, 'state.json'), 'utf8')).replay;
  } finally {
    fs.rmSync(out, { recursive: true, force: true });
  }
}

(async () => {
  const record = fortyKeyRecord();
  console.log(`a record of 40 keys: ${record.length} characters (${record})`);
  const server = await web.startServer();
  const browser = await web.launch();
  try {
    const context = await browser.newContext({ viewport: { width: 1400, height: 1000 } });
    const page = await context.newPage();
    const times = { online: [], offline: [] };
    await page.goto(`${server.url}?time=0`);
    await web.waitIdle(page);
    await page.evaluate(() => navigator.serviceWorker.ready.then(() => undefined));
    for (const where of ['online', 'offline']) {
      if (where === 'offline') {
        await context.setOffline(true);
        server.setDown(true);
      }
      for (let run = 0; run < 7; ++run) {
        await page.goto(`${server.url}?time=0&run=${where}${run}#r=${record}`);
        await web.waitIdle(page);
        const result = await page.evaluate(() => ({ first: window.kiseki.firstFrameMs, refused: window.kiseki.share.refusal }));
        if (result.refused !== null) throw new Error(`the record was refused: ${result.refused}`);
        times[where].push(result.first);
      }
    }
    server.setDown(false);
    await context.close();
    for (const [where, values] of Object.entries(times))
      console.log(`shared link of 40 keys to its live picture, ${where === 'online' ? 'from the server' : 'offline, from the kept copy'}: ` +
                  `median ${median(values).toFixed(1)} ms, max ${Math.max(...values).toFixed(1)} ms over ${values.length} loads (goal: within 300 ms)`);
  } finally {
    await browser.close();
    await server.close();
  }
})().catch((error) => {
  console.error(error);
  process.exit(1);
});
