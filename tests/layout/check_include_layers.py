#!/usr/bin/env python3
"""Fails when an include of the communication library runs back up a layer.

Each folder of qmb/ may include its own headers and those of the folders it stands on; an include
names the folder ("obex/qmbOBEXPacket.h"). Headers in an internal/ folder are the library's own:
nothing outside qmb/ includes them. Only qt/ may include Qt.

Usage: check_include_layers.py SOURCE_ROOT
"""
import pathlib
import re
import sys

LADDER = ["core", "stack", "connections", "obex", "sender"]
BACKEND_GROUND = ["core", "stack", "backends/common"]

# The folders each folder may include, besides itself.
ALLOWED = {layer: LADDER[:i] for i, layer in enumerate(LADDER)}
ALLOWED.update({
    "vcard": ["core"],
    "qt": ["core"],
    "backends/common": ["core", "stack"],
    "backends/sim": BACKEND_GROUND,
    "backends/bluez": BACKEND_GROUND,
    "backends": BACKEND_GROUND + ["backends/sim", "backends/bluez"],
})

QUOTED = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)
QT = re.compile(r'^\s*#\s*include\s+<Q', re.M)
SOURCES = ("*.h", "*.cpp")


def folder_of(path):
    """The longest known folder a path inside qmb/ starts with, or None."""
    parts = pathlib.PurePosixPath(path).parts
    for length in (2, 1):
        candidate = "/".join(parts[:length])
        if len(parts) > length and candidate in ALLOWED:
            return candidate
    return None


def check_library(qmb):
    faults = []
    for pattern in SOURCES:
        for source in sorted(qmb.rglob(pattern)):
            relative = source.relative_to(qmb).as_posix()
            home = folder_of(relative)
            if home is None:
                faults.append(f"qmb/{relative}: lies in no layer folder")
                continue
            text = source.read_text(encoding="utf-8")
            if home != "qt" and QT.search(text):
                faults.append(f"qmb/{relative}: includes Qt; only qmb/qt/ may")
            for header in QUOTED.findall(text):
                target = folder_of(header)
                if target is None:
                    faults.append(f'qmb/{relative}: "{header}" names no layer folder')
                elif target != home and target not in ALLOWED[home]:
                    faults.append(f'qmb/{relative}: "{header}" runs back up from {home}/ to '
                                  f"{target}/ (may include {', '.join(ALLOWED[home])})")
    return faults


def check_users(root):
    faults = []
    folders = [d for d in sorted(root.iterdir())
               if d.is_dir() and d.name != "qmb" and not d.name.startswith((".", "build"))]
    for folder in folders:
        for source in sorted(s for pattern in SOURCES for s in folder.rglob(pattern)):
            relative = source.relative_to(root).as_posix()
            for header in QUOTED.findall(source.read_text(encoding="utf-8", errors="replace")):
                if "/internal/" in header and folder_of(header) is not None:
                    faults.append(f'{relative}: "{header}" is internal to the library')
    return faults


def main():
    root = pathlib.Path(sys.argv[1]).resolve()
    qmb = root / "qmb"
    faults = check_library(qmb) + check_users(root)
    for fault in faults:
        print(fault)
    if faults:
        print(f"{len(faults)} include(s) break the library's layers")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
