#!/usr/bin/python3
"""Draws the shipped styles: their blank banner and button images, ruler, bullet and background,
and writes each style's page (<name>.html) and style file (<name>.sty) to match the images.

The banner and button images are blank: the program draws the page and menu texts onto them, so
every one leaves its text rectangle (the "Rect" of the style file) free of artwork.

Run it with Debian's python3 and python3-pil from this folder (or give the output folder):
    /usr/bin/python3 make-styles.py [folder]
The output depends on nothing but this script: noise is drawn from fixed seeds.
"""

import os
import random
import sys

from PIL import Image, ImageDraw

SCALE = 4  # artwork is drawn this much larger and scaled down, for smooth edges


def rgb(text):
    text = text.lstrip("#")
    return tuple(int(text[i:i + 2], 16) for i in (0, 2, 4))


def mix(a, b, t):
    return tuple(round(a[i] + (b[i] - a[i]) * t) for i in range(3))


class Canvas:
    """A picture drawn at SCALE times its size; coordinates are given in final pixels."""

    def __init__(self, width, height, colour):
        self.width, self.height = width, height
        self.image = Image.new("RGB", (width * SCALE, height * SCALE), rgb(colour) if isinstance(colour, str) else colour)
        self.draw = ImageDraw.Draw(self.image)

    @staticmethod
    def _s(values):
        return [round(v * SCALE) for v in values]

    def vgradient(self, box, top, bottom):
        x0, y0, x1, y1 = self._s(box)
        a, b = rgb(top), rgb(bottom)
        span = max(1, y1 - y0 - 1)
        for y in range(y0, y1):
            self.draw.line([(x0, y), (x1 - 1, y)], fill=mix(a, b, (y - y0) / span))

    def hgradient(self, box, left, right):
        x0, y0, x1, y1 = self._s(box)
        a, b = rgb(left), rgb(right)
        span = max(1, x1 - x0 - 1)
        for x in range(x0, x1):
            self.draw.line([(x, y0), (x, y1 - 1)], fill=mix(a, b, (x - x0) / span))

    def rect(self, box, fill=None, outline=None, width=1):
        self.draw.rectangle(self._s(box), fill=rgb(fill) if fill else None,
                            outline=rgb(outline) if outline else None, width=round(width * SCALE))

    def rounded(self, box, radius, fill=None, outline=None, width=1):
        self.draw.rounded_rectangle(self._s(box), radius * SCALE, fill=rgb(fill) if fill else None,
                                    outline=rgb(outline) if outline else None, width=round(width * SCALE))

    def ellipse(self, box, fill=None, outline=None, width=1):
        self.draw.ellipse(self._s(box), fill=rgb(fill) if fill else None,
                          outline=rgb(outline) if outline else None, width=round(width * SCALE))

    def polygon(self, points, fill):
        self.draw.polygon([(round(x * SCALE), round(y * SCALE)) for x, y in points], fill=rgb(fill))

    def line(self, points, colour, width=1):
        self.draw.line([(round(x * SCALE), round(y * SCALE)) for x, y in points], fill=rgb(colour),
                       width=max(1, round(width * SCALE)))

    def rounded_gradient(self, box, radius, top, bottom, background):
        """A rounded shape filled with a vertical gradient, on a background colour."""
        x0, y0, x1, y1 = box
        fill = Canvas(x1 - x0, y1 - y0, background)
        fill.vgradient((0, 0, x1 - x0, y1 - y0), top, bottom)
        mask = Image.new("L", fill.image.size, 0)
        ImageDraw.Draw(mask).rounded_rectangle([0, 0, fill.image.size[0] - 1, fill.image.size[1] - 1],
                                               radius * SCALE, fill=255)
        self.image.paste(fill.image, (round(x0 * SCALE), round(y0 * SCALE)), mask)

    def save(self, path):
        small = self.image.resize((self.width, self.height), Image.LANCZOS)
        small.quantize(colors=255, method=Image.Quantize.MEDIANCUT, dither=Image.Dither.NONE).save(path, "GIF")


def wave(y_base, amplitude, period, phase, width, step=2):
    import math
    return [(x, y_base + amplitude * math.sin((x + phase) * 2 * math.pi / period)) for x in range(0, width + step, step)]


