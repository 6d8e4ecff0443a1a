#!/usr/bin/env python3
"""Writes THIRD_PARTY_NOTICES: every font and library the game (the desktop binary) and
its web page are built with, each with the licence texts of its Debian copyright file.

usage: dist/make_notices.py [OUT]   (default: THIRD_PARTY_NOTICES beside dist/)

Run it again when a library joins or leaves the build; tests/dist/notices.sh checks that
every library the game links is named here.
"""
import os
import sys

# (what, where it is used, the Debian package whose copyright file holds its licences,
# the shared objects the game links it as)
COMPONENTS = [
    ("SDL2: window, input, sound output", "game and page", "libsdl2-2.0-0",
     ["libSDL2-2.0.so.0"]),
    ("SDL2_mixer: sound mixing", "game and page", "libsdl2-mixer-2.0-0",
     ["libSDL2_mixer-2.0.so.0"]),
    ("Cairo: drawing", "game and page", "libcairo2", ["libcairo.so.2"]),
    ("pixman: Cairo's pixel operations", "game and page", "libpixman-1-0",
     ["libpixman-1.so.0"]),
    ("FreeType: font outlines", "game and page", "libfreetype6", ["libfreetype.so.6"]),
    ("Fontconfig: finding fonts by name and language", "game", "libfontconfig1",
     ["libfontconfig.so.1"]),
    ("libpng: PNG pictures", "game and page", "libpng16-16", ["libpng16.so.16"]),
    ("libjpeg-turbo: JPEG pictures", "game and page", "libjpeg62-turbo", ["libjpeg.so.62"]),
    ("zlib: compression", "game and page", "zlib1g", ["libz.so.1"]),
    ("libogg: the Ogg container", "game and page", "libogg0", ["libogg.so.0"]),
    ("libvorbis: Vorbis sound", "game and page", "libvorbis0a",
     ["libvorbis.so.0", "libvorbisfile.so.3"]),
    ("SQLite: the local stores", "game and page", "libsqlite3-0", ["libsqlite3.so.0"]),
    ("libsodium: encryption of the private store", "game and page", "libsodium23",
     ["libsodium.so.23"]),
    ("libcurl: pictures from the network", "game", "libcurl4", ["libcurl.so.4"]),
    ("JSON for Modern C++ (nlohmann-json): art files, settings, CBOR", "game and page",
     "nlohmann-json3-dev", []),
    ("Emscripten's C and C++ runtime (musl, libc++, libc++abi)", "page",
     "emscripten", []),
    ("DejaVu fonts: the game's Latin text (subsets on the page)", "game and page",
     "fonts-dejavu-core", []),
    ("Droid Sans Fallback: the game's Chinese text (subsets on the page)", "game and page",
     "fonts-droid-fallback", []),
]

HEADER = """Third-party notices for Kitty Heart Doctor

The game's own code is under the MIT licence and its art, sounds and music under CC BY
4.0 (see LICENSE). The desktop game and its web page are built with the following fonts
and libraries, which keep their own licences. The desktop game links the libraries
named "game" (shared, from the system); the web page carries those named "page"
compiled into it (and subsets of the fonts). The C++ standard library and the GCC
runtime are used under the GCC Runtime Library Exception, which asks for no notice.

Each section below is the Debian copyright file of the package named, which gives the
component's copyright holders and the full texts of its licences.
"""


def without_source_file_lists(text: str) -> str:
    """A machine-readable copyright file lists, under each "Files:" field, the paths in
    the upstream source tree that a licence covers; they say nothing about the binaries
    we ship, so only the field's first line is kept (holders and licence texts stay)."""
    out = []
    in_files = False
    for line in text.splitlines(keepends=True):
        if line.startswith("Files:"):
            in_files = True
        elif in_files and line[:1] in (" ", "\t") and line.strip():
            continue
        else:
            in_files = False
        out.append(line)
    return "".join(out)


def main() -> int:
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(root, "THIRD_PARTY_NOTICES")
    parts = [HEADER, "\nContents\n"]
    for what, where, _, _ in COMPONENTS:
        parts.append(f"  - {what} [{where}]\n")
    for what, where, package, sonames in COMPONENTS:
        path = f"/usr/share/doc/{package}/copyright"
        try:
            with open(path, encoding="utf-8") as f:
                text = f.read()
        except OSError as e:
            print(f"make_notices.py: {e} (install the package {package})", file=sys.stderr)
            return 1
        parts.append("\n" + "=" * 78 + "\n")
        parts.append(f"{what}\nUsed in: {where}\nDebian package: {package}\n")
        if sonames:
            parts.append("Linked as: " + ", ".join(sonames) + "\n")
        parts.append("-" * 78 + "\n")
        text = without_source_file_lists(text)
        parts.append(text if text.endswith("\n") else text + "\n")
    with open(out, "w", encoding="utf-8") as f:
        f.write("".join(parts))
    return 0


if __name__ == "__main__":
    sys.exit(main())
