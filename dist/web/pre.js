// The game's files in the page, run before main (linked with --pre-js): the game's folder /game
// holds the preloaded levels, img/, snd/ and fonts/, and is where kvor.dat is kept, in the
// browser's IndexedDB so that the record outlives the page.
Module.preRun = Module.preRun || [];
// Before the preloaded files are put in place, so that they land inside the mount: the
// runtime calls the last of Module.preRun first, and the file packager's is already there.
Module.preRun.push(() => {
  const folder = '/game';
  const record = folder + '/kvor.dat';
  FS.mkdir(folder);
  FS.mount(IDBFS, {}, folder);
  // Only the record is the player's: the levels and pictures come with every load.
  const localSet = IDBFS.getLocalSet;
  IDBFS.getLocalSet = (mount, callback) =>
    localSet(mount, (error, set) => {
      if (set) {
        for (const path of Object.keys(set.entries)) {
          if (path !== record) delete set.entries[path];
        }
      }
      callback(error, set);
    });
  // A storage that refuses (full, a private window) is said on the page; the game goes on.
  const failed = (what, error) => {
    console.error(what, error);
    if (Module.onRecordError) Module.onRecordError(error);
  };
  // The folder goes to IndexedDB one sync at a time; one asked for meanwhile follows it.
  let syncing = false;
  let pending = false;
  const sync = () => {
    if (syncing) {
      pending = true;
      return;
    }
    syncing = true;
    Module.sharobrosSaving = true;
    FS.syncfs(false, error => {
      syncing = false;
      if (error) failed('kvor.dat was not kept:', error);
      if (pending) {
        pending = false;
        sync();
      } else {
        Module.sharobrosSaving = false;
      }
    });
  };
  // The game replaces kvor.dat atomically (a temporary file renamed over it); once the rename
  // is done, the folder is synced.
  const rename = FS.rename;
  FS.rename = (from, to) => {
    rename(from, to);
    if (to === record) sync();
  };
  // A phone may end a hidden page without unloading it: the folder is synced as it is hidden.
  addEventListener('visibilitychange', () => {
    if (document.visibilityState === 'hidden') sync();
  });
  addEventListener('pagehide', sync);
  addRunDependency('sharobros-record');
  FS.syncfs(true, error => {
    if (error) failed('kvor.dat could not be read back:', error);
    FS.chdir(folder);
    removeRunDependency('sharobros-record');
  });
});
