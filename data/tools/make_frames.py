#!/usr/bin/env python3
"""Builds the frame styles shipped with the program: ../Rahmen.ini with its
bitmap frames and ../Rahmen/ with a style file of its own whose frames are PNG
pictures. Run it from anywhere: python3 make_frames.py

Bitmap frames are 24-bit BMPs drawn on white: the program makes the white area
outside the border transparent. The PNG frames carry their own transparency.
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
        lines += ['[%s]' % name, 'Mann=Rahmen\\%s_m.bmp' % stem, 'Frau=Rahmen\\%s_w.bmp' % stem,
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
