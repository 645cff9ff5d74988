#!/usr/bin/env python3
"""Draws the built-in cover scenes into assets/covers/ as WebP pictures.

Each scene is drawn here from flat shapes and gradients (no photograph or artwork of anyone else
is used), at twice its size and then averaged down, which smooths the edges; running the script
again gives the same pixels. The files are committed, so the build needs neither this script nor
what it uses: Python itself and libwebp (Debian's libwebp7), which encodes the pictures.
"""
import ctypes
import ctypes.util
import math
import os
import random

WIDTH, HEIGHT = 960, 400
SCALE = 2
W, H = WIDTH * SCALE, HEIGHT * SCALE
OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "assets", "covers")


def hex_colour(text):
    return tuple(int(text[i:i + 2], 16) for i in (1, 3, 5))


def mix(a, b, t):
    return tuple(int(a[i] + (b[i] - a[i]) * t) for i in range(3))


class Canvas:
    def __init__(self):
        self.px = bytearray(W * H * 3)

    def blend(self, x, y, colour, alpha):
        i = (y * W + x) * 3
        px = self.px
        if alpha >= 1:
            px[i], px[i + 1], px[i + 2] = colour
            return
        for k in range(3):
            px[i + k] = int(px[i + k] + (colour[k] - px[i + k]) * alpha)

    def sky(self, stops):
        """A vertical gradient through (position, colour) stops."""
        for y in range(H):
            t = y / (H - 1)
            for (p0, c0), (p1, c1) in zip(stops, stops[1:]):
                if p0 <= t <= p1:
                    row = bytes(mix(c0, c1, (t - p0) / (p1 - p0 or 1)))
                    break
            self.px[y * W * 3:(y + 1) * W * 3] = row * W

    def rect(self, x0, y0, x1, y1, colour, alpha=1.0):
        x0, y0, x1, y1 = (int(v * SCALE) for v in (x0, y0, x1, y1))
        for y in range(max(0, y0), min(H, y1)):
            for x in range(max(0, x0), min(W, x1)):
                self.blend(x, y, colour, alpha)

    def disc(self, cx, cy, r, colour, alpha=1.0):
        cx, cy, r = cx * SCALE, cy * SCALE, r * SCALE
        for y in range(max(0, int(cy - r)), min(H, int(cy + r) + 1)):
            for x in range(max(0, int(cx - r)), min(W, int(cx + r) + 1)):
                if (x - cx) ** 2 + (y - cy) ** 2 <= r * r:
                    self.blend(x, y, colour, alpha)

    def glow(self, cx, cy, r, colour, strength):
        """A soft round light fading out to its radius."""
        cx, cy, r = cx * SCALE, cy * SCALE, r * SCALE
        for y in range(max(0, int(cy - r)), min(H, int(cy + r) + 1)):
            for x in range(max(0, int(cx - r)), min(W, int(cx + r) + 1)):
                d = math.sqrt((x - cx) ** 2 + (y - cy) ** 2) / r
                if d < 1:
                    self.blend(x, y, colour, strength * (1 - d) ** 2)

    def polygon(self, points, colour, alpha=1.0):
        pts = [(x * SCALE, y * SCALE) for x, y in points]
        ys = [p[1] for p in pts]
        for y in range(max(0, int(min(ys))), min(H, int(max(ys)) + 1)):
            cy = y + 0.5
            xs = []
            for (ax, ay), (bx, by) in zip(pts, pts[1:] + pts[:1]):
                if (ay <= cy < by) or (by <= cy < ay):
                    xs.append(ax + (cy - ay) * (bx - ax) / (by - ay))
            xs.sort()
            for a, b in zip(xs[::2], xs[1::2]):
                for x in range(max(0, int(a + 0.5)), min(W, int(b + 0.5))):
                    self.blend(x, y, colour, alpha)

    def hills(self, base, amplitude, waves, colour, phase=0.0):
        """A rolling ground line from the left edge to the right, filled below."""
        points = [(0, HEIGHT)]
        for step in range(0, WIDTH + 1, 8):
            t = step / WIDTH
            y = base + sum(amplitude / (k + 1) * math.sin((t * w + phase) * math.pi * 2)
                           for k, w in enumerate(waves))
            points.append((step, y))
        points.append((WIDTH, HEIGHT))
        self.polygon(points, colour)

    def line(self, x0, y0, x1, y1, width, colour, alpha=1.0):
        dx, dy = x1 - x0, y1 - y0
        length = math.hypot(dx, dy) or 1
        nx, ny = -dy / length * width / 2, dx / length * width / 2
        self.polygon([(x0 + nx, y0 + ny), (x1 + nx, y1 + ny), (x1 - nx, y1 - ny), (x0 - nx, y0 - ny)],
                     colour, alpha)

    def shrunk(self):
        """The picture at its final size, each pixel the mean of its SCALE × SCALE block."""
        out = bytearray(WIDTH * HEIGHT * 3)
        px = self.px
        n = SCALE * SCALE
        for y in range(HEIGHT):
            for x in range(WIDTH):
                o = (y * WIDTH + x) * 3
                for k in range(3):
                    total = 0
                    for sy in range(SCALE):
                        row = ((y * SCALE + sy) * W + x * SCALE) * 3 + k
                        for sx in range(SCALE):
                            total += px[row + sx * 3]
                    out[o + k] = total // n
        return bytes(out)


