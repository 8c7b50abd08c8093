// Linked into duvo.js as an emscripten JS library beside duvo_host.js: the
// open call of the program's file system, which first brings a stored file's
// bytes from the browser's store when they are not in the folder yet. The
// visitor's files (duvo_files.js) lie in the folder with their sizes alone,
// so listings show them, and only a program that opens one reads it.
//
// This takes the place of the runtime's own open call, through which the C
// library opens every file and folder, and keeps its few lines. It returns
// at once unless it must wait for the store (Asyncify); a call resumed after
// such a wait comes back here and returns what the wait opened.
mergeInto(LibraryManager.library, {
  __syscall_open__deps: ["$FS", "$SYSCALLS"],
  __syscall_open: function (path, flags, varargs) {
    const name = SYSCALLS.getStr(path);
    SYSCALLS.varargs = varargs;
    const mode = varargs ? SYSCALLS.get() : 0;
    const open = function () {
      try {
        return FS.open(name, flags, mode).fd;
      } catch (error) {
        if (!(error instanceof FS.ErrnoError)) throw error;
        return -error.errno;
      }
    };
    const files = Module.duvoStoredFiles;
    const waiting = Asyncify.state !== Asyncify.State.Normal;
    if (!waiting && !(files && files.needsBytes(name))) return open();
    return Asyncify.handleAsync(async function () {
      try {
        await files.bringBytes(name);
      } catch (error) {
        // The store said why on the page; the program sees a failed open.
        return -{{{ cDefine("EIO") }}};
      }
      return open();
    });
  },
});
