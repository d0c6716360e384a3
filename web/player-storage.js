// The player's files (preferences, progress, learning-aid settings, consent) in the browser's
// own storage. The game reads and writes them under /player as on any file system; the folder is
// filled from IndexedDB before the game starts and copied back after each change the game makes.
// A browser that refuses storage (private browsing) still plays: the files then last for the
// visit, and the game says so once in its log (Module.dsStorageError).
(function () {
  var dir = '/player';
  var ready = false;
  var running = false;
  var again = false;
  var pending = []; // callbacks waiting for the copy in progress (or the next) to finish

  Module['preRun'] = Module['preRun'] || [];
  if (typeof Module['preRun'] === 'function') Module['preRun'] = [Module['preRun']];
  Module['preRun'].push(function () {
    FS.mkdir(dir);
    try {
      FS.mount(IDBFS, {}, dir);
    } catch (e) {
      Module['dsStorageError'] = 'cannot use the storage: ' + e;
      return;
    }
    addRunDependency('player-files');
    var done = false;
    var finish = function (err) {
      if (done) return;
      done = true;
      if (err) Module['dsStorageError'] = String((err && err.message) || err || 'refused');
      ready = !err;
      removeRunDependency('player-files');
    };
    try {
      FS.syncfs(true, finish);
    } catch (e) {
      finish(e);
    }
  });

  function copyOut() {
    running = true;
    var waiting = pending;
    pending = [];
    FS.syncfs(false, function (err) {
      running = false;
      Module['dsStoredWrites'] = (Module['dsStoredWrites'] || 0) + 1;
      if (err && !Module['dsStorageWriteError']) {
        Module['dsStorageWriteError'] = String((err && err.message) || err);
        console.warn('drivingschool: cannot store the player\'s files: ' + Module['dsStorageWriteError']);
      }
      waiting.forEach(function (f) { f(err); });
      if (again) {
        again = false;
        copyOut();
      }
    });
  }

  // Called by the game after each change; changes while a copy runs make one more copy after it.
  Module['dsPlayerFilesChanged'] = function (callback) {
    if (callback) pending.push(callback);
    if (!ready) {
      var waiting = pending;
      pending = [];
      waiting.forEach(function (f) { f(null); });
      return;
    }
    if (running) {
      again = true;
      return;
    }
    copyOut();
  };
})();
