#!/usr/bin/env python3
"""Writes the four heart level libraries (heart_1.art.json .. heart_4.art.json) and the
level select's portraits of their patients (art/shell/patients.art.json).

Each level is a patient of her own, described in patients.py and drawn by the shared
drawing functions of draw.py and looks.py. heart_1 holds the drawings every level shares
(the doctor, the trays, the popups, the pacemaker) with its own patient; levels 2 to 4
extend it and override, by the same symbol names, everything that is the patient's: the
cat, the room and bed, the spots, the tools' looks, the bugs, the connection game's
shapes and the doctor's words. Run by hand after changing a drawing or a patient, then
check:

    python3 art/levels/make_level_art.py && reel-art check art/levels art/shell
"""
import copy
import json
import os
import re
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

import looks  # noqa: E402
from draw import (W, H, clear, heart_at, heart_path, lin, mist, rad, sparkle, spot, star,  # noqa: E402
                  stroke, tr)
from patients import PATIENTS  # noqa: E402

L1 = "QB207_heart_1"

# Colours every drawing may name; a patient's palette overrides the room's and the cat's.
PALETTE = {
    "line": "#6b4a3a", "ink": "#5a3b2e", "white": "#ffffff", "shade": "#3b2a20",
    "wall": "#fff3e3", "wallDeep": "#ffe2c4", "trim": "#9fe0cc", "trimDeep": "#66c3a8",
    "floor": "#f6c9a0", "floorDeep": "#e9ad7e", "sky": "#c4e8ff", "skyDeep": "#8fcaf2",
    "coat": "#ffffff", "coatShade": "#dfe9f2", "skin": "#ffdcc4", "skinShade": "#f4bd9c",
    "hair": "#7a4b33", "scrubs": "#7fc6e8", "scrubsDeep": "#559fc8",
    "fur": "#ffb56b", "furDeep": "#ee9147", "furLight": "#fff1de", "stripe": "#e9873c",
    "patch": "#e9873c", "catEye": "#4a7a3a", "accent": "#ff6f91", "accentDeep": "#d9486e",
    "nose": "#ff8fa6", "cheek": "#ff9fb2", "eye": "#4a3328",
    "blanket": "#8ed0f5", "blanketDeep": "#5aaee0", "sheet": "#ffffff",
    "heart": "#ff7aa2", "heartDeep": "#e5507d", "heartLight": "#ffc2d4",
    "gold": "#ffd452", "goldDeep": "#f2a81f", "green": "#8fdc7a", "greenDeep": "#52b649",
    "blue": "#70bcff", "blueDeep": "#3f8ee0", "orange": "#ffae5e", "orangeDeep": "#f0843a",
    "lilac": "#c3a6ff", "lilacDeep": "#9570e8", "teal": "#62d3c3", "tealDeep": "#2fae9e",
    "mud": "#a57a55", "mudDeep": "#7e5a3c", "sore": "#ff8c8c", "soreDeep": "#e45c5c",
    "cream": "#fff9f0", "grey": "#c9c2bd", "greyDeep": "#9c948e", "bug": "#9be36f", "bugDeep": "#5fb83c",
    "room2": "#ffe9f0", "room2Deep": "#ffcadb",
}
# The colours that are the patient's own: every patient names each of them, so that no
# level shows another's.
PATIENT_COLOURS = ["fur", "furDeep", "furLight", "stripe", "patch", "nose", "catEye", "accent",
                   "accentDeep", "wall", "wallDeep", "trim", "trimDeep", "floor", "floorDeep",
                   "blanket", "blanketDeep", "room2", "room2Deep"]

# Level 1's speeches (the interface's voices in art/sounds are made from these).
SPEECHES = PATIENTS[1]["speeches"]


def level_id(n):
    return "QB207_heart_%d" % n


def speeches(level):
    """The doctor's speeches of a level: {speech name: {"en": [lines], "zh": [lines]}}."""
    return {name: {lang: [line[lang] for line in lines] for lang in ("en", "zh")}
            for name, lines in PATIENTS[level]["speeches"]}


def music_key(level):
    """The key of a level's music, voice and effects: (tonic, mode), e.g. ("F", "major")."""
    return tuple(PATIENTS[level]["music"])


symbols = {}


def sym(name, kind, **fields):
    d = {"kind": kind}
    d.update(fields)
    symbols[name] = d
    return d


# ---------------------------------------------------------------- pacemaker ----
def ecg(name, spike):
    pts = "M-24 0 L-14 0 L-11 -3 L-8 0 L-2 0 L0 -16 L3 10 L6 0 L24 0" if spike == "beat" else (
        "M-24 0 L-8 0 L-4 -22 L0 20 L4 -22 L8 0 L24 0" if spike == "shock" else "M-24 0 L-4 0 L-2 -3 L0 0 L24 0")
    return {"name": name, "path": pts, "stroke": stroke("green" if spike != "shock" else "gold", 2)}

