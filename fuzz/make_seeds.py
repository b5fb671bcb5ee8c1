#!/usr/bin/env python3
"""Writes the seed inputs of the text path and controls targets, which read
their bytes through libFuzzer's FuzzedDataProvider: numbers from the end of
the input, strings from the front. Each seed is a scene the program really
draws or a session a user really has with its dialog.

    fuzz/make_seeds.py     # rewrites fuzz/corpus/{text_path,controls}/seed-*

A fault one of them found is written here too (regress-*), so the input
keeps its meaning when the target's steps change.
"""
import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))


class Seed:
    def __init__(self):
        self.front = bytearray()
        self.back = bytearray()  # in the order the target consumes them

    def in_range(self, lo, hi, value):
        assert lo <= value <= hi
        span, result = hi - lo, value - lo
        nbytes = 0
        while nbytes < 8 and (span >> (8 * nbytes)) > 0:
            nbytes += 1
        self.back += result.to_bytes(nbytes, 'big') if nbytes else b''

    def boolean(self, f):
        self.in_range(0, 255, 1 if f else 0)

    def byte(self, b):
        self.in_range(0, 255, b)

    def u32(self, v):
        self.in_range(0, 0xFFFFFFFF, v)

    def number(self, value, small=300, signed=True):
        """PickNumber: a small value, or any value as it is."""
        if not -(1 << 31) <= value < (1 << 32):
            raise ValueError(value)
        if -small <= value <= small and (signed or value >= 0):
            self.in_range(0, 3, 0)
            self.in_range(-small if signed else 0, small, value)
        else:
            self.in_range(0, 3, 2)
            bits = 32
            lo = -(1 << (bits - 1)) if signed else 0
            self.in_range(lo, lo + (1 << bits) - 1, value)

    def small_float(self, r):
        usual = [0.0, 1.0, -1.0, 0.5, 2.0, 0.866025, -0.5, 1e-30, 1e30, -3.0]
        if r in usual:
            self.boolean(True)
            self.in_range(0, len(usual) - 1, usual.index(r))
        else:
            self.boolean(False)
            self.u32(struct.unpack('<I', struct.pack('<f', r))[0])

    def string(self, s):
        for ch in s.encode('latin-1'):
            self.front += b'\\\\' if ch == 0x5C else bytes([ch])
        self.front += b'\\ '

    def data(self):
        return bytes(self.front) + bytes(reversed(self.back))


# The text path target's steps.
(FONT, MAPMODE, EXTENT, ORIGIN, GRAPHICS, XFORM, ALIGN, COLOURS, MOVE, TEXTOUT, EXTENT_OF, METRICS, POINTS, SURFACE,
 CLIP, SAVE, DRAWTEXT, GETTERS, EXTTEXTOUT, CHAR_EXTRA, JUSTIFY, OUTLINE, EXTENT_EX, EXTENT_EDGES, UPDATE_CP) = range(25)
INT_MIN, INT_MAX = -(1 << 31), (1 << 31) - 1
ETO_OPAQUE, ETO_CLIPPED = 2, 4
SIZEOF_OUTLINETEXTMETRICA = 232


def step(seed, n):
    seed.in_range(0, 24, n)


