#!/usr/bin/env python3
"""Writes a release archive whose bytes depend only on the files it holds.

Usage: archive.py zip|tar.gz ARCHIVE FOLDER

The archive holds FOLDER itself (its last name) and everything below it. What
a packer would otherwise take from the machine is fixed instead, as the
reproducible-builds convention asks:
- every entry is dated SOURCE_DATE_EPOCH (the packaging script sets it to the
  time of the last commit); the variable must be set;
- entries go in by name, byte order, folders before what they hold;
- owner and group are 0, without names; a folder or a file that anyone may
  run gets mode 0755, any other file 0644;
- the gzip header carries no file name and the same date.
"""

import gzip
import io
import os
import stat
import sys
import tarfile
import time
import zipfile


def entries(folder):
    """(archive name, path on disk) of the folder and all below it, in order."""
    base = os.path.dirname(os.path.abspath(folder))
    found = []
    for top, folders, files in os.walk(folder):
        folders.sort()
        found.append(top)
        found.extend(os.path.join(top, name) for name in sorted(files))
    return [(os.path.relpath(os.path.abspath(path), base).replace(os.sep, "/"), path) for path in found]


def mode_of(path):
    if os.path.isdir(path) or os.stat(path).st_mode & stat.S_IXUSR:
        return 0o755
    return 0o644


def write_zip(archive, folder, epoch):
    # Zip times are local calendar fields with two-second steps; UTC keeps
    # them the same wherever the package is built.
    date = time.gmtime(epoch)[:6]
    with zipfile.ZipFile(archive, "w", zipfile.ZIP_DEFLATED) as out:
        for name, path in entries(folder):
            is_folder = os.path.isdir(path)
            info = zipfile.ZipInfo(name + "/" if is_folder else name, date_time=date)
            info.create_system = 3  # Unix, so that the mode below is read
            info.external_attr = ((stat.S_IFDIR if is_folder else stat.S_IFREG) | mode_of(path)) << 16
            if is_folder:
                info.external_attr |= 0x10  # the folder flag Windows reads
                out.writestr(info, b"")
            else:
                info.compress_type = zipfile.ZIP_DEFLATED
                with open(path, "rb") as content:
                    out.writestr(info, content.read(), compresslevel=9)


def write_tar_gz(archive, folder, epoch):
    packed = io.BytesIO()
    with tarfile.open(fileobj=packed, mode="w", format=tarfile.PAX_FORMAT) as out:
        for name, path in entries(folder):
            info = out.gettarinfo(path, arcname=name)
            info.mtime = epoch
            info.uid = info.gid = 0
            info.uname = info.gname = ""
            info.mode = mode_of(path)
            if info.isfile():
                with open(path, "rb") as content:
                    out.addfile(info, content)
            else:
                out.addfile(info)
    with open(archive, "wb") as raw, gzip.GzipFile(filename="", mode="wb", fileobj=raw, mtime=epoch) as out:
        out.write(packed.getvalue())


def main(argv):
    if len(argv) != 4 or argv[1] not in ("zip", "tar.gz"):
        sys.stderr.write(__doc__)
        return 64
    epoch_text = os.environ.get("SOURCE_DATE_EPOCH", "")
    if not epoch_text.isdigit():
        sys.stderr.write("archive.py: SOURCE_DATE_EPOCH must be set to a time in seconds\n")
        return 64
    kind, archive, folder = argv[1:]
    (write_zip if kind == "zip" else write_tar_gz)(archive, folder, int(epoch_text))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