shock_actions = [{"event": "dianji"}, {"sound": L1 + "_sound_ao"}]
sym("Pacemaker", "clip", frames=173,
    actions={"61": shock_actions, "87": shock_actions, "113": shock_actions, "173": {"gotoAndPlay": 114}},
    layers=[
        {"name": "case", "keyframes": [{"frame": 1, "children": [
            {"name": "pole", "draw": [{"roundRect": [-3, 26, 6, 60, 3], "fill": "greyDeep"}, {"ellipse": [0, 88, 18, 5], "fill": "greyDeep"}]},
            {"name": "box", "roundRect": [-34, -28, 68, 56, 12], "fill": lin(0, -28, 0, 28, [0, "white"], [1, "coatShade"]), "stroke": stroke()},
            {"name": "screen", "roundRect": [-27, -21, 54, 34, 7], "fill": "#2f4b52"},
            {"name": "knobs", "draw": [{"circle": [-18, 20, 3], "fill": "heart"}, {"circle": [-8, 20, 3], "fill": "gold"}, {"roundRect": [4, 18, 20, 4, 2], "fill": "grey"}]}]}]},
        {"name": "trace", "keyframes": [
            {"frame": 1, "children": [dict(ecg("weak", "weak"), y=-4)]},
            {"frame": 61, "children": [dict(ecg("zap1", "shock"), y=-4)]},
            {"frame": 72, "children": [dict(ecg("weak2", "weak"), y=-4)]},
            {"frame": 87, "children": [dict(ecg("zap2", "shock"), y=-4)]},
            {"frame": 98, "children": [dict(ecg("weak3", "weak"), y=-4)]},
            {"frame": 113, "children": [dict(ecg("zap3", "shock"), y=-4)]},
            {"frame": 124, "children": [dict(ecg("beat", "beat"), y=-4)]}]},
        {"name": "dot", "keyframes": [
            {"frame": f, "tween": "linear", "children": [{"name": "dot", "circle": [0, 0, 2.2], "fill": "white", "x": -22, "y": -4}]}
            if f == 1 else {"frame": f, "tween": "linear", "children": [{"name": "dot", "x": -22}]} for f in (1, 31, 61, 87, 113, 144)] +
            [{"frame": f, "children": [{"name": "dot", "x": 22}]} for f in (30, 60, 86, 112, 143, 173)]},
        {"name": "flash", "keyframes": [
            {"frame": 1},
            {"frame": 61, "tween": "quadOut", "children": [{"name": "bolt", "polygon": [4, -40, -10, -14, 0, -14, -6, 4, 12, -24, 2, -24, 8, -40], "fill": "gold", "stroke": stroke("white", 2), "x": 30, "y": -24}]},
            {"frame": 72, "children": [{"name": "bolt", "alpha": 0, "scale": 1.4}]},
            {"frame": 87, "tween": "quadOut", "children": [{"name": "bolt", "alpha": 1, "scale": 1}]},
            {"frame": 98, "children": [{"name": "bolt", "alpha": 0, "scale": 1.4}]},
            {"frame": 113, "tween": "quadOut", "children": [{"name": "bolt", "alpha": 1, "scale": 1}]},
            {"frame": 124, "children": [{"name": "bolt", "alpha": 0, "scale": 1.4}]}]},
        {"name": "badge", "keyframes": [
            {"frame": 1, "children": [{"name": "weakHeart", "path": heart_path(7), "fill": "grey", "x": 22, "y": -32}]},
            {"frame": 114, "tween": "sineInOut", "children": [{"name": "goodHeart", "path": heart_path(8), "fill": "heart", "stroke": stroke("white", 1.5), "x": 22, "y": -32}]},
            {"frame": 130, "tween": "sineInOut", "children": [{"name": "goodHeart", "scale": 1.3}]},
            {"frame": 144, "tween": "sineInOut", "children": [{"name": "goodHeart", "scale": 1}]},
            {"frame": 160, "tween": "sineInOut", "children": [{"name": "goodHeart", "scale": 1.3}]},
            {"frame": 173, "children": [{"name": "goodHeart", "scale": 1}]}]},
    ])

symbols["Pacemaker"]["layers"][2]["keyframes"].sort(key=lambda k: k["frame"])

# ---------------------------------------------------------------- the doctor ----
DOCTOR = [
    {"name": "legs", "draw": [
        {"roundRect": [-26, -40, 20, 36, 8], "fill": "scrubsDeep"}, {"roundRect": [6, -40, 20, 36, 8], "fill": "scrubsDeep"},
        {"ellipse": [-17, -4, 16, 7], "fill": "line"}, {"ellipse": [17, -4, 16, 7], "fill": "line"}]},
    {"name": "coat", "path": "M-44 -150 C-20 -162 20 -162 44 -150 C54 -110 60 -70 62 -32 C30 -24 -30 -24 -62 -32 C-60 -70 -54 -110 -44 -150 Z",
     "fill": lin(-60, -150, 60, -30, [0, "coat"], [1, "coatShade"]), "stroke": stroke()},
    {"name": "shirt", "path": "M-16 -158 L0 -120 L16 -158 Z", "fill": "scrubs", "stroke": stroke(width=2)},
    {"name": "badge", "x": -28, "y": -118, "children": [
        {"circle": [0, 0, 9], "fill": "white", "stroke": stroke(width=1.5, opacity=0.6)},
        {"path": heart_path(6), "fill": "heart"}]},
    {"name": "armLeft", "path": "M-44 -146 C-62 -130 -70 -96 -66 -62 L-50 -60 C-52 -90 -46 -114 -36 -130 Z", "fill": "coat", "stroke": stroke()},
    {"name": "handLeft", "circle": [-58, -56, 10], "fill": "skin", "stroke": stroke(width=2.5)},
    {"name": "armRight", "path": "M44 -146 C62 -150 80 -170 88 -192 L74 -198 C68 -180 56 -166 38 -160 Z", "fill": "coat", "stroke": stroke()},
    {"name": "handRight", "circle": [82, -198, 11], "fill": "skin", "stroke": stroke(width=2.5)},
    {"name": "stethoscope", "draw": [
        {"path": "M-18 -154 C-26 -130 -24 -104 -8 -96 M18 -154 C26 -130 20 -108 8 -100", "stroke": stroke("shade", 3.5, opacity=0.75)},
        {"path": "M-8 -96 C-2 -92 4 -94 8 -100", "stroke": stroke("shade", 3.5, opacity=0.75)},
        {"circle": [0, -92, 7], "fill": "grey", "stroke": stroke(width=2)}]},
    {"name": "neck", "roundRect": [-9, -170, 18, 14, 5], "fill": "skinShade"},
    {"name": "head", "y": -204, "children": [
        {"name": "hairBack", "ellipse": [0, -4, 40, 38], "fill": "hair"},
        {"name": "ears", "draw": [{"circle": [-34, 4, 8], "fill": "skin", "stroke": stroke(width=2.5)}, {"circle": [34, 4, 8], "fill": "skin", "stroke": stroke(width=2.5)}]},
        {"name": "face", "ellipse": [0, 4, 33, 34], "fill": rad(-8, -6, 44, [0, "#fff0e4"], [0.6, "skin"], [1, "skinShade"]), "stroke": stroke()},
        {"name": "fringe", "path": "M-34 -4 C-34 -30 -14 -40 4 -38 C22 -38 36 -26 34 -4 C26 -16 14 -20 4 -24 C-2 -14 -18 -8 -34 -4 Z", "fill": "hair", "stroke": stroke(width=2.5)},
        {"name": "headMirror", "draw": [
            {"path": "M-32 -14 C-16 -28 16 -28 32 -14", "stroke": stroke("grey", 4)},
            {"circle": [14, -28, 11], "fill": rad(11, -31, 12, [0, "white"], [1, "skyDeep"]), "stroke": stroke("greyDeep", 2.5)}]},
        {"name": "eyes", "draw": [{"ellipse": [-12, 6, 4.5, 6], "fill": "eye"}, {"ellipse": [12, 6, 4.5, 6], "fill": "eye"},
                                  {"circle": [-10.5, 4, 1.8], "fill": "white"}, {"circle": [13.5, 4, 1.8], "fill": "white"}]},
        {"name": "mouth", "symbol": "DoctorMouth"},
        {"name": "cheeks", "alpha": 0.6, "draw": [{"ellipse": [-21, 16, 6, 4], "fill": "cheek"}, {"ellipse": [21, 16, 6, 4], "fill": "cheek"}]}]}]

