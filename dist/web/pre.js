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
  // The game replaces kvor.dat atomically (a temporary file renamed over it); once the rename
  // is done, the folder goes to IndexedDB.
  const rename = FS.rename;
  FS.rename = (from, to) => {
    rename(from, to);
    if (to === record) {
      Module.sharobrosSaving = (Module.sharobrosSaving || 0) + 1;
      FS.syncfs(false, error => {
        Module.sharobrosSaving--;
        if (error) console.error('kvor.dat was not kept:', error);
      });
    }
  };
  addRunDependency('sharobros-record');
  FS.syncfs(true, error => {
    if (error) console.error('kvor.dat could not be read back:', error);
    FS.chdir(folder);
    removeRunDependency('sharobros-record');
  });
});
