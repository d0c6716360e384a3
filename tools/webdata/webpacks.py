#!/usr/bin/python3
"""The web build's data: the desktop data folder split into a first load and packs fetched later.

  webpacks.py fonts  --source S --data D --out F      the shipped fonts under F (CJK cut to our texts)
  webpacks.py check  --source S --data D --fonts F    every character of every language's texts is in
                                                      the fonts shipped for that language (exit 1 if not)
  webpacks.py packs  --source S --data D --fonts F --site SITE --work W [--file-packager P]
                                                      SITE/packs/: core.data + core.js, <pack>.data,
                                                      manifest.json
  webpacks.py sizes  --site SITE [--game DIR]         what a static host would transfer
  webpacks.py listing --data D --out FILE             D's files, sizes and times (FILE rewritten only
                                                      when they change)

S is the source tree (for tools/webdata/packs.json and the language table), D the desktop data
folder the build made (build/data), F a folder that mirrors the absolute font paths.
"""

import argparse
import gzip
import hashlib
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile

# Always in a shipped CJK face, whatever the texts hold: digits, Latin letters and the punctuation
# numbers and names come with.
ASCII = "".join(chr(c) for c in range(0x20, 0x7F))
EXTRA = "\u2026\u2014\u2013\u2018\u2019\u201c\u201d\u00b7\u30fb\u3001\u3002\uff01\uff1f\uff08\uff09\uff1a\u300c\u300d"


def fail(message):
    print("webpacks: " + message, file=sys.stderr)
    sys.exit(1)


def load_config(source):
    with open(os.path.join(source, "tools/webdata/packs.json"), encoding="utf-8") as f:
        return json.load(f)


def language_table(source):
    """The 28 language names and each one's own name, from the game's language table."""
    path = os.path.join(source, "game/Main/LanguageTable.h")
    with open(path, encoding="utf-8") as f:
        text = f.read()

    def array(name):
        m = re.search(name + r"\{(.*?)\};", text, re.S)
        if not m:
            fail(f"{path}: no {name} table")
        return re.findall(r'"((?:[^"\\]|\\.)*)"', m.group(1))

    names = array("kLanguageNames")
    own = array("kLanguageOwnNames")
    if len(names) != 28 or len(own) != 28:
        fail(f"{path}: the language tables do not hold 28 entries")
    return names, dict(zip(names, own))


def strings_of(value):
    if isinstance(value, str):
        yield value
    elif isinstance(value, dict):
        for k, v in value.items():
            yield k
            yield from strings_of(v)
    elif isinstance(value, list):
        for v in value:
            yield from strings_of(v)


def language_texts(source, data, language):
    """(file, text) for every text the game shows in `language`."""
    own = language_table(source)[1]
    yield ("language table", own[language])
    candidates = [os.path.join(data, "Texts", f"texts_{language}.txt")]
    contents = os.path.join(data, "Subtitle", "Cotents")
    if os.path.isdir(contents):
        for folder in sorted(os.listdir(contents)):
            d = os.path.join(contents, folder)
            if os.path.isdir(d):
                candidates += [os.path.join(d, n) for n in sorted(os.listdir(d)) if n.endswith(f"_{language}.txt")]
    for path in candidates:
        if os.path.isfile(path):
            with open(path, encoding="utf-8", errors="replace") as f:
                yield (path, f.read())
    glossary = os.path.join(source, "data", "glossary", f"{language}.json")
    if os.path.isfile(glossary):
        with open(glossary, encoding="utf-8") as f:
            yield (glossary, "\n".join(strings_of(json.load(f))))


def drawn(c):
    """Characters that are drawn (line breaks, tabs and format marks are not glyph lookups)."""
    o = ord(c)
    return o >= 0x20 and o not in (0x7F, 0xFEFF, 0x200B, 0x200C, 0x200D, 0x200E, 0x200F)


def charset(source, data, language):
    chars = set(ASCII + EXTRA)
    for _, text in language_texts(source, data, language):
        chars.update(c for c in text if drawn(c))
    return chars