def stars(c, rng, count, top, bottom, colour=(255, 255, 255)):
    for _ in range(count):
        c.disc(rng.uniform(0, WIDTH), rng.uniform(top, bottom), rng.uniform(0.6, 1.6), colour,
               rng.uniform(0.4, 1.0))


def lounge(c, rng):
    c.sky([(0, hex_colour("#3B2A55")), (0.6, hex_colour("#7A4A6E")), (1, hex_colour("#C8785A"))])
    # A wide window with the evening outside.
    c.rect(560, 60, 880, 250, hex_colour("#F2A65A"))
    c.rect(560, 60, 880, 150, hex_colour("#E9865E"), 0.6)
    c.disc(780, 190, 38, hex_colour("#FFD89A"))
    c.rect(715, 60, 725, 250, hex_colour("#4A3350"))
    c.rect(560, 150, 880, 158, hex_colour("#4A3350"))
    c.rect(548, 250, 892, 262, hex_colour("#4A3350"))
    # Floor, rug and sofa.
    c.rect(0, 318, WIDTH, HEIGHT, hex_colour("#4A2F3F"))
    c.polygon([(120, 400), (250, 336), (700, 336), (840, 400)], hex_colour("#8C4F5C"))
    c.rect(90, 236, 470, 318, hex_colour("#2F4B6E"))
    c.rect(70, 262, 110, 330, hex_colour("#263E5C"))
    c.rect(450, 262, 490, 330, hex_colour("#263E5C"))
    c.rect(110, 280, 450, 318, hex_colour("#36577F"))
    c.rect(120, 214, 270, 280, hex_colour("#3B5E88"))
    c.rect(280, 214, 440, 280, hex_colour("#3B5E88"))
    # A standing lamp and its light.
    c.glow(70, 150, 190, hex_colour("#FFC97A"), 0.45)
    c.rect(66, 160, 74, 318, hex_colour("#2A1E2E"))
    c.polygon([(36, 160), (104, 160), (88, 110), (52, 110)], hex_colour("#FFD69A"))
    c.rect(40, 314, 100, 322, hex_colour("#2A1E2E"))


def observatory(c, rng):
    c.sky([(0, hex_colour("#0B1030")), (0.55, hex_colour("#1F2A66")), (1, hex_colour("#4A3F8C"))])
    stars(c, rng, 260, 0, 300)
    c.glow(760, 90, 120, hex_colour("#CFD8FF"), 0.35)
    c.disc(760, 90, 40, hex_colour("#F1F3FF"))
    c.disc(776, 80, 34, hex_colour("#10163F"))
    c.hills(330, 26, (1.1, 2.7), hex_colour("#161A3A"), 0.2)
    # The dome with its slit and the telescope looking out.
    c.rect(250, 250, 470, 352, hex_colour("#C9CCE0"))
    c.disc(360, 250, 110, hex_colour("#DDE0F0"))
    c.rect(250, 250, 470, 258, hex_colour("#A9ADC8"))
    c.polygon([(340, 142), (380, 142), (380, 250), (340, 250)], hex_colour("#1F2A66"))
    c.line(360, 236, 430, 150, 16, hex_colour("#59607F"))
    c.rect(340, 300, 380, 352, hex_colour("#7B7F9C"))
    c.hills(360, 12, (0.7, 3.1), hex_colour("#0E1128"), 0.6)


