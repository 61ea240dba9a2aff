#!/usr/bin/env python3
"""Writes assets/windows/lumaplan.ico from the Linux icon PNGs: one PNG-compressed image per size, as
Windows Vista and later read them. Run from the project root when the icon changes."""
import struct
from pathlib import Path

SIZES = [16, 24, 32, 48, 64, 128, 256]
images = [Path(f"assets/linux/icons/{s}x{s}/apps/org.lumaplan.Lumaplan.png").read_bytes() for s in SIZES]
header = struct.pack("<HHH", 0, 1, len(images))
offset = len(header) + 16 * len(images)
entries = b""
for size, data in zip(SIZES, images):
    # A width or height of 256 is written as 0.
    entries += struct.pack("<BBBBHHII", size % 256, size % 256, 0, 0, 1, 32, len(data), offset)
    offset += len(data)
Path("assets/windows/lumaplan.ico").write_bytes(header + entries + b"".join(images))
