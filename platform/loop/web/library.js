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
});
