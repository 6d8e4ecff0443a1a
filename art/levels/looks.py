"""The drawings that make each patient herself: the cat, her room and bed, her spots,
the tools' looks, the bugs and the connection game's shapes. Every function takes the
part of a patient's description it draws (patients.py) and names colours by palette."""
import math

from draw import (clear, germ, heart_at, heart_path, lin, plaster, rad, smudge, sparkle, spot,
                  star, stroke, translate, W, H)

# ------------------------------------------------------------------------ the cat ----
# Half-width and half-height of the torso, and of the face, per build.
BUILD = {"slim": (70, 88, 60, 52), "small": (62, 80, 58, 50), "round": (80, 90, 64, 54),
         "sturdy": (78, 94, 66, 56)}


def ears(style):
    if style == "round":
        outer = ["M-54 -20 C-66 -54 -40 -74 -16 -50 Z", "M54 -20 C66 -54 40 -74 16 -50 Z"]
        inner = ["M-46 -28 C-54 -50 -38 -62 -24 -48 Z", "M46 -28 C54 -50 38 -62 24 -48 Z"]
    elif style == "folded":
        outer = ["M-52 -22 C-58 -50 -46 -66 -18 -52 C-26 -44 -34 -40 -38 -30 Z",
                 "M52 -22 C58 -50 46 -66 18 -52 C26 -44 34 -40 38 -30 Z"]
        inner = ["M-44 -34 C-46 -48 -40 -56 -26 -50 C-34 -46 -38 -40 -40 -34 Z",
                 "M44 -34 C46 -48 40 -56 26 -50 C34 -46 38 -40 40 -34 Z"]
    else:  # pointy, tufted
        outer = ["M-50 -18 C-58 -52 -52 -72 -42 -76 C-30 -68 -16 -56 -8 -48 Z",
                 "M50 -18 C58 -52 52 -72 42 -76 C30 -68 16 -56 8 -48 Z"]
        inner = ["M-42 -26 C-46 -46 -44 -58 -40 -62 C-32 -57 -24 -50 -19 -45 Z",
                 "M42 -26 C46 -46 44 -58 40 -62 C32 -57 24 -50 19 -45 Z"]
    draw = [{"path": o, "fill": "fur", "stroke": stroke()} for o in outer] + [
        {"path": i, "fill": "nose"} for i in inner]
    if style == "tufted":
        draw.append({"path": "M-42 -76 L-46 -90 M-42 -76 L-38 -89 M42 -76 L46 -90 M42 -76 L38 -89",
                     "stroke": stroke("furDeep", 2.5)})
    if style == "folded":
        draw.append({"path": "M-38 -30 C-34 -40 -26 -44 -18 -52 M38 -30 C34 -40 26 -44 18 -52",
                     "stroke": stroke("furDeep", 2)})
    return {"name": "ears", "draw": draw}


def head_pattern(style, fw):
    if style == "tabby":
        return {"name": "stripes", "draw": [
            {"path": f"M{x} -51 Q{x + 2} -40 {x} -32", "stroke": stroke("stripe", 5)} for x in (-10, 0, 10)]}
    if style == "patches":
        return {"name": "stripes", "draw": [
            {"path": "M56 -14 C58 -40 34 -52 14 -46 C10 -30 24 -12 40 -4 C48 -2 54 -6 56 -14 Z", "fill": "patch"},
            {"ellipse": [-38, -38, 11, 8], "fill": "patch"}]}
    if style == "spots":
        return {"name": "stripes", "draw": [
            {"circle": [x, y, r], "fill": "patch"} for x, y, r in ((-8, -40, 5), (10, -44, 4), (2, -30, 3), (-40, 4, 4), (44, 0, 3.5))]}
    # tuxedo: a white blaze down the dark face
    return {"name": "stripes", "draw": [
        {"path": f"M0 -50 C-10 -30 -16 -4 -{fw * 0.45} 30 L{fw * 0.45} 30 C16 -4 10 -30 0 -50 Z", "fill": "furLight"}]}


def unwell_face(kind):
    brows = {"name": "brows", "path": "M-34 -22 L-16 -17 M34 -22 L16 -17", "stroke": stroke(width=2.5)}
    if kind == "ouch":
        return [
            {"name": "mouth", "path": "M-12 28 Q-6 23 0 28 Q6 33 12 28", "stroke": stroke(width=2.5)},
            {"name": "cheeks", "alpha": 0.35, "draw": [{"ellipse": [-38, 18, 9, 6], "fill": "cheek"}, {"ellipse": [38, 18, 9, 6], "fill": "cheek"}]},
            {"name": "tear", "path": "M-40 -2 C-45 8 -45 13 -40 15 C-35 13 -35 8 -40 -2 Z", "fill": "sky", "stroke": stroke("skyDeep", 1.5)},
            {"name": "brows", "path": "M-34 -26 L-14 -18 M34 -26 L14 -18", "stroke": stroke(width=3)}]
    if kind == "cold":
        return [
            {"name": "mouth", "ellipse": [0, 28, 5, 4], "fill": "#c9485e", "stroke": stroke(width=2)},
            {"name": "cheeks", "alpha": 0.8, "draw": [{"ellipse": [-38, 18, 10, 7], "fill": "sore"}, {"ellipse": [38, 18, 10, 7], "fill": "sore"}]},
            {"name": "rednose", "path": "M-7 10 Q0 5 7 10 Q5 16 0 17 Q-5 16 -7 10 Z", "fill": "soreDeep", "stroke": stroke(width=1.5)},
            {"name": "brows", "path": "M-34 -20 Q-24 -26 -14 -20 M34 -20 Q24 -26 14 -20", "stroke": stroke(width=2.5)},
            {"name": "sneeze", "x": -62, "y": 14, "draw": [
                {"path": "M0 -8 L-8 -12 M0 0 L-10 0 M0 8 L-8 12", "stroke": stroke("skyDeep", 2)}]}]
    if kind == "tummy":
        return [
            {"name": "mouth", "path": "M-12 28 Q-8 24 -4 28 Q0 32 4 28 Q8 24 12 28", "stroke": stroke(width=2.5)},
            {"name": "cheeks", "alpha": 0.5, "draw": [{"ellipse": [-38, 18, 9, 6], "fill": "green"}, {"ellipse": [38, 18, 9, 6], "fill": "green"}]},
            {"name": "sweat", "path": "M58 -30 C52 -20 52 -14 58 -12 C64 -14 64 -20 58 -30 Z", "fill": "sky", "stroke": stroke("skyDeep", 1.5)},
            brows]
    # muddy
    return [
        {"name": "mouth", "path": "M-10 28 Q0 21 10 28", "stroke": stroke(width=2.5)},
        {"name": "cheeks", "alpha": 0.35, "draw": [{"ellipse": [-38, 18, 9, 6], "fill": "cheek"}, {"ellipse": [38, 18, 9, 6], "fill": "cheek"}]},
        {"name": "splash", "draw": [{"circle": [-44, -24, 5], "fill": {"color": "mud", "opacity": 0.8}},
                                   {"circle": [-36, -32, 2.5], "fill": {"color": "mud", "opacity": 0.8}},
                                   {"circle": [46, 30, 3.5], "fill": {"color": "mud", "opacity": 0.8}}]},
        {"name": "sweat", "path": "M58 -30 C52 -20 52 -14 58 -12 C64 -14 64 -20 58 -30 Z", "fill": "sky", "stroke": stroke("skyDeep", 1.5)},
        brows]


