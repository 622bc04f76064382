#!/usr/bin/env python3
"""Reads a built MorvelaCopy.exe (or morvela-copy.exe, the console program)
the way Windows does and checks what a user depends on: a GUI program (no
console window; the console program the console subsystem), the i386 or x86-64 machine it
claims, only DLLs Windows always takes from its own folder (the KnownDLLs, and
comctl32 through the manifest; delay-loaded ones included), the manifest
(themed common controls, the invoking user's rights, DPI awareness), the
version information of the Properties page and the program icon in 16, 32 and
48 pixels.

Usage: check_program_file.py PROGRAM MACHINE VERSION [console]
  MACHINE  i386 or x86-64
  VERSION  the project's version, e.g. 1.0.0
  console  PROGRAM is the console program
Exits 0 when every check holds, 1 when one fails, 77 (skipped) when PROGRAM
was not built.
"""

import fnmatch
import os
import re
import struct
import sys

MACHINES = {"i386": 0x014C, "x86-64": 0x8664}
SUBSYSTEM_WINDOWS_GUI = 2
SUBSYSTEM_WINDOWS_CUI = 3
RT_ICON, RT_GROUP_ICON, RT_VERSION, RT_MANIFEST = 3, 14, 16, 24
IMAGE_DIRECTORY_ENTRY_IMPORT, IMAGE_DIRECTORY_ENTRY_RESOURCE = 1, 2
IMAGE_DIRECTORY_ENTRY_DELAY_IMPORT = 13
SYSTEM_DLLS_FILE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "system_dlls.txt")
ICON_SIZES = {16, 32, 48}
COPYRIGHT = "Copyright (C) 2026 Morvela Copy developers"


class BadFile(Exception):
    pass


class PeFile:
    def __init__(self, data):
        self.data = data
        if data[:2] != b"MZ":
            raise BadFile("no MZ header")
        pe = self.u32(0x3C)
        if data[pe : pe + 4] != b"PE\0\0":
            raise BadFile("no PE signature")
        self.machine, sections, _, _, _, optional_size, _ = struct.unpack_from("<HHIIIHH", data, pe + 4)
        optional = pe + 24
        magic = self.u16(optional)
        if magic not in (0x10B, 0x20B):
            raise BadFile(f"unknown optional header magic {magic:#x}")
        self.subsystem = self.u16(optional + 68)
        directories = optional + (96 if magic == 0x10B else 112)
        count = self.u32(directories - 4)
        self.directories = [struct.unpack_from("<II", data, directories + 8 * i) for i in range(count)]
        table = optional + optional_size
        self.sections = [struct.unpack_from("<IIII", data, table + 40 * i + 8) for i in range(sections)]

    def u16(self, offset):
        return struct.unpack_from("<H", self.data, offset)[0]

    def u32(self, offset):
        return struct.unpack_from("<I", self.data, offset)[0]

    def offset(self, rva):
        for virtual_size, address, raw_size, raw_pointer in self.sections:
            if address <= rva < address + max(virtual_size, raw_size):
                return raw_pointer + rva - address
        raise BadFile(f"address {rva:#x} lies in no section")

    def c_string(self, rva):
        start = self.offset(rva)
        return self.data[start : self.data.index(b"\0", start)].decode("ascii")

    def imported_dlls(self):
        # A DLL loaded on first use (delay-loaded) is looked for like any other.
        return self.dll_names(IMAGE_DIRECTORY_ENTRY_IMPORT, "<5I", 3) + self.dll_names(
            IMAGE_DIRECTORY_ENTRY_DELAY_IMPORT, "<8I", 1
        )

    def dll_names(self, directory, descriptor_form, name_field):
        """The DLL names of an import table: descriptors up to an all-zero one."""
        if len(self.directories) <= directory:
            return []
        rva, size = self.directories[directory]
        names, at = [], self.offset(rva) if size else None
        while at is not None:
            descriptor = struct.unpack_from(descriptor_form, self.data, at)
            if not any(descriptor):
                break
            names.append(self.c_string(descriptor[name_field]))
            at += struct.calcsize(descriptor_form)
        return names

    def resources(self):
        """{(type, id): data of the first language}; named entries keep their name."""
        rva, size = self.directories[IMAGE_DIRECTORY_ENTRY_RESOURCE]
        if not size:
            return {}
        root = self.offset(rva)
        found = {}

        def entries(directory):
            named, numbered = struct.unpack_from("<HH", self.data, directory + 12)
            for i in range(named + numbered):
                name, target = struct.unpack_from("<II", self.data, directory + 16 + 8 * i)
                if name & 0x80000000:
                    length = self.u16(root + (name & 0x7FFFFFFF))
                    start = root + (name & 0x7FFFFFFF) + 2
                    name = self.data[start : start + 2 * length].decode("utf-16-le")
                yield name, target

        for kind, types in entries(root):
            for ident, languages in entries(root + (types & 0x7FFFFFFF)):
                _, leaf = next(entries(root + (languages & 0x7FFFFFFF)))
                data_rva, data_size = struct.unpack_from("<II", self.data, root + leaf)
                start = self.offset(data_rva)
                found[(kind, ident)] = self.data[start : start + data_size]
        return found


def version_node(data, at):
    """One VS_VERSIONINFO-style block: (key, value bytes, value type, children)."""
    length, value_length, value_type = struct.unpack_from("<HHH", data, at)
    end = at + length
    key_end = at + 6
    while data[key_end : key_end + 2] != b"\0\0":
        key_end += 2
    key = data[at + 6 : key_end].decode("utf-16-le")
    value_at = (key_end + 2 + 3) & ~3
    value_bytes = value_length * 2 if value_type == 1 else value_length
    value = data[value_at : value_at + value_bytes]
    children, child = [], (value_at + value_bytes + 3) & ~3
    while child < end:
        node = version_node(data, child)
        children.append(node)
        child = (child + struct.unpack_from("<H", data, child)[0] + 3) & ~3
    return key, value, value_type, children