def ext_text_out(seed, options, rect, text, dx=None, count=None):
    """ExtTextOutFrom's choices: text None is an opaque fill alone; dx the
    distances (the count is theirs), else count characters of the text."""
    if options & ~(ETO_OPAQUE | ETO_CLIPPED):
        seed.boolean(False)
        seed.u32(options)
    else:
        seed.boolean(True)
        seed.in_range(0, 3, options // ETO_OPAQUE)
    seed.boolean(rect is not None)
    for v in rect or ():
        seed.number(v)
    seed.string(text or '')
    seed.boolean(text is None)
    if text is None:
        seed.boolean(False)  # an empty string, not NULL
        return
    seed.boolean(dx is not None)
    if dx is not None:
        seed.in_range(0, len(text), len(dx))
        for v in dx:
            seed.number(v, 100)
    else:
        seed.in_range(0, len(text), len(text) if count is None else count)


def font(seed, height, escapement, face='Arial'):
    step(seed, FONT)
    seed.number(height)
    seed.number(0)  # width
    seed.number(escapement, 3600)
    seed.boolean(True)  # orientation as escapement
    seed.number(0, 1000)  # weight
    for b in (0, 0, 0, 0, 0, 0, 0, 0):  # italic .. pitch and family
        seed.byte(b)
    seed.boolean(False)
    seed.string(face)


def scene(seed, escapement, align, wext, vext, org, xform=None):
    """The scene's paint: anisotropic mapping, the axes' origin, an optional
    world transform, the alignment, the font and the text."""
    step(seed, COLOURS)
    seed.in_range(0, 3, 2)  # OPAQUE
    seed.u32(0x00FFFF)
    seed.u32(0)
    step(seed, MAPMODE)
    seed.in_range(0, 9, 8)  # MM_ANISOTROPIC
    for f, v in ((True, wext), (False, vext)):
        step(seed, EXTENT)
        seed.number(v)
        seed.number(v)
        seed.boolean(f)
    step(seed, ORIGIN)
    seed.number(org)
    seed.number(org)
    seed.boolean(True)
    if xform:
        step(seed, GRAPHICS)
        seed.in_range(0, 3, 2)  # GM_ADVANCED
        step(seed, XFORM)
        for r in xform:
            seed.small_float(r)
        seed.boolean(True)
    step(seed, ALIGN)
    seed.in_range(0, 0xFFFF, align)
    font(seed, -50, escapement)
    step(seed, TEXTOUT)
    seed.number(0)
    seed.number(0)
    seed.string('ABCabc,')
    seed.boolean(True)
    step(seed, METRICS)
    seed.in_range(-1, 40, 32)
    step(seed, EXTENT_OF)
    seed.string('ABCabc,')
    seed.in_range(-1, 7, 7)


def text_path_seeds():
    TA_TOP, TA_BASELINE, TA_BOTTOM, TA_UPDATECP, TA_CENTER = 0, 24, 8, 1, 6
    seeds = {}
    s = Seed()
    scene(s, 0, TA_TOP, 1, 1, 0)
    seeds['scene-default'] = s
    s = Seed()
    scene(s, 900, TA_BASELINE, 200, 300, 80)
    seeds['scene-900-baseline-2to3'] = s
    s = Seed()
    scene(s, 2700, TA_BOTTOM, 300, 200, -80, (0.866025, 0.5, -0.5, 0.866025, 0.0, 0.0))
    seeds['scene-2700-bottom-3to2-rotated'] = s
    s = Seed()
    scene(s, 450, TA_BASELINE, 1, 1, 0, (1.0, 0.0, 0.5, 1.0, 0.0, 0.0))
    seeds['scene-450-shear'] = s
    s = Seed()
    scene(s, -900, TA_TOP, 1, 1, 0, (-1.0, 0.0, 0.0, 1.0, 0.0, 0.0))
    seeds['scene-mirror'] = s
    s = Seed()  # text carried along by the current position
    scene(s, 0, TA_UPDATECP | TA_CENTER, 1, 1, 0)
    step(s, MOVE)
    s.number(10)
    s.number(40)
    step(s, TEXTOUT)
    s.number(0)
    s.number(0)
    s.string('Tahoma and Arial')
    s.boolean(True)
    seeds['update-cp-centre'] = s
    s = Seed()  # the scene's text on an 8-bit bitmap, clipped, saved and restored
    step(s, SURFACE)
    s.boolean(False)
    s.in_range(1, 64, 64)
    s.in_range(1, 64, 48)
    s.in_range(0, 5, 2)
    step(s, SAVE)
    s.boolean(True)
    step(s, CLIP)
    for v in (4, 4, 40, 30):
        s.number(v)
    s.in_range(0, 2, 0)
    scene(s, 900, TA_BASELINE, 1, 1, 0)
    step(s, SAVE)
    s.boolean(False)
    s.in_range(-3, 3, -1)
    step(s, TEXTOUT)
    s.number(2)
    s.number(2)
    s.string('ABCabc,')
    s.boolean(True)
    seeds['raster-8bit-clipped'] = s
    s = Seed()  # a control's label as the button draws it, then as a measure
    font(s, -12, 0, 'Tahoma')
    for fmt in (0x00000004 | 0x00000020, 0x00000400 | 0x00000010, 0x00100000 | 0x00000001):
        step(s, DRAWTEXT)
        for v in (0, 0, 80, 20):
            s.number(v)
        s.string('&XFORM\tand a longer label to break')
        s.boolean(True)
        s.u32(fmt)
    seeds['drawtext-labels'] = s
    s = Seed()  # the scene's text with an opaque and clipping rectangle, spaced by the caller
    scene(s, 0, TA_BASELINE, 1, 1, 0)
    step(s, EXTTEXTOUT)
    s.number(4)
    s.number(60)
    ext_text_out(s, ETO_OPAQUE | ETO_CLIPPED, (0, 10, 90, 70), 'ABCabc,', dx=(30, 28, 30, 22, 22, 20, 10))
    step(s, EXTTEXTOUT)
    s.number(4)
    s.number(90)
    ext_text_out(s, ETO_CLIPPED, (10, 70, 40, 96), 'ABCabc,', count=5)
    seeds['exttextout-rect-distances'] = s
    s = Seed()  # distances at the ends of their range, backwards and past the surface
    font(s, -50, 450)
    step(s, EXTTEXTOUT)
    s.number(48)
    s.number(48)
    ext_text_out(s, ETO_OPAQUE, (-300, -300, 300, 300), 'ABCabc,', dx=(-40, INT_MAX, INT_MIN, -1, 0x7FFF, -0x8000))
    step(s, EXTTEXTOUT)
    s.number(0)
    s.number(0)
    ext_text_out(s, ETO_OPAQUE, (INT_MIN, INT_MIN, INT_MAX, INT_MAX), None)
    step(s, EXTTEXTOUT)
    s.number(10)
    s.number(10)
    ext_text_out(s, 0xFFFFFFFF, (90, 90, 5, 5), 'Tahoma', dx=(-100, -100))
    seeds['exttextout-extreme-distances'] = s
    s = Seed()  # spacing set, then measured as the string fits and as the face describes itself
    font(s, -12, 0, 'Tahoma')
    step(s, CHAR_EXTRA)
    s.number(3, 100)
    step(s, JUSTIFY)
    s.number(17)
    s.number(2, 20)
    step(s, EXTENT_EX)
    s.string('Tahoma and Arial')
    s.boolean(True)  # the whole string
    s.number(60)  # the extent to fit
    for f in (False, False, False, False):  # string, fit, distances, size all given
        s.boolean(f)
    step(s, TEXTOUT)
    s.number(0)
    s.number(20)
    s.string('Tahoma and Arial')
    s.boolean(True)
    step(s, EXTENT_EX)
    s.string('ABCabc,')
    s.boolean(False)
    s.in_range(-2, 7, 5)
    s.number(-1)
    for f in (False, True, False, True):  # no fit, no size
        s.boolean(f)
    step(s, OUTLINE)
    s.in_range(0, 3, 0)  # the size it asks for
    step(s, OUTLINE)
    s.in_range(0, 3, 1)
    s.in_range(0, SIZEOF_OUTLINETEXTMETRICA, 60)  # a buffer short of the whole
    step(s, OUTLINE)
    s.in_range(0, 3, 3)
    s.number(0)  # NULL with no size
    step(s, EXTENT_EDGES)
    s.string('ABC')
    s.in_range(-2, 3, -1)
    s.boolean(False)
    s.boolean(True)  # no size
    step(s, CHAR_EXTRA)
    s.number(INT_MIN, 100)
    step(s, JUSTIFY)
    s.number(INT_MAX)
    s.number(-1, 20)
    step(s, EXTENT_OF)
    s.string('a b c')
    s.in_range(-1, 5, 5)
    seeds['spacing-and-measures'] = s
    s = Seed()  # runs drawn from the current position, each carrying it on
    font(s, -20, 0)
    step(s, UPDATE_CP)
    s.in_range(0, 2, 2)  # TA_CENTER
    s.in_range(0, 2, 2)  # TA_BASELINE
    s.boolean(False)
    s.number(10)
    s.number(40)
    s.boolean(True)  # the old position wanted
    s.in_range(1, 3, 3)
    s.number(0)
    s.number(0)
    s.boolean(True)
    s.string('ABC')
    s.boolean(False)
    s.number(0)
    s.number(0)
    s.boolean(False)
    ext_text_out(s, ETO_OPAQUE, (0, 0, 50, 50), 'abc,', dx=(12, -5, 30))
    s.boolean(False)
    s.number(0)
    s.number(0)
    s.boolean(False)
    ext_text_out(s, ETO_CLIPPED, (0, 0, 96, 96), 'Tahoma')
    s.boolean(True)  # GetCurrentPositionEx with NULL
    seeds['update-cp-text-and-ext'] = s
    # DrawTextA once overflowed its arithmetic with rectangles at the ends of
    # the coordinate range.
    s = Seed()
    font(s, -50, 0)
    kmost, kleast = INT_MAX, INT_MIN
    for rc in ((kmost - 10, kmost - 10, kmost, kmost), (kleast, kleast, kleast + 10, kleast + 10),
               (kmost - 10, kleast, kmost, kleast + 10), (kleast, kmost - 10, kleast + 10, kmost)):
        for text, fmt in (('&Two\nlines', 0x1), ('&Two\nlines', 0x2), ('X&FORM', 0x20 | 0x4 | 0x1),
                          ('X&FORM', 0x20 | 0x8 | 0x2)):
            step(s, DRAWTEXT)
            for v in rc:
                s.number(v)
            s.string(text)
            s.boolean(True)
            s.u32(fmt)
    seeds['regress-drawtext-at-the-coordinate-limit'] = s
    return seeds


# The controls target: the controls in its order, then the steps.
CONTROLS = ['edt1', 'edt2', 'edt3', 'edt4', 'edt5', 'edt6', 'cmb1', 'cmb2', 'cmb3', 'cmb4', 'chx1', 'field', 'capture',
            'dialog']
KEYS = {'LEFT': 0x25, 'RIGHT': 0x27, 'UP': 0x26, 'DOWN': 0x28, 'HOME': 0x24, 'END': 0x23, 'PRIOR': 0x21, 'NEXT': 0x22,
        'BACK': 0x08, 'DELETE': 0x2E, 'INSERT': 0x2D, 'TAB': 0x09, 'RETURN': 0x0D, 'ESCAPE': 0x1B, 'F4': 0x73,
        'SPACE': 0x20, 'A': 0x41, 'C': 0x43, 'V': 0x56, 'X': 0x58, 'Z': 0x5A, 'SHIFT': 0x10, 'CONTROL': 0x11}
KEY_ORDER = list(KEYS)


def target(seed, name, op):
    seed.in_range(0, len(CONTROLS) - 1, CONTROLS.index(name))
    seed.in_range(0, 15, op)


def key(seed, name, control, queued=False):
    target(seed, control, 1 if queued else 0)
    seed.boolean(False)
    seed.in_range(0, len(KEY_ORDER) - 1, KEY_ORDER.index(name))
    if not queued:
        seed.in_range(0, 7, 1)  # no Alt


def chars(seed, control, text):
    for ch in text.encode('latin-1'):
        target(seed, control, 2)
        seed.byte(ch)


def hold(seed, name, down):
    target(seed, 'dialog', 3)
    seed.boolean(name == 'SHIFT')
    seed.boolean(down)


def click(seed, control, x, y):
    for msg in (1, 2):  # WM_LBUTTONDOWN, WM_LBUTTONUP
        target(seed, control, 4)
        seed.in_range(0, 5, msg)
        seed.number(x, 120)
        seed.number(y, 40)
        seed.byte(1 if msg == 1 else 0)


def paste(seed, control, text):
    target(seed, control, 5)
    seed.boolean(True)  # EM_SETSEL
    seed.number(0, 40)
    seed.number(-1, 40)
    target(seed, control, 6)
    seed.string(text)
    seed.boolean(True)


def paint(seed):
    target(seed, 'dialog', 15)


def controls_seeds():
    seeds = {}
    s = Seed()  # the escapement typed into the drop-down box's field
    target(s, 'field', 14)
    chars(s, 'field', '900')
    key(s, 'RETURN', 'field', queued=True)
    paint(s)
    seeds['type-escapement'] = s
    s = Seed()  # each list item chosen with Home and Down, as the renderer does
    for box in ('cmb2', 'cmb3', 'cmb4'):
        key(s, 'HOME', box)
        key(s, 'DOWN', box)
        paint(s)
    seeds['choose-items'] = s
    s = Seed()  # the transform box's fields pasted, the box unchecked and checked again
    for i, text in enumerate(('0.866025', '0.5', '-0.5', '0.866025', '0', '0')):
        paste(s, 'edt%d' % (i + 1), text)
    click(s, 'chx1', 5, 5)
    paint(s)
    click(s, 'chx1', 5, 5)
    paint(s)
    seeds['transform-pasted'] = s
    s = Seed()  # a list dropped with F4, walked and closed with a click
    key(s, 'F4', 'cmb3')
    key(s, 'DOWN', 'cmb3')
    click(s, 'capture', 10, 30)
    paint(s)
    seeds['drop-list'] = s
    s = Seed()  # editing: select with Shift, cut, paste back, Tab on
    target(s, 'edt1', 14)
    chars(s, 'edt1', 'inf')
    hold(s, 'SHIFT', True)
    key(s, 'HOME', 'edt1')
    hold(s, 'SHIFT', False)
    hold(s, 'CONTROL', True)
    key(s, 'X', 'edt1')
    key(s, 'V', 'edt1')
    hold(s, 'CONTROL', False)
    key(s, 'TAB', 'edt1', queued=True)
    paint(s)
    seeds['edit-cut-paste'] = s
    return seeds


def main():
    for folder, seeds in (('text_path', text_path_seeds()), ('controls', controls_seeds())):
        path = os.path.join(HERE, 'corpus', folder)
        os.makedirs(path, exist_ok=True)
        for name, seed in seeds.items():
            with open(os.path.join(path, name if name.startswith('regress-') else 'seed-' + name), 'wb') as f:
                f.write(seed.data())


if __name__ == '__main__':
    main()