def healed_face(kind):
    """Every healed face has a `mouth`, `cheeks` and a `joy` sign beside the head."""
    cheeks = {"name": "cheeks", "draw": [{"ellipse": [-38, 18, 9, 6], "fill": "cheek"}, {"ellipse": [38, 18, 9, 6], "fill": "cheek"}]}
    if kind == "grin":
        return [
            {"name": "mouth", "path": "M-16 22 Q0 44 16 22 Z", "fill": "#c9485e", "stroke": stroke(width=2.5)},
            {"name": "tongue", "path": "M-6 31 Q0 27 6 31 Q4 36 0 36 Q-4 36 -6 31 Z", "fill": "nose"},
            cheeks,
            {"name": "joy", "x": 68, "y": -50, "children": [sparkle("a", 0, 0, 9), sparkle("b", -14, 16, 5)]}]
    if kind == "cheer":
        return [
            {"name": "mouth", "path": "M-12 22 Q0 36 12 22 Q0 28 -12 22 Z", "fill": "#c9485e", "stroke": stroke(width=2.5)},
            cheeks,
            {"name": "joy", "x": -68, "y": -54, "rotation": -14, "draw": [star(0, 0, 12)]}]
    if kind == "content":
        return [
            {"name": "mouth", "path": "M-12 24 Q-6 32 0 24 Q6 32 12 24", "stroke": stroke(width=2.5)},
            cheeks,
            {"name": "joy", "x": 66, "y": -56, "draw": [
                {"path": "M0 12 L0 -8 L12 -12 L12 8", "stroke": stroke("accentDeep", 2.5)},
                {"ellipse": [-3, 12, 5, 4], "fill": "accentDeep"}, {"ellipse": [9, 8, 5, 4], "fill": "accentDeep"}]}]
    # tongue
    return [
        {"name": "mouth", "path": "M-12 22 Q-6 32 0 22 Q6 32 12 22", "stroke": stroke(width=2.5)},
        {"name": "tongue", "path": "M-4 27 Q0 34 4 27 Z", "fill": "nose"},
        cheeks,
        {"name": "joy", "draw": [{"path": heart_path(9), "fill": "heart", "stroke": stroke("white", 2)}],
         "x": 66, "y": -52, "rotation": 12}]


def head_accessory(kind):
    if kind == "flower":
        return [{"name": "accessory", "x": -44, "y": -52, "draw": [
            *[{"circle": [7 * math.cos(a), 7 * math.sin(a), 6], "fill": "accent", "stroke": stroke("accentDeep", 1.5)}
              for a in (k * 2 * math.pi / 5 for k in range(5))],
            {"circle": [0, 0, 4.5], "fill": "gold", "stroke": stroke("goldDeep", 1.5)}]}]
    if kind == "bow":
        return [{"name": "accessory", "x": 40, "y": -56, "rotation": 18, "draw": [
            {"path": "M0 0 C-8 -12 -22 -10 -20 0 C-22 10 -8 12 0 0 Z", "fill": "accent", "stroke": stroke(width=2)},
            {"path": "M0 0 C8 -12 22 -10 20 0 C22 10 8 12 0 0 Z", "fill": "accent", "stroke": stroke(width=2)},
            {"circle": [0, 0, 5], "fill": "accentDeep", "stroke": stroke(width=2)}]}]
    return []


def cat_head(cat, healed, eyes=None):
    """The patient's head; in the body the eyes are separate so that they follow the pointer."""
    _, _, fw, fh = BUILD[cat["build"]]
    kids = [
        ears(cat["ears"]),
        {"name": "face", "ellipse": [0, 0, fw, fh],
         "fill": rad(-14, -18, fw + 16, [0, "furLight"], [0.45, "fur"], [1, "furDeep"]), "stroke": stroke()},
        head_pattern(cat["pattern"], fw),
        {"name": "muzzle", "ellipse": [0, 20, 24, 16], "fill": "furLight"},
        {"name": "nose", "path": "M-6 10 Q0 6 6 10 Q4 15 0 16 Q-4 15 -6 10 Z", "fill": "nose", "stroke": stroke(width=1.5)},
        {"name": "whiskers", "alpha": 0.7, "draw": [
            {"path": f"M-28 16 L-{fw - 2} 10 M-28 22 L-{fw - 3} 26", "stroke": stroke(width=1.6)},
            {"path": f"M28 16 L{fw - 2} 10 M28 22 L{fw - 3} 26", "stroke": stroke(width=1.6)}]},
    ]
    kids += head_accessory(cat["accessory"])
    if eyes:
        kids.append(eyes)
    kids += healed_face(cat["healed"]) if healed else unwell_face(cat["unwell"])
    return kids


def tail(style):
    if style == "fluffy":
        return {"name": "tail", "draw": [
            {"path": "M46 100 C100 120 132 70 110 40 C100 26 82 36 90 50 C104 74 84 94 50 86 Z", "fill": "fur", "stroke": stroke()},
            {"path": "M104 46 C108 40 116 42 116 50 M110 60 C116 58 120 64 116 70", "stroke": stroke("furDeep", 2)}]}
    if style == "short":
        return {"name": "tail", "draw": [{"circle": [70, 104, 16], "fill": "fur", "stroke": stroke()},
                                         {"circle": [66, 100, 6], "fill": "furLight"}]}
    if style == "ringed":
        return {"name": "tail", "draw": [
            {"path": "M50 110 C96 118 116 84 104 56 C100 48 90 52 94 60 C102 82 88 98 52 94 Z", "fill": "fur", "stroke": stroke()},
            {"path": "M96 58 L104 54 M100 78 L110 80 M80 100 L86 108", "stroke": stroke("patch", 5)}]}
    return {"name": "tail", "path": "M50 110 C96 118 116 84 104 56 C100 48 90 52 94 60 C102 82 88 98 52 94 Z",
            "fill": "fur", "stroke": stroke()}


def body_pattern(style):
    if style == "tabby":
        return {"name": "bodyStripes", "draw": [
            {"path": "M-66 10 Q-56 14 -50 10 M-70 34 Q-60 38 -52 34 M66 10 Q56 14 50 10 M70 34 Q60 38 52 34",
             "stroke": stroke("stripe", 4)}]}
    if style == "patches":
        return {"name": "bodyStripes", "draw": [
            {"ellipse": [-40, -6, 20, 26], "fill": "patch"},
            {"ellipse": [46, 74, 18, 14], "fill": "patch"}]}
    if style == "spots":
        return {"name": "bodyStripes", "draw": [
            {"circle": [x, y, r], "fill": "patch"} for x, y, r in
            ((-54, -4, 6), (-62, 30, 5), (56, 4, 6), (60, 40, 4.5), (-40, 90, 5), (44, 96, 6))]}
    return {"name": "bodyStripes", "draw": []}


def torso_accessory(kind):
    if kind == "bell":
        return [{"name": "accessory", "draw": [
            {"path": "M-40 -50 Q0 -34 40 -50 L40 -42 Q0 -26 -40 -42 Z", "fill": "accent", "stroke": stroke(width=2)},
            {"circle": [0, -30, 8], "fill": rad(-2, -33, 9, [0, "#fff6c9"], [1, "goldDeep"]), "stroke": stroke(width=2)},
            {"path": "M-4 -27 L4 -27", "stroke": stroke(width=1.5)}]}]
    if kind == "scarf":
        return [{"name": "accessory", "draw": [
            {"path": "M-46 -54 Q0 -30 46 -54 L48 -38 Q0 -14 -48 -38 Z", "fill": "accent", "stroke": stroke(width=2.5)},
            {"path": "M20 -34 L34 4 L18 8 L10 -30 Z", "fill": "accentDeep", "stroke": stroke(width=2.5)},
            {"path": "M-30 -44 L-26 -34 M-10 -38 L-8 -28 M10 -38 L8 -28", "stroke": stroke("white", 2.5, opacity=0.7)}]}]
    return []