def noise_tile(size, base, spread, seed, dots=None):
    """A seamless tile of fine grain around a base colour."""
    rnd = random.Random(seed)
    tile = Image.new("RGB", (size, size), rgb(base))
    px = tile.load()
    b = rgb(base)
    for y in range(size):
        for x in range(size):
            d = rnd.randint(-spread, spread)
            px[x, y] = tuple(max(0, min(255, c + d)) for c in b)
    if dots:
        colour, count = dots
        for _ in range(count):
            x, y = rnd.randrange(size), rnd.randrange(size)
            px[x, y] = rgb(colour)
    return tile


def save_tile(tile, path):
    tile.quantize(colors=64, method=Image.Quantize.MEDIANCUT, dither=Image.Dither.NONE).save(path, "GIF")


# ---------------------------------------------------------------------------------------------
# The four styles. Each entry gives the artwork painters, the text descriptions written to the
# style file and the page that carries the colours.
# ---------------------------------------------------------------------------------------------


def harbour(out):
    navy, deep, foam, sand = "#14324f", "#0d2238", "#7fc8c2", "#f1e6cf"
    # Banner: night harbour, waves along the bottom, a lighthouse on the right.
    c = Canvas(760, 100, deep)
    c.vgradient((0, 0, 760, 100), "#0b1d31", "#24577f")
    c.ellipse((640, 14, 666, 40), fill="#f5efd8")
    c.ellipse((646, 14, 672, 40), fill="#15334f")  # crescent
    for i, (x, y) in enumerate([(560, 18), (600, 40), (700, 22), (735, 50), (520, 48), (590, 12)]):
        c.ellipse((x, y, x + 2, y + 2), fill="#dfe8ef")
    c.polygon([(700, 100), (712, 46), (722, 46), (734, 100)], "#e9e2cf")
    c.rect((710, 58, 724, 64), fill="#b5473a")
    c.rect((709, 76, 725, 82), fill="#b5473a")
    c.rect((709, 38, 725, 47), fill="#f7d774")
    c.polygon([(707, 38), (717, 30), (727, 38)], "#b5473a")
    c.polygon([(725, 40), (760, 28), (760, 50)], "#3c6a8e")
    layers = [(80, 5, 140, 0, "#1d4a6e"), (86, 4, 110, 40, "#2a6b84"), (92, 3, 90, 10, "#4f9ca0")]
    for base, amp, period, phase, colour in layers:
        c.polygon(wave(base, amp, period, phase, 760) + [(760, 100), (0, 100)], colour)
    c.save(os.path.join(out, "harbour_banner.gif"))

    def button(name, top, bottom, marker):
        b = Canvas(150, 32, navy)
        b.rounded_gradient((6, 2, 148, 30), 6, top, bottom, navy)
        b.ellipse((14, 12, 22, 20), fill=marker)
        b.save(os.path.join(out, name))

    button("harbour_menu.gif", "#2a5f8f", "#1a4266", foam)
    button("harbour_menuon.gif", "#a5ddd8", "#6fbab4", "#ffffff")

    def sub(name, fill, outline):
        b = Canvas(130, 24, "#ffffff")
        b.rounded((1, 1, 129, 23), 11, fill=fill, outline=outline)
        b.save(os.path.join(out, name))

    sub("harbour_submenu.gif", "#e6eff6", "#b7cde0")
    sub("harbour_submenuon.gif", "#1f4e79", "#1f4e79")

    r = Canvas(540, 8, "#ffffff")
    r.line(wave(4, 1.6, 28, 0, 540, 1), "#7fb3c9", 1.2)
    r.save(os.path.join(out, "harbour_ruler.gif"))

    u = Canvas(12, 12, "#ffffff")
    u.ellipse((1, 1, 11, 11), fill=foam, outline=navy, width=1.5)
    u.save(os.path.join(out, "harbour_bullet.gif"))

    tile = Canvas(48, 48, "#e8eef3")
    for k in range(-48, 96, 12):
        tile.line([(k, 0), (k + 48, 48)], "#e0e8ee", 3)
    tile.image = tile.image.resize((48, 48), Image.LANCZOS)
    tile.width = tile.height = 48
    save_tile(tile.image, os.path.join(out, "harbour_background.gif"))

    return {
        "layout": "vertical",
        "banner": (760, 100, "Harbour Lights", (28, 0, 540, 100), ("Arial", 24, 0x1000), (1, 2), "255,255,255", 1, "6,20,36"),
        "menu": (150, 32, "Menu Item", (30, 2, 144, 30), ("Arial", 10, 0x1000), (1, 2), "240,246,250", 0, "0,0,0"),
        "menuon": (150, 32, "This Page", (30, 2, 144, 30), ("Arial", 10, 0x1000), (1, 2), "13,34,56", 0, "0,0,0"),
        "submenu": (130, 24, "Section", (8, 1, 122, 23), ("Arial", 9, 0), (2, 2), "31,78,121", 0, "0,0,0"),
        "submenuon": (130, 24, "This Section", (8, 1, 122, 23), ("Arial", 9, 0x1000), (2, 2), "255,255,255", 0, "0,0,0"),
        "ruler": (540, 8), "bullet": (12, 12),
        "menu_space": (10, 2), "submenu_space": (2, 2),
        "colours": {"bgcolor": "#e8eef3", "text": "#1c2b36", "link": "#1f4e79", "vlink": "#5b4a7a", "alink": "#c0392b"},
        "frame": "#ffffff", "menu_column": navy, "menu_bar": None, "submenu_bar": None,
        "heading": "#14324f", "footer": "#5f7385",
    }


