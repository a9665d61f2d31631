// The page's speed in headless chromium, each figure beside a reference page measured in the
// same run (ref.html here: a canvas as large as the game's, the window at the device's pixels,
// with a 40-a-second timer that draws one small square: the least a page showing a game at
// that size must do, since the browser hands the whole canvas on at each change):
//   - from navigation to the greeting on the canvas (the reference: to its first drawing), on
//     the first visit and on the next one, which the page's service worker serves;
//   - the main thread's busy time while the first level plays, in per cent of a core, with the
//     pointer moving 60 times a second (as a mouse sends its moves) and a throw every 2 s, and
//     with the pointer still (the reference: while its timer runs, the pointer moving over it
//     and still);
//   - the game's timers: the hooligan walks 2 pixels a tick, so its pace over 4 s gives the
//     ticks a second (the reference: its own timer's count);
//   - the .wasm and .data as a web server sends them gzipped.
//   node bench/web.js [PAGE_DIR]   (NODE_PATH finds puppeteer-core; bench/web.sh sets it)
'use strict';
const fs = require('fs');
const os = require('os');
const path = require('path');
const zlib = require('zlib');
const { spawn } = require('child_process');
const puppeteer = require('puppeteer-core');

const root = path.resolve(__dirname, '..');
const pageDir = path.resolve(process.argv[2] || path.join(root, 'build-web/Sharobros'));
const sleep = ms => new Promise(r => setTimeout(r, ms));

// The reference page. As information, two variants of it: the picture cut into 4 x 4 canvases
// side by side (a change should then hand on only the tiles it touches), and a canvas drawn
// without waiting for the page's frames (`desynchronized`), as the game's is.
const refHtml = (variant = '') => `<!DOCTYPE html><html><body style="margin:0;background:#000;overflow:hidden">
<script>
const w = Math.round(innerWidth * devicePixelRatio), h = Math.round(innerHeight * devicePixelRatio);
const cols = '${variant}' === 'tiled' ? 4 : 1, rows = cols;
const tiles = [];
for (let r = 0; r < rows; r++) for (let k = 0; k < cols; k++) {
  const t = document.createElement('canvas');
  const x0 = Math.round(k * w / cols), x1 = Math.round((k + 1) * w / cols);
  const y0 = Math.round(r * h / rows), y1 = Math.round((r + 1) * h / rows);
  t.width = x1 - x0; t.height = y1 - y0;
  t.style.cssText = 'position:absolute;left:' + x0 / devicePixelRatio + 'px;top:' +
    y0 / devicePixelRatio + 'px;width:' + t.width / devicePixelRatio + 'px;height:' +
    t.height / devicePixelRatio + 'px';
  document.body.appendChild(t);
  tiles.push({ x0, y0, c: t.getContext('2d', { desynchronized: '${variant}' === 'desynchronized' }) });
}
const fill = (style, x, y, fw, fh) => {
  for (const t of tiles) { t.c.fillStyle = style; t.c.fillRect(x - t.x0, y - t.y0, fw, fh); }
};
window.ticks = 0;
fill('#888', 300, 290, 200, 20);
setInterval(() => { window.ticks++; fill(window.ticks % 2 ? '#f00' : '#00f', 10, 10, 8, 8); }, 25);
</script></body></html>`;

async function busy(page, seconds) {
  const before = (await page.metrics()).TaskDuration;
  await sleep(seconds * 1000);
  return ((await page.metrics()).TaskDuration - before) / seconds * 100;
}

// The busy time while the pointer moves 60 times a second to and fro between the page's points
// `from` and `to`, pressed and let go every 2 s when `throws`; also the moves' actual rate.
async function busyMoving(page, seconds, from, to, throws) {
  const before = (await page.metrics()).TaskDuration;
  const start = Date.now();
  let moves = 0;
  for (let nextThrow = start; Date.now() - start < seconds * 1000; moves++) {
    const k = (1 - Math.cos(moves / 60 * Math.PI)) / 2;  // a second each way
    await page.mouse.move(from.x + (to.x - from.x) * k, from.y + (to.y - from.y) * k);
    if (throws && Date.now() >= nextThrow) {
      await page.mouse.down();
      await page.mouse.up();
      nextThrow += 2000;
    }
    await sleep(start + (moves + 1) * 1000 / 60 - Date.now());
  }
  const elapsed = (Date.now() - start) / 1000;
  return { busy: ((await page.metrics()).TaskDuration - before) / elapsed * 100, rate: moves / elapsed };
}

