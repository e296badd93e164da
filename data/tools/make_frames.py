#!/usr/bin/env python3
"""Builds the frame styles shipped with the program: ../Rahmen.ini with its
metafile frames and ../Rahmen/ with a style file of its own whose frames are
PNG pictures. Run it from anywhere: python3 make_frames.py

The three plain styles are enhanced metafiles (EMF): their borders are lines
and shapes, so they stay sharp at any size a poster draws them. The same
frames as 24-bit BMPs drawn on white stay beside them for styles that name
them (the program makes the white area outside a bitmap's border
transparent). The PNG frames carry their own transparency.
"""
import math
import os
import struct
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
DATA = os.path.dirname(HERE)
W, H = 240, 120
WHITE = (255, 255, 255)
MALE = (30, 60, 150)
FEMALE = (150, 30, 60)


def canvas(colour=WHITE, alpha=255):
    return [[(colour[0], colour[1], colour[2], alpha) for _ in range(W)] for _ in range(H)]


def inside_rounded(x, y, inset, radius):
    """Whether (x, y) lies inside the rounded rectangle inset from the picture's edges."""
    left, top, right, bottom = inset, inset, W - 1 - inset, H - 1 - inset
    if x < left or x > right or y < top or y > bottom:
        return False
    cx = min(max(x, left + radius), right - radius)
    cy = min(max(y, top + radius), bottom - radius)
    return (x - cx) ** 2 + (y - cy) ** 2 <= radius ** 2


def rounded(pixels, inset, radius, thickness, colour, fill):
    for y in range(H):
        for x in range(W):
            if inside_rounded(x, y, inset, radius):
                inner = inside_rounded(x, y, inset + thickness, max(1, radius - thickness))
                pixels[y][x] = (fill + (255,)) if inner else (colour + (255,))


def rectangle(pixels, inset, thickness, colour):
    for y in range(inset, H - inset):
        for x in range(inset, W - inset):
            edge = min(x - inset, W - 1 - inset - x, y - inset, H - 1 - inset - y)
            if edge < thickness:
                pixels[y][x] = colour + (255,)


def simple(colour):
    p = canvas()
    rectangle(p, 2, 3, colour)
    return p


def double(colour):
    p = canvas()
    rectangle(p, 2, 4, colour)
    rectangle(p, 9, 2, colour)
    return p