def cat_torso(cat, healed):
    tw, th, _, _ = BUILD[cat["build"]]
    paw = "furLight" if cat["pattern"] == "tuxedo" else "fur"
    kids = [
        tail(cat["tail"]),
        {"name": "legs", "draw": [
            {"ellipse": [-40, 124, 26, 20], "fill": paw, "stroke": stroke()},
            {"ellipse": [40, 124, 26, 20], "fill": paw, "stroke": stroke()},
            {"ellipse": [-40, 132, 16, 10], "fill": "furLight"}, {"ellipse": [40, 132, 16, 10], "fill": "furLight"},
            {"path": "M-46 138 L-46 142 M-38 139 L-38 143 M38 139 L38 143 M46 138 L46 142", "stroke": stroke(width=1.5, opacity=0.6)}]},
        {"name": "torso", "ellipse": [0, 30, tw, th], "fill": lin(-60, -50, 60, 120, [0, "fur"], [1, "furDeep"]), "stroke": stroke()},
        {"name": "belly", "ellipse": [0, 40, tw * 0.63, th * 0.68], "fill": "furLight"},
        body_pattern(cat["pattern"]),
        {"name": "arms", "draw": [
            {"path": "M-58 -20 C-90 -6 -98 40 -86 60 C-78 70 -66 64 -64 54 C-62 30 -54 10 -46 0 Z", "fill": "fur", "stroke": stroke()},
            {"path": "M58 -20 C90 -6 98 40 86 60 C78 70 66 64 64 54 C62 30 54 10 46 0 Z", "fill": "fur", "stroke": stroke()},
            {"ellipse": [-78, 58, 13, 10], "fill": "furLight", "stroke": stroke(width=2.5)},
            {"ellipse": [78, 58, 13, 10], "fill": "furLight", "stroke": stroke(width=2.5)}]},
        *torso_accessory(cat["accessory"]),
        {"name": "head", "y": -100, "children": cat_head(cat, healed)},
    ]
    if not healed and cat["unwell"] == "cold":
        kids.append({"name": "thermometer", "x": 30, "y": -66, "rotation": -30, "children": [
            {"roundRect": [-3, -26, 6, 30, 3], "fill": "white", "stroke": stroke(width=1.5)},
            {"circle": [0, 5, 5], "fill": "soreDeep", "stroke": stroke(width=1.5)},
            {"roundRect": [-1, -14, 2, 16, 1], "fill": "soreDeep"}]})
    if not healed and cat["unwell"] == "tummy":
        kids.append({"name": "ache", "x": 0, "y": 50, "alpha": 0.6, "draw": [
            {"path": "M-30 -10 L-40 -16 M30 -10 L40 -16 M-32 12 L-42 14 M32 12 L42 14", "stroke": stroke("soreDeep", 2.5)}]})
    return kids


EYE_WHITE = {"round": (15, 17), "almond": (16, 13), "big": (17, 19)}


def eye_area(name, x, style):
    rx, ry = EYE_WHITE[style]
    return {"name": name, "x": x, "y": -104, "children": [
        {"name": "white", "ellipse": [0, 0, rx, ry], "fill": "white", "stroke": stroke(width=2.5)},
        {"name": "eye", "children": [
            {"circle": [0, 0, min(rx, ry) * 0.52], "fill": "catEye"}, {"circle": [0, 0, min(rx, ry) * 0.28], "fill": "eye"},
            {"circle": [2, -3, 2.4], "fill": "white"}]}]}


def still_eyes(style):
    """The eyes of a head that is no body's: the end panel and the level select."""
    rx, ry = EYE_WHITE[style]
    r = min(rx, ry)
    def one(x):
        return {"x": x, "y": -4, "children": [
            {"ellipse": [0, 0, rx, ry], "fill": "white", "stroke": stroke(width=2.5)},
            {"circle": [0, 2, r * 0.52], "fill": "catEye"}, {"circle": [0, 2, r * 0.28], "fill": "eye"},
            {"circle": [2.5, -1.5, 2.6], "fill": "white"}]}
    return {"name": "eyes", "children": [one(-22), one(22)]}


# ------------------------------------------------------------------------ the room ----
def wallpaper(style):
    if style == "stripes":
        return [{"rect": [x, 0, 18, 294], "fill": {"color": "wallDeep", "opacity": 0.55}} for x in range(8, W, 46)]
    if style == "stars":
        return [dict(star(x, y, r, "white"), stroke={"color": "wallDeep", "width": 1.5}) for x, y, r in
                ((40, 34, 7), (150, 24, 5), (220, 60, 6), (340, 30, 7), (110, 90, 5), (30, 240, 6), (200, 250, 5), (350, 240, 6))]
    if style == "hearts":
        return [{"path": heart_at(x, y, s), "fill": {"color": "heartLight", "opacity": 0.55}} for x, y, s in
                ((36, 30, 8), (140, 40, 6), (236, 28, 8), (336, 56, 6), (120, 250, 7), (30, 252, 6), (214, 244, 6), (356, 238, 8))]
    return [{"circle": [x, y, r], "fill": {"color": c, "opacity": 0.35}} for x, y, r, c in
            ((40, 30, 4, "heartLight"), (150, 22, 3, "trim"), (230, 40, 4, "heartLight"), (330, 24, 3, "trim"),
             (300, 230, 4, "heartLight"), (70, 250, 3, "trim"), (20, 80, 4, "heartLight"), (356, 240, 3, "trim"))]


def window_view(style):
    x0, y0, w, h = 253, 111, 94, 82
    if style == "garden":
        return [{"roundRect": [x0, y0, w, h, 11], "fill": lin(0, y0, 0, y0 + h, [0, "sky"], [1, "#eafff0"])},
                {"circle": [330, 128, 9], "fill": "gold"},
                {"path": "M253 176 C272 160 296 162 318 172 C330 166 340 166 347 170 L347 193 L253 193 Z", "fill": "green"},
                {"path": "M262 180 C258 166 270 156 282 162 C290 152 306 158 302 172 C310 176 304 186 294 184 L266 186 Z", "fill": "greenDeep"},
                *[{"circle": [x, y, 2.6], "fill": "heartDeep"} for x, y in ((272, 170), (286, 164), (296, 176), (280, 178))],
                {"path": "M312 146 C316 140 322 142 320 148 C326 146 328 152 322 154 C318 158 312 154 314 150 Z", "fill": "orange"}]
    if style == "snow":
        return [{"roundRect": [x0, y0, w, h, 11], "fill": lin(0, y0, 0, y0 + h, [0, "#b9c9e6"], [1, "#e8eef8"])},
                {"path": "M253 178 C280 168 310 170 347 176 L347 193 L253 193 Z", "fill": "white"},
                {"path": "M300 178 L300 164 M290 176 L310 176", "stroke": stroke("mudDeep", 3)},
                {"circle": [318, 170, 7], "fill": "white", "stroke": stroke("greyDeep", 1.5)},
                {"circle": [318, 180, 9], "fill": "white", "stroke": stroke("greyDeep", 1.5)},
                *[{"circle": [x, y, 2], "fill": "white"} for x, y in ((262, 124), (280, 140), (296, 120), (330, 136), (270, 158), (340, 122), (312, 150))]]
    if style == "rainbow":
        return [{"roundRect": [x0, y0, w, h, 11], "fill": lin(0, y0, 0, y0 + h, [0, "sky"], [1, "#e6f5ff"])},
                *[{"path": f"M{262 + i * 5} 190 C{262 + i * 5} {150 + i * 5} {338 - i * 5} {150 + i * 5} {338 - i * 5} 190",
                   "stroke": stroke(c, 5, opacity=0.8)} for i, c in enumerate(("soreDeep", "orange", "gold", "green", "blue"))],
                {"path": "M262 184 C262 176 272 172 278 178 C282 170 294 170 296 178 C302 176 306 182 304 188 L264 188 Z", "fill": "white"}]
    return [{"roundRect": [x0, y0, w, h, 11], "fill": lin(0, y0, 0, y0 + h, [0, "sky"], [1, "#e6f5ff"])},
            {"circle": [322, 134, 12], "fill": "gold"},
            {"path": "M262 176 C262 166 274 162 280 168 C284 158 300 158 304 168 C312 166 318 172 316 180 L264 180 Z", "fill": "white"}]


