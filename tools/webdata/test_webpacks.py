#!/usr/bin/python3
"""Checks of the web build's data tool, run by ctest on the desktop build:

- the fonts the web build ships draw every character of every text of each language;
- that check does fail when a text holds a character the shipped font lacks;
- the packs: every file of the data folder lands in exactly one place, each lesson's pack holds
  both wheel sides' clips, and the manifest's sizes and digests are the packs' own.

usage: test_webpacks.py SOURCE DATA
"""

import hashlib
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile
import unittest

SOURCE = DATA = None
TOOL = None


def read(path):
    with open(path, encoding="utf-8") as f:
        return f.read()


def run(*args):
    return subprocess.run([sys.executable, TOOL, *args], capture_output=True, text=True)


class FontsTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.tmp = tempfile.mkdtemp(prefix="ds_webfonts_")
        cls.fonts = os.path.join(cls.tmp, "fonts")
        made = run("fonts", "--source", SOURCE, "--data", DATA, "--out", cls.fonts)
        if made.returncode != 0:
            raise AssertionError(made.stdout + made.stderr)

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.tmp, ignore_errors=True)

    def test_every_character_of_every_text_is_in_its_languages_fonts(self):
        checked = run("check", "--source", SOURCE, "--data", DATA, "--fonts", self.fonts)
        self.assertEqual(checked.returncode, 0, checked.stdout + checked.stderr)
        # All 28 languages were looked at, each with its texts.
        self.assertEqual(checked.stdout.count(" texts, fonts "), 28, checked.stdout)

    def test_the_cjk_collection_is_cut_and_keeps_each_face_where_the_game_opens_it(self):
        from fontTools.ttLib import TTCollection

        cut = os.path.join(self.fonts, "usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc")
        self.assertLess(os.path.getsize(cut), 4 << 20)
        faces = TTCollection(cut).fonts
        self.assertEqual([f["name"].getDebugName(4) for f in faces],
                         ["Noto Sans CJK JP", "Noto Sans CJK KR", "Noto Sans CJK SC"])
        # Each face has its own language's name, and the digits.
        for face, name in zip(faces, ["日本語", "한국어", "中文"]):
            cmap = face.getBestCmap()
            for c in name + "0123456789":
                self.assertIn(ord(c), cmap, f"{face['name'].getDebugName(4)} lacks {c}")
        # The first load's stand-in draws the three names only, and is small.
        names = os.path.join(self.fonts, "names", "usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc")
        self.assertLess(os.path.getsize(names), 64 << 10)
        stand_ins = TTCollection(names).fonts
        for face, name in zip(stand_ins, ["日本語", "한국어", "中文"]):
            self.assertTrue(all(ord(c) in face.getBestCmap() for c in name), name)
        self.assertNotIn(ord("車"), stand_ins[0].getBestCmap())

    def test_the_first_loads_stand_ins_draw_each_language_name_as_its_full_font_does(self):
        try:
            from PIL import Image, ImageDraw, ImageFont, features
        except ImportError:
            self.skipTest("python3-pil is not installed")
        engine = ImageFont.Layout.RAQM if features.check("raqm") else ImageFont.Layout.BASIC
        config = json.loads(read(os.path.join(SOURCE, "tools/webdata/packs.json")))
        own = {}
        with open(os.path.join(SOURCE, "game/Main/LanguageTable.h"), encoding="utf-8") as f:
            text = f.read()
        listed = re.findall(r'"((?:[^"\\]|\\.)*)"', re.search(r"kLanguageNames\{(.*?)\};", text, re.S).group(1))
        names = re.findall(r'"((?:[^"\\]|\\.)*)"', re.search(r"kLanguageOwnNames\{(.*?)\};", text, re.S).group(1))
        own = dict(zip(listed, names))
        checked = 0
        for pack in config["fontPacks"]:
            for f in pack["files"]:
                if f.get("data"):
                    continue
                for language in pack["languages"]:
                    face = f["faces"].index(language) if "faces" in f else 0
                    drawn = []
                    for path in (f["path"], os.path.join(self.fonts, "names", f["path"].lstrip("/"))):
                        font = ImageFont.truetype(path, 48, index=face, layout_engine=engine)
                        image = Image.new("L", (480, 100))
                        ImageDraw.Draw(image).text((10, 10), own[language], font=font, fill=255)
                        drawn.append(image.tobytes())
                    self.assertTrue(any(drawn[0]), f"{language} in {f['path']}")
                    self.assertEqual(drawn[0], drawn[1], f"{language}'s name in the stand-in for {f['path']}")
                    checked += 1
        self.assertGreaterEqual(checked, 7)

    def test_a_character_missing_from_the_shipped_font_fails_the_check(self):
        # The same texts plus one word the fonts were not cut for.
        data = os.path.join(self.tmp, "data")
        shutil.copytree(DATA, data, ignore=shutil.ignore_patterns("video", "audio", "sprites"))
        with open(os.path.join(data, "Texts", "texts_japanese.txt"), "a", encoding="utf-8") as f:
            f.write("\nextra = 鬱\n")
        checked = run("check", "--source", SOURCE, "--data", data, "--fonts", self.fonts)
        shutil.rmtree(data)
        self.assertNotEqual(checked.returncode, 0, checked.stdout)
        self.assertIn("U+9B31", checked.stdout)
        self.assertIn("texts_japanese.txt", checked.stdout)


