#!/usr/bin/env python3
"""Draws the program's own tool-bar icons, program icon and splash picture as PNG files.

Run from anywhere: python3 res/bitmaps/make_bitmaps.py. Only the standard library is used.
"""
import os
import struct
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))

# A 5 x 7 pixel font for the few characters the pictures need.
FONT = {
    'A': ["01110", "10001", "10001", "11111", "10001", "10001", "10001"],
    'B': ["11110", "10001", "10001", "11110", "10001", "10001", "11110"],
    'D': ["11110", "10001", "10001", "10001", "10001", "10001", "11110"],
    'E': ["11111", "10000", "10000", "11110", "10000", "10000", "11111"],
    'F': ["11111", "10000", "10000", "11110", "10000", "10000", "10000"],
    'H': ["10001", "10001", "10001", "11111", "10001", "10001", "10001"],
    'I': ["01110", "00100", "00100", "00100", "00100", "00100", "01110"],
    'L': ["10000", "10000", "10000", "10000", "10000", "10000", "11111"],
    'N': ["10001", "11001", "10101", "10011", "10001", "10001", "10001"],
    'P': ["11110", "10001", "10001", "11110", "10000", "10000", "10000"],
    'R': ["11110", "10001", "10001", "11110", "10100", "10010", "10001"],
    'S': ["01111", "10000", "10000", "01110", "00001", "00001", "11110"],
    'T': ["11111", "00100", "00100", "00100", "00100", "00100", "00100"],
    'U': ["10001", "10001", "10001", "10001", "10001", "10001", "01110"],
    'W': ["10001", "10001", "10001", "10101", "10101", "10101", "01010"],
    'Y': ["10001", "10001", "01010", "00100", "00100", "00100", "00100"],
    '1': ["00100", "01100", "00100", "00100", "00100", "00100", "01110"],
    '2': ["01110", "10001", "00001", "00010", "00100", "01000", "11111"],
    '3': ["11110", "00001", "00001", "01110", "00001", "00001", "11110"],
    '4': ["00010", "00110", "01010", "10010", "11111", "00010", "00010"],
    '5': ["11111", "10000", "11110", "00001", "00001", "10001", "01110"],
    '?': ["01110", "10001", "00001", "00010", "00100", "00000", "00100"],
    '+': ["00000", "00100", "00100", "11111", "00100", "00100", "00000"],
    '.': ["00000", "00000", "00000", "00000", "00000", "01100", "01100"],
    ' ': ["00000"] * 7,
}


class Image:
    def __init__(self, w, h, fill=(0, 0, 0, 0)):
        self.w, self.h = w, h
        self.px = [[fill for _ in range(w)] for _ in range(h)]

    def set(self, x, y, c):
        if 0 <= x < self.w and 0 <= y < self.h:
            self.px[y][x] = c

    def rect(self, x0, y0, x1, y1, c):
        for y in range(y0, y1):
            for x in range(x0, x1):
                self.set(x, y, c)

    def rounded(self, x0, y0, x1, y1, r, c, border=None):
        for y in range(y0, y1):
            for x in range(x0, x1):
                dx = max(x0 + r - x - 0.5, 0, x - (x1 - r) + 0.5)
                dy = max(y0 + r - y - 0.5, 0, y - (y1 - r) + 0.5)
                d = (dx * dx + dy * dy) ** 0.5
                if d <= r:
                    self.set(x, y, border if border and d > r - 1.2 else c)

    def disc(self, cx, cy, r, c, border=None):
        for y in range(int(cy - r - 1), int(cy + r + 2)):
            for x in range(int(cx - r - 1), int(cx + r + 2)):
                d = ((x + 0.5 - cx) ** 2 + (y + 0.5 - cy) ** 2) ** 0.5
                if d <= r:
                    self.set(x, y, border if border and d > r - 1.2 else c)

    def text(self, x, y, s, scale, c):
        for ch in s:
            rows = FONT[ch]
            for j, row in enumerate(rows):
                for i, bit in enumerate(row):
                    if bit == '1':
                        self.rect(x + i * scale, y + j * scale, x + (i + 1) * scale, y + (j + 1) * scale, c)
            x += 6 * scale

    def save(self, name):
        raw = b''.join(b'\x00' + b''.join(struct.pack('BBBB', *p) for p in row) for row in self.px)

        def chunk(kind, data):
            body = kind + data
            return struct.pack('>I', len(data)) + body + struct.pack('>I', zlib.crc32(body) & 0xFFFFFFFF)

        png = b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', self.w, self.h, 8, 6, 0, 0, 0))
        png += chunk(b'IDAT', zlib.compress(raw, 9)) + chunk(b'IEND', b'')
        with open(os.path.join(HERE, name), 'wb') as f:
            f.write(png)


