#!/usr/bin/env python3
"""Checks every #include of the tree against the layers' rules.

Quoted includes are root-relative ("app/shell.h"). Each source folder may
include the folders and files its rule names. The library's layers form a
chain, each on the ones below: app/ (ktSystem and the shell) on the platform,
sound/ on app/, draw/ (whose Screen starts the others) on sound/ and app/;
where the shell's steps reach up, the layers above register hooks with it
(app/layer_hooks.h), so no file of a layer includes one above it. A layer's
writable records (app/records.h, draw/records.h, sound/records.h) are
included by that layer's files alone. Angle
includes of the system are free; those of a library (SDL, FreeType,
fluidsynth, ...) only from the folders that wrap it.

  scripts/check_includes.py [--enforce] [--root DIR]

It also checks that the library's targets link as the same chain and that
no CMakeLists.txt declares a link cycle. Prints one line per include or link
outside the rules. Without --enforce it only reports and exits 0; with it,
any such line makes the exit code 1.
"""
import argparse
import os
import re
import subprocess
import sys


class Rule:
    """Path prefixes (a folder ends with "/") or whole paths that a folder may
    or may not include; the longest entry that matches decides. `bare` names
    headers found on the include path only (generated ones)."""

    def __init__(self, allow, deny=(), bare=()):
        self.allow, self.deny, self.bare = list(allow), list(deny), list(bare)

    def permits(self, path):
        if path in self.bare:
            return True
        allowed = max((len(p) for p in self.allow if path.startswith(p)), default=-1)
        denied = max((len(p) for p in self.deny if path.startswith(p)), default=-1)
        return allowed > denied


# Above platform/, the hosts are reached only through the platform's services,
# except by the test drivers, which run on the headless host.
PLATFORM = ["platform/"]
NOT_HOSTS = ["platform/host/"]
HEADLESS = ["platform/host/headless/"]
LIBRARY = ["app/", "draw/", "sound/"]


def tests_of(*folders):
    return Rule(allow=[*folders, *PLATFORM, *HEADLESS, "tests/support/"], deny=NOT_HOSTS)


# Source folder -> its rule; the longest matching folder wins.
RULES = {
    "platform/host/sdl/": Rule(allow=["platform/host/sdl/", "platform/host/host.h",
                                      "platform/host/vertical_blank_beat.h", "platform/host/signal_watcher.h",
                                      "platform/host/rgb565_expansion.h", "platform/host/changed_bands.h",
                                      "platform/pixel_layout.h",
                                      "platform/entry.h", "platform/services.h"]),
    "platform/host/headless/": Rule(allow=["platform/host/", "platform/pixel_layout.h"],
                                    deny=["platform/host/sdl/"]),
    "platform/host/": Rule(allow=["platform/host/", "platform/pixel_layout.h"],
                           deny=["platform/host/sdl/", "platform/host/headless/"]),
    "platform/": Rule(allow=PLATFORM, deny=["platform/host/sdl/", "platform/host/headless/"]),
    # The library, a chain: app/ at the bottom, sound/ on it, draw/ on both.
    "app/": Rule(allow=["app/", *PLATFORM], deny=NOT_HOSTS),
    "sound/": Rule(allow=["sound/", "app/", *PLATFORM], deny=NOT_HOSTS),
    "draw/": Rule(allow=["draw/", "sound/", "app/", *PLATFORM], deny=NOT_HOSTS),
    # Programs on the library.
    # [program-rules]
    "game/": Rule(allow=["game/", *LIBRARY, *PLATFORM], deny=NOT_HOSTS, bare=["score_server_base.h"]),
    "examples/gallery/": Rule(allow=["examples/gallery/", *LIBRARY, *PLATFORM], deny=NOT_HOSTS),
    "examples/template/": Rule(allow=["examples/template/", *LIBRARY, *PLATFORM], deny=NOT_HOSTS),
    # [/program-rules]
    "server/": Rule(allow=["server/", "game/score_digest.h"]),
    # Tests, benchmarks and tools.
    "tests/platform/": Rule(allow=["tests/platform/", "tests/support/", *PLATFORM], deny=["platform/host/sdl/"]),
    # The SDL host's pieces that run without a display.
    "tests/platform/host/sdl/": Rule(allow=["tests/platform/host/sdl/", "platform/host/"]),
    # The game's session script serves the game's and the server's tests.
    "tests/support/": tests_of(*LIBRARY, "game/game.h"),
    "tests/app/": tests_of("tests/app/", *LIBRARY),
    "tests/draw/": tests_of("tests/draw/", *LIBRARY),
    "tests/sound/": tests_of("tests/sound/", *LIBRARY),
    "tests/fuzz/": tests_of("tests/fuzz/", *LIBRARY),
    "tests/game/": tests_of("tests/game/", "game/", *LIBRARY),
    "tests/examples/": tests_of("tests/examples/", "examples/gallery/", *LIBRARY),
    "tests/server/": tests_of("tests/server/", "server/", "game/", *LIBRARY),
    "bench/": tests_of("bench/", "game/", "server/", "platform/host/rgb565_expansion.h", *LIBRARY),
    "tools/": tests_of("tools/", "game/", *LIBRARY),
}

# A layer's writable records: only the layer's own files include them; every
# other file reads the records through the public headers' const references
# and changes them through the layer's functions.
OWN_RECORDS = {"app/records.h": "app/", "draw/records.h": "draw/", "draw/blend_state.h": "draw/",
               "sound/records.h": "sound/"}

# Test drivers that run a program on the real host rather than the headless one.
HOST_DRIVERS = [
    ("tests/game/no_display_test.cpp", ["platform/host/sdl/sdl_host.h"],
     "the game's start on the SDL host where no display can be opened"),
    ("tests/game/sdl_start_choices_test.cpp", ["platform/host/sdl/sdl_session_bus.h", "platform/host/sdl/sdl_video.h"],
     "what the SDL host decides from the environment before SDL starts"),
]