def local(root, path):
    return os.path.join(root, path.lstrip("/"))


def cut(path, face, text):
    """The face of `path` with only what drawing `text` needs (its shaping rules kept)."""
    from fontTools import subset
    from fontTools.ttLib import TTFont

    font = TTFont(path, fontNumber=face, recalcBBoxes=False)
    options = subset.Options()
    options.layout_features = ["*"]
    options.name_IDs = ["*"]
    options.name_languages = ["*"]
    options.notdef_outline = True
    options.recalc_bounds = False
    subsetter = subset.Subsetter(options)
    subsetter.populate(text="".join(sorted(set(text))))
    subsetter.subset(font)
    return font


def save(font_or_faces, out):
    from fontTools.ttLib import TTCollection

    os.makedirs(os.path.dirname(out), exist_ok=True)
    if isinstance(font_or_faces, list):
        collection = TTCollection()
        collection.fonts = font_or_faces
        collection.save(out + ".tmp")
    else:
        font_or_faces.save(out + ".tmp")
    os.replace(out + ".tmp", out)


def cmd_fonts(args):
    """Under OUT: the fonts the packs ship, and under OUT/names/ the first load's stand-ins at the
    same paths, which draw only each language's own name (the language screen shows all of them
    before any pack has come; a pack's font replaces its stand-in when it lands)."""
    config = load_config(args.source)
    own = language_table(args.source)[1]
    names = os.path.join(args.out, "names")
    for path in config["coreFonts"]:
        copy_font(path, local(args.out, path))
    for pack in config["fontPacks"]:
        for f in pack["files"]:
            out = local(args.out, f["path"])
            if f.get("data"):
                # Not a font: what a script's text needs besides (Thai's word-break dictionary).
                if os.path.isfile(f["path"]):
                    copy_font(f["path"], out)
                else:
                    print(f"webpacks: warning: {f['path']} is missing (libthai-data); Thai lines will break "
                          "between syllables", file=sys.stderr)
                continue
            if not os.path.isfile(f["path"]):
                fail(f"the font {f['path']} is missing (Debian's fonts-noto-core and fonts-noto-cjk hold it)")
            if "faces" not in f:
                copy_font(f["path"], out)
                save(cut(f["path"], 0, "A" + "".join(own[lang] for lang in pack["languages"])),
                     local(names, f["path"]))
                continue
            # A collection: face i keeps what language i's texts use, at the index the game opens.
            save([cut(f["path"], i, charset(args.source, args.data, lang)) for i, lang in enumerate(f["faces"])], out)
            save([cut(f["path"], i, "A" + own[lang]) for i, lang in enumerate(f["faces"])], local(names, f["path"]))
            print(f"webpacks: {f['path']}: {len(f['faces'])} faces cut to {os.path.getsize(out)} bytes "
                  f"(from {os.path.getsize(f['path'])}); the language names alone "
                  f"{os.path.getsize(local(names, f['path']))} bytes")


def copy_font(src, out):
    if not os.path.isfile(src):
        fail(f"the font {src} is missing (Debian's fonts-noto-core and fonts-noto-cjk hold it)")
    os.makedirs(os.path.dirname(out), exist_ok=True)
    shutil.copyfile(src, out)


def cmap_of(path, face):
    from fontTools.ttLib import TTFont

    with TTFont(path, fontNumber=face, lazy=True) as font:
        return set(font.getBestCmap() or {})


def language_fonts(config, language):
    """(path, face) of every font the web build holds for `language`: its pack's and the core's."""
    fonts = [(p, 0) for p in config["coreFonts"]]
    for pack in config["fontPacks"]:
        if language not in pack["languages"]:
            continue
        for f in pack["files"]:
            if f.get("data"):
                continue
            if "faces" in f:
                fonts.append((f["path"], f["faces"].index(language)))
            else:
                fonts.append((f["path"], 0))
    return fonts


