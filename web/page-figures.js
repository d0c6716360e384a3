// Read-only figures of the page's memory for whoever watches it (the browser tests): the bytes
// of the files the game holds in the browser's memory (the data it fetched, the fonts), a file's
// size (-1 when it is not there), and the size of the program's own memory.
(function () {
  function walk(path) {
    var total = 0;
    var names;
    try {
      names = FS.readdir(path);
    } catch (e) {
      return 0;
    }
    names.forEach(function (name) {
      if (name === '.' || name === '..') return;
      var full = path === '/' ? '/' + name : path + '/' + name;
      var st;
      try {
        st = FS.lstat(full);
      } catch (e) {
        return;
      }
      if (FS.isDir(st.mode)) total += walk(full);
      else if (FS.isFile(st.mode)) total += st.size;
    });
    return total;
  }
  Module['dsStoredBytes'] = function (path) { return walk(path || '/'); };
  Module['dsFileSize'] = function (path) {
    try {
      return FS.stat(path).size;
    } catch (e) {
      return -1;
    }
  };
  Module['dsHeapBytes'] = function () { return wasmMemory.buffer.byteLength; };
})();
