// What the page's game window is, for SDL on the web: linked with --js-library.
mergeInto(LibraryManager.library, {
  // The "display" is the page: its size in the device's pixels, so the game window made to
  // fill it is the canvas at those pixels (sharp where a page pixel is two of the screen's).
  emscripten_get_screen_size: function(width, height) {
    HEAP32[width >> 2] = Math.round(innerWidth * devicePixelRatio);
    HEAP32[height >> 2] = Math.round(innerHeight * devicePixelRatio);
  },
  // A page may not take the whole screen unasked, and SDL would ask at the first click. The
  // game's window stays the page's canvas, laid out by the page (EMSCRIPTEN_RESULT_NOT_SUPPORTED).
  emscripten_request_fullscreen_strategy: function(target, defer, strategy) {
    return -1;
  },
  // SDL reads the game controllers through this, as Emscripten's own does; what it read is
  // also kept, as a copy (a browser may change the objects it handed out), so that the game's
  // wait can tell whether a controller has changed since (sharobrosPadsChanged).
  emscripten_sample_gamepad_data__deps: ['$JSEvents', '$sharobrosPadsChanged'],
  emscripten_sample_gamepad_data: function() {
    const pads = navigator.getGamepads ? navigator.getGamepads() : null;
    JSEvents.lastGamepadState = pads;
    Module.sharobrosPadsRead = Array.from(pads || [], pad => pad && {
      pressed: Array.from(pad.buttons, button => button.pressed),
      axes: Array.from(pad.axes),
    });
    return pads ? 0 : -1;  // EMSCRIPTEN_RESULT_NOT_SUPPORTED
  },
  // Whether a controller has come, gone, or had a button or a stick change since SDL last read
  // them. A stick's move of less than a hundredth of its way, which no player aims with, is
  // not one: a stick that trembles at rest would wake the game at every frame.
  $sharobrosPadsChanged: function() {
    const read = Module.sharobrosPadsRead || [];
    const pads = navigator.getGamepads();
    if (pads.length !== read.length) return true;
    for (let i = 0; i < pads.length; i++) {
      const pad = pads[i];
      const was = read[i];
      if (!pad || !was) {
        if (!pad !== !was) return true;
        continue;
      }
      if (pad.buttons.length !== was.pressed.length || pad.axes.length !== was.axes.length) return true;
      for (let j = 0; j < pad.buttons.length; j++) {
        if (pad.buttons[j].pressed !== was.pressed[j]) return true;
      }
      for (let j = 0; j < pad.axes.length; j++) {
        if (Math.abs(pad.axes[j] - was.axes[j]) >= 0.01) return true;
      }
    }
    return false;
  },
});