def garden(c, rng):
    c.sky([(0, hex_colour("#8FD3F4")), (0.6, hex_colour("#CDEFF5")), (1, hex_colour("#F3F7E0"))])
    c.glow(180, 80, 150, hex_colour("#FFF3B0"), 0.6)
    c.disc(180, 80, 42, hex_colour("#FFE27A"))
    for cx, cy, r in ((600, 70, 30), (640, 62, 38), (684, 74, 28), (380, 110, 22), (410, 104, 28)):
        c.disc(cx, cy, r, (255, 255, 255), 0.9)
    c.hills(250, 30, (0.8, 1.9), hex_colour("#8CCB7A"), 0.1)
    c.hills(300, 24, (1.3, 2.4), hex_colour("#5FAE62"), 0.5)
    for x in (120, 760, 860):
        c.rect(x - 7, 200, x + 7, 290, hex_colour("#6B4A33"))
        c.disc(x, 190, 46, hex_colour("#3E8E4E"))
        c.disc(x - 24, 210, 30, hex_colour("#44995A"))
        c.disc(x + 26, 206, 32, hex_colour("#37804A"))
    c.hills(350, 14, (1.7, 3.3), hex_colour("#3F8F4C"), 0.8)
    petals = [hex_colour(h) for h in ("#F26D8A", "#FFD34E", "#FFFFFF", "#B58CF2", "#FF9A4D")]
    for _ in range(90):
        x, y = rng.uniform(0, WIDTH), rng.uniform(320, 395)
        c.line(x, y, x, y + 12, 2, hex_colour("#2F6E3A"))
        c.disc(x, y, rng.uniform(3.5, 6), rng.choice(petals))
        c.disc(x, y, 1.8, hex_colour("#FFE27A"))


def hq(c, rng):
    c.sky([(0, hex_colour("#1A2340")), (0.5, hex_colour("#3C4C8A")), (1, hex_colour("#E08A6A"))])
    stars(c, rng, 60, 0, 120)
    # Two rows of towers, the far ones paler, with lit windows on the near ones.
    x = 0
    while x < WIDTH:
        w = rng.uniform(50, 90)
        c.rect(x, rng.uniform(170, 260), x + w - 6, 400, hex_colour("#4D5A8E"))
        x += w
    x = -10
    while x < WIDTH:
        w = rng.uniform(70, 130)
        top = rng.uniform(120, 250)
        c.rect(x, top, x + w - 8, 400, hex_colour("#1C2340"))
        for wy in range(int(top) + 14, 390, 22):
            for wx in range(int(x) + 10, int(x + w) - 20, 18):
                if rng.random() < 0.45:
                    c.rect(wx, wy, wx + 9, wy + 11, hex_colour("#FFD27A"), rng.uniform(0.6, 1.0))
        x += w
    # The headquarters in the middle, taller, with its beacon.
    c.rect(420, 60, 540, 400, hex_colour("#2A3360"))
    c.polygon([(420, 60), (480, 20), (540, 60)], hex_colour("#2A3360"))
    c.rect(478, 4, 482, 24, hex_colour("#2A3360"))
    c.glow(480, 4, 26, hex_colour("#FF6B6B"), 0.9)
    for wy in range(80, 390, 24):
        c.rect(436, wy, 524, wy + 10, hex_colour("#8FB8FF"), 0.75)