def soft(colour):
    p = canvas()
    light = tuple(255 - (255 - c) // 8 for c in colour)
    rounded(p, 2, 18, 3, colour, light)
    return p


def coloured(colour):
    """A rounded frame with a shaded border on a transparent ground."""
    p = canvas(WHITE, 0)
    for y in range(H):
        for x in range(W):
            if inside_rounded(x, y, 1, 22):
                if inside_rounded(x, y, 7, 16):
                    p[y][x] = (255, 255, 255, 255)
                else:
                    shade = 0.6 + 0.4 * math.sin(math.pi * x / W)
                    p[y][x] = tuple(int(c * shade) for c in colour) + (255,)
    return p


def write_bmp(path, pixels):
    row = (W * 3 + 3) // 4 * 4
    body = bytearray()
    for y in range(H - 1, -1, -1):
        line = bytearray()
        for r, g, b, _ in pixels[y]:
            line += bytes((b, g, r))
        body += line + bytes(row - len(line))
    header = struct.pack('<2sIHHI', b'BM', 54 + len(body), 0, 0, 54)
    info = struct.pack('<IiiHHIIiiII', 40, W, H, 1, 24, 0, len(body), 3780, 3780, 0, 0)
    with open(path, 'wb') as f:
        f.write(header + info + body)


# Metafile frames: 10 device units a pixel of the bitmaps (960 dpi), so the
# picture's own size is the bitmaps' 240 x 120 pixels of 96 dpi.
UNIT = 10


def colorref(colour):
    return colour[0] | (colour[1] << 8) | (colour[2] << 16)


def emf_record(kind, payload):
    return struct.pack('<II', kind, 8 + len(payload)) + payload


def emf_shapes(colour):
    """The shapes of each style: (kind, box in pixels of the path's centre, pen width, fill or None, corner)."""
    light = tuple(255 - (255 - c) // 8 for c in colour)
    return {
        'einfach': [('rect', (3.5, 3.5, W - 3.5, H - 3.5), 3, WHITE, 0)],
        'doppelt': [('rect', (4, 4, W - 4, H - 4), 4, WHITE, 0), ('rect', (10, 10, W - 10, H - 10), 2, None, 0)],
        'abgerundet': [('round', (3.5, 3.5, W - 3.5, H - 3.5), 3, light, 33)],
    }


def write_emf(path, shapes, colour):
    body = bytearray()
    for kind, box, width, fill, corner in shapes:
        body += emf_record(38, struct.pack('<IIiiI', 1, 0, width * UNIT, 0, colorref(colour)))  # CREATEPEN
        body += emf_record(37, struct.pack('<I', 1))
        body += emf_record(39, struct.pack('<IIII', 2, 1 if fill is None else 0, colorref(fill or WHITE), 0))
        body += emf_record(37, struct.pack('<I', 2))
        l, t, r, b = (int(round(v * UNIT)) for v in box)
        if kind == 'rect':
            body += emf_record(43, struct.pack('<iiii', l, t, r, b))  # RECTANGLE
        else:
            body += emf_record(44, struct.pack('<iiiiii', l, t, r, b, corner * UNIT, corner * UNIT))  # ROUNDRECT
        body += emf_record(37, struct.pack('<I', 0x80000007))  # the stock pen and brush, so both can go
        body += emf_record(37, struct.pack('<I', 0x80000000))
        body += emf_record(40, struct.pack('<I', 1))
        body += emf_record(40, struct.pack('<I', 2))
    body += emf_record(14, struct.pack('<III', 0, 16, 20))
    width_mm, height_mm = W * 25.4 / 96, H * 25.4 / 96
    header_size = 108
    count = 1 + sum(1 for _ in iter_records(bytes(body)))
    header = struct.pack('<iiii', 0, 0, W * UNIT - 1, H * UNIT - 1)
    header += struct.pack('<iiii', 0, 0, int(round(width_mm * 100)) - 1, int(round(height_mm * 100)) - 1)
    header += struct.pack('<IIIIHHIII', 0x464D4520, 0x10000, header_size + len(body), count, 3, 0, 0, 0, 0)
    header += struct.pack('<iiii', W * UNIT, H * UNIT, int(round(width_mm)), int(round(height_mm)))
    header += struct.pack('<IIIII', 0, 0, 0, int(round(width_mm * 1000)), int(round(height_mm * 1000)))
    with open(path, 'wb') as f:
        f.write(emf_record(1, header) + bytes(body))


def iter_records(data):
    at = 0
    while at < len(data):
        size = struct.unpack_from('<I', data, at + 4)[0]
        yield at
        at += size


def write_png(path, pixels):
    raw = b''.join(b'\x00' + b''.join(bytes(px) for px in line) for line in pixels)

    def chunk(kind, data):
        return struct.pack('>I', len(data)) + kind + data + struct.pack('>I', zlib.crc32(kind + data) & 0xFFFFFFFF)

    png = b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', W, H, 8, 6, 0, 0, 0))
    png += chunk(b'IDAT', zlib.compress(raw, 9)) + chunk(b'IEND', b'')
    with open(path, 'wb') as f:
        f.write(png)


def main():
    folder = os.path.join(DATA, 'Rahmen')
    os.makedirs(folder, exist_ok=True)
    styles = [('Einfach', 'einfach', simple, 10), ('Doppelt', 'doppelt', double, 15),
              ('Abgerundet', 'abgerundet', soft, 14)]
    lines = []
    for name, stem, draw, margin in styles:
        write_bmp(os.path.join(folder, stem + '_m.bmp'), draw(MALE))
        write_bmp(os.path.join(folder, stem + '_w.bmp'), draw(FEMALE))
        write_emf(os.path.join(folder, stem + '_m.emf'), emf_shapes(MALE)[stem], MALE)
        write_emf(os.path.join(folder, stem + '_w.emf'), emf_shapes(FEMALE)[stem], FEMALE)
        lines += ['[%s]' % name, 'Mann=Rahmen\\%s_m.emf' % stem, 'Frau=Rahmen\\%s_w.emf' % stem,
                  'RandLinks=%d' % margin, 'RandRechts=%d' % margin, 'RandOben=%d' % margin,
                  'RandUnten=%d' % margin, '']
    with open(os.path.join(DATA, 'Rahmen.ini'), 'w', newline='\r\n') as f:
        f.write('\n'.join(lines))
    write_png(os.path.join(folder, 'farbig_m.png'), coloured(MALE))
    write_png(os.path.join(folder, 'farbig_w.png'), coloured(FEMALE))
    with open(os.path.join(folder, 'RahmenFarbig.ini'), 'w', newline='\r\n') as f:
        f.write('\n'.join(['[Farbig]', 'Mann=farbig_m.png', 'Frau=farbig_w.png', 'RandLinks=16',
                           'RandRechts=16', 'RandOben=12', 'RandUnten=12', '']))


if __name__ == '__main__':
    main()