def meadow(out):
    green, pale, leaf = "#3f6e2a", "#e6efd8", "#7aa64f"
    c = Canvas(780, 110, "#cfe6f2")
    c.vgradient((0, 0, 780, 110), "#b9dcee", "#eef6f0")
    c.ellipse((680, 12, 720, 52), fill="#f8e08e")
    c.ellipse((686, 18, 714, 46), fill="#fbe9a8")
    for cx, cy in [(590, 30), (610, 24), (628, 30)]:
        c.ellipse((cx - 16, cy - 9, cx + 16, cy + 9), fill="#ffffff")
    layers = [(74, 7, 420, 60, "#9cc47a"), (86, 6, 300, 200, "#7aa64f"), (98, 5, 260, 20, "#5b8c3e")]
    for base, amp, period, phase, colour in layers:
        c.polygon(wave(base, amp, period, phase, 780) + [(780, 110), (0, 110)], colour)
    for x in range(600, 780, 34):
        c.line([(x, 104), (x, 92)], "#3f6e2a", 1.5)
        c.ellipse((x - 6, 80, x + 6, 94), fill="#4d7d33")
    c.save(os.path.join(out, "meadow_banner.gif"))

    def tab(name, top, bottom, background):
        b = Canvas(124, 34, background)
        b.rounded_gradient((2, 5, 122, 40), 8, top, bottom, background)
        b.save(os.path.join(out, name))

    tab("meadow_menu.gif", "#6c9e4c", "#52823a", green)
    tab("meadow_menuon.gif", "#f7faf1", pale, green)

    def sub(name, on):
        b = Canvas(110, 24, pale)
        if on:
            b.rounded((2, 2, 108, 22), 10, fill="#ffffff", outline="#9cc47a")
        b.ellipse((10, 9, 16, 15), fill=leaf if not on else green)
        b.save(os.path.join(out, name))

    sub("meadow_submenu.gif", False)
    sub("meadow_submenuon.gif", True)

    r = Canvas(600, 10, "#ffffff")
    r.line([(0, 5), (600, 5)], "#9cc47a", 1.2)
    for x in range(20, 600, 60):
        r.ellipse((x, 2, x + 8, 8), fill=leaf)
    r.save(os.path.join(out, "meadow_ruler.gif"))

    u = Canvas(12, 12, "#ffffff")
    u.polygon([(1, 11), (3, 4), (8, 1), (11, 1), (10, 6), (6, 10)], "#5b8c3e")
    u.line([(1, 11), (8, 4)], "#cfe2b8", 0.8)
    u.save(os.path.join(out, "meadow_bullet.gif"))

    save_tile(noise_tile(64, "#eef3e2", 3, 7, ("#dfe9cc", 40)), os.path.join(out, "meadow_background.gif"))

    return {
        "layout": "horizontal",
        "banner": (780, 110, "Green Meadow", (30, 6, 560, 66), ("Times New Roman", 26, 0x1100), (1, 2), "36,69,29", 0, "0,0,0"),
        "menu": (124, 34, "Menu Item", (4, 6, 120, 34), ("Arial", 10, 0x1000), (2, 2), "255,255,255", 0, "0,0,0"),
        "menuon": (124, 34, "This Page", (4, 6, 120, 34), ("Arial", 10, 0x1000), (2, 2), "47,84,30", 0, "0,0,0"),
        "submenu": (110, 24, "Section", (20, 1, 106, 23), ("Arial", 9, 0), (1, 2), "63,110,42", 0, "0,0,0"),
        "submenuon": (110, 24, "This Section", (20, 1, 106, 23), ("Arial", 9, 0x1000), (1, 2), "36,69,29", 0, "0,0,0"),
        "ruler": (600, 10), "bullet": (12, 12),
        "menu_space": (1, 0), "submenu_space": (2, 3),
        "colours": {"bgcolor": "#eef3e2", "text": "#25311f", "link": "#3f6e2a", "vlink": "#6b5a2e", "alink": "#b4471d"},
        "frame": "#ffffff", "menu_column": None, "menu_bar": green, "submenu_bar": pale,
        "heading": "#3f6e2a", "footer": "#6b7a60",
    }


