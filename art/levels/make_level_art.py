#!/usr/bin/env python3
"""Writes the four heart level libraries (heart_1.art.json .. heart_4.art.json).

Level 1 is drawn here in full. Levels 2 to 4 extend it: their own palette recolours the
shared drawings, and each of their symbols uses the level-1 symbol of the same suffix,
with a few children moved. Run by hand after changing the drawing, then check:

    python3 art/levels/make_level_art.py && reel-art check art/levels
"""
import json
import os

HERE = os.path.dirname(os.path.abspath(__file__))
W, H = 375, 512
L1 = "QB207_heart_1"

PALETTE = {
    "line": "#6b4a3a", "ink": "#5a3b2e", "white": "#ffffff", "shade": "#3b2a20",
    "wall": "#fff3e3", "wallDeep": "#ffe2c4", "trim": "#9fe0cc", "trimDeep": "#66c3a8",
    "floor": "#f6c9a0", "floorDeep": "#e9ad7e", "sky": "#c4e8ff", "skyDeep": "#8fcaf2",
    "coat": "#ffffff", "coatShade": "#dfe9f2", "skin": "#ffdcc4", "skinShade": "#f4bd9c",
    "hair": "#7a4b33", "scrubs": "#7fc6e8", "scrubsDeep": "#559fc8",
    "fur": "#ffb56b", "furDeep": "#ee9147", "furLight": "#fff1de", "stripe": "#e9873c",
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

def tr(en, zh):
    """A text in English and Simplified Chinese; the game shows the one of its language."""
    return {"en": en, "zh": zh}

# The doctor's speeches, one text per line of the bubble (frames 1 to 3 of juMc). The
# doctor's babble (art/sounds/make_babble.py) follows these lines.
SPEECHES = [
    ("intro", [tr("Oh no, Kitty is sick!", "哎呀，小猫生病了！"),
               tr("Let's clean her up", "我们先帮她清洁，"),
               tr("and fix her heart.", "再治好她的心脏。")]),
    ("heartTime", [tr("Now the heart!", "现在治心脏啦！"),
                   tr("Use each tool", "用上每样工具，"),
                   tr("to make it well.", "让它好起来。")]),
    ("praise", [tr("Wonderful, doctor!", "太棒了，医生！"),
                tr("Kitty's heart is", "小猫的心脏"),
                tr("healthy again!", "又健康啦！")]),
]

def stroke(color="line", width=3, **kw):
    s = {"color": color, "width": width, "join": "round", "cap": "round"}
    s.update(kw)
    return s

def lin(x1, y1, x2, y2, *stops):
    return {"linear": [x1, y1, x2, y2], "stops": [list(s) for s in stops]}

def rad(cx, cy, r, *stops):
    return {"radial": [cx, cy, r], "stops": [list(s) for s in stops]}

def clear(c):
    return {"color": c, "opacity": 0}

HEART_PATH = ("M0 {b} C{n1} {c1} {w} {c2} {w} {c3} C{w} {t1} {n2} {t} {n3} {t} "
              "C{n4} {t} 0 {t2} 0 {t3} C0 {t2} {p4} {t} {p3} {t} C{p2} {t} {pw} {t1} {pw} {c3} "
              "C{pw} {c2} {p1} {c1} 0 {b} Z")

def heart_path(s):
    """A heart of half-width s centred near the origin."""
    f = lambda v: round(v * s / 62, 2)
    return HEART_PATH.format(b=f(52), n1=f(-18), c1=f(38), w=f(-62), c2=f(12), c3=f(-16),
                             t1=f(-40), n2=f(-44), t=f(-54), n3=f(-26), n4=f(-13), t2=f(-46),
                             t3=f(-36), p4=f(13), p3=f(26), p2=f(44), pw=f(62), p1=f(18))

def star(cx, cy, r, fill="gold"):
    import math
    pts = []
    for i in range(10):
        a = math.pi / 5 * i - math.pi / 2
        rr = r if i % 2 == 0 else r * 0.45
        pts += [round(cx + rr * math.cos(a), 1), round(cy + rr * math.sin(a), 1)]
    return {"polygon": pts, "fill": fill, "stroke": stroke("white", 1.5)}

def sparkle(name, x, y, r=6):
    return {"name": name, "x": x, "y": y, "draw": [
        {"path": f"M0 {-r} Q1 -1 {r} 0 Q1 1 0 {r} Q-1 1 {-r} 0 Q-1 -1 0 {-r} Z", "fill": "white",
         "stroke": {"color": "gold", "width": 1}}]}

symbols = {}

def sym(name, kind, **fields):
    d = {"kind": kind}
    d.update(fields)
    symbols[name] = d
    return d

# ---------------------------------------------------------------- shared pieces ----
def cat_head_without_eyes(healed):
    """The patient's head; the eyes are separate so that they can follow the pointer."""
    kids = [
        {"name": "ears", "draw": [
            {"path": "M-50 -18 C-58 -52 -52 -72 -42 -76 C-30 -68 -16 -56 -8 -48 Z", "fill": "fur", "stroke": stroke()},
            {"path": "M50 -18 C58 -52 52 -72 42 -76 C30 -68 16 -56 8 -48 Z", "fill": "fur", "stroke": stroke()},
            {"path": "M-42 -26 C-46 -46 -44 -58 -40 -62 C-32 -57 -24 -50 -19 -45 Z", "fill": "nose"},
            {"path": "M42 -26 C46 -46 44 -58 40 -62 C32 -57 24 -50 19 -45 Z", "fill": "nose"}]},
        {"name": "face", "ellipse": [0, 0, 60, 52],
         "fill": rad(-14, -18, 76, [0, "furLight"], [0.45, "fur"], [1, "furDeep"]), "stroke": stroke()},
        {"name": "stripes", "draw": [
            {"path": f"M{x} -51 Q{x + 2} -40 {x} -32", "stroke": stroke("stripe", 5)} for x in (-10, 0, 10)]},
        {"name": "muzzle", "ellipse": [0, 20, 24, 16], "fill": "furLight"},
        {"name": "nose", "path": "M-6 10 Q0 6 6 10 Q4 15 0 16 Q-4 15 -6 10 Z", "fill": "nose", "stroke": stroke(width=1.5)},
        {"name": "whiskers", "alpha": 0.7, "draw": [
            {"path": "M-28 16 L-58 10 M-28 22 L-57 26", "stroke": stroke(width=1.6)},
            {"path": "M28 16 L58 10 M28 22 L57 26", "stroke": stroke(width=1.6)}]},
    ]
    if healed:
        kids += [
            {"name": "mouth", "path": "M-12 22 Q-6 32 0 22 Q6 32 12 22", "stroke": stroke(width=2.5)},
            {"name": "tongue", "path": "M-4 27 Q0 34 4 27 Z", "fill": "nose"},
            {"name": "cheeks", "draw": [{"ellipse": [-38, 18, 9, 6], "fill": "cheek"}, {"ellipse": [38, 18, 9, 6], "fill": "cheek"}]},
            {"name": "joy", "draw": [
                {"path": heart_path(9), "fill": "heart", "stroke": stroke("white", 2)}], "x": 66, "y": -52, "rotation": 12},
        ]
    else:
        kids += [
            {"name": "mouth", "path": "M-10 28 Q0 21 10 28", "stroke": stroke(width=2.5)},
            {"name": "cheeks", "alpha": 0.35, "draw": [{"ellipse": [-38, 18, 9, 6], "fill": "cheek"}, {"ellipse": [38, 18, 9, 6], "fill": "cheek"}]},
            {"name": "sweat", "path": "M58 -30 C52 -20 52 -14 58 -12 C64 -14 64 -20 58 -30 Z", "fill": "sky", "stroke": stroke("skyDeep", 1.5)},
            {"name": "brows", "path": "M-34 -22 L-16 -17 M34 -22 L16 -17", "stroke": stroke(width=2.5)},
        ]
    return kids

def cat_torso(healed):
    kids = [
        {"name": "tail", "path": "M50 110 C96 118 116 84 104 56 C100 48 90 52 94 60 C102 82 88 98 52 94 Z", "fill": "fur", "stroke": stroke()},
        {"name": "legs", "draw": [
            {"ellipse": [-40, 124, 26, 20], "fill": "fur", "stroke": stroke()},
            {"ellipse": [40, 124, 26, 20], "fill": "fur", "stroke": stroke()},
            {"ellipse": [-40, 132, 16, 10], "fill": "furLight"}, {"ellipse": [40, 132, 16, 10], "fill": "furLight"},
            {"path": "M-46 138 L-46 142 M-38 139 L-38 143 M38 139 L38 143 M46 138 L46 142", "stroke": stroke(width=1.5, opacity=0.6)}]},
        {"name": "torso", "ellipse": [0, 30, 70, 88], "fill": lin(-60, -50, 60, 120, [0, "fur"], [1, "furDeep"]), "stroke": stroke()},
        {"name": "belly", "ellipse": [0, 40, 44, 60], "fill": "furLight"},
        {"name": "arms", "draw": [
            {"path": "M-58 -20 C-90 -6 -98 40 -86 60 C-78 70 -66 64 -64 54 C-62 30 -54 10 -46 0 Z", "fill": "fur", "stroke": stroke()},
            {"path": "M58 -20 C90 -6 98 40 86 60 C78 70 66 64 64 54 C62 30 54 10 46 0 Z", "fill": "fur", "stroke": stroke()},
            {"ellipse": [-78, 58, 13, 10], "fill": "furLight", "stroke": stroke(width=2.5)},
            {"ellipse": [78, 58, 13, 10], "fill": "furLight", "stroke": stroke(width=2.5)}]},
        {"name": "bodyStripes", "draw": [
            {"path": "M-66 10 Q-56 14 -50 10 M-70 34 Q-60 38 -52 34 M66 10 Q56 14 50 10 M70 34 Q60 38 52 34",
             "stroke": stroke("stripe", 4)}]},
        {"name": "head", "y": -100, "children": cat_head_without_eyes(healed)},
    ]
    if not healed:
        kids.append({"name": "thermometer", "x": 20, "y": -66, "rotation": -20, "children": [
            {"roundRect": [-3, -26, 6, 30, 3], "fill": "white", "stroke": stroke(width=1.5)},
            {"circle": [0, 5, 5], "fill": "soreDeep", "stroke": stroke(width=1.5)},
            {"roundRect": [-1, -14, 2, 16, 1], "fill": "soreDeep"}]})
    return kids

sym("CatBody", "clip", frames=2, actions={"1": "stop", "2": "stop"}, layers=[
    {"name": "body", "keyframes": [
        {"frame": 1, "children": [{"name": "sick", "children": cat_torso(False)}]},
        {"frame": 2, "children": [{"name": "well", "children": cat_torso(True)}]}]}])

def eye_area(name, x):
    return {"name": name, "x": x, "y": -104, "children": [
        {"name": "white", "ellipse": [0, 0, 15, 17], "fill": "white", "stroke": stroke(width=2.5)},
        {"name": "eye", "children": [
            {"circle": [0, 0, 7], "fill": "eye"}, {"circle": [2, -3, 2.4], "fill": "white"}]}]}

# ------------------------------------------------------------------- spots ----
def spot(frames, pad, dirt, clean=None, clean_from=None, end=None, ease="quadIn"):
    """A spot clip: `dirt` children fade and shrink over the clip, `clean` ones grow in
    from `clean_from`; a constant transparent pad keeps the hit area steady."""
    layers = [{"name": "pad", "keyframes": [{"frame": 1, "children": [
        {"name": "pad", "circle": [0, 0, pad], "fill": clear("white")}]}]}]
    start = [dict(c, alpha=c.get("alpha", 1)) for c in dirt]
    finish = [{"name": c["name"], "alpha": 0, "scale": c.get("endScale", 0.5)} for c in dirt]
    for c in start:
        c.pop("endScale", None)
    layers.append({"name": "dirt", "keyframes": [
        {"frame": 1, "tween": ease, "children": start},
        {"frame": end or frames, "children": finish}]})
    if clean:
        f0 = clean_from or frames // 2
        layers.append({"name": "clean", "keyframes": [
            {"frame": 1},
            {"frame": f0, "tween": "backOut", "children": [dict(c, alpha=0, scale=0.3) for c in clean]},
            {"frame": frames, "children": [{"name": c["name"], "alpha": 1, "scale": 1} for c in clean]}]})
    layers.append({"name": "shine", "keyframes": [
        {"frame": 1},
        {"frame": max(2, frames - 8), "tween": "quadOut", "children": [sparkle("twinkle", pad * 0.5, -pad * 0.5, 2)]},
        {"frame": frames, "children": [{"name": "twinkle", "scale": 1.5}]}]})
    return {"kind": "clip", "frames": frames, "actions": {"1": "stop", str(frames): "stop"}, "layers": layers}

def smudge(name, r, rot=0):
    return {"name": name, "rotation": rot, "draw": [
        {"path": f"M{-r} 0 C{-r} {-r*0.7} {-r*0.3} {-r*0.9} {r*0.2} {-r*0.8} C{r*0.8} {-r*0.7} {r} {-r*0.2} {r*0.9} {r*0.3} "
                 f"C{r*0.8} {r*0.8} {r*0.1} {r*0.9} {-r*0.4} {r*0.75} C{-r*0.8} {r*0.6} {-r} {r*0.3} {-r} 0 Z",
         "fill": {"color": "mud", "opacity": 0.85}},
        {"ellipse": [-r * 0.25, -r * 0.15, r * 0.4, r * 0.28], "fill": {"color": "mudDeep", "opacity": 0.5}},
        {"circle": [r * 0.45, r * 0.35, r * 0.16], "fill": {"color": "mudDeep", "opacity": 0.45}},
        {"circle": [-r * 1.15, r * 0.5, r * 0.14], "fill": {"color": "mud", "opacity": 0.7}},
        {"circle": [r * 1.05, -r * 0.55, r * 0.1], "fill": {"color": "mud", "opacity": 0.7}}]}

def germ(name, x, y, r, color="bug", deep="bugDeep"):
    return {"name": name, "x": x, "y": y, "endScale": 0.2, "children": [
        {"draw": [{"circle": [r * 0.9 * dx, r * 0.9 * dy, r * 0.22], "fill": color} for dx, dy in
                  ((1, 0), (-1, 0), (0, 1), (0, -1), (0.7, 0.7), (-0.7, 0.7), (0.7, -0.7), (-0.7, -0.7))]},
        {"circle": [0, 0, r], "fill": rad(-r * 0.3, -r * 0.3, r * 1.3, [0, "#d8f7b8"], [0.6, color], [1, deep]), "stroke": stroke(deep, 2)},
        {"circle": [-r * 0.35, -r * 0.1, r * 0.2], "fill": "white"}, {"circle": [r * 0.35, -r * 0.1, r * 0.2], "fill": "white"},
        {"circle": [-r * 0.32, -r * 0.06, r * 0.1], "fill": "eye"}, {"circle": [r * 0.38, -r * 0.06, r * 0.1], "fill": "eye"},
        {"path": f"M{-r*0.25} {r*0.3} Q0 {r*0.5} {r*0.25} {r*0.3}", "stroke": stroke("eye", 1.5)}]}

def germ_spot():
    return spot(30, 26, [germ("blob", 0, 0, 13), germ("blobSmall", 12, 10, 7)], ease="backIn")

def sore_spot(heal_heart=True):
    return spot(36, 20, [{"name": "sore", "draw": [
        {"ellipse": [0, 0, 17, 13], "fill": rad(0, 0, 17, [0, "soreDeep", 0.9], [1, "sore", 0.3])},
        {"path": "M-8 -2 L-3 -6 L2 -1 L7 -5", "stroke": stroke("soreDeep", 2)}]}],
        clean=[{"name": "mend", "draw": [{"path": heart_path(9), "fill": "heartLight", "stroke": stroke("heart", 2)}]}] if heal_heart else None)

def thorn_spot():
    return spot(30, 18, [{"name": "thorn", "endScale": 1.2, "children": [
        {"ellipse": [0, 4, 11, 6], "fill": {"color": "sore", "opacity": 0.55}},
        {"path": "M-3 6 L0 -16 L4 6 Z", "fill": "mudDeep", "stroke": stroke("shade", 1.5)}]}], ease="backIn")

def scratch_spot():
    return spot(40, 22, [{"name": "scratch", "draw": [
        {"path": "M-16 -10 L14 8 M-12 -2 L12 13 M-6 -14 L16 0", "stroke": stroke("soreDeep", 3.5)},
        {"ellipse": [0, 0, 20, 14], "fill": {"color": "sore", "opacity": 0.3}}]}],
        clean=[{"name": "cream", "draw": [{"ellipse": [0, 0, 14, 9], "fill": {"color": "white", "opacity": 0.65}}]}], clean_from=10)

def plaster(name, rot=0, fill="gold"):
    return {"name": name, "rotation": rot, "children": [
        {"roundRect": [-20, -8, 40, 16, 8], "fill": fill, "stroke": stroke(width=2)},
        {"roundRect": [-7, -6, 14, 12, 3], "fill": {"color": "white", "opacity": 0.6}},
        {"path": "M-15 -3 L-13 -3 M-15 3 L-13 3 M13 -3 L15 -3 M13 3 L15 3", "stroke": stroke(width=1.2, opacity=0.4)}]}

def cut_spot(rot):
    return spot(30, 18, [{"name": "cut", "draw": [
        {"path": "M-10 4 L-4 -3 L2 3 L9 -5", "stroke": stroke("soreDeep", 3)},
        {"ellipse": [0, 0, 14, 9], "fill": {"color": "sore", "opacity": 0.3}}], "endScale": 1}],
        clean=[plaster("plaster", rot)], clean_from=6, end=20)

def mud_spot(r):
    return spot(40, r, [smudge("smudge", r)], ease="quadInOut")

body_spots = [
    ("dirty1_1", 0, 48, mud_spot(30)),
    ("dirty2_1", -36, -4, germ_spot()), ("dirty2_2", 42, 86, germ_spot()), ("dirty2_3", 30, -148, germ_spot()),
    ("dirty3_1", 26, 8, sore_spot()), ("dirty3_2", -30, 92, sore_spot()),
    ("dirty4_1", -80, 50, thorn_spot()), ("dirty4_2", 48, 124, thorn_spot()),
    ("dirty5_1", 84, 16, scratch_spot()),
    ("dirty6_1", -44, 126, cut_spot(-20)), ("dirty6_2", -34, -140, cut_spot(15)),
]
for name, _, _, clip in body_spots:
    symbols["Spot_" + name] = clip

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

# ------------------------------------------------------------------ the room ----
sym(L1 + "_bg1", "picture", scale=2, draw=[
    {"rect": [0, 0, W, H], "fill": lin(0, 0, 0, 360, [0, "wall"], [1, "wallDeep"])},
    *[{"circle": [x, y, r], "fill": {"color": c, "opacity": 0.35}} for x, y, r, c in
      ((40, 30, 4, "heartLight"), (150, 22, 3, "trim"), (230, 40, 4, "heartLight"), (330, 24, 3, "trim"),
       (300, 150, 4, "heartLight"), (70, 160, 3, "trim"), (20, 250, 4, "heartLight"), (356, 240, 3, "trim"))],
    # a window with a sunny sky on the right
    {"roundRect": [246, 104, 108, 96, 16], "fill": "white", "stroke": stroke(width=3, opacity=0.5)},
    {"roundRect": [253, 111, 94, 82, 11], "fill": lin(0, 111, 0, 193, [0, "sky"], [1, "#e6f5ff"])},
    {"circle": [322, 134, 12], "fill": "gold"},
    {"path": "M262 176 C262 166 274 162 280 168 C284 158 300 158 304 168 C312 166 318 172 316 180 L264 180 Z", "fill": "white"},
    {"path": "M300 111 L300 193 M253 152 L347 152", "stroke": {"color": "white", "width": 5}},
    # a poster with a heart and a pulse line on the left
    {"roundRect": [24, 110, 70, 86, 10], "fill": "white", "stroke": stroke(width=2.5, opacity=0.5)},
    {"path": "M59 168 C49 160 36 152 36 140 C36 130 45 126 51 128 C55 129 57 131 59 134 C61 131 63 129 67 128 C73 126 82 130 82 140 C82 152 69 160 59 168 Z", "fill": "heart"},
    {"path": "M32 184 L48 184 L53 176 L58 190 L63 180 L66 184 L86 184", "stroke": stroke("trimDeep", 3)},
    {"rect": [0, 300, W, 70], "fill": "trim"},
    {"path": "M1 316 L374 316 M1 333 L374 333 M1 350 L374 350", "stroke": {"color": "white", "width": 2, "opacity": 0.45}},
    {"rect": [0, 294, W, 8], "fill": "trimDeep"},
    {"rect": [0, 370, W, 142], "fill": lin(0, 370, 0, 512, [0, "floor"], [1, "floorDeep"])},
    {"path": "M1 414 L374 414 M1 462 L374 462 M90 371 L90 414 M250 371 L250 414 M170 414 L170 462", "stroke": {"color": "floorDeep", "width": 2, "opacity": 0.5}},
    {"rect": [0, 368, W, 5], "fill": "floorDeep"}])

sym(L1 + "_bed", "picture", scale=2, draw=[
    {"ellipse": [0, 214, 170, 18], "fill": {"color": "shade", "opacity": 0.12}},
    {"roundRect": [-150, 150, 12, 64, 5], "fill": "greyDeep"}, {"roundRect": [138, 150, 12, 64, 5], "fill": "greyDeep"},
    {"circle": [-144, 214, 7], "fill": "grey", "stroke": stroke("greyDeep", 2)}, {"circle": [144, 214, 7], "fill": "grey", "stroke": stroke("greyDeep", 2)},
    {"roundRect": [-128, -226, 256, 60, 26], "fill": lin(0, -226, 0, -166, [0, "trim"], [1, "trimDeep"]), "stroke": stroke()},
    {"roundRect": [-150, -180, 300, 350, 30], "fill": "sheet", "stroke": stroke()},
    {"roundRect": [-76, -196, 152, 58, 26], "fill": lin(0, -196, 0, -138, [0, "white"], [1, "cream"]), "stroke": stroke(width=2.5)},
    {"path": "M-150 20 L150 20 L150 140 C150 158 136 170 120 170 L-120 170 C-136 170 -150 158 -150 140 Z",
     "fill": lin(0, 20, 0, 170, [0, "blanket"], [1, "blanketDeep"]), "stroke": stroke()},
    {"path": "M-150 20 Q0 36 150 20 L150 38 Q0 54 -150 38 Z", "fill": "white", "stroke": stroke(width=2)},
    ])

def heart_at(x, y, s):
    """A heart path translated to (x, y)."""
    import re
    parts = re.findall(r"[A-Z]|-?[\d.]+", heart_path(s))
    out, i, flip = [], 0, 0
    for p in parts:
        if p.isalpha():
            out.append(p); flip = 0
        else:
            v = float(p) + (x if flip % 2 == 0 else y)
            out.append(str(round(v, 2))); flip += 1
    return " ".join(out)

symbols[L1 + "_bed"]["draw"] += [{"path": heart_at(x, y, 7), "fill": {"color": "white", "opacity": 0.55}} for x, y in
                                 ((-110, 80), (-40, 124), (30, 84), (100, 128), (-96, 148), (120, 70))]

body_children = [
    {"name": "pacemaker", "symbol": "Pacemaker", "x": -150, "y": -150},
    {"name": "cat", "children": [
        {"name": "body", "symbol": "CatBody"},
        {"name": "eyes", "children": [eye_area("eyearea_left", -22), eye_area("eyearea_right", 22)]}]},
] + [{"name": n, "symbol": "Spot_" + n, "x": x, "y": y} for n, x, y, _ in body_spots]
sym(L1 + "_body", "clip", frames=1, children=body_children)

# The healed patient's happy face for the end panel, centred on its origin: the level's
# own cat, recoloured by each level's palette like the body. A container, not a clip, so
# that a tap on it is no button of the panel.
def end_cat_eye(x):
    return {"x": x, "y": -4, "children": [
        {"ellipse": [0, 0, 15, 17], "fill": "white", "stroke": stroke(width=2.5)},
        {"circle": [0, 2, 7.5], "fill": "eye"}, {"circle": [2.5, -1.5, 2.6], "fill": "white"}]}

sym(L1 + "_endCat", "container", children=[
    {"name": "head", "children": cat_head_without_eyes(True)},
    {"name": "eyes", "children": [end_cat_eye(-22), end_cat_eye(22)]}])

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

sym("DoctorSpeech", "clip", frames=3, actions={"1": "stop", "2": "stop", "3": "stop"}, layers=[
    {"name": "words", "keyframes": [
        {"frame": 1, "children": [speech(*SPEECHES[0], [speech_heart()])]},
        {"frame": 2, "children": [speech(*SPEECHES[1], [speech_heart()])]},
        {"frame": 3, "children": [speech(*SPEECHES[2],
                                          [star(-SPEECH_ICON_X, SPEECH_ICON_Y, SPEECH_ICON_R),
                                           star(SPEECH_ICON_X, SPEECH_ICON_Y, SPEECH_ICON_R)])]}]}])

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
# Every tool is drawn with its working point (the part that touches a spot) at (0, 0).
TOOLS = {
    "Sponge": [
        {"roundRect": [-26, -20, 52, 40, 14], "fill": lin(0, -20, 0, 20, [0, "#fff09a"], [1, "goldDeep"]), "stroke": stroke()},
        {"draw": [{"circle": [x, y, r], "fill": {"color": "goldDeep", "opacity": 0.6}} for x, y, r in
                  ((-14, -8, 4), (2, -10, 3), (14, -4, 4.5), (-8, 8, 3.5), (10, 9, 3))]},
        {"roundRect": [-20, -16, 22, 6, 3], "fill": {"color": "white", "opacity": 0.5}}],
    "FoamSponge": [
        {"path": heart_path(26), "fill": lin(0, -22, 0, 22, [0, "heartLight"], [1, "heart"]), "stroke": stroke()},
        {"draw": [{"circle": [x, y, r], "fill": "white", "stroke": stroke("skyDeep", 1.2)} for x, y, r in
                  ((-18, -22, 6), (-6, -28, 4), (8, -24, 5), (20, -26, 3.5))]}],
    "Spray": [
        {"roundRect": [10, -8, 30, 56, 11], "fill": lin(10, 0, 40, 0, [0, "#b4f0c8"], [1, "greenDeep"]), "stroke": stroke()},
        {"roundRect": [14, -22, 22, 16, 5], "fill": "white", "stroke": stroke()},
        {"path": "M16 -18 L2 -14 L2 -8 L16 -10 Z", "fill": "greyDeep", "stroke": stroke(width=2)},
        {"roundRect": [14, 8, 22, 18, 5], "fill": "white"},
        {"path": "M25 11 L25 23 M19 17 L31 17", "stroke": stroke("heart", 3.5)},
        {"circle": [0, -11, 2.5], "fill": "white", "stroke": stroke("greyDeep", 1.5)}],
    "Stethoscope": [
        {"path": "M0 0 C-6 -30 -26 -34 -26 -56 M0 0 C6 -30 26 -34 26 -56", "stroke": stroke("scrubsDeep", 5)},
        {"draw": [{"circle": [-26, -58, 4], "fill": "grey", "stroke": stroke(width=2)}, {"circle": [26, -58, 4], "fill": "grey", "stroke": stroke(width=2)}]},
        {"circle": [0, 2, 13], "fill": rad(-4, -2, 14, [0, "white"], [1, "greyDeep"]), "stroke": stroke()},
        {"circle": [0, 2, 6], "fill": "coatShade"}],
    "Tweezers": [
        {"path": "M-2 0 L-12 -56 C-12 -62 -4 -64 -2 -60 L2 -14 Z", "fill": lin(0, -60, 0, 0, [0, "skyDeep"], [1, "#e6f5ff"]), "stroke": stroke()},
        {"path": "M2 0 L16 -54 C18 -60 10 -64 7 -58 L-2 -14 Z", "fill": lin(0, -60, 0, 0, [0, "skyDeep"], [1, "#e6f5ff"]), "stroke": stroke()},
        {"roundRect": [-12, -46, 8, 16, 3], "fill": "heart"}, {"roundRect": [6, -44, 8, 16, 3], "fill": "heart"}],
    "Ointment": [
        {"path": "M-5 -2 L5 -2 L6 -14 L-6 -14 Z", "fill": "white", "stroke": stroke(width=2)},
        {"path": "M-16 -14 L16 -14 L22 -66 L-22 -66 Z", "fill": lin(-20, 0, 20, 0, [0, "#ffd3a8"], [1, "orangeDeep"]), "stroke": stroke()},
        {"roundRect": [-24, -72, 48, 8, 3], "fill": "white", "stroke": stroke(width=2)},
        {"path": heart_at(0, -40, 9), "fill": "white"}],
    "PlasterRoll": [
        {"roundRect": [-24, -14, 48, 28, 12], "fill": lin(0, -14, 0, 14, [0, "#ffe7a8"], [1, "gold"]), "stroke": stroke()},
        {"roundRect": [-9, -10, 18, 20, 4], "fill": {"color": "white", "opacity": 0.7}},
        {"path": "M-18 -5 L-15 -5 M-18 5 L-15 5 M15 -5 L18 -5 M15 5 L18 5", "stroke": stroke(width=1.5, opacity=0.45)}],
    "Swab": [
        {"roundRect": [-3, -4, 6, 64, 3], "fill": "white", "stroke": stroke(width=2), "rotation": 30},
        {"ellipse": [0, 0, 11, 14], "fill": "white", "stroke": stroke(width=2.5), "rotation": 30},
        {"ellipse": [-2, -3, 5, 6], "fill": {"color": "sky", "opacity": 0.7}}],
    "IcePack": [
        {"roundRect": [-28, -22, 56, 44, 16], "fill": lin(0, -22, 0, 22, [0, "#dff4ff"], [1, "blue"]), "stroke": stroke()},
        {"roundRect": [-8, -30, 16, 10, 4], "fill": "blueDeep", "stroke": stroke(width=2)},
        {"path": "M-10 -8 L10 8 M10 -8 L-10 8 M0 -12 L0 12 M-13 0 L13 0", "stroke": stroke("white", 3)}],
    "Needle": [
        {"path": "M0 0 L6 -4 L46 -44 C50 -48 54 -44 50 -40 L10 0 Z", "fill": lin(0, 0, 50, -44, [0, "white"], [1, "greyDeep"]), "stroke": stroke()},
        {"ellipse": [47, -42, 2.5, 1.5], "fill": "white", "rotation": -45},
        {"path": "M48 -42 C70 -60 70 -20 54 -14 C40 -8 42 -30 58 -30", "stroke": stroke("blueDeep", 2.5)}],
    "HeartPatch": [
        {"path": heart_path(28), "fill": lin(0, -28, 0, 24, [0, "heartLight"], [1, "heart"]), "stroke": stroke("white", 3)},
        {"path": heart_path(28), "fill": clear("white"), "stroke": stroke(width=2.5)},
        {"path": "M-12 -8 L-6 -8 M6 -8 L12 -8 M-12 4 L-6 4 M6 4 L12 4", "stroke": stroke("white", 2, opacity=0.8)}],
    "Syringe": [
        {"path": "M-1 0 L1 0 L2 -16 L-2 -16 Z", "fill": "greyDeep"},
        {"roundRect": [-10, -62, 20, 46, 5], "fill": {"color": "white", "opacity": 0.9}, "stroke": stroke()},
        {"roundRect": [-7, -40, 14, 22, 3], "fill": "teal"},
        {"path": "M-10 -52 L-4 -52 M-10 -44 L-4 -44 M-10 -36 L-4 -36", "stroke": stroke(width=1.5)},
        {"roundRect": [-3, -78, 6, 18, 2], "fill": "grey", "stroke": stroke(width=2)},
        {"roundRect": [-13, -82, 26, 6, 3], "fill": "grey", "stroke": stroke(width=2)},
        {"roundRect": [-16, -64, 32, 5, 2.5], "fill": "grey", "stroke": stroke(width=2)}],
    "Magnifier": [
        {"roundRect": [14, 14, 12, 40, 6], "fill": lin(0, 14, 0, 54, [0, "orange"], [1, "orangeDeep"]), "stroke": stroke(), "rotation": -40},
        {"circle": [0, 0, 22], "fill": {"color": "sky", "opacity": 0.5}, "stroke": stroke(width=5)},
        {"circle": [0, 0, 22], "fill": clear("white"), "stroke": stroke("gold", 2.5)},
        {"ellipse": [-8, -9, 7, 4], "fill": {"color": "white", "opacity": 0.7}, "rotation": -35}],
    "BugSpray": [
        {"roundRect": [4, -6, 32, 60, 10], "fill": lin(4, 0, 36, 0, [0, "#ffd7f0"], [1, "lilacDeep"]), "stroke": stroke()},
        {"roundRect": [8, -20, 24, 16, 5], "fill": "white", "stroke": stroke()},
        {"path": "M10 -16 L-2 -12 L-2 -6 L10 -8 Z", "fill": "greyDeep", "stroke": stroke(width=2)},
        {"circle": [20, 22, 10], "fill": "white"},
        {"path": "M14 16 L26 28 M26 16 L14 28", "stroke": stroke("bugDeep", 3)}],
}
for name, drawing in TOOLS.items():
    sym("Tool" + name, "container", children=drawing)

def mist(color="white"):
    return [{"name": "mist", "children": [
        {"circle": [x, y, r], "fill": {"color": color, "opacity": 0.75}, "stroke": {"color": "skyDeep", "width": 1, "opacity": 0.5}}
        for x, y, r in ((-4, 2, 6), (-10, -6, 4), (-14, 6, 3.5), (2, -10, 3), (-8, 12, 3))]}]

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
sym(L1 + "_bg2", "picture", scale=2, draw=[
    {"rect": [0, 0, W, H], "fill": lin(0, 0, 0, H, [0, "room2"], [1, "room2Deep"])},
    *[{"path": heart_at(x, y, s), "fill": {"color": "white", "opacity": 0.45}} for x, y, s in
      ((40, 60, 10), (330, 90, 8), (300, 380, 12), (60, 330, 9), (190, 40, 6), (350, 250, 7), (20, 200, 6))],
    {"circle": [187, 250, 170], "fill": rad(187, 250, 170, [0, "white", 0.7], [1, "white", 0])}])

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

def heart_spot(kind):
    if kind == "grime":
        return spot(30, 22, [smudge("grime", 20, 30)], ease="quadInOut")
    if kind == "swelling":
        return spot(30, 20, [{"name": "swelling", "draw": [
            {"circle": [0, 0, 18], "fill": rad(0, 0, 18, [0, "soreDeep"], [1, "sore", 0.2])},
            {"path": "M-6 -4 L-2 -8 M2 -2 L6 -6", "stroke": stroke("white", 2, opacity=0.7)}]}],
            clean=[sparkle("cool", 0, 0, 9)], clean_from=12)
    if kind in ("stitch", "patch"):
        crack = {"name": "crack", "endScale": 1, "path": "M-6 -24 L4 -10 L-4 0 L6 12 L-2 24", "stroke": stroke("shade", 4)}
        fix = ([{"name": "stitches", "draw": [{"path": "M-6 -24 L4 -10 L-4 0 L6 12 L-2 24", "stroke": stroke("heartDeep", 3)},
                                              {"path": "M-8 -18 L6 -16 M-6 -6 L8 -4 M-8 6 L8 8 M-8 18 L6 20", "stroke": stroke("blueDeep", 2.5)}]}]
               if kind == "stitch" else
               [{"name": "patch", "children": [{"path": heart_path(22), "fill": lin(0, -22, 0, 20, [0, "heartLight"], [1, "heart"]), "stroke": stroke("white", 3)},
                                               {"path": heart_path(22), "fill": clear("white"), "stroke": stroke(width=2)}]}])
        return spot(40, 24, [crack], clean=fix, clean_from=8, end=30)
    if kind == "clot":
        return spot(36, 26, [{"name": "clot", "children": [
            {"path": "M-14 20 C-16 -6 -8 -22 10 -24 C24 -26 30 -16 30 -6 L18 -2 C16 -10 12 -12 8 -12 C0 -10 0 2 2 20 Z", "fill": "greyDeep", "stroke": stroke()},
            {"circle": [14, -14, 7], "fill": "mudDeep"}, {"circle": [4, -2, 5], "fill": "mud"}]}], ease="quadInOut")
    if kind == "nest":
        return spot(30, 24, [germ("bugA", -10, 0, 10), germ("bugB", 10, -6, 8), germ("bugC", 4, 12, 7)], ease="backIn")
    raise ValueError(kind)

heart_spots = [("dirty7_1", -60, -30, "grime"), ("dirty7_2", 52, 40, "grime"),
               ("dirty8_1", -40, 50, "swelling"), ("dirty8_2", 64, -34, "swelling"),
               ("dirty9_1", 0, 0, "stitch"), ("dirty9_2", 0, 0, "patch"),
               ("dirty10_1", 30, -86, "clot"), ("dirty11_1", -4, 92, "nest")]
for n, _, _, k in heart_spots:
    symbols["Spot_" + n] = heart_spot(k)
sym(L1 + "_heart", "clip", frames=1, children=[{"name": "heart", "symbol": "HeartBeat"}] +
    [{"name": n, "symbol": "Spot_" + n, "x": x, "y": y} for n, x, y, _ in heart_spots])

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

PIECES = [("heart", heart_path(24), "heart"),
          ("star", None, "gold"),
          ("drop", "M0 -28 C14 -10 22 0 22 10 C22 22 12 30 0 30 C-12 30 -22 22 -22 10 C-22 0 -14 -10 0 -28 Z", "blue")]

def piece_shape(i, **paint):
    name, path, _ = PIECES[i]
    if path:
        return {"path": path, **paint}
    st = star(0, 0, 28)
    return {"polygon": st["polygon"], **paint}

for i, (name, _, color) in enumerate(PIECES):
    sym("Piece_%d" % (i + 1), "container", children=[
        {"name": "shadow", **piece_shape(i, fill={"color": "shade", "opacity": 0.15}), "x": 3, "y": 5},
        {"name": "face", **piece_shape(i, fill=color, stroke=stroke("white", 4))},
        {"name": "shine", "ellipse": [-8, -10, 7, 4], "fill": {"color": "white", "opacity": 0.5}, "rotation": -30}])
    symbols["Place_%d" % (i + 1)] = {"kind": "clip", "frames": 24, "actions": {"1": "stop", "24": "stop"}, "layers": [
        {"name": "outline", "keyframes": [{"frame": 1, "children": [
            {"name": "outline", **piece_shape(i, fill={"color": "white", "opacity": 0.6}, stroke={"color": "greyDeep", "width": 3, "opacity": 0.8, "join": "round"})}]}]},
        {"name": "fill", "keyframes": [{"frame": 1},
            {"frame": 2, "tween": "backOut", "children": [{"name": "filled", **piece_shape(i, fill=color, stroke=stroke("white", 4)), "scale": 0.2, "alpha": 0.4}]},
            {"frame": 16, "children": [{"name": "filled", "scale": 1, "alpha": 1}]}]},
        {"name": "shine", "keyframes": [{"frame": 1}, {"frame": 14, "tween": "quadOut", "children": [sparkle("spark", 20, -20, 4)]},
                                        {"frame": 24, "children": [{"name": "spark", "scale": 2.2}]}]}]}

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

def insect(color, deep):
    return [{"name": "bug", "endScale": 0.1, "children": [
        {"path": "M-8 -10 Q-14 -22 -20 -20 M8 -10 Q14 -22 20 -20", "stroke": stroke(deep, 2)},
        {"draw": [{"ellipse": [-14 * sx, 4, 9, 5], "fill": {"color": "white", "opacity": 0.7}, "stroke": stroke(deep, 1.2)} for sx in (1, -1)]},
        {"ellipse": [0, 2, 13, 15], "fill": rad(-4, -4, 18, [0, "#eaffd6"], [0.6, color], [1, deep]), "stroke": stroke(deep, 2)},
        {"circle": [-5, -3, 3.5], "fill": "white"}, {"circle": [5, -3, 3.5], "fill": "white"},
        {"circle": [-4.5, -2.5, 1.8], "fill": "eye"}, {"circle": [5.5, -2.5, 1.8], "fill": "eye"},
        {"path": "M-4 6 Q0 9 4 6", "stroke": stroke("eye", 1.5)}]},
        {"name": "puff", "alpha": 0, "endScale": 3, "draw": [{"circle": [dx, dy, 6], "fill": "white"} for dx, dy in ((-6, 0), (6, -2), (0, 6), (0, -6))]}]

def insect_clip(color, deep):
    c = spot(24, 20, insect(color, deep), ease="backIn")
    # the puff swells while the bug vanishes
    c["layers"][1]["keyframes"][0]["children"][1]["alpha"] = 0
    c["layers"][1]["keyframes"][1]["children"][1]["alpha"] = 0
    c["layers"].insert(2, {"name": "poof", "keyframes": [{"frame": 1}, {"frame": 4, "tween": "quadOut", "children": [
        {"name": "cloud", "draw": [{"circle": [dx, dy, 7], "fill": {"color": "white", "opacity": 0.85}} for dx, dy in ((-7, 0), (7, -2), (0, 7), (0, -7))], "scale": 0.4}]},
        {"frame": 24, "children": [{"name": "cloud", "scale": 1.8, "alpha": 0}]}]})
    return c

sym("Insect_1", **insect_clip("bug", "bugDeep"))
sym("Insect_2", **insect_clip("lilac", "lilacDeep"))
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

# -------------------------------------------------------------------- sounds ----
EFFECTS = {"_sound_readygo": "readygo", "_sound_ao": "ao", "_sound_panel": "panel",
           "_sound_YES_fx": "yes", "_sound_over": "over", "_downbookl_fx": "down"}

def sounds(level):
    out = {"%s_sound_bg" % level_id(level): {"kind": "sound", "file": "sounds/level_%d_bg.ogg" % level}}
    for suffix, score in EFFECTS.items():
        out[level_id(level) + suffix] = {"kind": "sound", "file": "sounds/%s.ogg" % score}
    return out

def level_id(n):
    return "QB207_heart_%d" % n

# ------------------------------------------------------------ levels 2 to 4 ----
LEVELS = {
    2: {"look": "grey cat, mint room",
        "palette": {"fur": "#cfd5de", "furDeep": "#9ea8b6", "furLight": "#f7f9fc", "stripe": "#8d97a6",
                    "wall": "#ecfbf5", "wallDeep": "#c8efdf", "trim": "#ffc9d8", "trimDeep": "#f296b3",
                    "floor": "#e6d5f5", "floorDeep": "#cbb2e8", "blanket": "#ffd27f", "blanketDeep": "#f5b041",
                    "room2": "#effaff", "room2Deep": "#cfeaff"},
        "body": {"dirty2_1": {"x": -30, "y": 6}, "dirty2_3": {"x": -28, "y": -150}, "dirty6_2": {"x": 36, "y": -142},
                 "dirty3_1": {"x": 30, "y": -4}, "dirty5_1": {"x": 84, "y": 30}},
        "heart": {"dirty7_1": {"x": -64, "y": -20}, "dirty8_2": {"x": 66, "y": -20}, "dirty7_2": {"x": 44, "y": 50}}},
    3: {"look": "cream cat, lilac room",
        "palette": {"fur": "#fbe4bb", "furDeep": "#e6c086", "furLight": "#fffbf3", "stripe": "#d8a763",
                    "wall": "#f5efff", "wallDeep": "#e1d3ff", "trim": "#ffe08a", "trimDeep": "#f1b94a",
                    "floor": "#c9e9f7", "floorDeep": "#9bd0ea", "blanket": "#ffb3c9", "blanketDeep": "#f2809f",
                    "room2": "#fff8e8", "room2Deep": "#ffe6b5"},
        "body": {"dirty2_2": {"x": -48, "y": 78}, "dirty3_2": {"x": 38, "y": 90}, "dirty4_2": {"x": -50, "y": 122},
                 "dirty6_1": {"x": 46, "y": 126}, "dirty1_1": {"x": 4, "y": 40}},
        "heart": {"dirty8_1": {"x": -56, "y": 34}, "dirty10_1": {"x": 34, "y": -84}, "dirty11_1": {"x": 8, "y": 88}}},
    4: {"look": "black-and-white cat, sky room",
        "palette": {"fur": "#5e586a", "furDeep": "#403b4c", "furLight": "#ffffff", "stripe": "#4b4657",
                    "nose": "#ffa3b8", "wall": "#eaf6ff", "wallDeep": "#cbe7ff", "trim": "#aee6a6", "trimDeep": "#70c668",
                    "floor": "#ffd9b0", "floorDeep": "#f1b985", "blanket": "#ffcf85", "blanketDeep": "#f3a744",
                    "room2": "#f2fff4", "room2Deep": "#cdf3d3"},
        "body": {"dirty2_1": {"x": -44, "y": 20}, "dirty2_2": {"x": 36, "y": 70}, "dirty4_1": {"x": 80, "y": 50},
                 "dirty5_1": {"x": -84, "y": 14}, "dirty3_1": {"x": 20, "y": -10}},
        "heart": {"dirty7_1": {"x": -50, "y": -44}, "dirty8_1": {"x": -60, "y": 30}, "dirty7_2": {"x": 60, "y": 30}, "dirty8_2": {"x": 40, "y": -50}}},
}

def write(path, text):
    with open(path, "w") as f:
        f.write(text)

def dump(doc):
    return json.dumps(doc, indent=1, ensure_ascii=False) + "\n"

def main():
    head = ("// Generated by make_level_art.py: edit the script, not this file.\n")
    lib1 = {"library": "heart_1", "palette": PALETTE, "symbols": dict(symbols, **sounds(1))}
    write(os.path.join(HERE, "heart_1.art.json"), head + "// Level 1: every drawing of the heart levels.\n" + dump(lib1))
    own = [n for n in symbols if n.startswith(L1 + "_")]
    for n, level in LEVELS.items():
        lid = level_id(n)
        syms = {}
        for name in own:
            suffix = name[len(L1):]
            s = {"use": name}
            patch = level.get(suffix.lstrip("_"), {})
            if patch:
                s["set"] = patch
            syms[lid + suffix] = s
        syms.update(sounds(n))
        lib = {"library": "heart_%d" % n, "extends": "heart_1", "palette": level["palette"], "symbols": syms}
        write(os.path.join(HERE, "heart_%d.art.json" % n),
              head + "// Level %d: %s. Every symbol is level 1's, recoloured by this palette.\n" % (n, level["look"]) + dump(lib))

if __name__ == "__main__":
    main()