# The speech lines' size: the first line's icons sit beside it in the bubble's top
# corners, so it is no larger than the others.
SPEECH_SIZE = 15
# Where the first line's icons sit, left and right of it, and their size.
SPEECH_ICON_X, SPEECH_ICON_Y, SPEECH_ICON_R = 99, -58, 10
# The doctor's mouth: her smile at frame 1 (stop); frames 2 to 13 talk, looping, while
# her voice plays (the program plays it from frame 2 and stops it back at 1).
MOUTH_SMILE = {"path": "M-10 20 Q0 30 10 20 Q0 24 -10 20 Z", "fill": "#e56a7c", "stroke": stroke(width=2.5)}
MOUTH_OPEN = {"ellipse": [0, 23, 7, 6], "fill": "#c9485e", "stroke": stroke(width=2.5)}
MOUTH_HALF = {"ellipse": [0, 23, 8, 3.5], "fill": "#d85a6f", "stroke": stroke(width=2.5)}
sym("DoctorMouth", "clip", frames=13, actions={"1": "stop", "13": {"gotoAndPlay": 2}}, layers=[
    {"name": "mouth", "keyframes": [
        {"frame": 1, "children": [dict(MOUTH_SMILE, name="smile")]},
        {"frame": 2, "children": [dict(MOUTH_OPEN, name="open")]},
        {"frame": 5, "children": [dict(MOUTH_HALF, name="half")]},
        {"frame": 8, "children": [dict(MOUTH_SMILE, name="shut")]},
        {"frame": 10, "children": [dict(MOUTH_HALF, name="half2")]}]}])

def speech(name, lines, icons):
    kids = [{"text": t, "size": SPEECH_SIZE, "bold": True, "color": "ink", "align": "center",
             "width": 214, "x": -107, "y": -62 + i * 27} for i, t in enumerate(lines)]
    return {"name": name, "children": kids + icons}

def speech_heart():
    return {"path": heart_at(SPEECH_ICON_X, SPEECH_ICON_Y, SPEECH_ICON_R), "fill": "heart", "stroke": stroke("white", 2)}

sym("OkButton", "clip", frames=1, children=[
    {"name": "shadow", "roundRect": [-36, -16, 72, 38, 19], "fill": {"color": "shade", "opacity": 0.15}},
    {"name": "face", "roundRect": [-38, -20, 76, 38, 19], "fill": lin(0, -20, 0, 18, [0, "#9be8ad"], [1, "greenDeep"]), "stroke": stroke("white", 4)},
    {"name": "shine", "roundRect": [-28, -16, 56, 9, 4.5], "fill": {"color": "white", "opacity": 0.35}},
    {"name": "label", "text": tr("OK", "好的"), "size": 20, "bold": True, "color": "white", "align": "center", "width": 70, "x": -35, "y": -13}])

sym(L1 + "_doctor", "container", children=[
    {"name": "extent", "rect": [0, -300, 140, 300], "fill": clear("white"), "mouseEnabled": False},
    {"name": "figure", "x": 72, "y": -8, "children": DOCTOR},
    {"name": "dialogBox", "x": 244, "y": -326, "children": [
        {"name": "bubbleShadow", "roundRect": [-116, -82, 236, 168, 30], "fill": {"color": "shade", "opacity": 0.12}, "x": 3, "y": 5},
        {"name": "bubble", "path": "M-86 -84 L86 -84 C104 -84 118 -70 118 -52 L118 50 C118 68 104 82 86 82 L-36 82 L-84 120 L-62 82 L-86 82 "
                                   "C-104 82 -118 68 -118 50 L-118 -52 C-118 -70 -104 -84 -86 -84 Z",
         "fill": "white", "stroke": stroke(width=3)},
        {"name": "juMc", "symbol": "DoctorSpeech", "y": -6},
        {"name": "okBtn", "symbol": "OkButton", "x": 62, "y": 60}]}])

def round_button(inner, top="#ffb0c8", bottom="heartDeep"):
    return [
        {"name": "shadow", "circle": [2, 4, 25], "fill": {"color": "shade", "opacity": 0.16}},
        {"name": "face", "circle": [0, 0, 25], "fill": lin(0, -25, 0, 25, [0, top], [1, bottom]), "stroke": stroke("white", 4)},
        {"name": "shine", "ellipse": [-6, -13, 12, 6], "fill": {"color": "white", "opacity": 0.35}}] + inner

sym(L1 + "_homeBtn", "container", children=round_button([
    {"name": "house", "draw": [
        {"path": "M-13 -1 L0 -13 L13 -1", "stroke": stroke("white", 4)},
        {"path": "M-9 -2 L-9 11 L-3 11 L-3 4 L3 4 L3 11 L9 11 L9 -2", "stroke": stroke("white", 3.5), "fill": {"color": "white", "opacity": 0.35}}]}]))
sym(L1 + "_record_icon", "container", children=round_button([
    {"name": "clipboard", "draw": [
        {"roundRect": [-11, -12, 22, 26, 4], "fill": "white"},
        {"roundRect": [-5, -15, 10, 6, 2], "fill": "goldDeep"},
        {"path": "M-6 -2 L-3 1 L2 -5 M-6 7 L-3 10 L2 4", "stroke": stroke("greenDeep", 2.2)},
        {"path": "M4 -2 L7 -2 M4 7 L7 7", "stroke": stroke("greyDeep", 2)}]}], "#ffe58a", "goldDeep"))

sym(L1 + "_handTip", "clip", frames=40, actions={"40": {"gotoAndPlay": 1}}, layers=[
    {"name": "ring", "keyframes": [
        {"frame": 1, "tween": "quadOut", "children": [{"name": "ring", "circle": [0, 0, 10], "fill": clear("white"), "stroke": stroke("white", 3, opacity=0.9), "alpha": 0.9, "scale": 0.5}]},
        {"frame": 24, "children": [{"name": "ring", "alpha": 0, "scale": 1.8}]}]},
    {"name": "hand", "keyframes": [
        {"frame": 1, "tween": "sineInOut", "children": [{"name": "hand", "x": 4, "y": 4, "children": [
            {"path": "M-4 0 C-7 -6 -2 -9 1 -5 L6 2 L6 -4 C6 -8 12 -8 12 -4 C13 -8 19 -8 19 -3 C20 -7 26 -6 26 -1 L26 16 C26 28 18 36 8 36 "
                     "C0 36 -4 32 -8 26 L-20 8 C-23 3 -18 -1 -14 2 L-6 10 Z",
             "fill": lin(0, -8, 0, 36, [0, "white"], [1, "#ffe6d6"]), "stroke": stroke(width=2.5), "rotation": -20}]}]},
        {"frame": 20, "tween": "sineInOut", "children": [{"name": "hand", "x": 8, "y": 10, "scale": 0.94}]},
        {"frame": 40, "children": [{"name": "hand", "x": 4, "y": 4, "scale": 1}]}]}])