def shift(items, dx, dy):
    """Drawings of a picture moved by (dx, dy): a picture's drawings have no transform."""
    out = []
    for it in items:
        it = dict(it)
        for key in ("circle", "ellipse", "rect", "roundRect"):
            if key in it:
                v = list(it[key]); v[0] += dx; v[1] += dy; it[key] = v
        if "polygon" in it:
            it["polygon"] = [v + (dx if i % 2 == 0 else dy) for i, v in enumerate(it["polygon"])]
        if "path" in it:
            it["path"] = translate(it["path"], dx, dy)
        for paint in ("fill", "stroke"):
            g = it.get(paint)
            if isinstance(g, dict) and "linear" in g:
                x1, y1, x2, y2 = g["linear"]
                it[paint] = dict(g, linear=[x1 + dx, y1 + dy, x2 + dx, y2 + dy])
            elif isinstance(g, dict) and "radial" in g:
                cx, cy, r = g["radial"]
                it[paint] = dict(g, radial=[cx + dx, cy + dy, r])
        out.append(it)
    return out


def shelf_object(kind, x):
    """One thing on the shelf, standing on y = 0 at x."""
    d = {
        "plant": [{"path": "M-10 0 L-12 -16 L12 -16 L10 0 Z", "fill": "orangeDeep", "stroke": stroke(width=2)},
                  {"path": "M0 -16 C-14 -24 -14 -38 -4 -40 C0 -30 2 -24 0 -16 C6 -28 16 -30 16 -22 C12 -18 6 -16 0 -16 Z", "fill": "green", "stroke": stroke("greenDeep", 2)}],
        "ball": [{"circle": [0, -12, 12], "fill": "heart", "stroke": stroke(width=2)},
                 {"path": "M-12 -12 Q0 -4 12 -12 M0 -24 Q-6 -12 0 0", "stroke": stroke("white", 2.5)}],
        "books": [{"roundRect": [-14, -26, 9, 26, 2], "fill": "blue", "stroke": stroke(width=1.5)},
                  {"roundRect": [-4, -30, 9, 30, 2], "fill": "gold", "stroke": stroke(width=1.5)},
                  {"roundRect": [6, -22, 9, 22, 2], "fill": "lilac", "stroke": stroke(width=1.5)}],
        "butterfly": [{"path": "M0 -14 C-12 -30 -20 -20 -12 -12 C-20 -6 -10 2 0 -10 C10 2 20 -6 12 -12 C20 -20 12 -30 0 -14 Z", "fill": "orange", "stroke": stroke(width=1.8)},
                      {"roundRect": [-1.5, -22, 3, 14, 1.5], "fill": "ink"},
                      {"roundRect": [-12, -2, 24, 2, 1], "fill": "greyDeep"}],
        "teddy": [{"circle": [0, -12, 11], "fill": "mud", "stroke": stroke(width=2)},
                  {"circle": [0, -28, 8], "fill": "mud", "stroke": stroke(width=2)},
                  {"circle": [-7, -34, 3.5], "fill": "mud", "stroke": stroke(width=1.5)}, {"circle": [7, -34, 3.5], "fill": "mud", "stroke": stroke(width=1.5)},
                  {"path": heart_at(0, -12, 5), "fill": "heart"}],
        "cup": [{"roundRect": [-10, -20, 20, 20, 5], "fill": "white", "stroke": stroke(width=2)},
                {"path": "M10 -15 C18 -15 18 -5 10 -6", "stroke": stroke(width=2)},
                {"path": "M-4 -24 C-8 -30 0 -32 -4 -38 M4 -24 C0 -30 8 -32 4 -38", "stroke": stroke("greyDeep", 1.8, opacity=0.7)}],
        "tissues": [{"roundRect": [-16, -18, 32, 18, 4], "fill": "sky", "stroke": stroke(width=2)},
                    {"path": "M-6 -18 C-8 -28 0 -32 2 -26 C4 -32 10 -28 6 -18 Z", "fill": "white", "stroke": stroke(width=1.5)}],
        "clock": [{"circle": [0, -14, 13], "fill": "white", "stroke": stroke("accentDeep", 3)},
                  {"path": "M0 -14 L0 -22 M0 -14 L6 -12", "stroke": stroke(width=2)}],
        "fishbowl": [{"circle": [0, -14, 14], "fill": {"color": "sky", "opacity": 0.7}, "stroke": stroke("skyDeep", 2)},
                     {"path": "M-6 -14 C-2 -20 6 -18 8 -14 C6 -10 -2 -8 -6 -14 Z M-6 -14 L-11 -18 L-11 -10 Z", "fill": "orange"}],
        "jar": [{"roundRect": [-11, -24, 22, 24, 6], "fill": {"color": "white", "opacity": 0.8}, "stroke": stroke(width=2)},
                {"roundRect": [-12, -28, 24, 6, 2], "fill": "heartDeep"},
                *[{"circle": [cx, cy, 3.5], "fill": c} for cx, cy, c in ((-5, -8, "gold"), (4, -6, "heart"), (0, -15, "green"))]],
    }[kind]
    return shift(d, x, 0)


# The bed hides the middle of the wall: the window and the shelves sit above its head,
# between the buttons in the top corners.
WINDOW_SHIFT = (-113, -100)


def room(r):
    """The body stage's room: wallpaper, a window above the bed and a shelf each side."""
    window = [{"roundRect": [246, 104, 108, 96, 16], "fill": "white", "stroke": stroke(width=3, opacity=0.5)},
              *window_view(r["window"]),
              {"path": "M300 111 L300 193 M253 152 L347 152", "stroke": {"color": "white", "width": 5}}]
    shelf = r["shelf"]
    places = [76, 108, 274, 306][:len(shelf)] if len(shelf) > 3 else [80, 112, 282][:len(shelf)]
    return [
        {"rect": [0, 0, W, H], "fill": lin(0, 0, 0, 360, [0, "wall"], [1, "wallDeep"])},
        *wallpaper(r["wallpaper"]),
        *shift(window, *WINDOW_SHIFT),
        # the shelves: boards on brackets with the patient's things
        {"roundRect": [62, 78, 66, 7, 3], "fill": "trimDeep", "stroke": stroke(width=2, opacity=0.6)},
        {"roundRect": [252, 78, 62, 7, 3], "fill": "trimDeep", "stroke": stroke(width=2, opacity=0.6)},
        *[item for k, x in zip(shelf, places) for item in shift(shelf_object(k, x), 0, 78)],
        {"rect": [0, 300, W, 70], "fill": "trim"},
        {"path": "M1 316 L374 316 M1 333 L374 333 M1 350 L374 350", "stroke": {"color": "white", "width": 2, "opacity": 0.45}},
        {"rect": [0, 294, W, 8], "fill": "trimDeep"},
        {"rect": [0, 370, W, 142], "fill": lin(0, 370, 0, 512, [0, "floor"], [1, "floorDeep"])},
        {"path": "M1 414 L374 414 M1 462 L374 462 M90 371 L90 414 M250 371 L250 414 M170 414 L170 462", "stroke": {"color": "floorDeep", "width": 2, "opacity": 0.5}},
        {"rect": [0, 368, W, 5], "fill": "floorDeep"}]


