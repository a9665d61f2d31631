// The page in Debian's chromium, played as a player would through puppeteer-core: the
// greeting, the menu, the first level (its background where the level puts it, its hooligan),
// the ball following the pointer, a throw timed from where the hooligan is seen so that it
// hits, the "ПОПАЛ!!!" box (its pixels against the Linux replay harness's picture of the
// same moment at the canvas's size) and its sound (samples through the page's audio graph),
// Alt+F4 back to the menu, a chain won and the best result it leaves, a reload with the record
// still there, and ВЫХОД. Once at devicePixelRatio 1, once at 2, once on a touch screen; each
// run adds what a page kept as an app must do (see `runs`). No run breaks the page's
// Content-Security-Policy. Every step waits for what the canvas shows (up to a generous
// limit), never a fixed time. Screenshots of each step stay in SHOT_DIR/RUN/.
//   node e2e.js PAGE_DIR SHOT_DIR REPLAY   (REPLAY: the Linux sharobros-replay; NODE_PATH finds
//                                          puppeteer-core; scripts/web/test)
//   E2E_RUNS=dpr1,touch   only those runs
//   E2E_LINES=N           the page's last N console lines with a failure (10)
'use strict';
const fs = require('fs');
const os = require('os');
const path = require('path');
const { spawn, execFileSync } = require('child_process');
const puppeteer = require('puppeteer-core');

const [pageDir, shotRoot, replay] = process.argv.slice(2);
const root = path.resolve(__dirname, '../..');
const LIMIT = Number(process.env.E2E_LIMIT || 30) * 1000;  // ms for any one step
// Besides the play:
//   installed  the page is installable (the manifest, its icons, the worker), and once its
//              worker is in control it plays with the server stopped; a button makes it full
//              screen and the picture follows at the screen's size; the hit is heard;
//   insecure   served from a host that is not a secure origin, so the browser refuses service
//              workers, and with no Web Audio at all: it plays online and silent; the storage
//              refuses to keep the record: the page says so, the game goes on, and the record
//              is gone after a reload;
//   closed     on a phone, full screen from a tap, the touch note beside the picture; the hit is
//              heard; the tab closed at once after the chain is won keeps the record.
const runs = [
  { name: 'dpr1', width: 1024, height: 768, dpr: 1, touch: false, installed: true },
  { name: 'dpr2', width: 1024, height: 768, dpr: 2, touch: false, insecure: true },
  { name: 'touch', width: 844, height: 390, dpr: 3, touch: true, closed: true },
  // Without a pointer (withoutPointer): the keyboard alone, a game controller alone.
  { name: 'keys', width: 1024, height: 768, dpr: 1, input: 'keys' },
  { name: 'pad', width: 1024, height: 768, dpr: 1, input: 'pad' },
];
// The screen of the installed run, larger than its window, for full screen to fill.
const SCREEN = { width: 1280, height: 1024 };
const INSECURE_HOST = 'sharobros.test';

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

// The Linux replay harness's picture at W x H, as the window (here: the canvas) shows it,
// after the script's lines, with the record file holding `record` (none when undefined); the
// trace must match `expect`. As base64 PNG.
function harnessShot(lines, width, height, expect, record) {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'sharobros-shot-'));
  try {
    fs.cpSync(path.join(root, 'data'), dir, { recursive: true });
    fs.rmSync(path.join(dir, 'kvor.dat'), { force: true });
    if (record !== undefined) fs.writeFileSync(path.join(dir, 'kvor.dat'), record);
    fs.writeFileSync(path.join(dir, 'shot.replay'),
                     [...lines, `shot shot.png ${width}x${height}`, ''].join('\n'));
    const trace = execFileSync(path.resolve(replay), ['shot.replay'], { cwd: dir }).toString();
    if (!expect.test(trace)) throw new Error(`not ${expect} in the reference:\n${trace}`);
    return fs.readFileSync(path.join(dir, 'shot.png')).toString('base64');
  } finally {
    fs.rmSync(dir, { recursive: true, force: true });
  }
}

// The "ПОПАЛ!!!" box after the same throw as the test's.
const hitReference = (width, height) => harnessShot(
  ['key Enter', 'click 404 144', 'move 300 400', 'wait 1200', 'click 300 300', 'wait 2000'],
  width, height, / box information ПОПАЛ!!!/);
