// Under node the host's files are the program's own (NODERAWFS). Two calls of the library assume
// files of its own: fsync looks for a mount to write back, and a directory listing ended with
// an error as soon as one of its entries had been removed by another process meanwhile.
mergeInto(LibraryManager.library, {
  fd_sync__deps: ['$FS'],
  fd_sync: function (fd) {
    try {
      require('fs').fsyncSync(FS.getStream(fd).nfd);
      return 0;
    } catch (e) {
      return 29; // EIO
    }
  },

  // Entries of 280 bytes: inode (8), offset of the next (8), length (2), type (1), name (256).
  // An entry that is gone by the time it is looked at is left out, as the host's own listing
  // would not have shown it.
  __syscall_getdents64__deps: ['$FS', '$SYSCALLS'],
  __syscall_getdents64: function (fd, dirp, count) {
    try {
      var stream = SYSCALLS.getStreamFromFD(fd);
      if (!stream.getdents) stream.getdents = FS.readdir(stream.path);
      var size = 280;
      var pos = 0;
      var index = Math.floor(FS.llseek(stream, 0, 1) / size);
      while (index < stream.getdents.length && pos + size <= count) {
        var name = stream.getdents[index++];
        var id = stream.node.id;
        var type = 4; // a directory
        if (name !== '.' && name !== '..') {
          var node;
          try {
            node = FS.lookupNode(stream.node, name);
          } catch (e) {
            continue;
          }
          id = node.id;
          type = FS.isChrdev(node.mode) ? 2 : FS.isDir(node.mode) ? 4 : FS.isLink(node.mode) ? 10 : 8;
        }
        HEAP32[(dirp + pos) >> 2] = id;
        HEAP32[(dirp + pos + 4) >> 2] = 0;
        HEAP32[(dirp + pos + 8) >> 2] = index * size;
        HEAP32[(dirp + pos + 12) >> 2] = 0;
        HEAP16[(dirp + pos + 16) >> 1] = size;
        HEAP8[dirp + pos + 18] = type;
        stringToUTF8(name, dirp + pos + 19, 256);
        pos += size;
      }
      FS.llseek(stream, index * size, 0);
      return pos;
    } catch (e) {
      if (typeof FS == 'undefined' || !(e instanceof FS.ErrnoError)) throw e;
      return -e.errno;
    }
  },
});