def blanket_pattern(style):
    pts = ((-110, 80), (-40, 124), (30, 84), (100, 128), (-96, 148), (120, 70), (-20, 70), (60, 150))
    if style == "leaves":
        return [{"path": translate("M0 -8 C8 -8 10 0 0 8 C-10 0 -8 -8 0 -8 Z M0 -8 L0 8", x, y), "fill": {"color": "white", "opacity": 0.55},
                 "stroke": {"color": "white", "width": 1.5, "opacity": 0.8}} for x, y in pts]
    if style == "stars":
        return [dict(star(x, y, 8, {"color": "white", "opacity": 0.6}), stroke={"color": "white", "width": 1, "opacity": 0.4}) for x, y in pts]
    if style == "checks":
        return ([{"path": f"M{x} 40 L{x} 168", "stroke": {"color": "white", "width": 6, "opacity": 0.35}} for x in range(-130, 150, 36)] +
                [{"path": f"M-150 {y} L150 {y}", "stroke": {"color": "white", "width": 6, "opacity": 0.35}} for y in range(66, 170, 34)])
    return [{"path": heart_at(x, y, 7), "fill": {"color": "white", "opacity": 0.55}} for x, y in pts]


def bed(r):
    return [
        {"ellipse": [0, 214, 170, 18], "fill": {"color": "shade", "opacity": 0.12}},
        {"roundRect": [-150, 150, 12, 64, 5], "fill": "greyDeep"}, {"roundRect": [138, 150, 12, 64, 5], "fill": "greyDeep"},
        {"circle": [-144, 214, 7], "fill": "grey", "stroke": stroke("greyDeep", 2)}, {"circle": [144, 214, 7], "fill": "grey", "stroke": stroke("greyDeep", 2)},
        {"roundRect": [-128, -226, 256, 60, 26], "fill": lin(0, -226, 0, -166, [0, "trim"], [1, "trimDeep"]), "stroke": stroke()},
        {"roundRect": [-150, -180, 300, 350, 30], "fill": "sheet", "stroke": stroke()},
        {"roundRect": [-76, -196, 152, 58, 26], "fill": lin(0, -196, 0, -138, [0, "white"], [1, "cream"]), "stroke": stroke(width=2.5)},
        {"path": "M-150 20 L150 20 L150 140 C150 158 136 170 120 170 L-120 170 C-136 170 -150 158 -150 140 Z",
         "fill": lin(0, 20, 0, 170, [0, "blanket"], [1, "blanketDeep"]), "stroke": stroke()},
        *blanket_pattern(r["blanket"]),
        {"path": "M-150 20 Q0 36 150 20 L150 38 Q0 54 -150 38 Z", "fill": "white", "stroke": stroke(width=2)}]


def heart_room(r):
    """The heart stage's background, with the room's motif."""
    motif = {"dots": lambda x, y, s: {"circle": [x, y, s * 0.7], "fill": {"color": "white", "opacity": 0.45}},
             "stripes": lambda x, y, s: {"path": translate("M0 -8 C8 -8 10 0 0 8 C-10 0 -8 -8 0 -8 Z", x, y), "fill": {"color": "white", "opacity": 0.5}},
             "stars": lambda x, y, s: dict(star(x, y, s, {"color": "white", "opacity": 0.55}), stroke={"color": "white", "width": 1, "opacity": 0.3}),
             "hearts": lambda x, y, s: {"path": heart_at(x, y, s), "fill": {"color": "white", "opacity": 0.45}}}[r["wallpaper"]]
    return [
        {"rect": [0, 0, W, H], "fill": lin(0, 0, 0, H, [0, "room2"], [1, "room2Deep"])},
        *[motif(x, y, s) for x, y, s in
          ((40, 60, 10), (330, 90, 8), (300, 380, 12), (60, 330, 9), (190, 40, 6), (350, 250, 7), (20, 200, 6), (120, 460, 8), (260, 470, 6))],
        {"circle": [187, 250, 170], "fill": rad(187, 250, 170, [0, "white", 0.7], [1, "white", 0])}]


# ------------------------------------------------------------------------- spots ----
# Each tool's spots last as long as the tool's work: a spot clip's frame count per tool.
BODY_FRAMES = {1: 40, 2: 30, 3: 36, 4: 30, 5: 40, 6: 30}


def leaf(name, x, y, s, rot, color="green", deep="greenDeep"):
    return {"name": name, "x": x, "y": y, "rotation": rot, "draw": [
        {"path": f"M0 {-s} C{s} {-s} {s * 1.2} 0 0 {s} C{-s * 1.2} 0 {-s} {-s} 0 {-s} Z", "fill": color, "stroke": stroke(deep, 1.5)},
        {"path": f"M0 {-s} L0 {s}", "stroke": stroke(deep, 1.2)}]}


def soothe(kind):
    """What a soothed spot turns into (tool 3): a small heart, or a calm swirl."""
    return [{"name": "mend", "draw": [{"path": heart_path(9), "fill": "heartLight", "stroke": stroke("heart", 2)}]}]


