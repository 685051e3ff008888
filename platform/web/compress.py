#!/usr/bin/env python3
"""Writes FILE.gz and FILE.br beside each FILE, for a server that sends them to browsers that take
them (serve.py does); a compressed copy no smaller than its file is left out. The same file gives
the same bytes."""
import gzip
import os
import subprocess
import sys


def keep_if_smaller(file, packed):
    if os.path.getsize(packed) >= os.path.getsize(file):
        os.remove(packed)


def main(files):
    for file in files:
        with open(file, "rb") as f:
            data = f.read()
        with open(file + ".gz", "wb") as out:
            out.write(gzip.compress(data, 9, mtime=0))
        keep_if_smaller(file, file + ".gz")
        subprocess.run(["brotli", "--quality=11", "--force", "--no-copy-stat", f"--output={file}.br", file], check=True)
        os.chmod(file + ".br", 0o644)
        keep_if_smaller(file, file + ".br")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