class PacksTest(unittest.TestCase):
    def setUp(self):
        self.tmp = tempfile.mkdtemp(prefix="ds_webpacks_")
        self.packager = "/usr/share/emscripten/tools/file_packager.py"
        if not os.path.isfile(self.packager):
            self.skipTest("Emscripten's file packager is not installed")

    def tearDown(self):
        shutil.rmtree(self.tmp, ignore_errors=True)

    def test_each_file_lands_once_and_lessons_hold_both_wheel_sides(self):
        # A small data folder of the desktop layout.
        data = os.path.join(self.tmp, "data")
        files = {
            "Texts/texts_english.txt": b"title = Driving\n",
            "audio/bgm_menu.wav": b"menu",
            "audio/bgm_drive.wav": b"drive",
            "video/1_1_1.mp4": b"left one",
            "video/1_1_2.mp4": b"left two",
            "video/right/1_1_1.mp4": b"right one",
            "video/right/1_1_2.mp4": b"right two",
            "video/3_6_1.mp4": b"three six",
        }
        for rel, content in files.items():
            os.makedirs(os.path.dirname(os.path.join(data, rel)), exist_ok=True)
            with open(os.path.join(data, rel), "wb") as f:
                f.write(content)
        fonts = os.path.join(self.tmp, "fonts")
        # Fonts as the fonts step leaves them (stand-ins: packing does not read them).
        config = json.loads(read(os.path.join(SOURCE, "tools/webdata/packs.json")))
        for path in config["coreFonts"] + [f["path"] for p in config["fontPacks"] for f in p["files"]]:
            for root, content in ((fonts, path.encode() * 100), (os.path.join(fonts, "names"), b"name")):
                os.makedirs(os.path.dirname(os.path.join(root, path.lstrip("/"))), exist_ok=True)
                with open(os.path.join(root, path.lstrip("/")), "wb") as f:
                    f.write(content)
        site = os.path.join(self.tmp, "site")
        made = run("packs", "--source", SOURCE, "--data", data, "--fonts", fonts, "--site", site,
                   "--work", os.path.join(self.tmp, "work"), "--file-packager", self.packager)
        self.assertEqual(made.returncode, 0, made.stdout + made.stderr)
        packs = os.path.join(site, "packs")
        manifest = json.loads(read(os.path.join(packs, "manifest.json")))
        by_name = {p["name"]: p for p in manifest["packs"]}
        for p in manifest["packs"]:
            with open(os.path.join(packs, p["name"] + ".data"), "rb") as f:
                raw = f.read()
            self.assertEqual(len(raw), p["size"], p["name"])
            self.assertEqual(hashlib.sha256(raw).hexdigest(), p["sha256"], p["name"])
            for file in p["files"]:
                if file["path"].startswith("/data/"):
                    self.assertEqual(raw[file["offset"]:file["offset"] + file["size"]],
                                     files[file["path"][len("/data/"):]], file["path"])
        self.assertEqual(sorted(f["path"] for f in by_name["lesson-1_1"]["files"]),
                         ["/data/video/1_1_1.mp4", "/data/video/1_1_2.mp4",
                          "/data/video/right/1_1_1.mp4", "/data/video/right/1_1_2.mp4"])
        self.assertEqual(manifest["needs"]["lesson/1_1"], ["lesson-1_1"])
        self.assertEqual(manifest["needs"]["lesson/3_6"], ["lesson-3_6"])
        self.assertEqual(manifest["needs"]["language/korean"], ["font-cjk"])
        self.assertEqual(manifest["needs"]["scene/PlayCar"], ["sounds-drive"])
        self.assertNotIn("language/english", manifest["needs"])
        # The first load: what no pack holds, the Latin font and the manifest; no clip, no driving sound.
        core = read(os.path.join(packs, "core.js"))
        for path in ["/data/Texts/texts_english.txt", "/data/audio/bgm_menu.wav", "/packs/manifest.json",
                     "/usr/share/fonts/truetype/noto/NotoSans-Regular.ttf"]:
            self.assertIn('"' + path + '"', core, path)
        for path in ["/data/audio/bgm_drive.wav", "/data/video/1_1_1.mp4"]:
            self.assertNotIn(path, core, path)
        # A font pack's path is in the first load too, as the stand-in that draws the language names.
        cjk = "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc"
        entry = re.search(r'"filename": "' + re.escape(cjk) + r'", "start": (\d+), "end": (\d+)', core)
        self.assertIsNotNone(entry, core[:400])
        self.assertEqual(int(entry.group(2)) - int(entry.group(1)), len(b"name"))
        packed = [f["path"] for p in manifest["packs"] for f in p["files"]]
        self.assertEqual(len(packed), len(set(packed)))


if __name__ == "__main__":
    if len(sys.argv) < 3:
        sys.exit(__doc__)
    SOURCE, DATA = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
    TOOL = os.path.join(SOURCE, "tools/webdata/webpacks.py")
    unittest.main(argv=sys.argv[:1] + sys.argv[3:], verbosity=2)
