#!/usr/bin/python3
"""Writes the precompressed copies a static host serves beside each compressible file of the web
build's site: NAME.br (brotli) and NAME.gz (gzip), as scripts/serve-web and most hosts send them
to a browser that accepts them.

    precompress.py SITE [--jobs N]

A copy is made again only when its file is newer. A copy that would not be smaller than the file
is not kept (sending it would cost the browser more). The first load (the page, the program and
the core pack) gets brotli's best quality, which is slow but pays on every visit; the packs
fetched later get a quicker quality with a large window, which finds the likeness between the two
wheel sides' clips of a lesson.
"""

import argparse
import gzip
import os
import sys
from concurrent.futures import ProcessPoolExecutor

try:
    import brotli
except ImportError:
    brotli = None

SUFFIXES = (".html", ".js", ".wasm", ".data", ".json")


def first_load(rel):
    return not rel.startswith("packs" + os.sep) or os.path.basename(rel).startswith("core.")


def stale(path, copy):
    return not os.path.exists(copy) or os.path.getmtime(copy) < os.path.getmtime(path)


def write_copy(path, copy, data):
    """Keeps `data` as `copy` of `path` when it is smaller; returns its size (0: none kept)."""
    if len(data) >= os.path.getsize(path):
        if os.path.exists(copy):
            os.remove(copy)
        return 0
    temp = copy + ".part"
    with open(temp, "wb") as f:
        f.write(data)
    os.replace(temp, copy)
    return len(data)


def compress(job):
    path, best = job
    with open(path, "rb") as f:
        raw = f.read()
    if stale(path, path + ".gz"):
        write_copy(path, path + ".gz", gzip.compress(raw, compresslevel=9, mtime=0))
    if stale(path, path + ".br"):
        quality, window = (11, 24) if best else (9, 24)
        write_copy(path, path + ".br", brotli.compress(raw, quality=quality, lgwin=window))
    return path


def main():
    parser = argparse.ArgumentParser(description="precompressed copies of the web build's site")
    parser.add_argument("site")
    parser.add_argument("--jobs", type=int, default=int(os.environ.get("WEB_JOBS", "6")))
    opts = parser.parse_args()
    if brotli is None:
        sys.exit("precompress: Python's brotli module is missing (Debian package python3-brotli; "
                 "scripts/setup installs it)")
    if not os.path.isdir(opts.site):
        sys.exit(f"precompress: no site folder {opts.site}")
    jobs = []
    for folder, _, names in os.walk(opts.site):
        for name in sorted(names):
            if not name.endswith(SUFFIXES):
                continue
            path = os.path.join(folder, name)
            if stale(path, path + ".gz") or stale(path, path + ".br"):
                jobs.append((path, first_load(os.path.relpath(path, opts.site))))
    # The largest first: they set how long the whole takes.
    jobs.sort(key=lambda j: -os.path.getsize(j[0]))
    if not jobs:
        return
    with ProcessPoolExecutor(max_workers=max(1, opts.jobs)) as pool:
        for _ in pool.map(compress, jobs):
            pass


if __name__ == "__main__":
    main()
