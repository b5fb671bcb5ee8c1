#!/usr/bin/env python3
"""Writes the seed inputs of the text path and controls targets, which read
their bytes through libFuzzer's FuzzedDataProvider: numbers from the end of
the input, strings from the front. Each seed is a scene the program really
draws or a session a user really has with its dialog.

    fuzz/make_seeds.py     # rewrites fuzz/corpus/{text_path,controls}/seed-*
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
 CLIP, SAVE, DRAWTEXT) = range(17)


def step(seed, n):
    seed.in_range(0, 17, n)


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
            with open(os.path.join(path, 'seed-' + name), 'wb') as f:
                f.write(seed.data())


if __name__ == '__main__':
    main()
