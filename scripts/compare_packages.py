#!/usr/bin/env python3
"""Compares two folders of release packages byte for byte.

Usage: compare_packages.py FIRST SECOND

Prints one line per package, "same" with its SHA-256 or where the two part:
the first differing byte of the package and, for a zip, tar.gz or .deb, the
first file inside whose content or entry data differs, with the offset in it
(for a .deb, inside its control and data archives).
Exits 0 when both folders hold the same files with the same bytes.
"""

import hashlib
import io
import os
import sys
import tarfile
import zipfile


def first_difference(a, b):
    for offset, (x, y) in enumerate(zip(a, b)):
        if x != y:
            return offset
    return min(len(a), len(b)) if len(a) != len(b) else None


def ar_members(data):
    """(name, entry data, content) of each member of an ar archive, as a .deb is."""
    if not data.startswith(b"!<arch>\n"):
        return []
    found, offset = [], 8
    while offset + 60 <= len(data):
        header = data[offset:offset + 60]
        name = header[:16].decode().strip().rstrip("/")
        size = int(header[48:58].decode().strip())
        found.append((name, header[16:48], data[offset + 60:offset + 60 + size]))
        offset += 60 + size + size % 2
    return found


def tar_members(archive, prefix=""):
    found = {}
    for info in archive.getmembers():
        entry = (info.mtime, info.mode, info.uid, info.gid, info.uname, info.gname, info.linkname)
        content = archive.extractfile(info).read() if info.isfile() else b""
        found[prefix + info.name] = (entry, content)
    return found


def members(data, name):
    """name -> (entry data, content) of each file in the archive."""
    found = {}
    if name.endswith(".deb"):
        # The files inside first, so that a difference is named by its file
        # rather than by the compressed archive that holds it.
        for member, entry, content in ar_members(data):
            if ".tar" in member:
                with tarfile.open(fileobj=io.BytesIO(content), mode="r:*") as archive:
                    found.update(tar_members(archive, member + "/"))
            found[member] = (entry, content)
        return found
    if name.endswith(".zip"):
        with zipfile.ZipFile(io.BytesIO(data)) as archive:
            for info in archive.infolist():
                entry = (info.date_time, info.external_attr, info.create_system, info.compress_type)
                found[info.filename] = (entry, archive.read(info))
    elif name.endswith(".tar.gz"):
        with tarfile.open(fileobj=io.BytesIO(data), mode="r:gz") as archive:
            found.update(tar_members(archive))
    return found


def inside(a, b, name):
    """Where two archives part inside, as a phrase; empty when only the packing differs."""
    first, second = members(a, name), members(b, name)
    if list(first) != list(second):
        return f"they list other files: {sorted(set(first) ^ set(second)) or 'in another order'}"
    for member, (entry, content) in first.items():
        other_entry, other_content = second[member]
        offset = first_difference(content, other_content)
        if offset is not None:
            return f"{member} differs at byte {offset}"
        if entry != other_entry:
            return f"{member} has other entry data: {entry} against {other_entry}"
    return "the files inside are the same; the packing differs"


def main(argv):
    if len(argv) != 3:
        sys.stderr.write(__doc__)
        return 64
    first, second = argv[1], argv[2]
    names = sorted(set(os.listdir(first)) | set(os.listdir(second)))
    same = True
    for name in names:
        paths = [os.path.join(folder, name) for folder in (first, second)]
        missing = [path for path in paths if not os.path.exists(path)]
        if missing:
            print(f"{name}: only one build wrote it (missing: {missing[0]})")
            same = False
            continue
        a, b = (open(path, "rb").read() for path in paths)
        offset = first_difference(a, b)
        if offset is None:
            print(f"{name}: same, sha256 {hashlib.sha256(a).hexdigest()}")
            continue
        same = False
        is_archive = name.endswith((".zip", ".tar.gz", ".deb"))
        print(f"{name}: differs at byte {offset}" + (f"; {inside(a, b, name)}" if is_archive else ""))
    print("identical" if same else "NOT identical")
    return 0 if same else 1


if __name__ == "__main__":
    sys.exit(main(sys.argv))
