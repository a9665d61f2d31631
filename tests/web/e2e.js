// The page in Debian's chromium, played as a player would through puppeteer-core: the
// greeting, the menu, the first level (its background where the level puts it, its hooligan),
// the ball following the pointer, a throw timed from where the hooligan is seen so that it
// hits, and the "ПОПАЛ!!!" box (its pixels against the Linux replay harness's picture of the
// same moment at the canvas's size), Alt+F4 back to the menu, a chain won and the best result
// it leaves, a reload with the record still there, and ВЫХОД. Once at devicePixelRatio 1, once
// at 2, once on a touch screen. Every step waits for what the canvas shows (up to a generous
// limit), never a fixed time. Screenshots of each step stay in SHOT_DIR/RUN/.
//   node e2e.js PAGE_DIR SHOT_DIR REPLAY   (REPLAY: the Linux sharobros-replay; NODE_PATH finds
//                                          puppeteer-core; scripts/web/test)
'use strict';
const fs = require('fs');
const os = require('os');
const path = require('path');
const { spawn, execFileSync } = require('child_process');
const puppeteer = require('puppeteer-core');

const [pageDir, shotRoot, replay] = process.argv.slice(2);
const root = path.resolve(__dirname, '../..');
const LIMIT = Number(process.env.E2E_LIMIT || 30) * 1000;  // ms for any one step
const runs = [
  { name: 'dpr1', width: 1024, height: 768, dpr: 1, touch: false },
  { name: 'dpr2', width: 1024, height: 768, dpr: 2, touch: false },
  { name: 'touch', width: 844, height: 390, dpr: 3, touch: true },
];

class Failure extends Error {}

// The play, as game/unGame.cpp has it: every 25 ms tick a hooligan (43 x 84) walks 2 px and a
// thrown ball (49 x 49, its top at 600 - 49) rises 2 px. A hit is the ball's top edge within
// the hooligan's height and one of its top corners within the hooligan's width.
const TICK = 25, STEP = 2, BALL = 49, HOOLIGAN_W = 43, HOOLIGAN_H = 84, BALL_TOP = 600 - BALL;
// Where the hooligan's left edge should be when the ball is thrown from BALL_X, for a ball
// aimed at a hooligan walking right on baseline `baseline`: the ball's top is within the
// hooligan from tick `first` to `last`; the hooligan is hit from the first of those ticks at
// which its left edge is within [x - 43, x] or [x + 6, x + 49]. The middle of the range of
// start places that give a hit leaves the most room for the page's delays either way.
function aimedStart(x, baseline) {
  const first = Math.ceil((BALL_TOP - baseline) / STEP);
  const last = Math.floor((BALL_TOP - (baseline - HOOLIGAN_H)) / STEP);
  const earliest = x - HOOLIGAN_W - STEP * last, latest = x + BALL - STEP * first;
  return { start: (earliest + latest) / 2, slack: (latest - earliest) / 2 };
}

// The Linux replay harness's picture of the "ПОПАЛ!!!" box after the same throw, drawn at
// W x H as the window (here: the canvas) shows it.
function hitReference(width, height) {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'sharobros-hit-'));
  try {
    fs.cpSync(path.join(root, 'data'), dir, { recursive: true });
    fs.rmSync(path.join(dir, 'kvor.dat'), { force: true });
    fs.writeFileSync(path.join(dir, 'hit.replay'), [
      'key Enter', 'click 404 144', 'move 300 400', 'wait 1200', 'click 300 300', 'wait 2000',
      `shot hit.png ${width}x${height}`, ''].join('\n'));
    const trace = execFileSync(path.resolve(replay), ['hit.replay'], { cwd: dir }).toString();
    if (!/ box information ПОПАЛ!!!/.test(trace)) throw new Error(`no hit in the reference:\n${trace}`);
    return `data:image/png;base64,${fs.readFileSync(path.join(dir, 'hit.png')).toString('base64')}`;
  } finally {
    fs.rmSync(dir, { recursive: true, force: true });
  }
}

// The static server on a free port; resolves to its address once it listens.
function serve(dir) {
  return new Promise((resolve, reject) => {
    const server = spawn('python3', ['-u', path.join(root, 'scripts/web/serve.py'), dir, '0'],
                         { stdio: ['ignore', 'pipe', 'inherit'] });
    server.stdout.once('data', line => resolve({ server, url: String(line).trim() }));
    server.once('exit', code => reject(new Error(`the server ended (${code})`)));
  });
}