// The best-result box for a record of `seconds`.
const recordReference = (width, height, seconds) => harnessShot(
  ['key Enter', 'click 404 280', 'wait 500'], width, height, / box /, seconds);

// The static server on PORT (0: any free one); resolves once it listens, to its address and
// a function that stops it and resolves once it has ended.
function serve(dir, port = 0) {
  return new Promise((resolve, reject) => {
    const server = spawn('python3', ['-u', path.join(root, 'scripts/web/serve.py'), dir, String(port)],
                         { stdio: ['ignore', 'pipe', 'inherit'] });
    const ended = new Promise(r => server.once('exit', r));
    server.stdout.once('data', line => resolve({
      url: String(line).trim(),
      stop: () => { server.kill(); return ended; },
    }));
    server.once('exit', code => reject(new Error(`the server ended (${code})`)));
  });
}

// Runs in the page before its own scripts: every breach of its Content-Security-Policy is
// noted, and every node the page connects to its audio output is also measured, so that a
// sound is known to reach the speakers as samples, not only to be started. `noAudio`: a
// browser without Web Audio.
function pageWatch(noAudio) {
  window.sharobrosBreaches = [];
  document.addEventListener('securitypolicyviolation',
                            e => sharobrosBreaches.push(`${e.violatedDirective} ${e.blockedURI}`));
  if (noAudio) {
    delete window.AudioContext;
    delete window.webkitAudioContext;
    return;
  }
  window.sharobrosPeak = 0;
  const connect = AudioNode.prototype.connect;
  AudioNode.prototype.connect = function (target, ...rest) {
    if (target instanceof AudioDestinationNode) {
      const analyser = this.context.createAnalyser();
      connect.call(this, analyser);
      const samples = new Float32Array(analyser.fftSize);
      // The analyser holds the last fftSize samples (43 ms at 48 kHz): read more often.
      setInterval(() => {
        analyser.getFloatTimeDomainData(samples);
        for (const v of samples) sharobrosPeak = Math.max(sharobrosPeak, Math.abs(v));
      }, 15);
    }
    return connect.call(this, target, ...rest);
  };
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
    // A reference picture (base64 JPEG or PNG) drawn where the game draws its background, or
    // one of the whole canvas. Decoded from its bytes: the page's policy allows no data: URL.
    async addRef(name, base64, whole = false) {
      const bytes = Uint8Array.from(atob(base64), c => c.charCodeAt(0));
      const img = await createImageBitmap(new Blob([bytes]));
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

async function scenario(browser, server, run, shots) {
  const url = run.insecure ? server.url.replace('127.0.0.1', INSECURE_HOST) : server.url;
  const consoleLines = [];
  let page;
  // A tab with the page's watch in it, at the run's size (the installed run's window is
  // larger, for the window's own size once the page leaves full screen).
  const open = async () => {
    page = await browser.newPage();
    page.on('console', m => consoleLines.push(m.text()));
    page.on('pageerror', e => consoleLines.push(String(e)));
    await page.evaluateOnNewDocument(pageWatch, !!run.insecure);
    await page.setViewport({ width: run.width, height: run.height, deviceScaleFactor: run.dpr,
                             hasTouch: run.touch, isMobile: run.touch });
  };
  await open();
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
                          consoleLines.slice(-(Number(process.env.E2E_LINES) || 10)).join('\n'));
      }
      await new Promise(r => setTimeout(r, 50));
    }
  };
  const keep = name => page.screenshot({ path: path.join(shots, `${name}.png`) });
  const at = (x, y) => page.evaluate((x, y) => sharobrosTest.at(x, y), x, y);
  const point = async (x, y) => { const p = await at(x, y); await page.mouse.move(p.x, p.y); };
  // A click, or on the touch screen a tap, at a logical point or on one of the page's buttons.
  const press = async (x, y) => {
    const p = await at(x, y);
    if (run.touch) await page.touchscreen.tap(p.x, p.y);
    else await page.mouse.click(p.x, p.y);
  };
  const button = id => (run.touch ? page.tap(id) : page.click(id));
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
      await page.evaluate((n, d) => sharobrosTest.addRef(n, d), name, jpg);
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
  const same = (a, b) => a.filter((v, i) => Math.abs(v - b[i]) > 8).length <= a.length / 100;
  const sizeIs = async (width, height, what) => {
    await step(`the canvas at ${what} (${width} x ${height})`, `(() => {
      const s = sharobrosTest.size(); return s.width === ${width} && s.height === ${height}; })()`);
  };

  const started = Date.now();
  await load();
  await step('greeting', greeting);
  console.log(`${run.name}: the greeting ${Date.now() - started} ms after navigation`);
  await keep('1-greeting');
  const size = await page.evaluate(() => sharobrosTest.size());
  if (size.width !== run.width * run.dpr || size.height !== run.height * run.dpr) {
    throw new Failure(`${run.name}: the canvas is ${size.width} x ${size.height}, not at the device's pixels`);
  }
  const hit = hitReference(size.width, size.height);
  const touchLine = await page.evaluate(() => !document.getElementById('touch-note').hidden);
  if (touchLine !== run.touch) {
    throw new Failure(`${run.name}: the line for players without a mouse is ${touchLine ? '' : 'not '}shown`);
  }

  if (run.installed) {
    await step('the service worker in control', () => !!navigator.serviceWorker.controller);
    await installable(page, run);
    // Offline: the server stopped (the browser's own "offline" switch would not stop the
    // worker's requests), the page opened again, played to a level.
    await server.stop();
    await load();
    await step('greeting with the server stopped', greeting);
    await enter();
    await step('menu with the server stopped', menuShown);
    await press(404, 144);
    await step('first level with the server stopped', levelShown('dramt'));
    await keep('0-offline-level');
    await server.start();
    // A new version: the next visit, in a new tab, has all of it and only its cache is left.
    const seen = await nextVersion(page, server);
    await open();
    await load();
    await step('greeting of the next version', greeting);
    seen.push(await page.evaluate(pageVersion), await page.evaluate(() => caches.keys()));
    const want = [['', ''], ['', ''], ['2', '2']];
    if (JSON.stringify(seen.slice(0, 3)) !== JSON.stringify(want) || seen[3].length !== 1 ||
        !seen[3][0].startsWith('sharobros-next-')) {
      throw new Failure(`${run.name}: versions seen (reloaded, the new worker waiting, the next visit; ` +
                        `the caches): ${JSON.stringify(seen)}`);
    }
  }
  if (run.insecure) {
    const worker = await page.evaluate(() => 'serviceWorker' in navigator);
    if (worker) throw new Failure(`${run.name}: ${url} should not be given service workers`);
  }
  if (run.touch) {
    // On a phone held sideways the note is in the black bar left of the picture.
    const note = await page.evaluate(() => {
      const r = document.getElementById('touch-note').getBoundingClientRect();
      return { right: r.right, width: r.width, picture: sharobrosTest.at(0, 0).x };
    });
    if (note.width < 100 || note.right > note.picture + 0.5) {
      throw new Failure(`${run.name}: the touch note is not beside the picture: ${JSON.stringify(note)}`);
    }
    await button('#full');
    await step('full screen from a tap', () => !!document.fullscreenElement);
    await sizeIs(run.width * run.dpr, run.height * run.dpr, "the phone's screen");
    await keep('1-greeting-full-screen');
  }

  await page.evaluate(d => sharobrosTest.addRef('hit', d, true), hit);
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
  if (!run.insecure) await page.evaluate(() => { sharobrosPeak = 0; });
  if (run.touch) await page.touchscreen.touchEnd();  // the finger lifted: a tap
  else await page.mouse.click(held.x, held.y);
  const thrown = await page.evaluate(hooligan);
  console.log(`${run.name}: thrown from x ${ballX} with the hooligan at ${thrown && thrown.x.toFixed(1)}` +
              ` (aimed at ${aim.start}, a hit within ${aim.slack} px either way)`);
  // The box itself: its frame, icon, "ПОПАЛ!!!" and OK as the Linux harness draws them.
  await step('"ПОПАЛ!!!" box', () => sharobrosTest.differing('hit', 323, 241, 154, 118, 0.12) <= 0.02);
  await keep('5-hit');
  // The hit's sound reaches the page's audio output as samples (a tenth of full scale at least;
  // the sound peaks at about half); without Web Audio the game plays on silent.
  if (!run.insecure) await step('the hit heard', () => sharobrosPeak > 0.1);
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

  // The browser's storage refuses the record from now on, as a full one does: the transaction
  // that would write it is aborted. (Chromium's quota override leaves this headless one's
  // quota as it is.)
  if (run.insecure) {
    await page.evaluate(() => {
      const put = IDBObjectStore.prototype.put;
      IDBObjectStore.prototype.put = function (...args) {
        const request = put.apply(this, args);
        this.transaction.abort();
        return request;
      };
    });
  }
  // The moment the won chain's record is written, in the clock of this machine.
  const written = run.closed && page.evaluate(() => new Promise(resolve => {
    let saving = Module.sharobrosSaving;
    Object.defineProperty(Module, 'sharobrosSaving', {
      configurable: true,
      get: () => saving,
      set: value => {
        saving = value;
        if (value) resolve(performance.timeOrigin + performance.now());
      },
    });
  }));
  await press(404, 144);  // НОВАЯ ИГРА, then each level finished at once
  for (const name of ['dramt', 'il2', 'pivo', 'tsirk', 'raketa']) {
    await step(`level ${name}`, levelShown(name));
    await twice(750, 20);
  }
  let record;
  if (run.closed) {
    // The tab closed as soon as the record is written, as a player may do, and opened again.
    const at = await Promise.race([written, new Promise(r => setTimeout(r, LIMIT))]);
    if (!at) {
      await keep('failed');
      throw new Failure(`${run.name}: no record written within ${LIMIT / 1000} s of the win`);
    }
    const closing = Date.now();
    await page.close();
    console.log(`${run.name}: the tab closed ${closing - at} ms after the record was written`);
    if (closing - at > 100) throw new Failure(`${run.name}: the tab was closed ${closing - at} ms after the win, not within 100`);
    await open();
    await load();
    await step('greeting in a new tab', greeting);
    await enter();
    await step('menu in a new tab', menuShown);
    const seconds = await page.evaluate(() => new Promise((resolve, reject) => {
      const request = indexedDB.open('/game');
      request.onerror = () => reject(request.error);
      request.onsuccess = () => {
        const get = request.result.transaction('FILE_DATA').objectStore('FILE_DATA').get('/game/kvor.dat');
        get.onsuccess = () => resolve(get.result ? new TextDecoder().decode(get.result.contents) : null);
      };
    }));
    if (!/^[0-9]+$/.test(seconds || '')) throw new Failure(`${run.name}: no record kept, but ${seconds}`);
    const size = await page.evaluate(() => sharobrosTest.size());
    await page.evaluate(d => sharobrosTest.addRef('record', d, true),
                        recordReference(size.width, size.height, seconds));
    await press(404, 280);
    await step(`best-result box with the record of ${seconds} s`,
               () => sharobrosTest.differing('record', 250, 250, 300, 100, 0.12) <= 0.02);
    await keep('10-record-in-a-new-tab');
    await enter();
    await step('box closed', boxGone);
  } else {
    await step('the chain won', boxOverMenu);
    await keep('8-chain-won');
    if (run.insecure) {
      await step('the note that the record was not kept',
                 () => !document.getElementById('storage-note').hidden);
      await keep('8-record-not-kept');
    }
    await enter();
    await step('box closed', boxGone);
    await press(404, 280);  // ЛУЧШИЙ РЕЗУЛЬТАТ
    await step('best-result box', boxOverMenu);
    record = await page.evaluate(() => sharobrosTest.box());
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
    // Where the storage refused it, the record is gone with the page that made it.
    if (run.insecure ? !same(again, noRecord) : same(again, noRecord) || !same(again, record)) {
      throw new Failure(`${run.name}: the record is ${run.insecure ? '' : 'not '}shown after the reload`);
    }
    await enter();
    await step('box closed', boxGone);
  }

  if (run.installed) {
    // Full screen from the button; the picture drawn again at the screen's size, and at the
    // window's once it is left. The window is the page's own now, not the emulated one.
    await page.setViewport(null);
    const window = await page.evaluate(() => [innerWidth, innerHeight]);
    await sizeIs(window[0], window[1], "the window's size");
    await page.click('#full');
    await step('full screen', () => !!document.fullscreenElement);
    await sizeIs(SCREEN.width, SCREEN.height, "the screen's size");
    await step('menu at the screen\'s size', menuShown);
    await keep('11-full-screen');
    await page.click('#full');
    await step('full screen left', () => !document.fullscreenElement);
    await sizeIs(window[0], window[1], "the window's size again");
    await step('menu at the window\'s size', menuShown);
  }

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
  // The policy holds: nothing of the page's own broke it, and a script put into the page is
  // refused.
  const policy = await page.evaluate(() => {
    const breaches = [...sharobrosBreaches];
    const script = document.createElement('script');
    script.textContent = 'window.sharobrosInjected = true;';
    document.body.append(script);
    return { breaches, injected: !!window.sharobrosInjected };
  });
  if (policy.breaches.length || policy.injected) {
    throw new Failure(`${run.name}: the Content-Security-Policy: ${JSON.stringify(policy)}`);
  }
  await Promise.all([page.waitForNavigation({ waitUntil: 'domcontentloaded' }), button('#again')]);
  await helpers();
  await step('greeting after Играть снова', greeting);
  await page.close();
}