# --------------------------------------------------------------------- tools ----
def status_tool(art, fx=None):
    """A cure tool: frame 1 normal, 2 unavailable, 3 dragging, 4 cleaning."""
    t = lambda **kw: {"name": "tool", **kw}
    return {"kind": "clip", "frames": 4, "actions": {"1": "stop"}, "layers": [
        {"name": "glow", "keyframes": [{"frame": 1, "children": [{"name": "glow", "circle": [0, -14, 36], "fill": rad(0, -14, 36, [0, "white", 0.8], [1, "white", 0])}]},
                                       {"frame": 2}, {"frame": 3}]},
        {"name": "tool", "keyframes": [
            {"frame": 1, "children": [t(symbol="Tool" + art)]},
            {"frame": 2, "children": [t(alpha=0.4, scale=0.9)]},
            {"frame": 3, "children": [t(alpha=1, scale=1.12, rotation=-8)]},
            {"frame": 4, "children": [t(alpha=1, scale=1.12, rotation=8)]}]},
        {"name": "done", "keyframes": [{"frame": 1}, {"frame": 2, "children": [
            {"name": "tick", "x": 22, "y": -30, "children": [
                {"circle": [0, 0, 12], "fill": "greenDeep", "stroke": stroke("white", 3)},
                {"path": "M-5 0 L-1 4 L6 -4", "stroke": stroke("white", 3)}]}]}, {"frame": 3}]},
        {"name": "fx", "keyframes": [{"frame": 1}, {"frame": 4, "children": fx or [sparkle("spark1", -14, -14, 7), sparkle("spark2", 16, 6, 5)]}]}]}

def look_tool(art):
    """The two-look tools: 1 start, 2 idle, 3 unused, 4 dragged, 5 over the spot."""
    return {"kind": "clip", "frames": 5, "actions": {"1": "stop"}, "layers": [
        {"name": "glow", "keyframes": [{"frame": 1, "children": [{"name": "glow", "circle": [0, -6, 36], "fill": rad(0, -6, 36, [0, "white", 0.8], [1, "white", 0])}]}, {"frame": 4}]},
        {"name": "tool", "keyframes": [
            {"frame": 1, "children": [{"name": "tool", "symbol": "Tool" + art}]},
            {"frame": 4, "children": [{"name": "tool", "scale": 1.12, "rotation": -8}]},
            {"frame": 5, "children": [{"name": "tool", "scale": 1.12, "rotation": 8}]}]},
        {"name": "fx", "keyframes": [{"frame": 1}, {"frame": 5, "children": [sparkle("spark1", -20, -18, 7), sparkle("spark2", 20, 10, 5), *mist()]}]}]}

FREE_BADGE = {"kind": "clip", "frames": 1, "children": [
    {"name": "badge", "roundRect": [-28, -12, 60, 24, 12], "fill": lin(0, -12, 0, 12, [0, "#ffc37a"], [1, "orangeDeep"]), "stroke": stroke("white", 2.5)},
    {"name": "play", "polygon": [-18, -6, -9, 0, -18, 6], "fill": "white", "stroke": stroke("white", 2)},
    {"name": "label", "text": tr("FREE", "免费"), "size": 10, "bold": True, "color": "white", "align": "center", "width": 38, "x": -7, "y": -7}]}
symbols["FreeBadge"] = FREE_BADGE

def gated(clip):
    clip = json.loads(json.dumps(clip))
    clip["layers"].append({"name": "gate", "keyframes": [{"frame": 1, "children": [{"name": "getfree_mc", "symbol": "FreeBadge", "x": 18, "y": -34}]}]})
    return clip

def plate_clip(screens):
    # The clear strip gives the tray exactly `screens` stage widths, so that fitting it to
    # that width leaves every screen at scale 1.
    return {"kind": "clip", "frames": 1, "children": [
        {"name": "extent", "rect": [0, -120, W * screens, 120], "fill": clear("white"), "mouseEnabled": False}] + [
        {"name": "plate%d" % (i + 1), "x": W * i + W / 2, "children": [
            {"roundRect": [-160, -114, 320, 110, 34], "fill": {"color": "shade", "opacity": 0.1}, "y": 2},
            {"roundRect": [-160, -120, 320, 116, 34], "fill": lin(0, -108, 0, 10, [0, "cream"], [1, "wallDeep"]), "stroke": stroke("white", 5)},
            {"roundRect": [-148, -110, 296, 12, 6], "fill": {"color": "white", "opacity": 0.6}}]} for i in range(screens)]}

sym("Tool1_Look1", **look_tool("Sponge"))
sym("Tool1_Look2", **gated(look_tool("FoamSponge")))
for n, art in ((2, "Spray"), (3, "Stethoscope"), (4, "Tweezers"), (5, "Ointment"), (6, "PlasterRoll"),
               (7, "Swab"), (8, "IcePack"), (10, "Syringe"), (11, "Magnifier")):
    sym("Tool%d_Clip" % n, **status_tool(art, mist() if art in ("Spray",) else None))
sym("Tool9_Look1", **look_tool("Needle"))
sym("Tool9_Look2", **gated(look_tool("HeartPatch")))
sym("Tool3Game", "clip", frames=1, children=[
    {"name": "card", "roundRect": [-40, -44, 80, 80, 18], "fill": lin(0, -44, 0, 36, [0, "#dccbff"], [1, "lilacDeep"]), "stroke": stroke("white", 4)},
    {"name": "piece", "path": "M-16 -22 L-4 -22 C-4 -30 8 -30 8 -22 L16 -22 L16 -10 C24 -10 24 2 16 2 L16 14 L-16 14 Z",
     "fill": "gold", "stroke": stroke("white", 2.5)},
    {"name": "ask", "text": "?", "size": 22, "bold": True, "color": "lilacDeep", "align": "center", "width": 30, "x": -15, "y": -19},
    {"name": "spark", **sparkle("s", 34, -40, 7)}])
symbols["Tool3Game"]["children"][-1].pop("name")

# Tools sit a little above the plate's middle so that they read as lying on it.
TY = -56
def tray(name, screens, children):
    sym(name, "clip", frames=1, children=[{"name": "ToolPlate", "symbol": "Plate%d" % screens}] + children)

