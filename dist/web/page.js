// The page around the game: its buttons (full screen, the ✕), its notes, the box before the
// game starts and after it ends, and the service worker that keeps the page for offline play.
// Loaded before sharobros.js, which reads `Module` from here.
'use strict';
const canvas = document.getElementById('canvas');
// Drawn without waiting for the page's frames: otherwise the browser's main thread hands the
// whole canvas to its compositor at each of the game's forty changes a second, however small,
// and that alone is most of the page's time. SDL then gets this context from the canvas.
canvas.getContext('2d', { desynchronized: true });
canvas.addEventListener('contextmenu', event => event.preventDefault());
const statusBox = document.getElementById('status');
const statusText = document.getElementById('status-text');
const again = document.getElementById('again');
const leave = document.getElementById('leave');
const full = document.getElementById('full');
const touchNote = document.getElementById('touch-note');
const storageNote = document.getElementById('storage-note');
const padNote = document.getElementById('pad-note');

function stopped(text) {
  statusText.textContent = text;
  again.hidden = false;
  statusBox.hidden = false;
  touchNote.hidden = true;
  padNote.hidden = true;
  leave.hidden = true;
  full.hidden = true;
}
again.addEventListener('click', () => location.reload());

// Alt+F4 belongs to the browser on most systems: this button is the page's own, and the only
// one a phone has. The game sees the same keys as from a keyboard: Alt held (SDL keeps the
// modifiers from the keys it has seen go down), F4 pressed, Alt let go.
leave.addEventListener('click', () => {
  const alt = { key: 'Alt', code: 'AltLeft', keyCode: 18, which: 18, altKey: true, bubbles: true };
  const f4 = { key: 'F4', code: 'F4', keyCode: 115, which: 115, altKey: true, bubbles: true };
  window.dispatchEvent(new KeyboardEvent('keydown', alt));
  window.dispatchEvent(new KeyboardEvent('keydown', f4));
  window.dispatchEvent(new KeyboardEvent('keyup', f4));
  window.dispatchEvent(new KeyboardEvent('keyup', { ...alt, altKey: false }));
  canvas.focus();
});

// Full screen is the browser's to give, and only for a click or a tap. On a phone the picture
// is then turned to landscape where the browser allows that (most allow it only in full
// screen; a desktop refuses). The game's window follows the canvas's new size at the device's
// pixels, as on any resize. An installed page is already full screen and has no button.
function showFullScreenButton() {
  const entered = !!document.fullscreenElement;
  const installed = matchMedia('(display-mode: fullscreen)').matches && !entered;
  full.hidden = !document.fullscreenEnabled || installed || !statusBox.hidden;
  document.getElementById('full-enter').toggleAttribute('hidden', entered);
  document.getElementById('full-leave').toggleAttribute('hidden', !entered);
  full.title = entered ? 'Выйти из полноэкранного режима' : 'Во весь экран';
  full.setAttribute('aria-label', full.title);
}
full.addEventListener('click', async () => {
  if (document.fullscreenElement) {
    await document.exitFullscreen().catch(() => {});
  } else {
    try {
      await document.documentElement.requestFullscreen({ navigationUI: 'hide' });
      await screen.orientation.lock('landscape');
    } catch {
      // Refused: the page stays as it was, or full screen in the orientation the phone has.
    }
  }
  canvas.focus();
});
document.addEventListener('fullscreenchange', showFullScreenButton);

// The notes go into a black bar beside the 4:3 picture or above it, where there is one wide
// enough, so that they hide nothing of it (a phone held sideways has bars left and right);
// else over the picture's top edge. The picture's place is the game's: scaled to whole pixels
// of the canvas and centred.
function placeNotes() {
  const scale = devicePixelRatio;
  const width = Math.round(innerWidth * scale), height = Math.round(innerHeight * scale);
  const s = Math.min(width / 800, height / 600);
  const side = (width - Math.floor(800 * s)) / 2 / scale;
  const top = (height - Math.floor(600 * s)) / 2 / scale;
  for (const note of [touchNote, padNote, storageNote]) {
    const style = note.style;
    style.left = style.right = style.top = style.bottom = style.width = style.height = '';
    note.className = 'note';
    if (side >= 120) {
      // The left bar: the buttons are in the right one.
      style.left = '0';
      style.width = `${Math.floor(side)}px`;
      style.top = note === storageNote ? '50%' : '0';
      style.height = '50%';
      note.classList.add('bar');
    } else if (top >= 40) {
      style.left = '0';
      style.right = '48px';
      style.height = `${Math.floor(top)}px`;
      if (note === storageNote) style.bottom = '0';
      else style.top = '0';
      note.classList.add('bar');
    } else {
      // Over the top edge: the ball and the finger are at the bottom.
      note.classList.add('over');
    }
  }
}
addEventListener('resize', placeNotes);
placeNotes();

// Players whose only pointer is a finger (a phone, a tablet) are told how to play from the
// start; on a screen that also has a mouse, once they first touch it. The line goes a few
// seconds after that touch.
if (matchMedia('(any-pointer: coarse)').matches && !matchMedia('(any-pointer: fine)').matches) {
  touchNote.hidden = false;
}
canvas.addEventListener('touchstart', () => {
  touchNote.hidden = false;
  setTimeout(() => { touchNote.hidden = true; }, 5000);
}, { once: true, passive: true });

// A game controller: the game reads it through the browser's Gamepad API, which tells a page
// of a controller only once a button has been pressed on it while the page is open. A player
// who is not on a phone is told so for a few seconds once the game has started; a controller
// that comes is greeted with what its buttons do.
function showPadNote(text, seconds) {
  padNote.textContent = text;
  padNote.hidden = false;
  clearTimeout(padNote.timer);
  padNote.timer = setTimeout(() => { padNote.hidden = true; }, seconds * 1000);
}
function tellPadPlayers() {
  if (!('getGamepads' in navigator) || !touchNote.hidden) return;  // a phone's note instead
  if (padNote.textContent) return;  // a controller came first
  showPadNote('Геймпад: нажмите на нём любую кнопку — браузер сообщает о геймпаде ' +
              'только после первого нажатия.', 8);
}
addEventListener('gamepadconnected', () => {
  showPadNote('Геймпад: стик и крестовина ведут шар и выбор в меню, A — бросок и выбор, ' +
              'B — отмена, Back — как Alt+F4.', 6);
});

// The service worker keeps every file of the page, so that it plays with no network once it has
// been opened. Registered once the game runs, so that it does not compete with the first load;
// where workers are refused (not a secure origin, a private window), the page plays online.
function keepForOffline() {
  if (!('serviceWorker' in navigator)) return;
  navigator.serviceWorker.register('sw.js').catch(error => {
    console.log('The page is not kept for offline play:', error.message);
  });
}

var Module = {
  canvas,
  print: text => console.log(text),
  printErr: text => console.error(text),
  // The greeting is the game's first picture: the page is ready when the game first waits.
  onRuntimeInitialized: () => {
    statusBox.hidden = true;
    showFullScreenButton();
    tellPadPlayers();
    canvas.focus();
    keepForOffline();
  },
  // The record could not be kept in the browser's storage (pre.js): said on the page for a
  // while; the game goes on.
  onRecordError: () => {
    storageNote.hidden = false;
    clearTimeout(storageNote.timer);
    storageNote.timer = setTimeout(() => { storageNote.hidden = true; }, 10000);
  },
  // A page cannot close itself: when the player leaves the game, it says so.
  onExit: () => stopped('Игра окончена.'),
  onAbort: what => stopped('Игра остановилась из-за ошибки: ' + what),
};