// Runs in the page: a standard-mapping game controller behind the browser's Gamepad API, as
// the page sees one: navigator.getGamepads() lists it and `gamepadconnected` announces it
// (which a browser does at its first button press). The buttons and axes are set through
// sharobrosPad, each change with a new timestamp, as the browser marks a new sample.
function padInPage() {
  const pad = {
    id: 'Test pad (STANDARD GAMEPAD)', index: 0, connected: true, mapping: 'standard',
    timestamp: performance.now(), axes: [0, 0, 0, 0],
    buttons: Array.from({ length: 17 }, () => ({ pressed: false, touched: false, value: 0 })),
  };
  Object.defineProperty(navigator, 'getGamepads', { value: () => [pad, null, null, null] });
  window.sharobrosPad = {
    connect() {
      const event = new Event('gamepadconnected');
      event.gamepad = pad;
      dispatchEvent(event);
    },
    button(i, down) {
      pad.buttons[i] = { pressed: down, touched: down, value: down ? 1 : 0 };
      pad.timestamp = performance.now();
    },
    axis(i, value) {
      pad.axes[i] = value;
      pad.timestamp = performance.now();
    },
  };
}

// The road without one pointer event: with the keyboard alone (run.input 'keys'), or with a
// game controller alone ('pad', padInPage; the page's note about it first). The greeting, the
// menu's focus shown by the first key and moved down to НОВАЯ ИГРА, the ball steered along
// the bottom edge and thrown when the hooligan is where it meets him, the "ПОПАЛ!!!" box
// against the Linux harness's, the second level, Alt+F4 (Back) to the menu, the best result
// closed with Esc (B), ВЫХОД. With the keyboard, no controller is asked for on the way.
async function withoutPointer(browser, server, run, shots) {
  const page = await browser.newPage();
  const lines = [];
  page.on('console', m => lines.push(m.text()));
  page.on('pageerror', e => lines.push(String(e)));
  await page.setViewport({ width: run.width, height: run.height, deviceScaleFactor: run.dpr });
  const pad = run.input === 'pad';
  // With no controller, the page asks for none while the game plays (SDL asks once, at its
  // start): the calls of navigator.getGamepads counted.
  if (!pad) {
    await page.evaluateOnNewDocument(() => {
      const read = navigator.getGamepads.bind(navigator);
      window.sharobrosPadReads = 0;
      navigator.getGamepads = () => { sharobrosPadReads++; return read(); };
    });
  }
  const step = (what, check) => page.waitForFunction(check, { timeout: LIMIT, polling: 50 })
    .catch(async () => {
      await page.screenshot({ path: path.join(shots, 'failed.png') }).catch(() => {});
      throw new Failure(`${run.name}: no ${what} within ${LIMIT / 1000} s\n${lines.slice(-(Number(process.env.E2E_LINES) || 10)).join('\n')}`);
    });
  const keep = name => page.screenshot({ path: path.join(shots, `${name}.png`) });
  const sleep = ms => new Promise(r => setTimeout(r, ms));
  // Standard mapping: A 0, B 1, Back 8, Start 9, d-pad down 13; the left stick's x axis 0.
  const button = async i => {
    await page.evaluate(i => sharobrosPad.button(i, true), i);
    await sleep(150);
    await page.evaluate(i => sharobrosPad.button(i, false), i);
    await sleep(100);
  };
  const act = {
    ok: () => (pad ? button(0) : page.keyboard.press('Enter')),
    down: () => (pad ? button(13) : page.keyboard.press('ArrowDown')),
    throw: () => (pad ? button(0) : page.keyboard.press('Space')),
    cancel: () => (pad ? button(1) : page.keyboard.press('Escape')),
    choose: () => (pad ? button(9) : page.keyboard.press('Enter')),
    leave: async () => {
      if (pad) return button(8);
      await page.keyboard.down('Alt');
      await page.keyboard.press('F4');
      await page.keyboard.up('Alt');
    },
    right: down => (pad ? page.evaluate(v => sharobrosPad.axis(0, v), down ? 1 : 0)
                        : page.keyboard[down ? 'down' : 'up']('ArrowRight')),
  };

  await page.goto(server.url, { waitUntil: 'domcontentloaded' });
  await page.evaluate(pageHelpers);
  for (const name of ['vokzal', 'dramt', 'il2']) {
    const jpg = fs.readFileSync(path.join(root, 'data/img', `${name}.jpg`)).toString('base64');
    await page.evaluate((n, d) => sharobrosTest.addRef(n, d), name, jpg);
  }
  await step('greeting', () => sharobrosTest.mean(300, 290, 200, 20) > 0.5);
  await keep('1-greeting');
  const size = await page.evaluate(() => sharobrosTest.size());
  await page.evaluate(d => sharobrosTest.addRef('hit', d, true), hitReference(size.width, size.height));
  if (pad) {
    // A player with a mouse is told that the browser sees a controller at its first press
    // (for a few seconds, which a busy machine may have spent already).
    const note = await page.evaluate(() => document.getElementById('pad-note').textContent);
    if (!/после первого нажатия/.test(note)) {
      throw new Failure(`${run.name}: the page's note at the start: "${note}"`);
    }
    await page.evaluate(padInPage);
    await page.evaluate(() => sharobrosPad.connect());
    await step("the page's note on the controller", () =>
      /стик/.test(document.getElementById('pad-note').textContent) &&
      !document.getElementById('pad-note').hidden);
  }
  const menuShown = `sharobrosTest.shows('vokzal', 10, 20, 180, 80) &&
                     sharobrosTest.shows('vokzal', 10, 440, 180, 100)`;
  const levelShown = name => `sharobrosTest.shows('${name}', 200, 70, 160, 50) &&
                              sharobrosTest.shows('${name}', 20, 300, 80, 60)`;
  // A box in the middle, where nothing moves, against the screen before it opened.
  const before = () => page.evaluate(() => sharobrosTest.addRef(
    'before', document.getElementById('canvas').toDataURL().split(',')[1], true));
  const boxOver = "sharobrosTest.differing('before', 300, 296, 200, 30, 0.01) > 0.02";
  const noBoxOver = "sharobrosTest.differing('before', 300, 296, 200, 30, 0.01) <= 0.02";
  // A button's focus frame, against the menu without one (a button's top: 96, 232, 344, 448).
  const focusOn = top => `sharobrosTest.differing('menu-shot', 216, ${top}, 377, 97, 0.01) > 0.02`;

  await act.ok();
  await step('menu after the greeting', menuShown);
  await keep('2-menu');
  const padReads = !pad && await page.evaluate(() => sharobrosPadReads);
  await page.evaluate(() => sharobrosTest.addRef(
    'menu-shot', document.getElementById('canvas').toDataURL().split(',')[1], true));
  await act.down();
  await step('focus on НОВАЯ ИГРА', focusOn(96));
  await keep('3-focus');
  await act.ok();
  await step('first level', levelShown('dramt'));
  await keep('4-level');

  // The ball held to the right until it is past x 380, wherever it starts.
  const ball = '(() => { const b = sharobrosTest.blob("dramt", 0, 556, 800, 40); return b && b.w >= 40 && b.w <= 52 ? b.x : null; })()';
  await act.right(true);
  await step('ball past x 380', `(${ball}) > 380`);
  await act.right(false);
  await sleep(200);
  const ballX = await page.evaluate(ball);
  // Hooligan 1 of dramt.lvl: 43 x 84 with its bottom at y 510, walking right from x 40.
  const seen = await page.evaluate(`(() => { const b = sharobrosTest.blob('dramt', 0, 420, 800, 96);
    return b && b.h >= 70 && b.h <= 86 && b.w >= 25 && b.w <= 45 &&
           b.y + b.h >= 506 && b.y + b.h <= 512 ? { ...b, t: sharobrosTest.now() } : null; })()`);
  if (!seen || ballX === null) throw new Failure(`${run.name}: the hooligan at ${JSON.stringify(seen)}, the ball at ${ballX}`);
  const aim = aimedStart(ballX, 510);
  const wait = (aim.start - seen.x) / STEP * TICK - (await page.evaluate(() => sharobrosTest.now()) - seen.t);
  if (wait < 0) throw new Failure(`${run.name}: the hooligan passed the aim (at ${seen.x}, the ball at ${ballX})`);
  await sleep(wait);
  await act.throw();
  console.log(`${run.name}: thrown from x ${ballX.toFixed(1)} (the hooligan aimed at ${aim.start}, ` +
              `a hit within ${aim.slack} px either way)`);
  await step('"ПОПАЛ!!!" box', () => sharobrosTest.differing('hit', 323, 241, 154, 118, 0.12) <= 0.02);
  await keep('5-hit');
  await act.ok();
  await step('second level', levelShown('il2'));
  await act.leave();
  await step('menu after Alt+F4', menuShown);
  await keep('6-menu-again');
  // The focus stayed on НОВАЯ ИГРА: the next move takes it to ЛУЧШИЙ РЕЗУЛЬТАТ.
  await act.down();
  await step('focus on ЛУЧШИЙ РЕЗУЛЬТАТ', focusOn(232));
  await before();
  await act.ok();
  await step('best-result box', boxOver);
  await keep('7-best-result');
  await act.cancel();
  await step('best-result box closed', noBoxOver);
  await act.down();
  await act.down();
  await step('focus on ВЫХОД', focusOn(448));
  await keep('8-exit');
  const padReadsNow = !pad && await page.evaluate(() => sharobrosPadReads);
  if (padReadsNow !== padReads) {
    throw new Failure(`${run.name}: the page asked for controllers ${padReadsNow - padReads} times with none there`);
  }
  await act.choose();
  await step('the page saying the game ended', () =>
    !document.getElementById('status').hidden &&
    document.getElementById('status-text').textContent === 'Игра окончена.');
  await keep('9-ended');
  await page.close();
}