symbols["Plate6"] = plate_clip(6)
symbols["Plate5"] = plate_clip(5)
tray(L1 + "_tool1", 6, [
    {"name": "tool1_1", "symbol": "Tool1_Look1", "x": W * 0.32, "y": TY},
    {"name": "tool1_2", "symbol": "Tool1_Look2", "x": W * 0.68, "y": TY},
    {"name": "tool2", "symbol": "Tool2_Clip", "x": W * 1.5 - 20, "y": TY + 4},
    {"name": "tool3Game", "symbol": "Tool3Game", "x": W * 2.5, "y": TY},
    # Earned in the connection game: it takes the card's place, hidden until then.
    {"name": "tool3", "symbol": "Tool3_Clip", "x": W * 2.5, "y": TY + 10, "visible": False},
    {"name": "tool4", "symbol": "Tool4_Clip", "x": W * 3.5, "y": TY + 22},
    {"name": "tool5", "symbol": "Tool5_Clip", "x": W * 4.5, "y": TY + 26},
    {"name": "tool6", "symbol": "Tool6_Clip", "x": W * 5.5, "y": TY}])


# --------------------------------------------------------------- heart stage ----
HEART_SHAPE = heart_path(118)
sym("HeartBeat", "clip", frames=60, actions={"60": {"gotoAndPlay": 1}}, layers=[
    {"name": "heart", "keyframes": [
        {"frame": 1, "tween": "quadOut", "children": [{"name": "muscle", "children": [
            {"name": "shadow", "path": HEART_SHAPE, "fill": {"color": "heartDeep", "opacity": 0.25}, "x": 6, "y": 10},
            {"name": "shape", "path": HEART_SHAPE, "fill": rad(-40, -50, 170, [0, "#ffd0de"], [0.5, "heart"], [1, "heartDeep"]), "stroke": stroke(width=4)},
            {"name": "shine", "ellipse": [-58, -58, 26, 14], "fill": {"color": "white", "opacity": 0.45}, "rotation": -30},
            {"name": "face", "draw": [
                {"ellipse": [-30, 6, 8, 11], "fill": "eye"}, {"ellipse": [30, 6, 8, 11], "fill": "eye"},
                {"circle": [-27, 2, 3], "fill": "white"}, {"circle": [33, 2, 3], "fill": "white"},
                {"path": "M-14 30 Q0 42 14 30", "stroke": stroke(width=3.5)},
                {"ellipse": [-52, 28, 11, 7], "fill": {"color": "white", "opacity": 0.35}}, {"ellipse": [52, 28, 11, 7], "fill": {"color": "white", "opacity": 0.35}}]}]}]},
        {"frame": 10, "tween": "quadInOut", "children": [{"name": "muscle", "scale": 1.05}]},
        {"frame": 24, "children": [{"name": "muscle", "scale": 1}]}]},
    {"name": "vessel", "keyframes": [{"frame": 1, "children": [{"name": "vessel", "x": 30, "y": -82, "children": [
        {"path": "M-18 10 C-20 -20 -10 -40 14 -44 C34 -46 48 -34 52 -18 L38 -12 C34 -24 26 -30 16 -28 C2 -26 -2 -12 0 10 Z",
         "fill": lin(0, -44, 0, 10, [0, "#ff9fb8"], [1, "heartDeep"]), "stroke": stroke(width=3)},
        {"path": "M4 -30 C10 -36 20 -38 28 -36", "stroke": stroke("white", 3, opacity=0.6)},
        sparkle("shine", 50, -40, 7)]}]}]}])

sym(L1 + "_redFrame", "clip", frames=1, children=[
    {"name": "frame", "path": "M0 0 L375 0 L375 512 L0 512 Z M14 14 L14 498 L361 498 L361 14 Z", "fillRule": "evenodd",
     "fill": lin(0, 0, 0, 512, [0, "heart"], [1, "heartDeep"])},
    {"name": "inner", "roundRect": [14, 14, 347, 484, 22], "fill": clear("white"), "stroke": stroke("white", 3, opacity=0.8)},
    {"name": "corners", "draw": [{"path": heart_at(x, y, 6), "fill": "white"} for x, y in ((7, 7), (368, 7), (7, 505), (368, 505))]}])
# The corners of the frame inside the border are rounded: fill the corner gaps.
symbols[L1 + "_redFrame"]["children"].insert(1, {"name": "cornerFill", "path":
    "M14 14 L36 14 Q14 14 14 36 Z M361 14 L339 14 Q361 14 361 36 Z M14 498 L14 476 Q14 498 36 498 Z M361 498 L361 476 Q361 498 339 498 Z",
    "fill": "heart"})

tray(L1 + "_tool2", 5, [
    {"name": "tool7", "symbol": "Tool7_Clip", "x": W * 0.5 - 14, "y": TY},
    {"name": "tool8", "symbol": "Tool8_Clip", "x": W * 1.5, "y": TY + 4},
    {"name": "tool9_1", "symbol": "Tool9_Look1", "x": W * 2.32 - 20, "y": TY + 18},
    {"name": "tool9_2", "symbol": "Tool9_Look2", "x": W * 2.68, "y": TY + 2},
    {"name": "tool10", "symbol": "Tool10_Clip", "x": W * 3.5, "y": TY + 26},
    {"name": "tool11", "symbol": "Tool11_Clip", "x": W * 4.5 - 6, "y": TY - 4}])

# -------------------------------------------------------------------- popups ----
def panel_back(w, h, title, top="#fff3f7", bottom="#ffe0ea"):
    return [
        {"name": "shadow", "roundRect": [-w / 2 + 4, -h / 2 + 8, w, h, 34], "fill": {"color": "shade", "opacity": 0.18}},
        {"name": "back", "roundRect": [-w / 2, -h / 2, w, h, 34], "fill": lin(0, -h / 2, 0, h / 2, [0, top], [1, bottom]), "stroke": stroke("white", 6)},
        {"name": "rim", "roundRect": [-w / 2 + 6, -h / 2 + 6, w - 12, h - 12, 29], "fill": clear("white"), "stroke": stroke(width=2.5, opacity=0.4)},
        {"name": "ribbon", "y": -h / 2 + 6, "children": [
            {"roundRect": [-110, -24, 220, 48, 24], "fill": lin(0, -24, 0, 24, [0, "#ff9bbb"], [1, "heartDeep"]), "stroke": stroke("white", 4)},
            {"text": title, "size": 21, "bold": True, "color": "white", "align": "center", "width": 210, "x": -105, "y": -14}]}]