// With SHAROBROS_PROFILE=FILE the level's five seconds are also profiled: the profile goes to
// FILE (.cpuprofile, for DevTools) and the functions that took the most time to the output.
async function startProfile(page) {
  const cdp = await page.target().createCDPSession();
  await cdp.send('Profiler.enable');
  await cdp.send('Profiler.setSamplingInterval', { interval: 200 });
  await cdp.send('Profiler.start');
  return cdp;
}

async function stopProfile(cdp, file) {
  const { profile } = await cdp.send('Profiler.stop');
  fs.writeFileSync(file, JSON.stringify(profile));
  const dt = profile.timeDeltas.reduce((a, b) => a + b, 0) / profile.samples.length / 1000;
  const self = new Map();
  const byId = new Map(profile.nodes.map(n => [n.id, n]));
  for (const id of profile.samples) {
    const f = byId.get(id).callFrame;
    const name = f.functionName || `(${f.url.split('/').pop()}:${f.lineNumber})`;
    self.set(name, (self.get(name) || 0) + dt);
  }
  const top = [...self].sort((a, b) => b[1] - a[1]).slice(0, 25);
  for (const [name, ms] of top) console.log(`${(ms / 4).toFixed(2).padStart(8)} ms/s  ${name}`);
}

async function main() {
  // The page and the reference served together from a folder of links.
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'sharobros-bench-'));
  for (const f of fs.readdirSync(pageDir)) fs.symlinkSync(path.join(pageDir, f), path.join(dir, f));
  fs.writeFileSync(path.join(dir, 'ref.html'), refHtml());
  for (const v of ['tiled', 'desynchronized']) fs.writeFileSync(path.join(dir, `ref-${v}.html`), refHtml(v));
  const server = spawn('python3', ['-u', path.join(root, 'scripts/web/serve.py'), dir, '0'],
                       { stdio: ['ignore', 'pipe', 'inherit'] });
  const url = await new Promise(r => server.stdout.once('data', d => r(String(d).trim())));
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'sharobros-chromium-'));
  const browser = await puppeteer.launch({
    executablePath: process.env.CHROMIUM || '/usr/bin/chromium', userDataDir: profile,
    args: ['--headless', '--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run',
           '--disable-background-networking', '--disable-component-update', '--disable-sync'],
  });
  const rows = [];
  try {
    const page = await browser.newPage();
    await page.setViewport({ width: 1024, height: 768 });

    // The reference page.
    let t = Date.now();
    await page.goto(url + 'ref.html');
    const refStart = Date.now() - t;
    const refTicks0 = await page.evaluate(() => window.ticks);
    const refBusy = await busy(page, 5);
    const refRate = (await page.evaluate(() => window.ticks) - refTicks0) / 5;
    const refMoving = await busyMoving(page, 4, { x: 100, y: 300 }, { x: 900, y: 400 }, false);
    const variantBusy = [];
    for (const v of ['tiled', 'desynchronized']) {
      await page.goto(url + `ref-${v}.html`);
      variantBusy.push(`${v} ${(await busy(page, 5)).toFixed(1)}`);
    }

    // The game: greeting (the first visit), menu, the first level.
    t = Date.now();
    await page.goto(url, { waitUntil: 'domcontentloaded' });
    const helpers = async () => {
      await page.evaluate(fs.readFileSync(path.join(root, 'tests/web/e2e.js'), 'utf8')
        .match(/function pageHelpers\(\) \{[\s\S]*?\n\}\n/)[0] + 'pageHelpers();');
      const jpg = fs.readFileSync(path.join(root, 'data/img/dramt.jpg')).toString('base64');
      await page.evaluate(d => sharobrosTest.addRef('dramt', d), jpg);
    };
    await helpers();
    const waitFor = async check => {
      for (const end = Date.now() + 30000; Date.now() < end; await sleep(10)) {
        if (await page.evaluate(check).catch(() => false)) return;
      }
      throw new Error(`timed out: ${check}`);
    };
    const greetingShown = () => sharobrosTest.mean(300, 290, 200, 20) > 0.5;
    await waitFor(greetingShown);
    const greeting = Date.now() - t;
    await waitFor(() => !!navigator.serviceWorker.controller);
    await page.keyboard.press('Enter');
    await sleep(500);
    const p = await page.evaluate(() => sharobrosTest.at(404, 144));
    await page.mouse.click(p.x, p.y);
    const hooligan = () => { const b = sharobrosTest.blob('dramt', 0, 420, 800, 96); return b && b.x; };
    await waitFor(() => sharobrosTest.shows('dramt', 200, 70, 160, 50));
    // The pointer first, while the hooligan walks the left half (it starts at x 40 and walks
    // 80 pixels a second): the ball goes to and fro on the right, where no throw meets it.
    const from = await page.evaluate(() => sharobrosTest.at(560, 300));
    const to = await page.evaluate(() => sharobrosTest.at(740, 300));
    const profiler = process.env.SHAROBROS_PROFILE && await startProfile(page);
    const gameMoving = await busyMoving(page, 4, from, to, true);
    if (profiler) await stopProfile(profiler, process.env.SHAROBROS_PROFILE);
    const x0 = await page.evaluate(hooligan);
    const t0 = Date.now();
    const gameBusy = await busy(page, 4);
    const x1 = await page.evaluate(hooligan);
    const rate = (x1 - x0) / 2 / ((Date.now() - t0) / 1000);
    const hits = await page.evaluate(() => !sharobrosTest.shows('dramt', 300, 296, 200, 30));

    // The next visit, served by the worker.
    t = Date.now();
    await page.goto(url, { waitUntil: 'domcontentloaded' });
    await helpers();
    await waitFor(greetingShown);
    const repeat = Date.now() - t;
    const served = await page.evaluate(() => !!navigator.serviceWorker.controller);

    const gz = f => zlib.gzipSync(fs.readFileSync(path.join(pageDir, f)), { level: 9 }).length;
    const size = (gz('sharobros.wasm') + gz('sharobros.data')) / 1e6;
    rows.push(['start to the greeting (ms)', greeting, `reference page ${refStart}`, '<= 2000']);
    rows.push([`start to the greeting on the next visit (ms; ${served ? '' : 'NOT '}served by the worker)`,
               repeat, `first visit ${greeting}, reference page ${refStart}`, '<= 1000']);
    rows.push([`main thread busy in play, the pointer moving ${gameMoving.rate.toFixed(0)}/s and a throw every 2 s (% of a core)`,
               gameMoving.busy.toFixed(1) + (hits ? ' (A HIT SPOILED IT)' : ''),
               `pointer still ${gameBusy.toFixed(1)}; reference page ${refMoving.busy.toFixed(1)} moving, ` +
               `${refBusy.toFixed(1)} still`, '']);
    // What a move costs the game itself: the busy time the moves add beyond what they add to
    // the reference page (the browser's own input handling, which no page avoids), per move,
    // against the work of one tick of the game with the pointer still.
    const perMove = ((gameMoving.busy - gameBusy) - (refMoving.busy - refBusy)) * 10 / gameMoving.rate;
    const perTick = gameBusy * 10 / rate;
    rows.push(['a pointer move\'s cost to the game, beyond the reference page\'s (ms)',
               perMove.toFixed(2), `one tick's work ${perTick.toFixed(2)}`, "<= one tick's work"]);
    rows.push(['main thread busy in play, the pointer still (% of a core)', gameBusy.toFixed(1),
               `reference page ${refBusy.toFixed(1)} (${variantBusy.join(', ')})`, '<= 5']);
    rows.push(['timer ticks a second', rate.toFixed(2), `reference page ${refRate.toFixed(2)}`,
               '40 +- 1 %']);
    rows.push(['.wasm + .data gzipped (MB)', size.toFixed(2), '', '<= 2.5']);
  } finally {
    await browser.close();
    server.kill();
    fs.rmSync(profile, { recursive: true, force: true });
    fs.rmSync(dir, { recursive: true, force: true });
  }
  for (const r of rows) console.log(r.join(' | '));
}

main().catch(e => { console.error(e); process.exit(1); });