def ember(out):
    brown, cream, terracotta, gold = "#2b1d16", "#fffaf3", "#c4552d", "#e8a33d"
    column = "#f4e4d0"
    c = Canvas(760, 100, "#5a1e0a")
    c.vgradient((0, 0, 760, 100), "#6d1f12", "#f0a23c")
    c.ellipse((590, 52, 690, 152), fill="#ffd27a")
    c.ellipse((602, 64, 678, 140), fill="#ffe3a3")
    for base, amp, period, phase, colour in [(82, 6, 380, 0, "#7a3217"), (90, 5, 260, 90, "#4a1d0e")]:
        c.polygon(wave(base, amp, period, phase, 760) + [(760, 100), (0, 100)], colour)
    for x, h in [(520, 18), (548, 26), (700, 22), (730, 14)]:
        c.polygon([(x - 7, 92), (x, 92 - h), (x + 7, 92)], "#32130a")
    c.rect((0, 97, 760, 100), fill=gold)
    c.save(os.path.join(out, "ember_banner.gif"))

    def button(name, top, bottom, edge):
        b = Canvas(160, 30, column)
        b.rounded_gradient((8, 2, 152, 28), 4, top, bottom, column)
        b.rect((8, 6, 11, 24), fill=edge)
        b.save(os.path.join(out, name))

    button("ember_menu.gif", "#d06a3e", "#a8431f", "#7a2a12")
    button("ember_menuon.gif", "#f3c06a", "#e09a30", "#fffaf3")

    def sub(name, fill, outline):
        b = Canvas(130, 24, cream)
        b.rounded((1, 2, 129, 22), 3, fill=fill, outline=outline, width=1.2)
        b.save(os.path.join(out, name))

    sub("ember_submenu.gif", cream, "#d9a184")
    sub("ember_submenuon.gif", terracotta, terracotta)

    r = Canvas(540, 10, cream)
    r.hgradient((0, 4.5, 270, 5.7), cream, terracotta)
    r.hgradient((270, 4.5, 540, 5.7), terracotta, cream)
    r.polygon([(264, 5), (270, 0.5), (276, 5), (270, 9.5)], gold)
    r.save(os.path.join(out, "ember_ruler.gif"))

    u = Canvas(12, 12, cream)
    u.polygon([(6, 0.5), (11.5, 6), (6, 11.5), (0.5, 6)], terracotta)
    u.polygon([(6, 3), (9, 6), (6, 9), (3, 6)], gold)
    u.save(os.path.join(out, "ember_bullet.gif"))

    save_tile(noise_tile(64, brown, 4, 11, ("#3a281e", 60)), os.path.join(out, "ember_background.gif"))

    return {
        "layout": "vertical",
        "banner": (760, 100, "Ember and Oak", (30, 0, 520, 96), ("Times New Roman", 26, 0x1000), (1, 2), "255,246,228", 1, "90,30,10"),
        "menu": (160, 30, "Menu Item", (18, 2, 148, 28), ("Arial", 10, 0x1000), (1, 2), "255,246,232", 0, "0,0,0"),
        "menuon": (160, 30, "This Page", (18, 2, 148, 28), ("Arial", 10, 0x1000), (1, 2), "60,26,10", 0, "0,0,0"),
        "submenu": (130, 24, "Section", (6, 2, 124, 22), ("Arial", 9, 0), (2, 2), "168,67,31", 0, "0,0,0"),
        "submenuon": (130, 24, "This Section", (6, 2, 124, 22), ("Arial", 9, 0x1000), (2, 2), "255,250,243", 0, "0,0,0"),
        "ruler": (540, 10), "bullet": (12, 12),
        "menu_space": (5, 2), "submenu_space": (2, 2),
        "colours": {"bgcolor": "#2b1d16", "text": "#3a2a20", "link": "#b04a22", "vlink": "#7a4f2a", "alink": "#e8a33d"},
        "frame": cream, "menu_column": column, "menu_bar": None, "submenu_bar": None,
        "heading": "#8f3a19", "footer": "#8a7260",
    }


