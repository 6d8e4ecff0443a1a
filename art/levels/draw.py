"""Shared drawing functions of the heart levels: paints, shapes and the clip of a spot.

Everything here draws in the art format's terms (docs/art-format.md) and names colours
by palette name, so that each level's palette colours the same drawing its own way."""
import math
import re

W, H = 375, 512

def tr(en, zh):
    """A text in English and Simplified Chinese; the game shows the one of its language."""
    return {"en": en, "zh": zh}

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

def heart_at(x, y, s):
    """A heart path translated to (x, y)."""
    return translate(heart_path(s), x, y)

def translate(path, x, y):
    """A path of absolute M/L/C/Q/Z commands moved by (x, y)."""
    parts = re.findall(r"[A-Za-z]|-?[\d.]+", path)
    out, flip = [], 0
    for p in parts:
        if p.isalpha():
            out.append(p); flip = 0
        else:
            out.append(str(round(float(p) + (x if flip % 2 == 0 else y), 2))); flip += 1
    return " ".join(out)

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

def germ(name, x, y, r, color="bug", deep="bugDeep", light="#d8f7b8"):
    return {"name": name, "x": x, "y": y, "endScale": 0.2, "children": [
        {"draw": [{"circle": [r * 0.9 * dx, r * 0.9 * dy, r * 0.22], "fill": color} for dx, dy in
                  ((1, 0), (-1, 0), (0, 1), (0, -1), (0.7, 0.7), (-0.7, 0.7), (0.7, -0.7), (-0.7, -0.7))]},
        {"circle": [0, 0, r], "fill": rad(-r * 0.3, -r * 0.3, r * 1.3, [0, light], [0.6, color], [1, deep]), "stroke": stroke(deep, 2)},
        {"circle": [-r * 0.35, -r * 0.1, r * 0.2], "fill": "white"}, {"circle": [r * 0.35, -r * 0.1, r * 0.2], "fill": "white"},
        {"circle": [-r * 0.32, -r * 0.06, r * 0.1], "fill": "eye"}, {"circle": [r * 0.38, -r * 0.06, r * 0.1], "fill": "eye"},
        {"path": f"M{-r*0.25} {r*0.3} Q0 {r*0.5} {r*0.25} {r*0.3}", "stroke": stroke("eye", 1.5)}]}

def plaster(name, rot=0, fill="gold"):
    return {"name": name, "rotation": rot, "children": [
        {"roundRect": [-20, -8, 40, 16, 8], "fill": fill, "stroke": stroke(width=2)},
        {"roundRect": [-7, -6, 14, 12, 3], "fill": {"color": "white", "opacity": 0.6}},
        {"path": "M-15 -3 L-13 -3 M-15 3 L-13 3 M13 -3 L15 -3 M13 3 L15 3", "stroke": stroke(width=1.2, opacity=0.4)}]}


def mist(color="white"):
    return [{"name": "mist", "children": [
        {"circle": [x, y, r], "fill": {"color": color, "opacity": 0.75}, "stroke": {"color": "skyDeep", "width": 1, "opacity": 0.5}}
        for x, y, r in ((-4, 2, 6), (-10, -6, 4), (-14, 6, 3.5), (2, -10, 3), (-8, 12, 3))]}]


