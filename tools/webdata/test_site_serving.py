#!/usr/bin/python3
"""The web build's site as a static host serves it: the precompressed copies the build writes
(tools/webdata/precompress.py) and the way scripts/serve-web picks one for each request (brotli
where the browser takes it, then gzip, then the file itself), with the headers a cache and a
browser need.

usage: test_site_serving.py SOURCE
"""

import brotli
import gzip
import http.client
import os
import shutil
import subprocess
import sys
import tempfile
import time
import unittest

SOURCE = None


class SiteServingTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.site = tempfile.mkdtemp(prefix="ds_site_")
        os.makedirs(os.path.join(cls.site, "packs"))
        cls.files = {
            "index.html": b"<!doctype html><title>t</title>" + b"<p>driving</p>" * 400,
            "drivingschool.wasm": bytes(range(256)) * 64 + b"\0" * 20000,
            "packs/core.data": b"core " * 5000,
            "packs/lesson-1_1.data": os.urandom(3000) * 6,
        }
        for rel, data in cls.files.items():
            with open(os.path.join(cls.site, rel), "wb") as f:
                f.write(data)
        made = subprocess.run([sys.executable, os.path.join(SOURCE, "tools", "webdata", "precompress.py"),
                               cls.site, "--jobs", "2"], capture_output=True, text=True)
        assert made.returncode == 0, made.stderr
        cls.server = subprocess.Popen([sys.executable, os.path.join(SOURCE, "scripts", "serve-web"), "--port", "0",
                                       "--quiet", "--root", cls.site], stdout=subprocess.PIPE, text=True)
        line = cls.server.stdout.readline()
        assert line.startswith("serving http://127.0.0.1:"), line
        cls.port = int(line.rsplit(":", 1)[1].strip("/\n"))

    @classmethod
    def tearDownClass(cls):
        cls.server.terminate()
        cls.server.wait(10)
        cls.server.stdout.close()
        shutil.rmtree(cls.site, ignore_errors=True)

    def get(self, rel, accept, since=None):
        conn = http.client.HTTPConnection("127.0.0.1", self.port, timeout=10)
        headers = {} if accept is None else {"Accept-Encoding": accept}
        if since:
            headers["If-Modified-Since"] = since
        conn.request("GET", "/" + rel, headers=headers)
        r = conn.getresponse()
        body = r.read()
        conn.close()
        return r, body

    def test_each_file_has_brotli_and_gzip_copies_of_its_bytes(self):
        for rel, data in self.files.items():
            with self.subTest(rel):
                with open(os.path.join(self.site, rel + ".br"), "rb") as f:
                    self.assertEqual(brotli.decompress(f.read()), data)
                with open(os.path.join(self.site, rel + ".gz"), "rb") as f:
                    self.assertEqual(gzip.decompress(f.read()), data)

    def test_the_encoding_sent_is_the_best_one_the_browser_takes(self):
        cases = [
            ("gzip, deflate, br, zstd", "br"),   # what Chromium sends
            ("br", "br"),
            ("gzip", "gzip"),
            ("br;q=0, gzip", "gzip"),
            ("BR;Q=0.5", "br"),
            ("*", "br"),
            ("*, br;q=0", "gzip"),
            ("gzip;q=0, br;q=0", None),
            ("identity", None),
            ("", None),
            (None, None),
        ]
        for accept, expected in cases:
            for rel in ("drivingschool.wasm", "packs/core.data"):
                with self.subTest(accept=accept, file=rel):
                    r, body = self.get(rel, accept)
                    self.assertEqual(r.status, 200)
                    self.assertEqual(r.getheader("Content-Encoding"), expected)
                    self.assertEqual(r.getheader("Vary"), "Accept-Encoding")
                    self.assertEqual(int(r.getheader("Content-Length")), len(body))
                    decode = {"br": brotli.decompress, "gzip": gzip.decompress, None: lambda b: b}[expected]
                    self.assertEqual(decode(body), self.files[rel])

    def test_the_page_of_the_site_is_sent_compressed_for_its_folder(self):
        for rel in ("", "?args=--lang%20de"):
            with self.subTest(rel):
                r, body = self.get(rel, "gzip, deflate, br")
                self.assertEqual(r.getheader("Content-Encoding"), "br")
                self.assertEqual(r.getheader("Content-Type"), "text/html; charset=utf-8")
                self.assertEqual(brotli.decompress(body), self.files["index.html"])
        r, _ = self.get("packs", "br")
        self.assertEqual(r.status, 301)  # a folder without its slash: to the folder first

    def test_types_and_isolation_headers_are_the_files_own(self):
        for rel, kind in (("drivingschool.wasm", "application/wasm"), ("index.html", "text/html; charset=utf-8"),
                          ("packs/core.data", "application/octet-stream")):
            for accept in ("br", None):
                with self.subTest(file=rel, accept=accept):
                    r, _ = self.get(rel, accept)
                    self.assertEqual(r.getheader("Content-Type"), kind)
                    self.assertEqual(r.getheader("Cross-Origin-Opener-Policy"), "same-origin")
                    self.assertEqual(r.getheader("Cross-Origin-Embedder-Policy"), "require-corp")

    def test_a_browser_that_has_the_file_is_told_it_has_not_changed(self):
        for accept in ("br", "gzip", None):
            with self.subTest(accept=accept):
                first, _ = self.get("packs/lesson-1_1.data", accept)
                stamp = first.getheader("Last-Modified")
                self.assertTrue(stamp)
                again, body = self.get("packs/lesson-1_1.data", accept, since=stamp)
                self.assertEqual(again.status, 304)
                self.assertEqual(body, b"")
                older, body = self.get("packs/lesson-1_1.data", accept, since="Mon, 01 Jan 2001 00:00:00 GMT")
                self.assertEqual(older.status, 200)
                self.assertGreater(len(body), 0)

    def test_a_copy_older_than_its_file_is_not_sent(self):
        path = os.path.join(self.site, "packs", "stale.data")
        with open(path + ".br", "wb") as f:
            f.write(brotli.compress(b"old bytes"))
        time.sleep(0.05)
        with open(path, "wb") as f:
            f.write(b"new bytes")
        r, body = self.get("packs/stale.data", "br, gzip")
        self.assertEqual(r.getheader("Content-Encoding"), None)
        self.assertEqual(body, b"new bytes")

    def test_a_missing_file_is_not_found(self):
        r, _ = self.get("packs/none.data", "br")
        self.assertEqual(r.status, 404)


if __name__ == "__main__":
    SOURCE = os.path.abspath(sys.argv.pop(1))
    unittest.main()
