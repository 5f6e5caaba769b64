#!/usr/bin/python3
# A FUSE volume over a folder that has neither hard links nor no-replace renames, as some FUSE
# servers are, and whose server also plays another program writing into the folder at the
# worst moment, for the tests of the rename on such volumes:
#   - a name starting with "gap-" is found missing a third time: the other program makes a file
#     under it right then ("theirs"). A rename without replacing looks the target up once for
#     the no-replace rename and once for the hard link, both refused here; the third look is
#     its own check (or exclusive create) right before the rename, and the file comes between;
#   - a file created under a name starting with "into-": the other program writes "theirs"
#     into it right after it was made.
#
#   racing-fuse.py FOLDER MOUNTPOINT     # serves FOLDER at MOUNTPOINT until unmounted
import errno
import os
import sys

from fusepy import FUSE, FuseOSError, Operations

THEIRS = b"theirs"


class RacingVolume(Operations):
    def __init__(self, root):
        self.root = root
        self.misses = {}

    def _path(self, path):
        return os.path.join(self.root, path.lstrip("/"))

    def _other_program_writes(self, path):
        with open(self._path(path), "wb") as theirs:
            theirs.write(THEIRS)

    def getattr(self, path, fh=None):
        try:
            st = os.fstat(fh) if fh is not None else os.lstat(self._path(path))
        except FileNotFoundError:
            if os.path.basename(path).startswith("gap-"):
                self.misses[path] = self.misses.get(path, 0) + 1
                if self.misses[path] == 3:
                    self._other_program_writes(path)
            raise FuseOSError(errno.ENOENT)
        return {key: getattr(st, key) for key in (
            "st_mode", "st_nlink", "st_uid", "st_gid", "st_size", "st_atime", "st_mtime",
            "st_ctime")}

    def readdir(self, path, fh):
        return [".", ".."] + os.listdir(self._path(path))

    def create(self, path, mode, fi=None):
        fd = os.open(self._path(path), os.O_RDWR | os.O_CREAT | os.O_EXCL, mode)
        if os.path.basename(path).startswith("into-"):
            os.pwrite(fd, THEIRS, 0)
        return fd

    def open(self, path, flags):
        return os.open(self._path(path), flags & ~(os.O_CREAT | os.O_EXCL))

    def read(self, path, size, offset, fh):
        return os.pread(fh, size, offset)

    def write(self, path, data, offset, fh):
        return os.pwrite(fh, data, offset)

    def truncate(self, path, length, fh=None):
        os.truncate(self._path(path), length)

    def release(self, path, fh):
        os.close(fh)

    def flush(self, path, fh):
        return 0

    def unlink(self, path):
        os.unlink(self._path(path))

    def rename(self, old, new):
        os.rename(self._path(old), self._path(new))

    def link(self, target, source):
        raise FuseOSError(errno.EPERM)

    def mkdir(self, path, mode):
        os.mkdir(self._path(path), mode)

    def rmdir(self, path):
        os.rmdir(self._path(path))

    def chmod(self, path, mode):
        os.chmod(self._path(path), mode)

    def utimens(self, path, times=None):
        os.utime(self._path(path), times)

    def statfs(self, path):
        st = os.statvfs(self._path(path))
        return {key: getattr(st, key) for key in (
            "f_bavail", "f_bfree", "f_blocks", "f_bsize", "f_favail", "f_ffree", "f_files",
            "f_flag", "f_frsize", "f_namemax")}


if __name__ == "__main__":
    FUSE(RacingVolume(sys.argv[1]), sys.argv[2], foreground=True, nothreads=True,
         attr_timeout=0, entry_timeout=0, negative_timeout=0)