def cmd_check(args):
    config = load_config(args.source)
    names, _ = language_table(args.source)
    cmaps = {}
    problems = 0
    for language in names:
        fonts = language_fonts(config, language)
        covered = set()
        for path, face in fonts:
            key = (path, face)
            if key not in cmaps:
                file = local(args.fonts, path)
                if not os.path.isfile(file):
                    fail(f"{file}: not made (run the fonts step first)")
                cmaps[key] = cmap_of(file, face)
            covered |= cmaps[key]
        texts = 0
        for where, text in language_texts(args.source, args.data, language):
            texts += 1
            missing = sorted({c for c in text if drawn(c) and ord(c) not in covered})
            if missing:
                problems += 1
                shown = " ".join(f"U+{ord(c):04X}({c})" for c in missing[:12])
                print(f"{language}: {where}: {len(missing)} characters in no shipped font: {shown}")
        print(f"webpacks: {language}: {texts} texts, fonts {', '.join(f'{os.path.basename(p)}#{i}' for p, i in fonts)}")
    # The first load's stand-ins draw every language's own name on the language screen.
    own = language_table(args.source)[1]
    for language in names:
        label = next(((f["path"], f["faces"].index(language) if "faces" in f else 0)
                      for p in config["fontPacks"] if language in p["languages"]
                      for f in p["files"] if not f.get("data")), None)
        if label is None:
            continue
        file = local(os.path.join(args.fonts, "names"), label[0])
        if not os.path.isfile(file):
            fail(f"{file}: not made (run the fonts step first)")
        missing = [c for c in own[language] if drawn(c) and ord(c) not in cmap_of(file, label[1])]
        if missing:
            problems += 1
            print(f"{language}: the first load cannot draw its name {own[language]}: missing {''.join(missing)}")
    if problems:
        fail(f"{problems} texts have characters that no shipped font draws")
    print("webpacks: every character of every text is in its language's fonts")


def sha256(path):
    h = hashlib.sha256()
    with open(path, "rb") as f:
        for block in iter(lambda: f.read(1 << 20), b""):
            h.update(block)
    return h.hexdigest()


def write_pack(site, name, members):
    """members: [(source file, path in the virtual file system)]. Returns the manifest entry."""
    data = os.path.join(site, "packs", name + ".data")
    files = []
    offset = 0
    with open(data + ".tmp", "wb") as out:
        for src, dest in members:
            with open(src, "rb") as f:
                shutil.copyfileobj(f, out)
            size = os.path.getsize(src)
            files.append({"path": dest, "offset": offset, "size": size})
            offset += size
    os.replace(data + ".tmp", data)
    return {"name": name, "size": offset, "sha256": sha256(data), "files": files}