def save_bmp(im, name):
    # A 24-bit Windows bitmap with the 40-byte info header, rows bottom-up.
    row = (im.w * 3 + 3) // 4 * 4
    pixels = b''
    for y in range(im.h - 1, -1, -1):
        line = b''.join(struct.pack('BBB', p[2], p[1], p[0]) for p in im.px[y])
        pixels += line + b'\x00' * (row - len(line))
    header = struct.pack('<IiiHHIIiiII', 40, im.w, im.h, 1, 24, 0, len(pixels), 2835, 2835, 0, 0)
    data = b'BM' + struct.pack('<IHHI', 14 + len(header) + len(pixels), 0, 0, 54) + header + pixels
    with open(os.path.join(HERE, name), 'wb') as f:
        f.write(data)


def text_width(s, scale):
    return len(s) * 6 * scale - scale


WHITE = (255, 255, 255, 255)
DARK = (40, 40, 60, 255)


def step_icon(name, digit, colour):
    im = Image(24, 24)
    im.rounded(1, 1, 23, 23, 5, colour, DARK)
    im.text(12 - text_width(digit, 2) // 2, 5, digit, 2, WHITE)
    im.save(name)


def new_web():
    im = Image(24, 24)
    im.disc(11, 12, 9.5, (70, 130, 200, 255), DARK)
    for y in (8, 12, 16):
        im.rect(3, y, 20, y + 1, (200, 225, 250, 255))
    im.rect(10, 3, 12, 21, (200, 225, 250, 255))
    im.rect(15, 13, 23, 23, (40, 160, 60, 255))
    im.text(16, 14, '+', 1, WHITE)
    im.save('tb_newweb.png')


def open_web():
    im = Image(24, 24)
    im.rounded(2, 5, 12, 10, 2, (220, 170, 40, 255), DARK)
    im.rounded(2, 8, 22, 20, 2, (240, 200, 70, 255), DARK)
    im.disc(16, 14, 4.5, (70, 130, 200, 255), DARK)
    im.save('tb_openweb.png')


def help_icon():
    im = Image(24, 24)
    im.disc(12, 12, 10.5, (50, 100, 190, 255), DARK)
    im.text(12 - text_width('?', 2) // 2, 5, '?', 2, WHITE)
    im.save('tb_help.png')


def program_icon():
    im = Image(32, 32)
    im.rounded(0, 0, 32, 32, 7, (20, 110, 120, 255), DARK)
    im.rect(0, 22, 32, 26, (240, 190, 60, 255))
    im.text(16 - text_width('T', 3) // 2, 2, 'T', 3, WHITE)
    im.save('tradewyn.png')


def splash():
    w, h = 480, 300
    im = Image(w, h)
    for y in range(h):
        t = y / (h - 1)
        c = (int(15 + 30 * t), int(90 + 60 * t), int(110 + 50 * t), 255)
        im.rect(0, y, w, y + 1, c)
    im.rect(0, 0, w, 3, DARK)
    im.rect(0, h - 3, w, h, DARK)
    im.rect(0, 0, 3, h, DARK)
    im.rect(w - 3, 0, w, h, DARK)
    # Five steps as five stones along the bottom.
    colours = [(230, 120, 60, 255), (240, 190, 60, 255), (90, 180, 90, 255), (70, 140, 220, 255), (170, 90, 190, 255)]
    for i, c in enumerate(colours):
        x = 60 + i * 80
        im.rounded(x, 200, x + 54, 254, 10, c, DARK)
        im.text(x + 27 - text_width(str(i + 1), 4) // 2, 213, str(i + 1), 4, WHITE)
    title = 'TRADEWYN'
    im.text((w - text_width(title, 7)) // 2 + 3, 53, title, 7, (0, 40, 50, 255))
    im.text((w - text_width(title, 7)) // 2, 50, title, 7, WHITE)
    tag = 'BUILD . FILL . PUBLISH'
    im.text((w - text_width(tag, 2)) // 2, 130, tag, 2, (240, 200, 70, 255))
    im.save('splash.png')
    save_bmp(im, 'twsplash.bmp')


if __name__ == '__main__':
    new_web()
    open_web()
    step_icon('tb_style.png', '1', (230, 120, 60, 255))
    step_icon('tb_build.png', '2', (200, 160, 30, 255))
    step_icon('tb_data.png', '3', (60, 160, 70, 255))
    step_icon('tb_preview.png', '4', (60, 120, 210, 255))
    step_icon('tb_publish.png', '5', (150, 70, 180, 255))
    help_icon()
    program_icon()
    splash()
