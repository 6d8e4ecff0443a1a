#!/usr/bin/env python3
"""Writes the doctor's voice: one score per speech, language and level.

The doctor has no recorded voice; she speaks in a voice of our own, sung by reel-synth's
voice instrument: one syllable per syllable of her text, each with the text's vowel and
its consonants, a pitch glide inside it and a length that follows the word, so a child
who cannot read hears that she speaks, for how long, and how: a question rises at its
end, an exclamation lifts, a statement settles. The Chinese lines follow their
characters' tones (PINYIN below; each score lists the tones beside its lines). Each line
of the speech bubble is one phrase, with a breath between lines. Every note she sings
belongs to the key of the music under her: a level's voices are in its music's key, the
shared ones (the idle hint, and the fallback for a level without voices of its own) on
the notes that every level's key shares.

    python3 art/sounds/make_babble.py
    reel-synth art/sounds/voice_*.score art/levels/sounds/voice_*.score

Per level N it writes art/levels/sounds/voice_<speech>_<N>_<lang>.score, and the shared
art/sounds/voice_<speech>_<lang>.score.
"""
import glob
import os
import re
import sys
import unicodedata

HERE = os.path.dirname(os.path.abspath(__file__))
LEVELS_DIR = os.path.join(HERE, "..", "levels")
LEVEL_SOUNDS = os.path.join(LEVELS_DIR, "sounds")
sys.path.insert(0, LEVELS_DIR)
import make_level_art  # noqa: E402  (the speeches' texts)

# What the doctor says to a child who has been idle for a while: heard, never shown.
HINT = ("hint", {"en": ["Look here! You can do it!"], "zh": ["看这里！你能行的！"]})

# The scores' time is in seconds: at 60 beats a minute a beat lasts one second.
TEMPO = 60
COMMA_REST = 0.18  # seconds of silence at a comma
LINE_REST = 0.42   # breath between two lines of the bubble
PHRASE_END = 1.45  # a phrase's last syllable is drawn out
EN_SYLLABLE = 0.16  # an unstressed English syllable, before its letters add to it
ZH_SYLLABLE = 0.21  # a Chinese syllable of a level tone

NAMES = ["C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B"]
TONICS = {"C": 0, "C#": 1, "Db": 1, "D": 2, "D#": 3, "Eb": 3, "E": 4, "F": 5, "F#": 6,
          "Gb": 6, "G": 7, "G#": 8, "Ab": 8, "A": 9, "A#": 10, "Bb": 10, "B": 11}
MODES = {"major": [0, 2, 4, 5, 7, 9, 11], "minor": [0, 2, 3, 5, 7, 8, 10]}
# Her speaking voice: a woman's, centred around E4; sung notes stay inside this range.
LOW, CENTRE, HIGH = 55, 64, 79