def cmd_packs(args):
    config = load_config(args.source)
    data = os.path.abspath(args.data)
    if not os.path.isdir(data):
        fail(f"{data}: no data folder (build the desktop data first)")
    packs_dir = os.path.join(args.site, "packs")
    os.makedirs(packs_dir, exist_ok=True)
    for old in os.listdir(packs_dir):
        if old.endswith(".data") or old in ("core.js", "manifest.json"):
            os.remove(os.path.join(packs_dir, old))
    held = set()  # data-relative files that a fetched pack holds
    manifest = {"version": 1, "packs": [], "needs": {}}

    def add(name, members, keys):
        if not members:
            return
        manifest["packs"].append(write_pack(args.site, name, members))
        for key in keys:
            manifest["needs"].setdefault(key, []).append(name)

    for pack in config["fontPacks"]:
        members = []
        for f in pack["files"]:
            src = local(args.fonts, f["path"])
            if not os.path.isfile(src):
                if f.get("data"):
                    continue
                fail(f"{src}: not made (run the fonts step first)")
            members.append((src, f["path"]))
        add(pack["name"], members, [f"language/{lang}" for lang in pack["languages"]])

    sound = config["soundPack"]
    members = []
    for rel in sound["files"]:
        if os.path.isfile(os.path.join(data, rel)):
            members.append((os.path.join(data, rel), "/data/" + rel))
            held.add(rel)
    add(sound["name"], members, [f"scene/{s}" for s in sound["scenes"]])
    for scene in sound.get("prefetch", []):
        if members:
            manifest["needs"].setdefault(f"prefetch/{scene}", []).append(sound["name"])

    # One pack per lesson: video/<lesson>_<n>.mp4 and the right-hand wheel's video/right/ set.
    lessons = {}
    for sub in ("video", "video/right"):
        folder = os.path.join(data, sub)
        if not os.path.isdir(folder):
            continue
        for n in sorted(os.listdir(folder)):
            m = re.fullmatch(r"(\d+_\d+)_\d+\.mp4", n)
            if m:
                lessons.setdefault(m.group(1), []).append(f"{sub}/{n}")
    for lesson, rels in sorted(lessons.items()):
        held.update(rels)
        add(f"lesson-{lesson}", [(os.path.join(data, r), "/data/" + r) for r in rels], [f"lesson/{lesson}"])

    manifest_path = os.path.join(packs_dir, "manifest.json")
    with open(manifest_path, "w", encoding="utf-8") as f:
        json.dump(manifest, f, indent=1, ensure_ascii=False)
        f.write("\n")

    # The first load: everything else of the data folder, the core fonts and the manifest.
    stage = os.path.abspath(os.path.join(args.work, "core"))
    shutil.rmtree(stage, ignore_errors=True)
    os.makedirs(stage)
    core_data = os.path.join(stage, "data")
    for root, dirs, files in os.walk(data):
        dirs.sort()
        for n in sorted(files):
            src = os.path.join(root, n)
            rel = os.path.relpath(src, data)
            if rel in held or rel.startswith("video/") or n.endswith(".md"):
                continue
            dest = os.path.join(core_data, rel)
            os.makedirs(os.path.dirname(dest), exist_ok=True)
            shutil.copyfile(src, dest)
    preload = [f"{core_data}@/data", f"{os.path.abspath(manifest_path)}@/packs/manifest.json"]
    for path in config["coreFonts"]:
        preload.append(f"{os.path.abspath(local(args.fonts, path))}@{path}")
    # Until a font pack comes, a stand-in at its path draws the language names of the language screen.
    for pack in config["fontPacks"]:
        for f in pack["files"]:
            stand_in = local(os.path.join(args.fonts, "names"), f["path"])
            if not f.get("data") and os.path.isfile(stand_in):
                preload.append(f"{os.path.abspath(stand_in)}@{f['path']}")
    packager = args.file_packager or "/usr/share/emscripten/tools/file_packager.py"
    env = dict(os.environ)
    # Run beside its output, so that the package is known by its own name, not the build's path.
    # (Its reminder that the program needs a file system is met: cmake/Web.cmake links one.)
    packed = subprocess.run([sys.executable, packager, "core.data", "--preload", *preload, "--js-output=core.js"],
                            env=env, cwd=packs_dir, capture_output=True, text=True)
    if packed.returncode != 0:
        fail(f"Emscripten's file packager failed on the first load:\n{packed.stderr.strip()}")
    total = sum(p["size"] for p in manifest["packs"])
    print(f"webpacks: core.data {os.path.getsize(os.path.join(packs_dir, 'core.data'))} bytes; "
          f"{len(manifest['packs'])} packs, {total} bytes, fetched when needed")


def compressed(path, gzip_level=9, brotli_quality=11):
    import brotli

    with open(path, "rb") as f:
        raw = f.read()
    return len(raw), len(gzip.compress(raw, gzip_level)), len(brotli.compress(raw, quality=brotli_quality))