def body_spot(kind):
    if kind == "mud":
        return spot(40, 30, [smudge("smudge", 30)], ease="quadInOut")
    if kind == "leaves":
        return spot(40, 28, [{"name": "leaves", "children": [
            leaf("a", -10, -6, 10, -30), leaf("b", 10, 4, 9, 40, "orange", "orangeDeep"), leaf("c", -2, 12, 8, 100),
            {"draw": [{"circle": [x, y, 4], "fill": "mudDeep", "stroke": stroke("shade", 1)} for x, y in ((14, -12), (-16, 10))]}]}],
            ease="quadInOut")
    if kind == "drip":
        return spot(40, 22, [{"name": "drip", "draw": [
            {"path": "M-8 -6 C-10 6 -8 16 -2 18 C4 16 4 6 2 -6 Z", "fill": {"color": "#b8ecd0", "opacity": 0.9}, "stroke": stroke("#6fc49a", 1.5)},
            {"path": "M8 -4 C7 4 8 8 11 9 C14 8 14 4 12 -4 Z", "fill": {"color": "#b8ecd0", "opacity": 0.9}, "stroke": stroke("#6fc49a", 1.5)},
            {"ellipse": [-4, 6, 1.5, 3], "fill": "white"}]}], ease="quadInOut")
    if kind == "jam":
        return spot(40, 26, [{"name": "jam", "draw": [
            {"path": "M-20 -4 C-18 -14 -2 -16 8 -12 C20 -8 22 4 14 8 C10 18 -4 16 -10 10 C-20 10 -22 2 -20 -4 Z", "fill": {"color": "#c23a6a", "opacity": 0.85}},
            {"circle": [-6, -6, 3], "fill": {"color": "white", "opacity": 0.5}},
            *[{"roundRect": [x, y, 5, 4, 1], "fill": "goldDeep"} for x, y in ((16, -16), (-24, 10), (20, 12))]]}], ease="quadInOut")
    if kind in ("germ", "coldGerm", "tummyGerm"):
        c, d, l = {"germ": ("bug", "bugDeep", "#d8f7b8"), "coldGerm": ("#8fd8ff", "#3f9ed8", "#e0f6ff"),
                   "tummyGerm": ("#ffb86b", "#e07a2a", "#ffe8c8")}[kind]
        return spot(30, 26, [germ("blob", 0, 0, 13, c, d, l), germ("blobSmall", 12, 10, 7, c, d, l)], ease="backIn")
    if kind in ("sore", "bruise", "cough", "rumble"):
        look = {
            "sore": [{"ellipse": [0, 0, 17, 13], "fill": rad(0, 0, 17, [0, "soreDeep", 0.9], [1, "sore", 0.3])},
                     {"path": "M-8 -2 L-3 -6 L2 -1 L7 -5", "stroke": stroke("soreDeep", 2)}],
            "bruise": [{"ellipse": [0, 0, 17, 14], "fill": rad(0, 0, 17, [0, "lilacDeep", 0.85], [1, "lilac", 0.25])},
                       {"ellipse": [4, -3, 6, 4], "fill": {"color": "blueDeep", "opacity": 0.4}}],
            "cough": [{"path": "M-14 4 C-18 -6 -8 -14 0 -8 C4 -16 16 -12 14 -2 C20 2 14 12 6 8 C0 14 -12 12 -14 4 Z", "fill": {"color": "white", "opacity": 0.85}, "stroke": stroke("skyDeep", 2)},
                      {"path": "M-20 -10 L-26 -14 M-22 0 L-28 0", "stroke": stroke("skyDeep", 2)}],
            "rumble": [{"path": "M0 0 C4 -4 8 2 4 6 C-2 12 -12 4 -8 -4 C-4 -14 12 -14 14 -2 C16 10 2 20 -10 14", "stroke": stroke("orangeDeep", 3)},
                       {"circle": [0, 0, 18], "fill": {"color": "orange", "opacity": 0.2}}],
        }[kind]
        return spot(36, 20, [{"name": "sore", "draw": look}], clean=soothe(kind))
    if kind in ("thorn", "pebble", "fever", "fishbone"):
        look = {
            "thorn": [{"ellipse": [0, 4, 11, 6], "fill": {"color": "sore", "opacity": 0.55}},
                      {"path": "M-3 6 L0 -16 L4 6 Z", "fill": "mudDeep", "stroke": stroke("shade", 1.5)}],
            "pebble": [{"ellipse": [0, 4, 12, 7], "fill": {"color": "sore", "opacity": 0.45}},
                       {"path": "M-7 2 C-8 -6 0 -10 6 -6 C10 -2 8 6 0 6 C-4 6 -6 5 -7 2 Z", "fill": "greyDeep", "stroke": stroke("shade", 1.5)},
                       {"circle": [-2, -4, 1.8], "fill": {"color": "white", "opacity": 0.6}}],
            "fever": [{"circle": [0, 0, 16], "fill": rad(0, 0, 16, [0, "soreDeep", 0.8], [1, "sore", 0.1])},
                      {"path": "M-8 -10 C-4 -14 -12 -18 -8 -22 M0 -12 C4 -16 -4 -20 0 -24 M8 -10 C12 -14 4 -18 8 -22", "stroke": stroke("soreDeep", 2)}],
            "fishbone": [{"ellipse": [0, 2, 13, 6], "fill": {"color": "sore", "opacity": 0.45}},
                         {"path": "M-14 0 L12 0 M-8 -5 L-6 5 M-2 -6 L0 6 M4 -5 L6 5 M12 0 L17 -5 L17 5 Z", "fill": "white", "stroke": stroke("greyDeep", 2)}],
        }[kind]
        return spot(30, 18, [{"name": "thorn", "endScale": 1.2, "children": look}], ease="backIn")
    if kind in ("scrape", "scratch", "chill", "ache"):
        look = {
            "scrape": [{"path": "M-16 -10 L14 8 M-12 -2 L12 13 M-6 -14 L16 0", "stroke": stroke("soreDeep", 3.5)},
                       {"ellipse": [0, 0, 20, 14], "fill": {"color": "sore", "opacity": 0.3}}],
            "scratch": [{"path": "M-20 -14 C-8 -6 4 4 18 16 M-10 -18 C0 -8 10 0 22 6", "stroke": stroke("soreDeep", 3)},
                        {"path": "M-14 -8 L-12 -13 M-2 0 L1 -5 M10 8 L13 4", "stroke": stroke("soreDeep", 2)}],
            "chill": [{"ellipse": [0, 0, 20, 15], "fill": {"color": "#bfe6ff", "opacity": 0.8}},
                      {"path": "M-10 -4 L-6 0 L-10 4 M0 -6 L4 -2 L0 2 M10 -4 L14 0 L10 4", "stroke": stroke("blueDeep", 2)}],
            "ache": [{"circle": [0, 0, 18], "fill": rad(0, 0, 18, [0, "soreDeep", 0.6], [1, "sore", 0.1])},
                     *[{"path": f"M{round(12 * math.cos(a), 1)} {round(12 * math.sin(a), 1)} L{round(20 * math.cos(a), 1)} {round(20 * math.sin(a), 1)}",
                        "stroke": stroke("soreDeep", 2.5)} for a in (k * math.pi / 3 for k in range(6))]],
        }[kind]
        return spot(40, 22, [{"name": "scratch", "draw": look}],
                    clean=[{"name": "cream", "draw": [{"ellipse": [0, 0, 14, 9], "fill": {"color": "white", "opacity": 0.65}}]}], clean_from=10)
    if kind in ("cut", "shiver", "cramp"):
        look = {
            "cut": [{"path": "M-10 4 L-4 -3 L2 3 L9 -5", "stroke": stroke("soreDeep", 3)},
                    {"ellipse": [0, 0, 14, 9], "fill": {"color": "sore", "opacity": 0.3}}],
            "shiver": [{"ellipse": [0, 0, 16, 11], "fill": {"color": "#bfe6ff", "opacity": 0.8}},
                       {"path": "M-20 -6 L-16 -2 L-20 2 M20 -6 L16 -2 L20 2", "stroke": stroke("blueDeep", 2)}],
            "cramp": [{"path": "M-8 0 C-8 -8 8 -8 8 0 C8 8 -8 8 -8 0 M-4 -2 L4 2", "stroke": stroke("soreDeep", 2.5)},
                      {"ellipse": [0, 0, 14, 10], "fill": {"color": "sore", "opacity": 0.3}}],
        }[kind]
        patch_fill = {"cut": "accent", "shiver": "orange", "cramp": "orange"}[kind]
        return spot(30, 18, [{"name": "cut", "draw": look, "endScale": 1}],
                    clean=[plaster("plaster", -15, patch_fill)], clean_from=6, end=20)
    raise ValueError("no body spot kind " + kind)


def heart_spot(kind, bugs):
    if kind in ("mud", "leaf", "goo", "crumbs"):
        if kind == "mud":
            dirt = [smudge("grime", 20, 30)]
        elif kind == "leaf":
            dirt = [{"name": "grime", "children": [leaf("a", -6, -4, 9, 20), leaf("b", 8, 6, 8, -50, "orange", "orangeDeep")]}]
        elif kind == "goo":
            dirt = [{"name": "grime", "draw": [
                {"path": "M-18 -4 C-16 -16 0 -18 10 -12 C20 -6 20 8 10 12 C4 20 -10 16 -14 8 C-20 6 -20 0 -18 -4 Z", "fill": {"color": "#b8ecd0", "opacity": 0.9}, "stroke": stroke("#6fc49a", 2)},
                {"circle": [-4, -6, 3], "fill": {"color": "white", "opacity": 0.6}}]}]
        else:
            dirt = [{"name": "grime", "draw": [{"roundRect": [x, y, 7, 6, 2], "fill": "goldDeep", "stroke": stroke("mudDeep", 1)}
                                               for x, y in ((-14, -8), (2, -12), (8, 2), (-6, 6), (-18, 8))]}]
        return spot(30, 22, dirt, ease="quadInOut")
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
        _, c, d = bugs[0]
        return spot(30, 24, [germ("bugA", -10, 0, 10, c, d, "white"), germ("bugB", 10, -6, 8, c, d, "white"),
                             germ("bugC", 4, 12, 7, c, d, "white")], ease="backIn")
    raise ValueError("no heart spot kind " + kind)