# The tones of every character she says, in pinyin with the tone's digit (5: neutral).
PINYIN = {
    "哎": "ai1", "呀": "ya5", "小": "xiao3", "猫": "mao1", "生": "sheng1", "病": "bing4",
    "了": "le5", "我": "wo3", "们": "men5", "先": "xian1", "帮": "bang1", "她": "ta1",
    "清": "qing1", "洁": "jie2", "再": "zai4", "治": "zhi4", "好": "hao3", "的": "de5",
    "心": "xin1", "脏": "zang4", "现": "xian4", "在": "zai4", "啦": "la5", "用": "yong4",
    "上": "shang4", "每": "mei3", "样": "yang4", "工": "gong1", "具": "ju4", "让": "rang4",
    "它": "ta1", "起": "qi3", "来": "lai2", "太": "tai4", "棒": "bang4", "医": "yi1",
    "又": "you4", "健": "jian4", "康": "kang1", "看": "kan4", "这": "zhe4", "里": "li3",
    "你": "ni3", "能": "neng2", "行": "xing2", "他": "ta1", "是": "shi4", "不": "bu4",
    "一": "yi1", "点": "dian3", "儿": "er2", "吗": "ma5", "呢": "ne5", "吧": "ba5",
    "快": "kuai4", "乐": "le4", "谢": "xie4", "真": "zhen1", "很": "hen3", "狗": "gou3",
    "兔": "tu4", "子": "zi5", "熊": "xiong2", "宝": "bao3", "贝": "bei4",
    "做": "zuo4", "得": "de5", "对": "dui4", "大": "da4", "家": "jia1", "开": "kai1",
    "始": "shi3", "喜": "xi3", "欢": "huan1", "朋": "peng2", "友": "you5", "吃": "chi1",
    "药": "yao4", "打": "da3", "针": "zhen1", "听": "ting1", "肚": "du4", "耳": "er3",
    "朵": "duo5", "眼": "yan3", "睛": "jing5", "牙": "ya2", "齿": "chi3", "鼻": "bi2",
    "头": "tou2", "疼": "teng2", "痛": "tong4", "别": "bie2", "怕": "pa4", "勇": "yong3",
    "敢": "gan3", "舒": "shu1", "服": "fu5", "睡": "shui4", "觉": "jiao4", "有": "you3",
    "没": "mei2", "事": "shi4", "忙": "mang2", "助": "zhu4", "拿": "na2",
    "刷": "shua1", "洗": "xi3", "干": "gan1", "净": "jing4", "漂": "piao4", "亮": "liang4",
    "可": "ke3", "以": "yi3", "会": "hui4", "到": "dao4", "去": "qu4", "给": "gei3",
    "和": "he2", "就": "jiu4", "都": "dou1", "也": "ye3", "还": "hai2", "要": "yao4",
    "想": "xiang3", "说": "shuo1", "跳": "tiao4", "怎": "zen3", "么": "me5", "回": "hui2",
    "伤": "shang1", "冒": "mao4", "刺": "ci4", "咪": "mi1", "哟": "yo1", "喷": "pen1",
    "嚏": "ti4", "感": "gan3", "慢": "man4", "拔": "ba2", "掉": "diao4", "擦": "ca1",
    "暖": "nuan3", "泥": "ni2", "派": "pai4", "满": "man3", "球": "qiu2", "米": "mi3",
    "菌": "jun1", "该": "gai1", "走": "zou3", "赶": "gan3", "身": "shen1", "轻": "qing1",
    "阿": "a1", "雪": "xue3", "鱼": "yu2", "受": "shou4", "皮": "pi2", "多": "duo1",
}


def mix(*values):
    """A small fixed hash, so the same text always gets the same melody."""
    h = 2166136261
    for v in values:
        h = ((h ^ v) * 16777619) & 0xFFFFFFFF
    return h


