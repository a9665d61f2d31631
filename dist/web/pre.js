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
  // The game syncs what it writes as on a disk (fsync), which IDBFS would take for a sync of
  // the whole folder to IndexedDB, with the game stopped until it ends: forever when the
  // storage refuses. The record is written below as it is renamed into place; a sync asked for
  // by the game is done at once. The page's own reading back at the start is IDBFS's.
  const syncfs = (mount, populate, callback) =>
    populate ? IDBFS.syncfs(mount, populate, callback) : callback(null);
  FS.mount(Object.assign({}, IDBFS, { syncfs }), {}, folder);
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
  // The record goes to IndexedDB in one transaction of its own, sent at once, in the form
  // IDBFS reads back at the next start. IDBFS's own sync would first read the whole store in
  // a transaction before, and it never calls back when its writing transaction is aborted
  // (as it is when the storage is full). One write at a time; one asked for meanwhile follows.
  let writing = false;
  let pending = false;
  let kept = 0;  // the modification time of the record last kept
  const write = () => {
    if (writing) {
      pending = true;
      return;
    }
    let entry;
    try {
      if (FS.stat(record).mtime.getTime() === kept) return;
    } catch (error) {
      return;  // no record yet
    }
    writing = true;
    Module.sharobrosSaving = true;
    const done = error => {
      if (!writing) return;  // a transaction that failed as it was sent is also aborted
      writing = false;
      if (error) failed('kvor.dat was not kept:', error);
      else kept = entry.timestamp.getTime();
      if (pending) {
        pending = false;
        write();
      }
      Module.sharobrosSaving = writing;
    };
    IDBFS.getDB(folder, (error, db) => {
      if (error) return done(error);
      IDBFS.loadLocalEntry(record, (error, loaded) => {
        if (error) return done(error);
        entry = loaded;
        try {
          const transaction = db.transaction([IDBFS.DB_STORE_NAME], 'readwrite');
          transaction.objectStore(IDBFS.DB_STORE_NAME).put(entry, record);
          transaction.oncomplete = () => done(null);
          transaction.onabort = () => done(transaction.error || new Error('aborted'));
          if (transaction.commit) transaction.commit();
        } catch (error) {
          done(error);
        }
      });
    });
  };
  // The game replaces kvor.dat atomically (a temporary file renamed over it); once the rename
  // is done, the record is written. The game names it relative to its folder.
  const rename = FS.rename;
  FS.rename = (from, to) => {
    rename(from, to);
    if (PATH_FS.resolve(to) === record) write();
  };
  // A phone may end a hidden page without unloading it: the record, if it has changed since it
  // was last kept, is written again as the page is hidden.
  addEventListener('visibilitychange', () => {
    if (document.visibilityState === 'hidden') write();
  });
  addEventListener('pagehide', write);
  addRunDependency('sharobros-record');
  FS.syncfs(true, error => {
    if (error) failed('kvor.dat could not be read back:', error);
    else if (FS.analyzePath(record).exists) kept = FS.stat(record).mtime.getTime();
    FS.chdir(folder);
    removeRunDependency('sharobros-record');
  });
});