# ------------------------------------------------------------------------- tools ----
# Every tool is drawn with its working point (the part that touches a spot) at (0, 0).
TOOL_LOOKS = {
    "Sponge": [
        {"roundRect": [-26, -20, 52, 40, 14], "fill": lin(0, -20, 0, 20, [0, "#fff09a"], [1, "goldDeep"]), "stroke": stroke()},
        {"draw": [{"circle": [x, y, r], "fill": {"color": "goldDeep", "opacity": 0.6}} for x, y, r in
                  ((-14, -8, 4), (2, -10, 3), (14, -4, 4.5), (-8, 8, 3.5), (10, 9, 3))]},
        {"roundRect": [-20, -16, 22, 6, 3], "fill": {"color": "white", "opacity": 0.5}}],
    "FoamSponge": [
        {"path": heart_path(26), "fill": lin(0, -22, 0, 22, [0, "heartLight"], [1, "heart"]), "stroke": stroke()},
        {"draw": [{"circle": [x, y, r], "fill": "white", "stroke": stroke("skyDeep", 1.2)} for x, y, r in
                  ((-18, -22, 6), (-6, -28, 4), (8, -24, 5), (20, -26, 3.5))]}],
    "Brush": [
        {"roundRect": [-26, -14, 52, 18, 8], "fill": lin(0, -14, 0, 4, [0, "#ffd3a8"], [1, "orangeDeep"]), "stroke": stroke()},
        {"roundRect": [-10, -40, 20, 28, 9], "fill": "orangeDeep", "stroke": stroke()},
        {"path": " ".join(f"M{x} 4 L{x} 16" for x in range(-22, 24, 6)), "stroke": stroke("ink", 2.5)}],
    "Comb": [
        {"roundRect": [-30, -20, 60, 14, 6], "fill": lin(0, -20, 0, -6, [0, "#dccbff"], [1, "lilacDeep"]), "stroke": stroke()},
        {"path": " ".join(f"M{x} -6 L{x} 12" for x in range(-26, 28, 6)), "stroke": stroke("lilacDeep", 3)},
        {"path": heart_at(0, -13, 4), "fill": "white"}],
    "Tissue": [
        {"path": "M-24 -14 C-24 -24 -8 -30 0 -22 C8 -30 24 -24 24 -14 L22 14 C10 20 -10 20 -22 14 Z", "fill": "white", "stroke": stroke()},
        {"path": "M-14 -4 C-6 0 6 0 14 -4 M-12 6 C-4 10 4 10 12 6", "stroke": stroke("skyDeep", 1.5, opacity=0.6)}],
    "Hanky": [
        {"path": "M-24 -18 L24 -22 L22 16 L-22 18 Z", "fill": lin(0, -20, 0, 18, [0, "#dff4ff"], [1, "blue"]), "stroke": stroke()},
        {"path": "M-18 -12 L18 -15 L16 10 L-16 12 Z", "fill": clear("white"), "stroke": stroke("white", 2)},
        {"path": heart_at(0, -2, 6), "fill": "heart"}],
    "Napkin": [
        {"path": "M-26 -16 L26 -16 L20 18 L-20 18 Z", "fill": "white", "stroke": stroke()},
        {"path": "M-22 -8 L22 -8 M-20 2 L20 2 M-18 12 L18 12", "stroke": stroke("heart", 2.5, opacity=0.7)},
        {"path": "M-12 -16 L-10 18 M0 -16 L0 18 M12 -16 L10 18", "stroke": stroke("heart", 2.5, opacity=0.7)}],
    "Flannel": [
        {"roundRect": [-26, -20, 52, 40, 8], "fill": lin(0, -20, 0, 20, [0, "#b4f0c8"], [1, "greenDeep"]), "stroke": stroke()},
        {"path": "M-26 10 L26 10", "stroke": stroke("white", 3)},
        {"path": "M-20 -20 L-20 -26 M-12 -20 L-12 -26 M-4 -20 L-4 -26 M4 -20 L4 -26 M12 -20 L12 -26 M20 -20 L20 -26", "stroke": stroke(width=2)}],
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
    "Thermometer": [
        {"roundRect": [-6, -66, 12, 62, 6], "fill": "white", "stroke": stroke()},
        {"circle": [0, -4, 9], "fill": "soreDeep", "stroke": stroke()},
        {"roundRect": [-2.5, -50, 5, 44, 2.5], "fill": "soreDeep"},
        {"path": "M6 -56 L10 -56 M6 -46 L10 -46 M6 -36 L10 -36 M6 -26 L10 -26", "stroke": stroke(width=1.5)}],
    "Ointment": [
        {"path": "M-5 -2 L5 -2 L6 -14 L-6 -14 Z", "fill": "white", "stroke": stroke(width=2)},
        {"path": "M-16 -14 L16 -14 L22 -66 L-22 -66 Z", "fill": lin(-20, 0, 20, 0, [0, "#ffd3a8"], [1, "orangeDeep"]), "stroke": stroke()},
        {"roundRect": [-24, -72, 48, 8, 3], "fill": "white", "stroke": stroke(width=2)},
        {"path": heart_at(0, -40, 9), "fill": "white"}],
    "AloeTube": [
        {"path": "M-5 -2 L5 -2 L6 -14 L-6 -14 Z", "fill": "white", "stroke": stroke(width=2)},
        {"path": "M-16 -14 L16 -14 L22 -66 L-22 -66 Z", "fill": lin(-20, 0, 20, 0, [0, "#c8f5b8"], [1, "greenDeep"]), "stroke": stroke()},
        {"roundRect": [-24, -72, 48, 8, 3], "fill": "white", "stroke": stroke(width=2)},
        {"path": "M0 -28 C-10 -36 -8 -50 0 -56 C8 -50 10 -36 0 -28 Z M0 -30 L0 -52", "fill": "white", "stroke": stroke("greenDeep", 1.5)}],
    "Rub": [
        {"path": "M-4 0 C-8 -4 -4 -10 0 -8 C4 -10 8 -4 4 0 Z", "fill": "white", "stroke": stroke(width=1.5)},
        {"roundRect": [-22, -40, 44, 30, 8], "fill": lin(0, -40, 0, -10, [0, "#dff4ff"], [1, "blue"]), "stroke": stroke()},
        {"roundRect": [-24, -50, 48, 12, 5], "fill": "blueDeep", "stroke": stroke(width=2)},
        dict(star(0, -25, 8, "white"), stroke=stroke("blueDeep", 1))],
    "TummyBalm": [
        {"path": "M-4 0 C-8 -4 -4 -10 0 -8 C4 -10 8 -4 4 0 Z", "fill": "white", "stroke": stroke(width=1.5)},
        {"roundRect": [-22, -40, 44, 30, 8], "fill": lin(0, -40, 0, -10, [0, "#ffe1b8"], [1, "orange"]), "stroke": stroke()},
        {"roundRect": [-24, -50, 48, 12, 5], "fill": "orangeDeep", "stroke": stroke(width=2)},
        {"path": heart_at(0, -25, 8), "fill": "white"}],
    "PlasterRoll": [
        {"roundRect": [-24, -14, 48, 28, 12], "fill": lin(0, -14, 0, 14, [0, "#ffe7a8"], [1, "gold"]), "stroke": stroke()},
        {"roundRect": [-9, -10, 18, 20, 4], "fill": {"color": "white", "opacity": 0.7}},
        {"path": "M-18 -5 L-15 -5 M-18 5 L-15 5 M15 -5 L18 -5 M15 5 L18 5", "stroke": stroke(width=1.5, opacity=0.45)}],
    "StarPlaster": [
        {"roundRect": [-24, -14, 48, 28, 12], "fill": lin(0, -14, 0, 14, [0, "#f0e4ff"], [1, "accent"]), "stroke": stroke()},
        dict(star(-12, 0, 7, "gold"), stroke=stroke("white", 1)), dict(star(12, 0, 7, "gold"), stroke=stroke("white", 1)),
        {"roundRect": [-4, -9, 8, 18, 3], "fill": {"color": "white", "opacity": 0.7}}],
    "WarmPatch": [
        {"roundRect": [-24, -16, 48, 32, 10], "fill": lin(0, -16, 0, 16, [0, "#ffd8b0"], [1, "orange"]), "stroke": stroke()},
        {"path": "M-10 6 C-6 2 -14 -2 -10 -8 M0 6 C4 2 -4 -2 0 -8 M10 6 C14 2 6 -2 10 -8", "stroke": stroke("orangeDeep", 2.5)}],
    "HotWaterBottle": [
        {"path": "M-20 -40 L20 -40 C26 -40 28 -34 28 -28 L28 6 C28 14 22 18 14 18 L-14 18 C-22 18 -28 14 -28 6 L-28 -28 C-28 -34 -26 -40 -20 -40 Z",
         "fill": lin(0, -40, 0, 18, [0, "#ffc7d8"], [1, "heartDeep"]), "stroke": stroke()},
        {"roundRect": [-8, -52, 16, 14, 4], "fill": "heartDeep", "stroke": stroke(width=2)},
        {"path": "M-18 -20 L18 -20 M-18 -8 L18 -8 M-18 4 L18 4", "stroke": stroke("white", 2.5, opacity=0.6)}],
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
# The tools every level has, by symbol name (Tool<Name>): a patient may draw any of them
# with another look.
TOOLS = ["Sponge", "FoamSponge", "Spray", "Stethoscope", "Tweezers", "Ointment", "PlasterRoll",
         "Swab", "IcePack", "Needle", "HeartPatch", "Syringe", "Magnifier", "BugSpray"]


def tool_look(name, looks):
    return TOOL_LOOKS[looks.get(name, name)]


# -------------------------------------------------------------------------- bugs ----
def bug_body(kind, color, deep):
    eyes = [{"circle": [-5, -3, 3.5], "fill": "white"}, {"circle": [5, -3, 3.5], "fill": "white"},
            {"circle": [-4.5, -2.5, 1.8], "fill": "eye"}, {"circle": [5.5, -2.5, 1.8], "fill": "eye"},
            {"path": "M-4 6 Q0 9 4 6", "stroke": stroke("eye", 1.5)}]
    if kind == "ladybird":
        return [{"path": "M-6 -12 Q-10 -20 -14 -20 M6 -12 Q10 -20 14 -20", "stroke": stroke("ink", 2)},
                {"ellipse": [0, 2, 14, 15], "fill": color, "stroke": stroke(deep, 2)},
                {"path": "M0 -12 L0 17", "stroke": stroke("ink", 1.5)},
                *[{"circle": [x, y, 2.6], "fill": "ink"} for x, y in ((-8, 6), (8, 6), (-6, 12), (6, 12))],
                {"ellipse": [0, -8, 9, 6], "fill": "ink"},
                {"circle": [-3.5, -9, 2], "fill": "white"}, {"circle": [3.5, -9, 2], "fill": "white"}]
    if kind == "caterpillar":
        return [*[{"circle": [x, 6 + abs(x) * 0.1, 6], "fill": color, "stroke": stroke(deep, 1.5)} for x in (14, 7, -1)],
                {"circle": [-8, 0, 9], "fill": color, "stroke": stroke(deep, 2)},
                {"path": "M-12 -8 L-14 -16 M-4 -8 L-2 -16", "stroke": stroke(deep, 1.5)},
                {"circle": [-11, -1, 2.5], "fill": "white"}, {"circle": [-5, -1, 2.5], "fill": "white"},
                {"circle": [-11, -0.5, 1.3], "fill": "eye"}, {"circle": [-5, -0.5, 1.3], "fill": "eye"}]
    if kind == "sneezer":
        return [{"draw": [{"circle": [13 * math.cos(a), 2 + 13 * math.sin(a), 3], "fill": color}
                          for a in (k * math.pi / 4 for k in range(8))]},
                {"circle": [0, 2, 12], "fill": rad(-4, -2, 16, [0, "white"], [0.5, color], [1, deep]), "stroke": stroke(deep, 2)},
                *eyes[:4], {"ellipse": [0, 7, 3, 2.5], "fill": deep},
                {"path": "M3 9 C4 13 2 15 1 15", "stroke": stroke("skyDeep", 1.5)}]
    if kind == "wiggler":
        return [{"path": "M-16 8 C-12 -4 -4 -4 0 4 C4 12 12 12 16 0", "stroke": stroke(deep, 12)},
                {"path": "M-16 8 C-12 -4 -4 -4 0 4 C4 12 12 12 16 0", "stroke": stroke(color, 8)},
                {"circle": [16, -2, 7], "fill": color, "stroke": stroke(deep, 2)},
                {"circle": [14, -4, 2], "fill": "white"}, {"circle": [19, -4, 2], "fill": "white"},
                {"circle": [14, -3.5, 1], "fill": "eye"}, {"circle": [19, -3.5, 1], "fill": "eye"}]
    # beetle
    return [{"path": "M-8 -10 Q-14 -22 -20 -20 M8 -10 Q14 -22 20 -20", "stroke": stroke(deep, 2)},
            {"draw": [{"ellipse": [-14 * sx, 4, 9, 5], "fill": {"color": "white", "opacity": 0.7}, "stroke": stroke(deep, 1.2)} for sx in (1, -1)]},
            {"ellipse": [0, 2, 13, 15], "fill": rad(-4, -4, 18, [0, "#eaffd6"], [0.6, color], [1, deep]), "stroke": stroke(deep, 2)},
            *eyes]


# ---------------------------------------------------------------- connection game ----
PIECE_PATHS = {
    "heart": heart_path(24),
    "drop": "M0 -28 C14 -10 22 0 22 10 C22 22 12 30 0 30 C-12 30 -22 22 -22 10 C-22 0 -14 -10 0 -28 Z",
    "leaf": "M0 -28 C20 -24 26 4 0 28 C-26 4 -20 -24 0 -28 Z",
    "flower": " ".join(translate("M0 -12 C8 -12 12 -6 12 0 C12 6 8 12 0 12 C-8 12 -12 6 -12 0 C-12 -6 -8 -12 0 -12 Z",
                                 round(15 * math.cos(a), 1), round(15 * math.sin(a), 1)) for a in (k * 2 * math.pi / 5 - math.pi / 2 for k in range(5))),
    "butterfly": "M0 -6 C-10 -30 -32 -22 -24 -4 C-32 12 -12 24 0 6 C12 24 32 12 24 -4 C32 -22 10 -30 0 -6 Z",
    "snowflake": "M-4 -28 L4 -28 L4 -8 L20 -20 L24 -14 L8 -2 L24 10 L20 16 L4 6 L4 28 L-4 28 L-4 6 L-20 16 L-24 10 L-8 -2 L-24 -14 L-20 -20 L-4 -8 Z",
    "mitten": "M-14 28 L-14 -8 C-14 -24 10 -30 14 -14 L16 -2 C22 -10 30 -4 24 6 L14 20 L14 28 Z",
    "moon": "M8 -28 C-14 -26 -26 -4 -20 14 C-14 28 8 32 22 20 C4 22 -8 8 -6 -6 C-4 -18 2 -24 8 -28 Z",
    "fish": "M-24 0 C-14 -18 12 -18 18 -4 L28 -14 L28 14 L18 4 C12 18 -14 18 -24 0 Z",
    "paw": " ".join([translate("M0 -10 C10 -10 14 0 12 8 C10 14 -10 14 -12 8 C-14 0 -10 -10 0 -10 Z", 0, 12)] +
                    [translate("M0 -6 C5 -6 6 0 6 2 C6 6 -6 6 -6 2 C-6 0 -5 -6 0 -6 Z", x, y) for x, y in ((-16, -6), (-6, -18), (6, -18), (16, -6))]),
    "bone": "M-18 -6 L18 -6 C20 -18 32 -16 30 -6 C34 -4 34 4 30 6 C32 16 20 18 18 6 L-18 6 C-20 18 -32 16 -30 6 C-34 4 -34 -4 -30 -6 C-32 -16 -20 -18 -18 -6 Z",
}


def piece_shape(kind, **paint):
    if kind == "star":
        return {"polygon": star(0, 0, 28)["polygon"], **paint}
    return {"path": PIECE_PATHS[kind], **paint}