def version_strings(resource):
    """The fixed version numbers and the strings of every string table."""
    key, fixed, _, children = version_node(resource, 0)
    if key != "VS_VERSION_INFO" or struct.unpack_from("<I", fixed, 0)[0] != 0xFEEF04BD:
        raise BadFile("the version resource has no VS_FIXEDFILEINFO")
    ms, ls = struct.unpack_from("<II", fixed, 8)
    numbers = (ms >> 16, ms & 0xFFFF, ls >> 16, ls & 0xFFFF)
    strings = {}
    for block_key, _, _, tables in children:
        if block_key == "StringFileInfo":
            for _, _, _, entries in tables:
                for name, value, _, _ in entries:
                    strings[name] = value.decode("utf-16-le").split("\0")[0]
    return numbers, strings


def group_icon_sizes(group, icons):
    """Sizes in a group icon whose images are present; 0 in the file means 256."""
    _, kind, count = struct.unpack_from("<HHH", group, 0)
    sizes = set()
    for i in range(count if kind == 1 else 0):
        width, height, _, _, _, bits, _, ident = struct.unpack_from("<BBBBHHIH", group, 6 + 14 * i)
        if width == height and (RT_ICON, ident) in icons and bits == 32:
            sizes.add(width or 256)
    return sizes


def system_dll_patterns():
    """The patterns of system_dlls.txt, shared with the Wine tests."""
    with open(SYSTEM_DLLS_FILE, encoding="ascii") as file:
        lines = (line.strip() for line in file)
        return [line for line in lines if line and not line.startswith("#")]


def checks(pe, machine, version, console):
    """(name, passed, details) for every property the program file must have."""
    yield ("machine type " + machine, pe.machine == MACHINES[machine], f"machine {pe.machine:#06x}")
    if console:
        yield ("console subsystem", pe.subsystem == SUBSYSTEM_WINDOWS_CUI, f"subsystem {pe.subsystem}")
    else:
        yield ("GUI subsystem", pe.subsystem == SUBSYSTEM_WINDOWS_GUI, f"subsystem {pe.subsystem}")

    dlls = [name.lower() for name in pe.imported_dlls()]
    patterns = system_dll_patterns()
    foreign = [name for name in dlls if not any(fnmatch.fnmatchcase(name, p) for p in patterns)]
    yield ("only system DLLs", bool(dlls) and not foreign, "imports: " + " ".join(dlls))

    resources = pe.resources()
    manifest = resources.get((RT_MANIFEST, 1), b"").decode("utf-8", "replace")
    manifest_checks = {
        "common controls 6": r'name="Microsoft\.Windows\.Common-Controls"\s+version="6\.0\.0\.0"',
        "as invoker": r'<requestedExecutionLevel\s+level="asInvoker"\s+uiAccess="false"\s*/>',
        "DPI aware": r"<dpiAware[^>]*>\s*true\s*</dpiAware>",
        "long paths": r'<longPathAware\s+xmlns="http://schemas\.microsoft\.com/SMI/2016/WindowsSettings"\s*>'
        r"\s*true\s*</longPathAware>",
    }
    for name, pattern in manifest_checks.items():
        yield ("manifest: " + name, re.search(pattern, manifest) is not None, manifest or "no manifest")

    if (RT_VERSION, 1) not in resources:
        yield ("version resource", False, "no version resource")
    else:
        numbers, strings = version_strings(resources[(RT_VERSION, 1)])
        expected = tuple(int(part) for part in version.split(".")) + (0,) * (4 - len(version.split(".")))
        text = ".".join(map(str, expected))
        yield ("version numbers " + text, numbers == expected, f"FILEVERSION {numbers}")
        wanted = {
            "ProductName": "Morvela Copy",
            "FileVersion": text,
            "ProductVersion": text,
            "LegalCopyright": COPYRIGHT,
            "OriginalFilename": "morvela-copy.exe" if console else "MorvelaCopy.exe",
        }
        for name, value in wanted.items():
            yield (f"version: {name}", strings.get(name) == value, f"{name} = {strings.get(name)!r}")
        description = strings.get("FileDescription", "")
        yield ("version: FileDescription", description.startswith("Morvela Copy"), repr(description))

    group = resources.get((RT_GROUP_ICON, 1))
    sizes = group_icon_sizes(group, resources) if group else set()
    yield ("icon 1 in 16, 32, 48 pixels", ICON_SIZES <= sizes, f"sizes {sorted(sizes)}")


def main(argv):
    if len(argv) not in (4, 5) or argv[2] not in MACHINES or argv[4:] not in ([], ["console"]):
        print(__doc__, file=sys.stderr)
        return 2
    program, machine, version = argv[1:4]
    console = argv[4:] == ["console"]
    if not os.path.isfile(program):
        print(f"SKIPPED: {program} is not built (build that preset first; scripts/test builds all)")
        return 77
    with open(program, "rb") as file:
        data = file.read()
    try:
        results = list(checks(PeFile(data), machine, version, console))
    except (BadFile, struct.error, ValueError) as error:
        print(f"FAIL  {program}: not a readable Windows program: {error}")
        return 1
    failed = 0
    for name, passed, details in results:
        print(f"{'ok  ' if passed else 'FAIL'}  {name}" + ("" if passed else f"\n      {details}"))
        failed += not passed
    print(f"{program}: {len(results) - failed} of {len(results)} checks passed")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