// What makes the page an installable app, as Chromium sees it, and the manifest's fields and
// icons: each icon fetched, decoded and at the size it claims; the maskable one opaque to its
// edges, as a system that cuts it to its own shape needs.
async function installable(page, run) {
  const cdp = await page.target().createCDPSession();
  const { installabilityErrors } = await cdp.send('Page.getInstallabilityErrors');
  if (installabilityErrors.length) {
    throw new Failure(`${run.name}: not installable: ${JSON.stringify(installabilityErrors)}`);
  }
  const { errors } = await cdp.send('Page.getAppManifest');
  if (errors.length) throw new Failure(`${run.name}: the manifest: ${JSON.stringify(errors)}`);
  const found = await page.evaluate(async () => {
    const link = document.querySelector('link[rel=manifest]').href;
    const manifest = await (await fetch(link)).json();
    const icons = [];
    for (const icon of manifest.icons) {
      const response = await fetch(new URL(icon.src, link));
      const bitmap = await createImageBitmap(await response.blob());
      const canvas = new OffscreenCanvas(bitmap.width, bitmap.height);
      const context = canvas.getContext('2d');
      context.drawImage(bitmap, 0, 0);
      const data = context.getImageData(0, 0, bitmap.width, bitmap.height).data;
      let opaque = true;
      for (let i = 3; i < data.length; i += 4) opaque = opaque && data[i] === 255;
      icons.push({ purpose: icon.purpose, sizes: icon.sizes, type: response.headers.get('content-type'),
                   size: `${bitmap.width}x${bitmap.height}`, opaque });
    }
    const caches_ = await caches.keys();
    return { manifest, start: new URL(manifest.start_url, link).href, page: location.href, icons,
             caches: caches_ };
  });
  const m = found.manifest;
  const wrong = [];
  if (m.name !== 'Шароброс') wrong.push(`name ${m.name}`);
  if (found.start !== found.page) wrong.push(`start_url ${found.start}`);
  if (m.display !== 'fullscreen') wrong.push(`display ${m.display}`);
  if (m.orientation !== 'landscape') wrong.push(`orientation ${m.orientation}`);
  for (const [purpose, size] of [['any', '192x192'], ['any', '512x512'], ['maskable', '512x512']]) {
    const icon = found.icons.find(i => i.purpose === purpose && i.sizes === size);
    if (!icon || icon.size !== size || icon.type !== 'image/png' || (purpose === 'maskable' && !icon.opaque)) {
      wrong.push(`${purpose} icon ${size}: ${JSON.stringify(icon)}`);
    }
  }
  // One version's cache, named after it.
  if (found.caches.length !== 1 || !/^sharobros-[0-9.]+-[0-9a-f]{12}$/.test(found.caches[0])) {
    wrong.push(`caches ${found.caches}`);
  }
  if (wrong.length) throw new Failure(`${run.name}: the manifest: ${wrong.join('; ')}`);
}