def tea(c, rng):
    c.sky([(0, hex_colour("#F6E3C6")), (1, hex_colour("#E9C9A0"))])
    c.rect(0, 290, WIDTH, HEIGHT, hex_colour("#A8734E"))
    c.rect(0, 290, WIDTH, 298, hex_colour("#8E5E3E"))
    # The teapot.
    c.disc(300, 225, 82, hex_colour("#5E8C7A"))
    c.rect(218, 225, 382, 292, hex_colour("#5E8C7A"))
    c.rect(250, 132, 350, 148, hex_colour("#4C7565"))
    c.disc(300, 126, 14, hex_colour("#4C7565"))
    c.polygon([(370, 210), (452, 160), (462, 172), (390, 250)], hex_colour("#5E8C7A"))
    c.disc(215, 220, 42, hex_colour("#4C7565"))
    c.disc(215, 220, 26, hex_colour("#F1DDBD"))
    c.rect(240, 240, 360, 252, hex_colour("#F1DDBD"), 0.6)
    # A cup on its saucer, steaming.
    c.polygon([(560, 300), (760, 300), (740, 312), (580, 312)], hex_colour("#F7F1E8"))
    c.polygon([(590, 218), (730, 218), (712, 296), (608, 296)], hex_colour("#FBF7F0"))
    c.rect(596, 218, 724, 232, hex_colour("#A4542E"))
    c.disc(742, 250, 24, hex_colour("#FBF7F0"))
    c.disc(742, 250, 13, hex_colour("#F0D9B5"))
    for k, x in enumerate((630, 660, 690)):
        for step in range(60):
            y = 206 - step * 2
            c.disc(x + 8 * math.sin(step / 8 + k), y, 3.2, (255, 255, 255), 0.35 * (1 - step / 60))
    for _ in range(18):
        x, y = rng.uniform(40, 920), rng.uniform(330, 390)
        c.polygon([(x, y), (x + 14, y - 4), (x + 24, y + 2), (x + 10, y + 6)], hex_colour("#6F8F4A"), 0.9)


def arcade(c, rng):
    c.sky([(0, hex_colour("#12061F")), (0.55, hex_colour("#2B0D4A")), (1, hex_colour("#4A1466"))])
    stars(c, rng, 80, 0, 170, hex_colour("#E6D2FF"))
    c.glow(480, 190, 260, hex_colour("#FF3FA4"), 0.25)
    c.disc(480, 190, 90, hex_colour("#FF5FA8"))
    for k in range(6):
        y = 150 + k * 14
        half = math.sqrt(max(0, 90 ** 2 - (y + 3 - 190) ** 2))
        c.rect(480 - half, y, 480 + half, y + 6, hex_colour("#2B0D4A"))
    c.rect(0, 240, WIDTH, HEIGHT, hex_colour("#1A0830"))
    # The floor's grid running to the horizon.
    neon = hex_colour("#37E3FF")
    for k in range(1, 12):
        y = 240 + (k / 11) ** 2 * 160
        c.line(0, y, WIDTH, y, 1.5 + k / 5, neon, 0.7)
    for k in range(-12, 13):
        c.line(480 + k * 12, 240, 480 + k * 110, 400, 2, neon, 0.6)
    # Two cabinets, their screens alight.
    for x, glow in ((110, "#7CFF6B"), (740, "#FFD24A")):
        c.rect(x, 150, x + 110, 380, hex_colour("#2A1440"))
        c.rect(x + 14, 172, x + 96, 240, hex_colour(glow))
        c.rect(x + 24, 184, x + 40, 196, hex_colour("#2A1440"))
        c.rect(x + 60, 206, x + 80, 220, hex_colour("#2A1440"))
        c.rect(x + 8, 250, x + 102, 272, hex_colour("#3A1C58"))
        c.disc(x + 34, 261, 6, hex_colour("#FF3F6B"))
        c.disc(x + 70, 261, 6, hex_colour("#37E3FF"))
        c.rect(x, 150, x + 110, 156, hex_colour("#FF5FA8"))


def encode(rgb):
    library = ctypes.CDLL(ctypes.util.find_library("webp") or "libwebp.so.7")
    library.WebPEncodeRGB.restype = ctypes.c_size_t
    library.WebPEncodeRGB.argtypes = [ctypes.c_char_p, ctypes.c_int, ctypes.c_int, ctypes.c_int,
                                      ctypes.c_float, ctypes.POINTER(ctypes.POINTER(ctypes.c_uint8))]
    output = ctypes.POINTER(ctypes.c_uint8)()
    size = library.WebPEncodeRGB(rgb, WIDTH, HEIGHT, WIDTH * 3, 88.0, ctypes.byref(output))
    if size == 0:
        raise RuntimeError("libwebp could not encode the picture")
    data = ctypes.string_at(output, size)
    library.WebPFree(output)
    return data


def main():
    os.makedirs(OUT, exist_ok=True)
    for name, draw in (("lounge", lounge), ("observatory", observatory), ("garden", garden),
                       ("hq", hq), ("tea", tea), ("arcade", arcade)):
        canvas = Canvas()
        draw(canvas, random.Random(name))
        with open(os.path.join(OUT, name + ".webp"), "wb") as file:
            file.write(encode(canvas.shrunk()))
        print(name)


if __name__ == "__main__":
    main()
