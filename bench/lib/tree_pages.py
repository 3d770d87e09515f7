#!/usr/bin/python3
"""Prints, in MiB, the resident pages that the given processes map, each physical
page counted once however many of them map it. Unlike the sum of their Pss, this
does not move when other programs on the machine map the same libraries."""
import struct
import sys

PAGE = 4096
PRESENT = 1 << 63
FRAME = (1 << 55) - 1


def resident_ranges(pid):
    ranges, current = [], None
    with open(f"/proc/{pid}/smaps") as smaps:
        for line in smaps:
            first = line.split(None, 1)[0]
            if "-" in first and not first.endswith(":"):
                start, end = first.split("-")
                current = (int(start, 16), int(end, 16))
            elif first == "Rss:" and current and int(line.split()[1]) > 0:
                ranges.append(current)
    return ranges


frames = set()
for pid in sys.argv[1:]:
    try:
        ranges = resident_ranges(pid)
        with open(f"/proc/{pid}/pagemap", "rb") as pagemap:
            for start, end in ranges:
                pagemap.seek(start // PAGE * 8)
                for (entry,) in struct.iter_unpack("<Q", pagemap.read((end - start) // PAGE * 8)):
                    if entry & PRESENT:
                        frames.add(entry & FRAME)
    except (FileNotFoundError, ProcessLookupError):
        pass  # the process ended meanwhile
print("%.1f" % (len(frames) * PAGE / 2**20))