// The version of the page a tab shows: an attribute of index.html's and a property page.css
// sets (the game sets the page's title).
function pageVersion() {
  return [document.documentElement.dataset.version || '',
          getComputedStyle(document.documentElement).getPropertyValue('--version').trim()];
}

// A new version put on the server (it differs in index.html and in page.css, and
// scripts/web/offline lists it anew): the open page, reloaded, goes on with the old one, all
// of it, while the browser installs the new one's worker beside the old; the tab is closed.
// Returns the versions seen. The server serves the new version from now on.
async function nextVersion(page, server) {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'sharobros-next-'));
  server.left.push(dir);
  fs.cpSync(server.dir, dir, { recursive: true });
  const index = path.join(dir, 'index.html');
  fs.writeFileSync(index, fs.readFileSync(index, 'utf8').replace('<html lang="ru">',
                                                                 '<html lang="ru" data-version="2">'));
  fs.appendFileSync(path.join(dir, 'page.css'), 'html { --version: 2; }\n');
  execFileSync(path.join(root, 'scripts/web/offline'), [dir, 'next']);
  await server.stop();
  await server.start(dir);
  await page.reload({ waitUntil: 'domcontentloaded' });
  const reloaded = await page.evaluate(pageVersion);
  await page.waitForFunction(async () => {
    const registration = await navigator.serviceWorker.getRegistration();
    return registration && registration.waiting;
  }, { timeout: LIMIT, polling: 100 });
  const waiting = await page.evaluate(pageVersion);
  await page.close();
  return [reloaded, waiting];
}