def slate(out):
    charcoal, cyan, light = "#2f3a43", "#2bb3c0", "#eef1f3"
    # Flat areas only: a wide gradient would band once the program saves the drawn banner with
    # a palette of its own.
    c = Canvas(780, 90, "#2b353e")
    for i, x in enumerate(range(520, 820, 46)):
        shade = ["#34424e", "#3d4d5a", "#455866", "#3a4a57"][i % 4]
        c.polygon([(x, 0), (x + 40, 0), (x - 20, 86), (x - 60, 86)], shade)
    c.polygon([(700, 0), (780, 0), (780, 60)], "#2a9faa")
    c.rect((0, 86, 780, 90), fill=cyan)
    c.save(os.path.join(out, "slate_banner.gif"))

    def button(name, fill, accent):
        b = Canvas(120, 32, charcoal)
        b.rect((0, 0, 120, 32), fill=fill)
        b.rect((119, 6, 120, 26), fill="#4b5a66")
        if accent:
            b.rect((0, 29, 119, 32), fill=accent)
        b.save(os.path.join(out, name))

    button("slate_menu.gif", "#34414b", None)
    button("slate_menuon.gif", "#46545f", cyan)

    def sub(name, on):
        b = Canvas(110, 24, light)
        if on:
            b.rect((4, 2, 106, 22), fill="#ffffff")
            b.rect((4, 19, 106, 22), fill=cyan)
        b.save(os.path.join(out, name))

    sub("slate_submenu.gif", False)
    sub("slate_submenuon.gif", True)

    r = Canvas(600, 4, "#ffffff")
    r.rect((0, 1.5, 600, 2.5), fill="#cfd6db")
    r.rect((0, 1, 60, 3), fill=cyan)
    r.save(os.path.join(out, "slate_ruler.gif"))

    u = Canvas(10, 10, "#ffffff")
    u.rect((2, 2, 8, 8), fill=cyan)
    u.save(os.path.join(out, "slate_bullet.gif"))

    tile = Image.new("RGB", (16, 16), rgb("#dfe3e6"))
    d = ImageDraw.Draw(tile)
    d.line([(0, 15), (15, 15)], fill=rgb("#d6dbdf"))
    d.line([(15, 0), (15, 15)], fill=rgb("#d6dbdf"))
    save_tile(tile, os.path.join(out, "slate_background.gif"))

    return {
        "layout": "horizontal",
        "banner": (780, 90, "Slate Works", (32, 0, 500, 86), ("Arial", 22, 0x1000), (1, 2), "255,255,255", 0, "0,0,0"),
        "menu": (120, 32, "Menu Item", (4, 0, 116, 29), ("Arial", 10, 0), (2, 2), "214,222,227", 0, "0,0,0"),
        "menuon": (120, 32, "This Page", (4, 0, 116, 29), ("Arial", 10, 0x1000), (2, 2), "255,255,255", 0, "0,0,0"),
        "submenu": (110, 24, "Section", (6, 1, 104, 20), ("Arial", 9, 0), (2, 2), "59,72,83", 0, "0,0,0"),
        "submenuon": (110, 24, "This Section", (6, 1, 104, 20), ("Arial", 9, 0x1000), (2, 2), "32,42,50", 0, "0,0,0"),
        "ruler": (600, 4), "bullet": (10, 10),
        "menu_space": (0, 0), "submenu_space": (0, 2),
        "colours": {"bgcolor": "#dfe3e6", "text": "#2a333a", "link": "#1b8894", "vlink": "#5a6b78", "alink": "#e0574f"},
        "frame": "#ffffff", "menu_column": None, "menu_bar": charcoal, "submenu_bar": light,
        "heading": "#2f3a43", "footer": "#7a8791",
    }