sym("CloseButton", "clip", frames=1, children=[
    {"name": "shadow", "circle": [2, 3, 20], "fill": {"color": "shade", "opacity": 0.18}},
    {"name": "face", "circle": [0, 0, 20], "fill": lin(0, -20, 0, 20, [0, "#ff9b9b"], [1, "soreDeep"]), "stroke": stroke("white", 4)},
    {"name": "cross", "path": "M-7 -7 L7 7 M7 -7 L-7 7", "stroke": stroke("white", 4.5)}])

sym("ConnectionState", "clip", frames=50, actions={"1": "stop", "50": "stop"}, layers=[
    {"name": "card", "keyframes": [
        {"frame": 1, "children": [{"name": "card", "children": [
            {"roundRect": [-46, -40, 92, 80, 20], "fill": "white", "stroke": stroke(width=2.5, opacity=0.5)},
            {"name": "ghost", "symbol": "ToolStethoscope", "alpha": 0.25, "y": 24},
            {"text": "?", "size": 30, "bold": True, "color": "lilacDeep", "align": "center", "width": 40, "x": -20, "y": -20}]}]},
        {"frame": 2, "tween": "backOut", "children": [{"name": "won", "scale": 0.6, "children": [
            {"roundRect": [-46, -40, 92, 80, 20], "fill": lin(0, -40, 0, 40, [0, "#fff6c9"], [1, "gold"]), "stroke": stroke("white", 4)},
            {"name": "tool", "symbol": "ToolStethoscope", "y": 24}]}]},
        {"frame": 20, "tween": "quadOut", "children": [{"name": "won", "scale": 1.25}]},
        {"frame": 34, "children": [{"name": "won", "scale": 1.1}]}]},
    {"name": "stars", "keyframes": [{"frame": 1},
        {"frame": 2, "tween": "quadOut", "children": [dict(star(0, 0, 10), name="s%d" % k, x=0, y=0, alpha=1) for k in range(6)]},
        {"frame": 40, "children": [{"name": "s%d" % k, "x": [70, 50, -50, -70, 0, 0][k], "y": [-20, 40, 40, -20, -60, 64][k], "alpha": 0, "scale": 1.6} for k in range(6)]},
        {"frame": 41}]}])

sym(L1 + "_Pane1", "container", children=panel_back(320, 400, tr("Fit the pieces!", "拼一拼！")) + [
    {"name": "stateMc", "symbol": "ConnectionState", "y": -112},
    {"name": "dirtyTool", "children": [
        {"name": "tray", "roundRect": [-140, 80, 280, 90, 26], "fill": {"color": "white", "opacity": 0.6}},
        {"name": "dirty1_1", "symbol": "Place_1", "x": -96, "y": 4},
        {"name": "dirty2_1", "symbol": "Place_2", "x": 0, "y": 4},
        {"name": "dirty3_1", "symbol": "Place_3", "x": 96, "y": 4},
        {"name": "tool2", "symbol": "Piece_2", "x": -92, "y": 126},
        {"name": "tool3", "symbol": "Piece_3", "x": 0, "y": 124},
        {"name": "tool1", "symbol": "Piece_1", "x": 92, "y": 126}]},
    {"name": "closeBtn", "symbol": "CloseButton", "x": 140, "y": -180}])

sym("Spray_1", **status_tool("BugSpray", mist()))
sym("Spray_2", **gated(status_tool("Spray", mist())))
sym(L1 + "_Panel2", "container", children=panel_back(330, 420, tr("Spray the bugs!", "赶走小虫子！"), "#f1fff0", "#d6f5d2") + [
    {"name": "closeUp", "children": [
        {"path": heart_path(120), "fill": {"color": "heartLight", "opacity": 0.8}, "stroke": stroke("heart", 3), "y": -24},
        {"ellipse": [-50, -80, 20, 10], "fill": {"color": "white", "opacity": 0.5}, "rotation": -30}]},
    {"name": "dirtys", "children": [
        {"name": "dirty1_1", "symbol": "Insect_1", "x": -70, "y": -70}, {"name": "dirty1_2", "symbol": "Insect_1", "x": 20, "y": -34},
        {"name": "dirty1_3", "symbol": "Insect_1", "x": -34, "y": 34},
        {"name": "dirty2_1", "symbol": "Insect_2", "x": 70, "y": -80}, {"name": "dirty2_2", "symbol": "Insect_2", "x": -74, "y": -4},
        {"name": "dirty2_3", "symbol": "Insect_2", "x": 50, "y": 22}]},
    {"name": "tools", "children": [
        {"name": "tool1", "symbol": "Spray_1", "x": -64, "y": 142},
        {"name": "tool2", "symbol": "Spray_2", "x": 64, "y": 142}]},
    {"name": "closeBtn", "symbol": "CloseButton", "x": 144, "y": -190}])

RECORD_ART = ["Sponge", "Spray", "Stethoscope", "Tweezers", "Ointment", "PlasterRoll", "Swab", "IcePack", "Needle", "Syringe", "Magnifier"]
RECORD_Y = {"Sponge": 6, "Stethoscope": 26, "Tweezers": 30, "Ointment": 34, "Needle": 20, "Syringe": 36, "Spray": 2, "Swab": -14, "Magnifier": -4}
for i, art in enumerate(RECORD_ART, 1):
    tool = {"name": "tool", "symbol": "Tool" + art, "scale": 0.62, "y": RECORD_Y.get(art, 0) * 0.62}
    sym("Record_%d" % i, "clip", frames=2, actions={"1": "stop", "2": "stop"}, layers=[
        {"name": "slot", "keyframes": [
            {"frame": 1, "children": [{"name": "slot", "roundRect": [-30, -30, 60, 60, 16], "fill": "#f1ecea", "stroke": stroke("grey", 2.5)}]},
            {"frame": 2, "children": [{"name": "slotDone", "roundRect": [-30, -30, 60, 60, 16], "fill": lin(0, -30, 0, 30, [0, "#fffbe6"], [1, "#ffe9a8"]), "stroke": stroke("goldDeep", 2.5)}]}]},
        {"name": "tool", "keyframes": [{"frame": 1, "children": [dict(tool, alpha=0.22)]}, {"frame": 2, "children": [{"name": "tool", "alpha": 1}]}]},
        {"name": "tick", "keyframes": [{"frame": 1}, {"frame": 2, "children": [{"name": "tick", "x": 20, "y": -20, "children": [
            {"circle": [0, 0, 10], "fill": "greenDeep", "stroke": stroke("white", 2.5)},
            {"path": "M-4 0 L-1 3 L5 -3", "stroke": stroke("white", 2.5)}]}]}]}])

records = []
for i in range(11):
    row, col = divmod(i, 4)
    x = (col - 1.5) * 70 if row < 2 else (col - 1) * 70
    records.append({"name": "record_%d" % (i + 1), "symbol": "Record_%d" % (i + 1), "x": x, "y": -90 + row * 78})