async function main() {
  // One server for all runs, on one port (a page's storage and worker are its origin's); the
  // installed run stops it and starts it again.
  const dir = path.resolve(pageDir);
  let current = await serve(dir);
  const port = new URL(current.url).port;
  const server = {
    url: current.url,
    dir,
    left: [],  // other folders served meanwhile
    serving: dir,  // null while stopped
    stop: async () => {
      await current.stop();
      server.serving = null;
    },
    start: async (from = dir) => {
      current = await serve(from, port);
      server.serving = from;
    },
  };
  let passed = 0, failed = 0;
  try {
    const only = process.env.E2E_RUNS && process.env.E2E_RUNS.split(',');
    for (const run of runs.filter(r => !only || only.includes(r.name))) {
      const shots = path.join(shotRoot, run.name);
      fs.rmSync(shots, { recursive: true, force: true });
      fs.mkdirSync(shots, { recursive: true });
      const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'sharobros-chromium-'));
      const browser = await puppeteer.launch({
        executablePath: process.env.CHROMIUM || '/usr/bin/chromium',
        userDataDir: profile,
        args: ['--headless', '--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run',
               '--disable-background-networking', '--disable-component-update', '--disable-sync',
               '--autoplay-policy=user-gesture-required',
               `--host-resolver-rules=MAP ${INSECURE_HOST} 127.0.0.1`,
               `--screen-info={${SCREEN.width}x${SCREEN.height}}`,
               `--window-size=${run.width},${run.height}`],
      });
      try {
        await (run.input ? withoutPointer : scenario)(browser, server, run, shots);
        console.log(`PASS ${run.name}`);
        passed++;
      } catch (e) {
        console.log(`FAIL ${e instanceof Failure ? e.message : e.stack}`);
        failed++;
      } finally {
        await browser.close();
        fs.rmSync(profile, { recursive: true, force: true });
        if (server.serving !== dir) {
          await server.stop();
          await server.start();
        }
      }
    }
  } finally {
    await current.stop();
    for (const left of server.left) fs.rmSync(left, { recursive: true, force: true });
  }
  console.log(`${passed} passed, ${failed} failed`);
  process.exit(failed ? 1 : 0);
}

main().catch(e => { console.error(e); process.exit(1); });