STYLES = [("harbour", harbour), ("meadow", meadow), ("ember", ember), ("slate", slate)]

# ---------------------------------------------------------------------------------------------
# Style file and page
# ---------------------------------------------------------------------------------------------


def write_crlf(path, text):
    with open(path, "wb") as f:
        f.write(text.replace("\n", "\r\n").encode("cp1252"))


def style_file(name, spec):
    lines = ["[Style]", "Name=%s" % name, "Banner Defaults=SingleBanner", "Automatic Banner Text=Yes",
             "Automatic Menus=Yes"]
    vertical = "Vertical" if spec["layout"] == "vertical" else "Horizontal"
    for section in ("banner", "menu", "menuon", "submenu", "submenuon"):
        _, _, text, rect, font, align, colour, shadow, shadow_colour = spec[section]
        lines.append("")
        lines.append("[%s]" % section)
        if section == "menu":
            lines += ["Type=Graphic", "Orientation=%s" % vertical]
        if section == "submenu":
            lines += ["Type=Graphic", "Orientation=Horizontal"]
        lines += ["File=%s_%s.gif" % (name, section), "Text=%s" % text, "Rect=%d,%d,%d,%d" % rect,
                  "Font=%s,%d,%d" % font, "Horizontal Alignment=%d" % align[0],
                  "Vertical Alignment=%d" % align[1], "Color=%s" % colour, "Shadow Size=%d" % shadow,
                  "Shadow Color=%s" % shadow_colour]
    return "\n".join(lines) + "\n"


def img(prefix, graphic, spec, alt, space=None):
    w, h = spec[graphic][0], spec[graphic][1]
    extra = ' hspace="%d" vspace="%d"' % space if space else ""
    return '<img src="%s_%s.gif" width="%d" height="%d" border="0"%s alt="%s">' % (prefix, graphic, w, h, extra, alt)


def menu_block(prefix, spec, vertical):
    brk = "<br>" if vertical else ""
    entries = [("home.html", "menuon", "Home"), ("about.html", "menu", "About Us"),
               ("products.html", "menu", "Products"), ("contact.html", "menu", "Contact")]
    out = []
    for href, graphic, alt in entries:
        space = spec["menu_space"]
        out.append('<a href="%s">%s</a>%s' % (href, img(prefix, graphic, spec, alt, space), brk))
    return "\n".join(out)


def submenu_block(prefix, spec):
    entries = [("news.html", "submenuon", "News"), ("history.html", "submenu", "History"),
               ("team.html", "submenu", "Our Team")]
    return "\n".join('<a href="%s">%s</a>' % (href, img(prefix, graphic, spec, alt, spec["submenu_space"]))
                     for href, graphic, alt in entries)


BODY = """<h2><font color="{heading}" face="Arial, Helvetica, sans-serif">Page Heading</font></h2>
<p><font face="Arial, Helvetica, sans-serif" size="2">Type the text of this page here. Headings, paragraphs, pictures and tables all take the style's colours.</font></p>
<p><font face="Arial, Helvetica, sans-serif" size="2">{bullet}&nbsp;A first point worth making<br>
{bullet}&nbsp;A second point<br>
{bullet}&nbsp;<a href="home.html">A link to the home page</a></font></p>"""

FOOTER = """<p>{ruler}</p>
<p align="center"><font face="Arial, Helvetica, sans-serif" size="1" color="{footer}">Copyright &copy; Your Company. All rights reserved.</font></p>"""