sym(L1 + "_recordPanel", "container", children=panel_back(320, 330, tr("My treatments", "我的治疗"), "#fffaf0", "#ffeccd") + records + [
    {"name": "closeBtn", "symbol": "CloseButton", "x": 140, "y": -145}])



# ------------------------------------------------------------------ a patient ----
def insect_clip(kind, color, deep):
    c = spot(24, 20, [{"name": "bug", "endScale": 0.1, "children": looks.bug_body(kind, color, deep)},
                      {"name": "puff", "alpha": 0, "endScale": 3, "draw": [
                          {"circle": [dx, dy, 6], "fill": "white"} for dx, dy in ((-6, 0), (6, -2), (0, 6), (0, -6))]}],
             ease="backIn")
    # the puff swells while the bug vanishes
    c["layers"][1]["keyframes"][0]["children"][1]["alpha"] = 0
    c["layers"][1]["keyframes"][1]["children"][1]["alpha"] = 0
    c["layers"].insert(2, {"name": "poof", "keyframes": [{"frame": 1}, {"frame": 4, "tween": "quadOut", "children": [
        {"name": "cloud", "draw": [{"circle": [dx, dy, 7], "fill": {"color": "white", "opacity": 0.85}} for dx, dy in ((-7, 0), (7, -2), (0, 7), (0, -7))], "scale": 0.4}]},
        {"frame": 24, "children": [{"name": "cloud", "scale": 1.8, "alpha": 0}]}]})
    return c


def piece_symbols(pieces):
    out = {}
    for i, (shape, color) in enumerate(pieces, 1):
        out["Piece_%d" % i] = {"kind": "container", "children": [
            {"name": "shadow", **looks.piece_shape(shape, fill={"color": "shade", "opacity": 0.15}), "x": 3, "y": 5},
            {"name": "face", **looks.piece_shape(shape, fill=color, stroke=stroke("white", 4))},
            {"name": "shine", "ellipse": [-8, -10, 7, 4], "fill": {"color": "white", "opacity": 0.5}, "rotation": -30}]}
        out["Place_%d" % i] = {"kind": "clip", "frames": 24, "actions": {"1": "stop", "24": "stop"}, "layers": [
            {"name": "outline", "keyframes": [{"frame": 1, "children": [
                {"name": "outline", **looks.piece_shape(shape, fill={"color": "white", "opacity": 0.6},
                                                        stroke={"color": "greyDeep", "width": 3, "opacity": 0.8, "join": "round"})}]}]},
            {"name": "fill", "keyframes": [{"frame": 1},
                {"frame": 2, "tween": "backOut", "children": [{"name": "filled", **looks.piece_shape(shape, fill=color, stroke=stroke("white", 4)), "scale": 0.2, "alpha": 0.4}]},
                {"frame": 16, "children": [{"name": "filled", "scale": 1, "alpha": 1}]}]},
            {"name": "shine", "keyframes": [{"frame": 1}, {"frame": 14, "tween": "quadOut", "children": [sparkle("spark", 20, -20, 4)]},
                                            {"frame": 24, "children": [{"name": "spark", "scale": 2.2}]}]}]}
    return out


def doctor_speech(p):
    lines = dict(p["speeches"])
    return {"kind": "clip", "frames": 3, "actions": {"1": "stop", "2": "stop", "3": "stop"}, "layers": [
        {"name": "words", "keyframes": [
            {"frame": 1, "children": [speech("intro", lines["intro"], [speech_heart()])]},
            {"frame": 2, "children": [speech("heartTime", lines["heartTime"], [speech_heart()])]},
            {"frame": 3, "children": [speech("praise", lines["praise"],
                                             [star(-SPEECH_ICON_X, SPEECH_ICON_Y, SPEECH_ICON_R),
                                              star(SPEECH_ICON_X, SPEECH_ICON_Y, SPEECH_ICON_R)])]}]}]}


def check_patient(n, p):
    missing = [c for c in PATIENT_COLOURS if c not in p["palette"]]
    if missing:
        raise SystemExit("patient %d names no colour for %s" % (n, ", ".join(missing)))
    for tool in range(1, 7):
        count = sum(1 for name, *_ in p["body"] if name.startswith("dirty%d_" % tool))
        if count < 1 or (tool == 1 and count != 1):
            raise SystemExit("patient %d: tool %d has %d spots" % (n, tool, count))
    names = sorted(name for name, *_ in p["heart"])
    if names != sorted(HEART_SPOTS):
        raise SystemExit("patient %d: the heart stage's spots are %s, not %s" % (n, names, HEART_SPOTS))


# The heart stage drives these spots by name; each patient places and draws them.
HEART_SPOTS = ["dirty7_1", "dirty7_2", "dirty8_1", "dirty8_2", "dirty9_1", "dirty9_2", "dirty10_1", "dirty11_1"]


def patient_symbols(n, p):
    """Everything that is patient n's: symbols of the same name in every level library,
    and the level's own named ones."""
    check_patient(n, p)
    lid = level_id(n)
    cat = p["cat"]
    out = {}
    out["CatBody"] = {"kind": "clip", "frames": 2, "actions": {"1": "stop", "2": "stop"}, "layers": [
        {"name": "body", "keyframes": [
            {"frame": 1, "children": [{"name": "sick", "children": looks.cat_torso(cat, False)}]},
            {"frame": 2, "children": [{"name": "well", "children": looks.cat_torso(cat, True)}]}]}]}
    for name, _, _, kind in p["body"]:
        out["Spot_" + name] = looks.body_spot(kind)
    for name, _, _, kind in p["heart"]:
        out["Spot_" + name] = looks.heart_spot(kind, p["bugs"])
    for tool in looks.TOOLS:
        out["Tool" + tool] = {"kind": "container", "children": copy.deepcopy(looks.tool_look(tool, p["tools"]))}
    for i, (kind, color, deep) in enumerate(p["bugs"], 1):
        out["Insect_%d" % i] = insect_clip(kind, color, deep)
    out.update(piece_symbols(p["pieces"]))
    out["DoctorSpeech"] = doctor_speech(p)

    out[lid + "_bg1"] = {"kind": "picture", "scale": 2, "draw": looks.room(p["room"])}
    out[lid + "_bed"] = {"kind": "picture", "scale": 2, "draw": looks.bed(p["room"])}
    out[lid + "_body"] = {"kind": "clip", "frames": 1, "children": [
        {"name": "pacemaker", "symbol": "Pacemaker", "x": -150, "y": -150},
        {"name": "cat", "children": [
            {"name": "body", "symbol": "CatBody"},
            {"name": "eyes", "children": [looks.eye_area("eyearea_left", -22, cat["eyes"]),
                                          looks.eye_area("eyearea_right", 22, cat["eyes"])]}]},
    ] + [{"name": name, "symbol": "Spot_" + name, "x": x, "y": y} for name, x, y, _ in p["body"]]}
    # The healed patient's happy face for the end panel, centred on its origin. A
    # container, not a clip, so that a tap on it is no button of the panel.
    out[lid + "_endCat"] = {"kind": "container", "children": [
        {"name": "head", "children": looks.cat_head(cat, True)}, looks.still_eyes(cat["eyes"])]}
    out[lid + "_bg2"] = {"kind": "picture", "scale": 2, "draw": looks.heart_room(p["room"])}
    out[lid + "_heart"] = {"kind": "clip", "frames": 1, "children": [{"name": "heart", "symbol": "HeartBeat"}] + [
        {"name": name, "symbol": "Spot_" + name, "x": x, "y": y} for name, x, y, _ in p["heart"]]}
    return out