// Runs in the page: the picture's place on the canvas, and checks of what the canvas shows
// in the game's logical 800 x 600 coordinates.
function pageHelpers() {
  const canvas = document.getElementById('canvas');
  const refs = {};
  const T = (window.sharobrosTest = {
    // The 800 x 600 picture scaled to whole pixels of the canvas, centred.
    place() {
      const s = Math.min(canvas.width / 800, canvas.height / 600);
      const pw = Math.floor(800 * s), ph = Math.floor(600 * s);
      return { s: pw / 800, ox: Math.floor((canvas.width - pw) / 2),
               oy: Math.floor((canvas.height - ph) / 2), pw, ph };
    },
    // A logical point in the page's CSS pixels, for the mouse and the finger.
    at(x, y) {
      const p = T.place(), r = canvas.getBoundingClientRect();
      const k = r.width / canvas.width;
      return { x: r.left + (p.ox + x * p.s) * k, y: r.top + (p.oy + y * p.s) * k };
    },
    pixels(source, x, y, w, h) {
      const p = T.place();
      const dx = Math.round(p.ox + x * p.s), dy = Math.round(p.oy + y * p.s);
      const dw = Math.max(1, Math.round(w * p.s)), dh = Math.max(1, Math.round(h * p.s));
      return source.getContext('2d').getImageData(dx, dy, dw, dh).data;
    },
    // A reference picture drawn where the game draws its background, or one of the whole
    // canvas.
    async addRef(name, dataUrl, whole = false) {
      const img = new Image();
      img.src = dataUrl;
      await img.decode();
      refs[name] = { img, whole };
    },
    ref(name) {
      const p = T.place(), r = refs[name];
      if (!r.canvas || r.canvas.width !== canvas.width || r.canvas.height !== canvas.height) {
        r.canvas = document.createElement('canvas');
        r.canvas.width = canvas.width;
        r.canvas.height = canvas.height;
        const c = r.canvas.getContext('2d');
        c.fillStyle = '#000';
        c.fillRect(0, 0, canvas.width, canvas.height);
        c.imageSmoothingQuality = 'high';
        if (r.whole) c.drawImage(r.img, 0, 0);
        else c.drawImage(r.img, p.ox, p.oy, p.pw, p.ph);
      }
      return r.canvas;
    },
    // The share of the rectangle's pixels whose colour differs from the reference's by more
    // than `fuzz` (0..1) in a channel.
    differing(name, x, y, w, h, fuzz) {
      const a = T.pixels(canvas, x, y, w, h), b = T.pixels(T.ref(name), x, y, w, h);
      let n = 0;
      for (let i = 0; i < a.length; i += 4) {
        if (Math.max(Math.abs(a[i] - b[i]), Math.abs(a[i + 1] - b[i + 1]),
                     Math.abs(a[i + 2] - b[i + 2])) > fuzz * 255) n++;
      }
      return n / (a.length / 4);
    },
    // The canvas shows the reference there (within the JPEG's and the scaling's error).
    shows(name, x, y, w, h) { return T.differing(name, x, y, w, h, 0.12) <= 0.02; },
    mean(x, y, w, h) {
      const a = T.pixels(canvas, x, y, w, h);
      let sum = 0;
      for (let i = 0; i < a.length; i += 4) sum += a[i] + a[i + 1] + a[i + 2];
      return sum / (a.length / 4) / 765;
    },
    // The bounding box, in logical pixels, of what differs from the reference by more than a
    // quarter in the rectangle; null when nothing does.
    blob(name, x, y, w, h) {
      const p = T.place();
      const a = T.pixels(canvas, x, y, w, h), b = T.pixels(T.ref(name), x, y, w, h);
      const dw = Math.max(1, Math.round(w * p.s));
      let x0 = Infinity, y0 = Infinity, x1 = -1, y1 = -1;
      for (let i = 0; i < a.length; i += 4) {
        const d = (Math.abs(a[i] - b[i]) + Math.abs(a[i + 1] - b[i + 1]) +
                   Math.abs(a[i + 2] - b[i + 2])) / 765;
        if (d <= 0.25) continue;
        const px = (i / 4) % dw, py = Math.floor(i / 4 / dw);
        x0 = Math.min(x0, px); x1 = Math.max(x1, px); y0 = Math.min(y0, py); y1 = Math.max(y1, py);
      }
      if (x1 < 0) return null;
      return { x: x + x0 / p.s, y: y + y0 / p.s, w: (x1 - x0 + 1) / p.s, h: (y1 - y0 + 1) / p.s };
    },
    now() { return performance.now(); },
    size() { return { width: canvas.width, height: canvas.height }; },
    // The middle of the screen, where every box opens, as numbers to compare.
    box() { return Array.from(T.pixels(canvas, 250, 250, 300, 100)); },
  });
}