def note_name(midi):
    return "%s%d" % (NAMES[midi % 12], midi // 12 - 1)


def is_han(ch):
    return "\u3400" <= ch <= "\u9fff"


# ------------------------------------------------------------------ the key ----

def parse_key(text):
    """("F", "major") from "F major", "in F major" and such; None when there is none."""
    m = re.search(r"\b([A-G][#b]?)[ -](major|minor)\b", text)
    return (m.group(1), m.group(2)) if m else None


def music_key(level):
    """The key of a level's music: the art generator's when it says, else the music
    score's own `key` statement or the key its first comment names."""
    if hasattr(make_level_art, "music_key"):
        return tuple(make_level_art.music_key(level))
    path = os.path.join(LEVEL_SOUNDS, "level_%d_bg.score" % level)
    with open(path, encoding="utf-8") as f:
        text = f.read()
    m = re.search(r"^\s*key\s+([A-G][#b]?)\s+(major|minor)\b", text, re.M)
    if m:
        return (m.group(1), m.group(2))
    first = text.splitlines()[0] if text else ""
    key = parse_key(first) if first.startswith("#") else None
    if not key:
        sys.exit("make_babble: %s names no key (add 'key F major')" % path)
    return key


def pitch_classes(key):
    tonic, mode = key
    return {(TONICS[tonic] + step) % 12 for step in MODES[mode]}


def scale_notes(classes):
    return [m for m in range(LOW, HIGH + 1) if m % 12 in classes]


def levels():
    if hasattr(make_level_art, "PATIENTS"):
        return sorted(make_level_art.PATIENTS)
    found = glob.glob(os.path.join(LEVEL_SOUNDS, "level_*_bg.score"))
    return sorted(int(re.search(r"level_(\d+)_bg", p).group(1)) for p in found)


def speeches(level):
    """{speech: {"en": [lines], "zh": [lines]}} of a level (every level says the same
    where the art generator has no speeches of each level's own)."""
    if hasattr(make_level_art, "speeches"):
        return dict(make_level_art.speeches(level))
    return {name: {lang: [line[lang] for line in lines] for lang in ("en", "zh")}
            for name, lines in make_level_art.SPEECHES}


# ------------------------------------------------------------ English text ----

# Words said lightly: they take no stress and are shorter.
LIGHT = {"a", "an", "the", "to", "of", "and", "is", "it", "her", "his", "its", "we",
         "you", "can", "do", "at", "in", "on", "up", "so", "be", "are", "for", "with",
         "let's", "each", "my", "your"}

ONSET_DIGRAPHS = {"sh": "sh", "ch": "ch", "th": "th", "ph": "f", "wh": "w", "ck": "k",
                  "qu": "k", "gh": ""}
ONSET_LETTERS = {"b": "b", "p": "p", "m": "m", "f": "f", "d": "d", "t": "t", "n": "n",
                 "l": "l", "g": "g", "k": "k", "h": "h", "j": "j", "r": "r", "s": "s",
                 "z": "z", "v": "v", "w": "w", "y": "y", "c": "k", "q": "k", "x": "s"}
CODAS = [("ng", "ng"), ("nk", "ng"), ("ck", "k"), ("sh", "s"), ("ch", "s"), ("th", "s"),
         ("n", "n"), ("m", "m"), ("t", "t"), ("d", "t"), ("k", "k"), ("g", "k"), ("c", "k"),
         ("p", "p"), ("b", "p"), ("s", "s"), ("z", "s"), ("x", "s"), ("f", "s"), ("v", "s")]
# Spellings of vowels and the sound (reel-synth's vowel letters) each stands for.
VOWELS = {"ow": "au", "aw": "o", "ew": "iu", "ee": "i", "ea": "i", "ie": "ai", "ai": "ei", "ay": "ei", "ey": "ei", "ei": "ei",
          "oo": "u", "ou": "au", "ow": "au", "oy": "oi", "oi": "oi", "au": "o", "aw": "o",
          "ue": "u", "ui": "u", "oa": "ou", "oe": "ou", "io": "io", "eo": "io", "ia": "ia",
          "igh": "ai", "a": "a", "e": "e", "i": "i", "o": "o", "u": "a", "y": "i"}
# Words whose spelling says little of how they sound, as syllables.
SPOKEN = {"the": ["de"], "to": ["tu"], "do": ["du"], "you": ["yu"], "heart": ["hat"],
          "one": ["wan"], "two": ["tu"], "of": ["os"], "are": ["a"], "was": ["wos"],
          "said": ["set"], "come": ["kam"], "some": ["sam"], "there": ["de"], "where": ["we"],
          "what": ["wot"], "who": ["hu"], "again": ["a", "gen"], "each": ["is"],
          "use": ["yus"], "now": ["nau"], "how": ["hau"], "wow": ["wau"]}
# A vowel before one consonant and a final silent e says its name.
LONG = {"a": "ei", "i": "ai", "o": "ou", "u": "iu", "e": "i"}


def onset_of(cluster):
    if not cluster:
        return ""
    # A stop or f before l, r or w is heard first ("clean", "tree", "fly").
    if len(cluster) >= 2 and cluster[-1] in "lrw" and cluster[-2] in "bcdfgkpt":
        return ONSET_LETTERS.get(cluster[-2], "")
    if cluster[:2] in ONSET_DIGRAPHS:
        return ONSET_DIGRAPHS[cluster[:2]]
    if len(cluster) >= 2 and cluster[-2:] in ONSET_DIGRAPHS:
        return ONSET_DIGRAPHS[cluster[-2:]]
    if cluster[0] == "s" and len(cluster) > 1:
        return "s"
    return ONSET_LETTERS.get(cluster[-1], "")


def coda_of(cluster):
    for spelling, coda in CODAS:
        if cluster.endswith(spelling):
            return coda
    return ""


def english_syllables(word):
    """The syllables of an English word as (onset, vowels, coda, letters)."""
    w = re.sub(r"[^a-z]", "", word.lower())
    if not w:
        return []
    if w in SPOKEN:
        out = []
        for syl in SPOKEN[w]:
            m = re.match(r"(zh|ch|sh|th|[bcdfghjklmnpqrstvwxyz]?)([aeiouvy]+)(.*)", syl)
            out.append((m.group(1), m.group(2), m.group(3), len(w) // len(SPOKEN[w])))
        return out
    silent_e = (len(w) > 2 and w.endswith("e") and not w.endswith(("le", "ee", "ie", "ue", "oe"))
                and re.search(r"[aeiouy]", w[:-1]) is not None)
    body = w[:-1] if silent_e else w
    parts = re.findall(r"([^aeiouy]*)(igh|[aeiouy]+w(?![aeiouy])|[aeiouy]+)", body)
    # A leading y is a consonant ("you", "yes"); a y between vowels too.
    if not parts:
        return [("", "e", coda_of(body), len(w))]
    tail = body[sum(len(a) + len(b) for a, b in parts):]
    out = []
    for i, (cluster, spelling) in enumerate(parts):
        if spelling.startswith("y") and len(spelling) > 1 and (i > 0 or cluster == ""):
            cluster, spelling = cluster + "y", spelling[1:]
        vowel = VOWELS.get(spelling) or VOWELS.get(spelling[:2]) or VOWELS[spelling[0]]
        last = i == len(parts) - 1
        if last and silent_e and len(spelling) == 1 and len(tail) == 1:
            vowel = LONG.get(spelling, vowel)
        if last and spelling == "y" and len(parts) == 1:
            vowel = "ai"  # "my", "by"
        coda = coda_of(tail) if last else ""
        out.append((onset_of(cluster), vowel, coda, len(cluster) + len(spelling) +
                    (len(tail) if last else 0)))
    return out


def english_phrase(line):
    """[(syllable, seconds, stressed, word starts)] and None at a comma."""
    out = []
    words = re.findall(r"([A-Za-z']+)([^A-Za-z']*)", line)
    for wi, (word, punct) in enumerate(words):
        light = word.lower() in LIGHT and len(words) > 1
        syls = english_syllables(word)
        for si, (onset, vowel, coda, letters) in enumerate(syls):
            stressed = si == 0 and not light
            seconds = EN_SYLLABLE + 0.014 * max(0, letters - 2)
            seconds *= 1.25 if stressed else (0.8 if light else 0.95)
            out.append([onset + vowel + coda, seconds, stressed, si == 0])
        if punct and any(p in punct for p in ",;") and out:
            out.append(None)
    return out


# ------------------------------------------------------------ Chinese text ----

RETROFLEX = ("zh", "ch", "sh", "r", "z", "c", "s")


def pinyin_syllable(pinyin):
    """reel-synth's spelling of a pinyin syllable (tone digit removed)."""
    p = unicodedata.normalize("NFC", pinyin).replace("ü", "v")
    for onset in ("zh", "ch", "sh") + tuple("bpmfdtnlgkhjqxrzcsyw"):
        if p.startswith(onset):
            rest = p[len(onset):]
            break
    else:
        onset, rest = "", p
    if onset in ("j", "q", "x", "y") and rest.startswith("u"):
        rest = "v" + rest[1:]  # ju, que, xun, yu: a rounded i
    if onset in RETROFLEX and rest == "i":
        rest = "y"  # zhi, shi, ri, zi, ci, si: the buzzed vowel
    if rest == "er" or (onset == "" and rest == "er"):
        rest = "e"
    if rest == "ong":
        rest = "ung"
    if rest == "iong":
        rest = "iung"
    if rest.endswith("r") and len(rest) > 1:
        rest = rest[:-1]
    return onset + rest


def chinese_tones(line):
    """[(character, pinyin, tone)] of the line's characters, with the tone changes of
    speech (a third tone before another becomes a second; 不 and 一 before a fourth
    become second)."""
    out = []
    for ch in line:
        if not is_han(ch):
            continue
        if ch not in PINYIN:
            sys.exit("make_babble: no tone for '%s' in \"%s\": add it to PINYIN" % (ch, line))
        p = PINYIN[ch]
        out.append([ch, p[:-1], int(p[-1])])
    for i in range(len(out) - 1):
        if out[i][2] == 3 and out[i + 1][2] == 3:
            out[i][2] = 2
        if out[i][0] in "不一" and out[i + 1][2] == 4:
            out[i][2] = 2
    return out


def chinese_phrase(line):
    out = []
    chars = [c for c in line]
    tones = chinese_tones(line)
    k = 0
    for i, ch in enumerate(chars):
        if not is_han(ch):
            if ch in ",，、;；" and out:
                out.append(None)
            continue
        _, pinyin, tone = tones[k]
        k += 1
        seconds = ZH_SYLLABLE * {1: 1.0, 2: 1.05, 3: 1.15, 4: 0.95, 5: 0.6}[tone]
        out.append([pinyin_syllable(pinyin), seconds, tone != 5, True, tone])
    return out


# -------------------------------------------------------------- the melody ----

def nearest(notes, midi):
    return min(range(len(notes)), key=lambda i: (abs(notes[i] - midi), notes[i]))


def phrase_notes(line, lang, notes, seed):
    """The sung notes of one line: [pitches, seconds, velocity, syllable], None at a
    comma. Pitches are notes of `notes` (the key's notes in her range)."""
    text = line.strip()
    ending = text[-1:] if text else ""
    question = ending in "?？"
    exclaim = ending in "!！"
    sylls = english_phrase(line) if lang == "en" else chinese_phrase(line)
    sung = [s for s in sylls if s]
    if not sung:
        return []
    home = nearest(notes, CENTRE)
    top = len(notes) - 1

    def at(i):
        return notes[max(0, min(top, i))]

    # The phrase starts a little above her middle and drifts down as breath runs out;
    # an exclamation is said higher throughout.
    start = home + (2 if exclaim else 1)
    out = []
    count = len(sung)
    n = 0
    for s in sylls:
        if s is None:
            out.append(None)
            continue
        drift = (n * 2) // max(3, count)  # about two steps down over the phrase
        wobble = [0, 1, 0, -1, 1, 0, 0][mix(seed, n, len(s[0])) % 7]
        r = start - drift + wobble
        last = n == count - 1
        seconds = s[1] * (PHRASE_END if last else 1.0)
        velocity = 1.0 if s[2] else 0.8
        if lang == "zh":
            tone = s[4]
            pitches = {1: [at(r + 2)],
                       2: [at(r), at(r + 2)],
                       3: [at(r - 1), at(r - 3), at(r - 2)],
                       4: [at(r + 3), at(r)],
                       5: [at(r - 1)]}[tone]
        else:
            # A stressed syllable lifts and falls back inside itself; the others glide
            # a step down to the next.
            pitches = [at(r), at(r + 1), at(r)] if s[2] else [at(r), at(r - 1)]
        if last:
            # The highest the phrase has been so far, as an index into the notes.
            peak = max([nearest(notes, p) for n_ in out if n_ for p in n_[0]] + [0])
            if question:
                # The end climbs: from where it is to well above it, and above the rest.
                rise = max(nearest(notes, pitches[0]) + 4, peak + 1)
                pitches = [pitches[0], at(rise)]
                velocity = 1.0
            elif exclaim:
                # The stressed end jumps up, to the phrase's top, and falls, a touch louder.
                top_ = max(r + 4, peak)
                pitches = [at(top_), at(top_ - 2)]
                velocity = 1.1
            elif lang == "en":
                # A statement settles to below where it began.
                pitches = [at(r), at(r - 2)]
        if len(pitches) > 1 and all(p == pitches[0] for p in pitches):
            pitches = pitches[:1]
        out.append([pitches, seconds, velocity, s[0]])
        n += 1
    return out


# A voice needs less than music: 16 kHz keeps her consonants, and a lower quality
# keeps the many voice files small.
HEADER = """tempo %d
rate 16000
quality 0.1
group voice
peak -1.5

# A woman's voice, a little bright; a touch of breath on the vowels.
instrument voice
  wave voice
  formants 1.08
  breath 0.04
  attack 0.025
  decay 0.08
  sustain 0.85
  release 0.06
  gate 0.92
  vibrato 5.2 12 0.12
end
"""


def score(name, lines, lang, key_text, notes):
    out = ["# The doctor's voice: %s (%s), sung in %s. Generated by make_babble.py from "
           "the speech's lines:" % (name, lang, key_text)]
    for line in lines:
        if lang == "zh":
            tones = " ".join(p + str(t) for _, p, t in chinese_tones(line))
            out.append("#   %s   %s" % (line, tones))
        else:
            out.append("#   %s" % line)
    out.append(HEADER % TEMPO)
    out.append("voice melody voice")
    for i, line in enumerate(lines):
        words = []
        if i > 0:
            words.append("r:%.2f" % LINE_REST)
        for n in phrase_notes(line, lang, notes, seed=i + 1):
            if n is None:
                words.append("r:%.2f" % COMMA_REST)
                continue
            pitches, seconds, velocity, syllable = n
            words.append("%s:%.3f@%.2f~%s" % (">".join(note_name(p) for p in pitches),
                                               seconds, velocity, syllable))
        out.append("  " + " ".join(words))
    out.append("end")
    return "\n".join(out) + "\n"


def write(path, text):
    with open(path, "w", encoding="utf-8") as f:
        f.write(text)


def main():
    keys = {level: music_key(level) for level in levels()}
    # The shared voices play over any level's music: they keep to the notes all keys share.
    shared = set(range(12))
    for key in keys.values():
        shared &= pitch_classes(key)
    if len(shared) < 4:
        shared = pitch_classes(("C", "major"))
    shared_text = "the notes %s" % " ".join(NAMES[c] for c in sorted(shared))
    base = speeches(min(keys)) if keys else {}
    for name, texts in list(base.items()) + [HINT]:
        for lang in ("en", "zh"):
            write(os.path.join(HERE, "voice_%s_%s.score" % (name, lang)),
                  score(name, texts[lang], lang, shared_text, scale_notes(shared)))
    for level, key in keys.items():
        notes = scale_notes(pitch_classes(key))
        for name, texts in speeches(level).items():
            for lang in ("en", "zh"):
                path = os.path.join(LEVEL_SOUNDS, "voice_%s_%d_%s.score" % (name, level, lang))
                write(path, score(name, texts[lang], lang, "%s %s" % key, notes))


if __name__ == "__main__":
    main()