def cmd_sizes(args):
    site = args.site
    first = [os.path.join(site, "index.html"), os.path.join(site, "packs", "core.js"),
             os.path.join(site, "packs", "core.data")]
    for folder in [site] + ([args.game] if args.game else []):
        for n in sorted(os.listdir(folder)):
            # The game's own program files (not the build's other programs).
            if n.startswith("drivingschool.") and n.endswith((".wasm", ".js")) and os.path.isfile(os.path.join(folder, n)):
                first.append(os.path.join(folder, n))
    seen = set()
    target = 8 * 1000 * 1000
    rows = []
    for path in first:
        name = os.path.basename(path)
        if name in seen or not os.path.isfile(path):
            if not os.path.isfile(path):
                print(f"first load: {path} is missing (not counted)")
            continue
        seen.add(name)
        rows.append((name, *compressed(path)))
    print(f"{'first load':24} {'raw':>12} {'gzip -9':>12} {'brotli 11':>12}")
    for r in rows:
        print(f"{r[0]:24} {r[1]:12} {r[2]:12} {r[3]:12}")
    sums = [sum(r[i] for r in rows) for i in (1, 2, 3)]
    print(f"{'total':24} {sums[0]:12} {sums[1]:12} {sums[2]:12}   target <= {target} transferred")
    ok = sums[1] <= target or sums[2] <= target
    print(f"first load: {'within' if ok else 'OVER'} the target (gzip {sums[1] / 1e6:.2f} MB, brotli {sums[2] / 1e6:.2f} MB)")
    manifest_path = os.path.join(site, "packs", "manifest.json")
    with open(manifest_path, encoding="utf-8") as f:
        manifest = json.load(f)
    # Packs are compressed as a host does on the fly (gzip 6, brotli 5); clips hardly shrink.
    print(f"\n{'fetched when needed':24} {'raw':>12} {'gzip -6':>12} {'brotli 5':>12}")
    sizes = {}
    for p in manifest["packs"]:
        r = compressed(os.path.join(site, "packs", p["name"] + ".data"), 6, 5)
        sizes[p["name"]] = r
        print(f"{p['name']:24} {r[0]:12} {r[1]:12} {r[2]:12}")
    print(f"\n{'what needs what':24} {'raw':>12} {'gzip -6':>12} {'brotli 5':>12}  packs")
    for key in sorted(manifest["needs"]):
        names = manifest["needs"][key]
        t = [sum(sizes[n][i] for n in names) for i in range(3)]
        print(f"{key:24} {t[0]:12} {t[1]:12} {t[2]:12}  {' '.join(names)}")
    return 0 if ok else 1


def cmd_listing(args):
    """Every file of the data folder with its size and time, rewritten only when that changes."""
    lines = []
    for root, dirs, files in os.walk(args.data):
        dirs.sort()
        for n in sorted(files):
            st = os.stat(os.path.join(root, n))
            lines.append(f"{os.path.relpath(os.path.join(root, n), args.data)} {st.st_size} {st.st_mtime_ns}")
    text = "\n".join(lines) + "\n"
    if os.path.isfile(args.out):
        with open(args.out, encoding="utf-8") as f:
            if f.read() == text:
                return
    os.makedirs(os.path.dirname(os.path.abspath(args.out)), exist_ok=True)
    with open(args.out + ".tmp", "w", encoding="utf-8") as f:
        f.write(text)
    os.replace(args.out + ".tmp", args.out)


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    sub = parser.add_subparsers(dest="command", required=True)
    listing = sub.add_parser("listing")
    listing.add_argument("--data", required=True)
    listing.add_argument("--out", required=True)
    for name in ("fonts", "check", "packs", "sizes"):
        p = sub.add_parser(name)
        if name != "sizes":
            p.add_argument("--source", required=True)
            p.add_argument("--data", required=True)
        if name == "fonts":
            p.add_argument("--out", required=True)
        if name in ("check", "packs"):
            p.add_argument("--fonts", required=True)
        if name in ("packs", "sizes"):
            p.add_argument("--site", required=True)
        if name == "packs":
            p.add_argument("--work", required=True)
            p.add_argument("--file-packager")
        if name == "sizes":
            p.add_argument("--game")
    args = parser.parse_args()
    commands = {"fonts": cmd_fonts, "check": cmd_check, "packs": cmd_packs, "sizes": cmd_sizes, "listing": cmd_listing}
    result = commands[args.command](args)
    sys.exit(result or 0)


if __name__ == "__main__":
    main()