# Library headers (by prefix of the name in <>) and the folders that may include them.
LIBRARIES = [
    (["SDL"], ["platform/host/sdl/", "tests/platform/host/sdl/", "bench/display_bench.cpp"]),
    (["ft2build.h", "freetype/", "fontconfig/", "cairo.h"], ["platform/gdi/"]),
    (["fluidsynth.h"], ["platform/audio/"]),
    (["httplib.h"], ["tests/server/", "bench/server/"]),
    (["boost/"], ["server/"]),
    (["sqlite3.h"], ["server/", "tests/server/"]),
    (["libpq-fe.h"], ["server/", "tests/server/", "bench/server/"]),
    (["gtest/", "gmock/"], ["tests/"]),
    (["benchmark/"], ["bench/"]),
]

SOURCE_SUFFIXES = (".cpp", ".cc", ".c", ".h", ".hpp")
INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')


def source_files(root, wanted=lambda f: f.endswith(SOURCE_SUFFIXES)):
    try:
        top = subprocess.run(["git", "-C", root, "rev-parse", "--show-toplevel"], capture_output=True, text=True,
                             check=True).stdout.strip()
    except (OSError, subprocess.CalledProcessError):
        top = None
    if top and os.path.realpath(top) == os.path.realpath(root):
        # Tracked files and new ones not yet added, as they are on disk.
        listed = subprocess.run(["git", "-C", root, "ls-files", "--cached", "--others", "--exclude-standard"],
                                capture_output=True, text=True, check=True).stdout.split("\n")
        return sorted({f for f in listed if wanted(f) and os.path.isfile(os.path.join(root, f))})
    found = []
    for directory, folders, files in os.walk(root):
        folders[:] = [f for f in folders if not f.startswith((".", "build"))]
        for f in files:
            if wanted(f):
                found.append(os.path.relpath(os.path.join(directory, f), root).replace(os.sep, "/"))
    return sorted(found)


def rule_for(path):
    folders = [f for f in RULES if path.startswith(f)]
    return max(folders, key=len) if folders else None


def resolve(root, source, name):
    """The root-relative path of a quoted include: as written, unless only a
    file beside the includer has that name."""
    beside = os.path.normpath(os.path.join(os.path.dirname(source), name)).replace(os.sep, "/")
    if not os.path.exists(os.path.join(root, name)) and os.path.exists(os.path.join(root, beside)):
        return beside
    return name


def check_quoted(source, path):
    folder = rule_for(source)
    if folder is None:
        return "but its folder has no rule"
    owner = OWN_RECORDS.get(path)
    if owner and not source.startswith(owner):
        return f"the records that only {owner} may include"
    if RULES[folder].permits(path):
        return None
    if any(source == f and path in headers for f, headers, _ in HOST_DRIVERS):
        return None
    return f"which {folder} may not include"


def check_angle(source, name):
    for prefixes, folders in LIBRARIES:
        if any(name.startswith(p) for p in prefixes) and not any(source.startswith(f) for f in folders):
            return f"which only {', '.join(folders)} may include"
    return None


def violations(root):
    for source in source_files(root):
        with open(os.path.join(root, source), encoding="utf-8", errors="replace") as text:
            for number, line in enumerate(text, 1):
                m = INCLUDE.match(line)
                if not m:
                    continue
                kind, name = m.groups()
                why = check_angle(source, name) if kind == "<" else check_quoted(source, resolve(root, source, name))
                if why:
                    shown = f"<{name}>" if kind == "<" else f'"{name}"'
                    yield f"{source}:{number}: includes {shown}, {why}"


# The library's targets link as a chain too: each names only the ones below
# it, and no CMakeLists.txt declares a cycle for the linker to resolve.
LIBRARY_TARGETS = {"quillon_app": set(), "quillon_sound": {"quillon_app"},
                   "quillon_draw": {"quillon_sound", "quillon_app"}}
CYCLE = re.compile(r"LINK_INTERFACE_MULTIPLICITY|\$<LINK_GROUP:|--start-group")
LINK = re.compile(r"target_link_libraries\(\s*([\w-]+)([^)]*)\)")


def is_cmake(path):
    return os.path.basename(path) == "CMakeLists.txt"


def link_violations(root):
    for cmake in source_files(root, is_cmake):
        with open(os.path.join(root, cmake), encoding="utf-8", errors="replace") as f:
            text = f.read()
        for m in CYCLE.finditer(text):
            yield f"{cmake}:{text.count(chr(10), 0, m.start()) + 1}: declares a link cycle ({m.group(0)})"
        for m in LINK.finditer(text):
            target, linked = m.group(1), set(re.findall(r"[\w-]+", m.group(2)))
            if target not in LIBRARY_TARGETS:
                continue
            for above in sorted((linked & set(LIBRARY_TARGETS)) - LIBRARY_TARGETS[target] - {target}):
                yield f"{cmake}:{text.count(chr(10), 0, m.start()) + 1}: links {target} to {above}, a layer above it"


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--enforce", action="store_true", help="exit 1 when an include is outside the rules")
    parser.add_argument("--root", default=os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
    args = parser.parse_args()
    root = os.path.abspath(args.root)
    found = list(violations(root)) + list(link_violations(root))
    for line in found:
        print(line)
    if args.enforce:
        print(f"{len(found)} include(s) or link(s) outside the layer rules" if found else "include rules: all kept")
        return 1 if found else 0
    print(f"{len(found)} include(s) or link(s) outside the layer rules (report only)")
    return 0


if __name__ == "__main__":
    sys.exit(main())