async function scenario(browser, url, run, shots) {
  const page = await browser.newPage();
  const consoleLines = [];
  page.on('console', m => consoleLines.push(m.text()));
  page.on('pageerror', e => consoleLines.push(String(e)));
  await page.setViewport({ width: run.width, height: run.height, deviceScaleFactor: run.dpr,
                           hasTouch: run.touch, isMobile: run.touch });
  const step = async (what, check) => {
    const deadline = Date.now() + LIMIT;
    for (;;) {
      try {
        if (await page.evaluate(check)) return;
      } catch (e) {
        if (!/sharobrosTest|Execution context/.test(String(e))) throw e;
      }
      if (Date.now() > deadline) {
        await page.screenshot({ path: path.join(shots, 'failed.png') }).catch(() => {});
        throw new Failure(`${run.name}: no ${what} within ${LIMIT / 1000} s\n` +
                          consoleLines.slice(-10).join('\n'));
      }
      await new Promise(r => setTimeout(r, 50));
    }
  };
  const keep = name => page.screenshot({ path: path.join(shots, `${name}.png`) });
  const at = (x, y) => page.evaluate((x, y) => sharobrosTest.at(x, y), x, y);
  const point = async (x, y) => { const p = await at(x, y); await page.mouse.move(p.x, p.y); };
  // A click, or on the touch screen a tap, at a logical point.
  const press = async (x, y) => {
    const p = await at(x, y);
    if (run.touch) await page.touchscreen.tap(p.x, p.y);
    else await page.mouse.click(p.x, p.y);
  };
  const twice = async (x, y) => {
    const p = await at(x, y);
    if (run.touch) {
      await page.touchscreen.tap(p.x, p.y);
      await page.touchscreen.tap(p.x, p.y);
    } else {
      await page.mouse.click(p.x, p.y, { clickCount: 1 });
      await page.mouse.click(p.x, p.y, { clickCount: 2 });
    }
  };
  const enter = () => page.keyboard.press('Enter');
  const refs = ['vokzal', 'dramt', 'il2', 'pivo', 'tsirk', 'raketa'];
  const load = async () => {
    await page.goto(url, { waitUntil: 'domcontentloaded' });
    await helpers();
  };
  const helpers = async () => {
    await page.evaluate(pageHelpers);
    for (const name of refs) {
      const jpg = fs.readFileSync(path.join(root, 'data/img', `${name}.jpg`)).toString('base64');
      await page.evaluate((n, d) => sharobrosTest.addRef(n, d), name, `data:image/jpeg;base64,${jpg}`);
    }
  };
  // Places of each picture that nothing is drawn over: labels, hooligans and the ball are not.
  const menuShown = `sharobrosTest.shows('vokzal', 10, 20, 180, 80) &&
                     sharobrosTest.shows('vokzal', 10, 250, 180, 140) &&
                     sharobrosTest.shows('vokzal', 620, 60, 160, 280)`;
  const levelShown = name => `sharobrosTest.shows('${name}', 200, 70, 160, 50) &&
                              sharobrosTest.shows('${name}', 20, 300, 80, 60) &&
                              sharobrosTest.shows('${name}', 560, 100, 100, 100)`;
  const greeting = () => sharobrosTest.mean(300, 290, 200, 20) > 0.5;
  // A box over the menu: the menu's picture around it, not in the middle.
  const boxOverMenu = `${menuShown} && !sharobrosTest.shows('vokzal', 300, 296, 200, 30)`;
  const boxGone = () => sharobrosTest.shows('vokzal', 300, 296, 200, 30);

  const started = Date.now();
  await load();
  await step('greeting', greeting);
  console.log(`${run.name}: the greeting ${Date.now() - started} ms after navigation`);
  await keep('1-greeting');
  const size = await page.evaluate(() => sharobrosTest.size());
  if (size.width !== run.width * run.dpr || size.height !== run.height * run.dpr) {
    throw new Failure(`${run.name}: the canvas is ${size.width} x ${size.height}, not at the device's pixels`);
  }
  await page.evaluate(d => sharobrosTest.addRef('hit', d, true), hitReference(size.width, size.height));
  const touchLine = await page.evaluate(() => !document.getElementById('touch-note').hidden);
  if (touchLine !== run.touch) {
    throw new Failure(`${run.name}: the line for players without a mouse is ${touchLine ? '' : 'not '}shown`);
  }
  if (!run.touch) await point(100, 300);  // where no button is, so no hover look is drawn
  await enter();
  await step('menu after the greeting', menuShown);
  await keep('2-menu');

  await press(404, 280);  // ЛУЧШИЙ РЕЗУЛЬТАТ: no record yet
  await step('best-result box without a record', boxOverMenu);
  const noRecord = await page.evaluate(() => sharobrosTest.box());
  await keep('3-no-record');
  await enter();
  await step('box closed', boxGone);

  await press(404, 144);  // НОВАЯ ИГРА
  await step('first level', levelShown('dramt'));
  await keep('4-level');
  // Hooligan 1 of dramt.lvl: 43 x 84 with its bottom at y 510, walking right from x 40.
  const hooligan = `(() => { const b = sharobrosTest.blob('dramt', 0, 420, 800, 96);
    return b && b.h >= 70 && b.h <= 86 && b.w >= 25 && b.w <= 45 &&
           b.y + b.h >= 506 && b.y + b.h <= 512 ? { ...b, t: sharobrosTest.now() } : null; })()`;
  const first = await page.evaluate(hooligan);
  if (!first || first.x < 38 || first.x > 200) {
    throw new Failure(`${run.name}: no hooligan where dramt.lvl puts it: ${JSON.stringify(first)}`);
  }

  // The ball follows the pointer (the finger, held down) along the bottom edge.
  const ballX = 420;
  const ballAt = x => `(() => { const b = sharobrosTest.blob('dramt', 0, 556, 800, 40);
    return b && Math.abs(b.x - ${x}) <= 4 && b.w >= 40 && b.w <= 52; })()`;
  const held = await at(ballX, 300);
  if (run.touch) {
    const p = await at(ballX - 150, 300);
    await page.touchscreen.touchStart(p.x, p.y);
    await page.touchscreen.touchMove(held.x, held.y);
  } else {
    await point(ballX - 150, 400);
    await step('ball under the mouse', ballAt(ballX - 150));
    await page.mouse.move(held.x, held.y);
  }
  await step('ball under the pointer', ballAt(ballX));
  // Thrown when the hooligan is where the ball will meet it, reckoned from where it is now.
  const seen = await page.evaluate(hooligan);
  if (!seen) throw new Failure(`${run.name}: the hooligan went out of sight`);
  const aim = aimedStart(ballX, 510);
  const wait = (aim.start - seen.x) / STEP * TICK - (await page.evaluate(() => sharobrosTest.now()) - seen.t);
  if (wait < 0) throw new Failure(`${run.name}: the hooligan passed the aim (at ${seen.x})`);
  await new Promise(r => setTimeout(r, wait));
  if (run.touch) await page.touchscreen.touchEnd();  // the finger lifted: a tap
  else await page.mouse.click(held.x, held.y);
  const thrown = await page.evaluate(hooligan);
  console.log(`${run.name}: thrown from x ${ballX} with the hooligan at ${thrown && thrown.x.toFixed(1)}` +
              ` (aimed at ${aim.start}, a hit within ${aim.slack} px either way)`);
  // The box itself: its frame, icon, "ПОПАЛ!!!" and OK as the Linux harness draws them.
  await step('"ПОПАЛ!!!" box', () => sharobrosTest.differing('hit', 323, 241, 154, 118, 0.12) <= 0.02);
  await keep('5-hit');
  await enter();
  await step('second level', levelShown('il2'));
  await keep('6-level-2');

  // The page's Alt+F4, its ✕, tapped on the touch screen and clicked at devicePixelRatio 2.
  if (run.touch) {
    await page.tap('#leave');
  } else if (run.dpr === 2) {
    await page.click('#leave');
  } else {
    await page.keyboard.down('Alt');
    await page.keyboard.press('F4');
    await page.keyboard.up('Alt');
  }
  await step('menu after Alt+F4', menuShown);
  await keep('7-menu-again');

  await press(404, 144);  // НОВАЯ ИГРА, then each level finished at once
  for (const name of ['dramt', 'il2', 'pivo', 'tsirk', 'raketa']) {
    await step(`level ${name}`, levelShown(name));
    await twice(750, 20);
  }
  await step('the chain won', boxOverMenu);
  await keep('8-chain-won');
  await enter();
  await step('box closed', boxGone);
  await press(404, 280);  // ЛУЧШИЙ РЕЗУЛЬТАТ
  await step('best-result box', boxOverMenu);
  const record = await page.evaluate(() => sharobrosTest.box());
  await keep('9-record');
  await enter();
  await step('box closed', boxGone);
  await step('record kept', () => !Module.sharobrosSaving);

  await load();
  await step('greeting after the reload', greeting);
  await enter();
  await step('menu after the reload', menuShown);
  await press(404, 280);
  await step('best-result box after the reload', boxOverMenu);
  const again = await page.evaluate(() => sharobrosTest.box());
  await keep('10-record-after-reload');
  const same = (a, b) => a.filter((v, i) => Math.abs(v - b[i]) > 8).length <= a.length / 100;
  if (same(again, noRecord) || !same(again, record)) {
    throw new Failure(`${run.name}: the record is not shown after the reload`);
  }
  await enter();
  await step('box closed', boxGone);

  await press(404, 496);  // ВЫХОД
  await step('the page saying the game ended', () =>
    !document.getElementById('status').hidden && !document.getElementById('again').hidden &&
    document.getElementById('status-text').textContent === 'Игра окончена.' &&
    document.getElementById('again').textContent === 'Играть снова');
  await keep('11-ended');
  // The page's link to the licences: the game's own and every library's.
  const licences = await page.evaluate(async () => {
    const list = document.querySelector('#status a').href;
    const links = new DOMParser().parseFromString(await (await fetch(list)).text(), 'text/html')
      .querySelectorAll('a');
    const missing = [];
    for (const a of links) {
      // The sources are served beside the page where it is published (scripts/release checks
      // those links against the release).
      if (a.getAttribute('href').startsWith('../source/')) continue;
      const text = await fetch(new URL(a.getAttribute('href'), list)).then(r => r.ok ? r.text() : '');
      if (text.length < 200) missing.push(a.getAttribute('href'));
    }
    return { count: links.length, missing };
  });
  if (licences.count < 14 || licences.missing.length) {
    throw new Failure(`${run.name}: licences: ${JSON.stringify(licences)}`);
  }
  await Promise.all([page.waitForNavigation({ waitUntil: 'domcontentloaded' }),
                     run.touch ? page.tap('#again') : page.click('#again')]);
  await helpers();
  await step('greeting after Играть снова', greeting);
  await page.close();
}

async function main() {
  const { server, url } = await serve(path.resolve(pageDir));
  let passed = 0, failed = 0;
  try {
    for (const run of runs) {
      const shots = path.join(shotRoot, run.name);
      fs.rmSync(shots, { recursive: true, force: true });
      fs.mkdirSync(shots, { recursive: true });
      const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'sharobros-chromium-'));
      const browser = await puppeteer.launch({
        executablePath: process.env.CHROMIUM || '/usr/bin/chromium',
        userDataDir: profile,
        args: ['--headless', '--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run',
               '--disable-background-networking', '--disable-component-update', '--disable-sync',
               '--autoplay-policy=user-gesture-required'],
      });
      try {
        await scenario(browser, url, run, shots);
        console.log(`PASS ${run.name}`);
        passed++;
      } catch (e) {
        console.log(`FAIL ${e instanceof Failure ? e.message : e.stack}`);
        failed++;
      } finally {
        await browser.close();
        fs.rmSync(profile, { recursive: true, force: true });
      }
    }
  } finally {
    server.kill();
  }
  console.log(`${passed} passed, ${failed} failed`);
  process.exit(failed ? 1 : 0);
}

main().catch(e => { console.error(e); process.exit(1); });