def page(prefix, title, spec, background, meta_name):
    c = spec["colours"]
    bullet = img(prefix, "bullet", spec, "*")
    ruler = img(prefix, "ruler", spec, "")
    body_attrs = 'bgcolor="%s" text="%s" link="%s" vlink="%s" alink="%s"' % (
        c["bgcolor"], c["text"], c["link"], c["vlink"], c["alink"])
    if background:
        body_attrs += ' background="%s_background.gif"' % prefix
    parts = ["<html>", "<head>", "<title>%s</title>" % title,
             '<meta name="STYLE_SHEET" content="%s">' % meta_name, "</head>", "<body %s>" % body_attrs, "<center>"]
    banner = spec["banner"]
    if spec["layout"] == "vertical":
        width = banner[0]
        parts += ['<table width="%d" border="0" cellpadding="0" cellspacing="0" bgcolor="%s">' % (width, spec["frame"]),
                  '<tr><td colspan="2">%s</td></tr>' % img(prefix, "banner", spec, title),
                  '<tr><td width="%d" valign="top" bgcolor="%s"><br>' % (spec["menu"][0] + 2 * spec["menu_space"][0],
                                                                          spec["menu_column"]),
                  "<!-- MIRVAN: MENU BEGIN -->", menu_block(prefix, spec, True), "<!-- MIRVAN: MENU END -->",
                  "<br></td>", '<td valign="top">',
                  '<table width="100%" border="0" cellpadding="18" cellspacing="0"><tr><td valign="top">',
                  "<!-- MIRVAN: SUBMENU BEGIN -->", submenu_block(prefix, spec), "<!-- MIRVAN: SUBMENU END -->",
                  "<br>" + ruler]
        tail = ["</td></tr></table>", "</td></tr></table>"]
    else:
        width = banner[0]
        parts += ['<table width="%d" border="0" cellpadding="0" cellspacing="0" bgcolor="%s">' % (width, spec["frame"]),
                  "<tr><td>%s</td></tr>" % img(prefix, "banner", spec, title),
                  '<tr><td bgcolor="%s">' % spec["menu_bar"],
                  "<!-- MIRVAN: MENU BEGIN -->", menu_block(prefix, spec, False), "<!-- MIRVAN: MENU END -->",
                  "</td></tr>", '<tr><td bgcolor="%s">' % spec["submenu_bar"],
                  "<!-- MIRVAN: SUBMENU BEGIN -->", submenu_block(prefix, spec), "<!-- MIRVAN: SUBMENU END -->",
                  "</td></tr>", "<tr><td>",
                  '<table width="100%" border="0" cellpadding="18" cellspacing="0"><tr><td valign="top">', ruler]
        tail = ["</td></tr></table>", "</td></tr></table>"]
    text = "\n".join(parts)
    text += '\n<!-- tagname="BODY" -->\n'
    text += BODY.format(heading=spec["heading"], bullet=bullet)
    text += '\n<!-- tagname="FOOTER" -->\n'
    text += FOOTER.format(ruler=ruler, footer=spec["footer"])
    text += "\n" + "\n".join(tail + ["</center>", "</body>", "</html>"]) + "\n"
    return text


ERROR_PAGE = """<html>
<head>
<title>Style Preview</title>
</head>
<body bgcolor="#f4f4f4" text="#333333">
<table width="100%" height="90%" border="0"><tr><td align="center" valign="middle">
<font face="Arial, Helvetica, sans-serif"><h3>This style cannot be shown.</h3>
<p><font size="2">One of its files is missing or damaged. Edit the style to choose its images again, or pick another style.</font></p></font>
</td></tr></table>
</body>
</html>
"""


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.dirname(os.path.abspath(__file__))
    os.makedirs(out, exist_ok=True)
    template_spec = None
    for name, painter in STYLES:
        spec = painter(out)
        write_crlf(os.path.join(out, name + ".sty"), style_file(name, spec))
        title = spec["banner"][2]
        write_crlf(os.path.join(out, name + ".html"), page(name, title, spec, True, name))
        if name == "harbour":
            template_spec = spec
    # The page a new style starts from: the style sheet editor renames its images after the
    # style and sets its colours.
    plain = dict(template_spec)
    plain["colours"] = {"bgcolor": "#ffffff", "text": "#000000", "link": "#0000ff", "vlink": "#800080",
                        "alink": "#ff0000"}
    plain["frame"], plain["menu_column"], plain["heading"], plain["footer"] = "#ffffff", "#ffffff", "#000000", "#666666"
    write_crlf(os.path.join(out, "template.htmp"), page("template", "New Style", plain, False, "template"))
    write_crlf(os.path.join(out, "style-error.html"), ERROR_PAGE)


if __name__ == "__main__":
    main()