# ------------------------------------------------------------------- sounds ----
EFFECTS = {"_sound_readygo": "readygo", "_sound_ao": "ao", "_sound_panel": "panel",
           "_sound_YES_fx": "yes", "_sound_over": "over", "_downbookl_fx": "down"}
VOICES = ("intro", "heartTime", "praise")
# The effects that sing are written in C; a level in another key has its own copies moved
# to its tonic (make_level_sounds.py). The patient's "ao" and the pick-up bloop are no
# tune and stay shared.
EFFECTS_KEY = "C"
TUNED_EFFECTS = ("readygo", "panel", "yes", "over")
NOTES = ["C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B"]
FLATS = {"Db": "C#", "Eb": "D#", "Gb": "F#", "Ab": "G#", "Bb": "A#"}


def effect_shift(level):
    """Semitones from the effects' key to the level's, the smaller way up or down."""
    tonic, _ = music_key(level)
    s = (NOTES.index(FLATS.get(tonic, tonic)) - NOTES.index(EFFECTS_KEY)) % 12
    return s - 12 if s > 6 else s


def effect_file(level, effect):
    if effect in TUNED_EFFECTS and effect_shift(level) != 0:
        return "sounds/%s_%d.ogg" % (effect, level)
    return "sounds/%s.ogg" % effect


def sounds(level):
    lid = level_id(level)
    out = {lid + "_sound_bg": {"kind": "sound", "file": "sounds/level_%d_bg.ogg" % level}}
    for suffix, score in EFFECTS.items():
        out[lid + suffix] = {"kind": "sound", "file": effect_file(level, score)}
    # The doctor's voice says this level's lines (DoctorVoice looks in the level's
    # library first).
    for name in VOICES:
        out["DoctorVoice_" + name] = {"kind": "sound", "file": {
            lang: "sounds/voice_%s_%d_%s.ogg" % (name, level, lang) for lang in ("en", "zh")}}
    return out


# ------------------------------------------------------------------ portraits ----
COLOUR_FIELDS = ("fill", "stroke", "color")


def resolve(node, palette):
    """The drawing with palette names replaced by the colours: the portraits of four
    patients share one library, so none of them can lean on a palette of its own."""
    if isinstance(node, list):
        if len(node) >= 2 and isinstance(node[0], (int, float)) and isinstance(node[1], str):
            return [node[0], palette.get(node[1], node[1])] + node[2:]  # a gradient stop
        return [resolve(v, palette) for v in node]
    if isinstance(node, dict):
        out = {}
        for k, v in node.items():
            if k in COLOUR_FIELDS and isinstance(v, str):
                out[k] = palette.get(v, v)
            else:
                out[k] = resolve(v, palette)
        return out
    return node


def portraits():
    """LevelPortrait_<n>: patient n's head, frame 1 unwell, frame 2 healed, about 100
    points across, centred on its origin."""
    out = {}
    for n, p in PATIENTS.items():
        palette = dict(PALETTE, **p["palette"])
        cat = p["cat"]
        def face(healed):
            return resolve([{"name": "head", "children": looks.cat_head(cat, healed)}, looks.still_eyes(cat["eyes"])], palette)
        out["LevelPortrait_%d" % n] = {"kind": "clip", "frames": 2, "actions": {"1": "stop", "2": "stop"}, "layers": [
            {"name": "face", "keyframes": [
                {"frame": 1, "children": [{"name": "unwell", "children": face(False)}]},
                {"frame": 2, "children": [{"name": "healed", "children": face(True)}]}]}]}
    return out


# ------------------------------------------------------------------ writing ----
def write(path, text):
    with open(path, "w") as f:
        f.write(text)


def dump(doc):
    return json.dumps(doc, indent=1, ensure_ascii=False) + "\n"


def check_music(level):
    """The level's score states its key on its first line ("# Level 2: ... in F major")."""
    path = os.path.join(HERE, "sounds", "level_%d_bg.score" % level)
    with open(path) as f:
        first = f.readline()
    found = re.search(r"\bin ([A-G][#b]?) (major|minor)\b", first)
    if not found or found.groups() != music_key(level):
        raise SystemExit("%s is not in %s %s, as patient %d's music" % ((path,) + music_key(level) + (level,)))


def main():
    for level in PATIENTS:
        check_music(level)
    head = "// Generated by make_level_art.py: edit the script or patients.py, not this file.\n"
    shared = dict(symbols)
    p1 = PATIENTS[1]
    lib1 = {"library": "heart_1", "palette": dict(PALETTE, **p1["palette"]),
            "symbols": dict(shared, **patient_symbols(1, p1), **sounds(1))}
    write(os.path.join(HERE, "heart_1.art.json"),
          head + "// Level 1: %s, %s; and the drawings every level shares.\n" % (p1["name"], p1["story"]) + dump(lib1))
    own = [name for name in shared if name.startswith(L1 + "_")]
    for n, p in PATIENTS.items():
        if n == 1:
            continue
        lid = level_id(n)
        syms = {lid + name[len(L1):]: {"use": name} for name in own}
        syms.update(patient_symbols(n, p))
        syms.update(sounds(n))
        lib = {"library": "heart_%d" % n, "extends": "heart_1", "palette": p["palette"], "symbols": syms}
        write(os.path.join(HERE, "heart_%d.art.json" % n),
              head + "// Level %d: %s, %s. Shared drawings come from heart_1.\n" % (n, p["name"], p["story"]) + dump(lib))
    shell = {"library": "patients", "symbols": portraits()}
    write(os.path.join(HERE, "..", "shell", "patients.art.json"),
          head + "// The level select's portraits of the four patients, unwell and healed.\n" + dump(shell))


if __name__ == "__main__":
    main()
