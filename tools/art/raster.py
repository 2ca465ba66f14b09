"""A small anti-aliased 2D rasteriser on signed distances, standard library only.

Shapes are distance functions (negative inside, in pixels); a shape is filled with a colour or a
paint function over the pixels of its bounding box, coverage taken from the distance, so edges are
smooth without supersampling. Images are written as 8-bit RGBA PNG files.
"""
import math
import struct
import zlib


def clamp(x, lo=0.0, hi=1.0):
    return lo if x < lo else hi if x > hi else x


def mix(a, b, t):
    return tuple(a[i] + (b[i] - a[i]) * t for i in range(len(a)))


def rgba(c):
    return c if len(c) == 4 else (c[0], c[1], c[2], 1.0)


def hex_colour(h, alpha=1.0):
    h = h.lstrip("#")
    return (int(h[0:2], 16) / 255, int(h[2:4], 16) / 255, int(h[4:6], 16) / 255, alpha)


class Canvas:
    def __init__(self, width, height, background=(0, 0, 0, 0)):
        self.w, self.h = width, height
        n = width * height
        bg = rgba(background)
        self.r = [bg[0]] * n
        self.g = [bg[1]] * n
        self.b = [bg[2]] * n
        self.a = [bg[3]] * n

    def blend(self, i, c, cover):
        a = c[3] * cover
        if a <= 0.0:
            return
        keep = 1.0 - a
        out_a = a + self.a[i] * keep
        if out_a <= 0.0:
            return
        # Straight alpha "over".
        self.r[i] = (c[0] * a + self.r[i] * self.a[i] * keep) / out_a
        self.g[i] = (c[1] * a + self.g[i] * self.a[i] * keep) / out_a
        self.b[i] = (c[2] * a + self.b[i] * self.a[i] * keep) / out_a
        self.a[i] = out_a

    def fill(self, sdf, box, paint, soft=1.0):
        """Fills where sdf(x, y) < 0 inside box (x0, y0, x1, y1); `paint` is a colour or a
        function (x, y) -> colour. `soft` widens the edge, in pixels."""
        x0, y0, x1, y1 = box
        x0 = max(0, int(math.floor(x0 - soft - 1)))
        y0 = max(0, int(math.floor(y0 - soft - 1)))
        x1 = min(self.w, int(math.ceil(x1 + soft + 1)))
        y1 = min(self.h, int(math.ceil(y1 + soft + 1)))
        solid = None if callable(paint) else rgba(paint)
        for y in range(y0, y1):
            py = y + 0.5
            row = y * self.w
            for x in range(x0, x1):
                px = x + 0.5
                d = sdf(px, py)
                cover = clamp(0.5 - d / soft)
                if cover <= 0.0:
                    continue
                self.blend(row + x, solid if solid else rgba(paint(px, py)), cover)

    def paint_all(self, paint):
        for y in range(self.h):
            for x in range(self.w):
                self.blend(y * self.w + x, rgba(paint(x + 0.5, y + 0.5)), 1.0)

    def save(self, path):
        rows = bytearray()
        for y in range(self.h):
            rows.append(0)
            base = y * self.w
            for i in range(base, base + self.w):
                rows += bytes((int(clamp(self.r[i]) * 255 + 0.5), int(clamp(self.g[i]) * 255 + 0.5),
                               int(clamp(self.b[i]) * 255 + 0.5), int(clamp(self.a[i]) * 255 + 0.5)))

        def chunk(kind, data):
            return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

        data = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", self.w, self.h, 8, 6, 0, 0, 0))
        data += chunk(b"IDAT", zlib.compress(bytes(rows), 9)) + chunk(b"IEND", b"")
        with open(path, "wb") as f:
            f.write(data)


# Distance functions. Each returns a function (x, y) -> signed distance in pixels.

def circle(cx, cy, r):
    return lambda x, y: math.hypot(x - cx, y - cy) - r


def rounded_box(cx, cy, hw, hh, radius):
    def d(x, y):
        qx = abs(x - cx) - hw + radius
        qy = abs(y - cy) - hh + radius
        outside = math.hypot(max(qx, 0.0), max(qy, 0.0))
        return outside + min(max(qx, qy), 0.0) - radius
    return d


def segment(ax, ay, bx, by, r):
    dx, dy = bx - ax, by - ay
    ll = dx * dx + dy * dy or 1e-9

    def d(x, y):
        t = clamp(((x - ax) * dx + (y - ay) * dy) / ll)
        return math.hypot(x - ax - dx * t, y - ay - dy * t) - r
    return d


def polygon(points):
    n = len(points)

    def d(x, y):
        best = float("inf")
        inside = False
        for i in range(n):
            ax, ay = points[i]
            bx, by = points[(i + 1) % n]
            ex, ey = bx - ax, by - ay
            wx, wy = x - ax, y - ay
            ll = ex * ex + ey * ey or 1e-9
            t = clamp((wx * ex + wy * ey) / ll)
            dist = math.hypot(wx - ex * t, wy - ey * t)
            if dist < best:
                best = dist
            if (ay > y) != (by > y) and x < ax + (y - ay) * ex / (ey or 1e-9):
                inside = not inside
        return -best if inside else best
    return d


def union(*shapes):
    return lambda x, y: min(s(x, y) for s in shapes)


def subtract(a, b):
    return lambda x, y: max(a(x, y), -b(x, y))


def intersect(a, b):
    return lambda x, y: max(a(x, y), b(x, y))


def grow(shape, amount):
    return lambda x, y: shape(x, y) - amount


def ring(shape, width):
    return lambda x, y: abs(shape(x, y)) - width * 0.5


def shear(shape, k, pivot_y):
    """Slants a shape: points higher than pivot_y move right by k per pixel (italic)."""
    return lambda x, y: shape(x + (y - pivot_y) * k, y)


def bounds(points, pad=0.0):
    xs = [p[0] for p in points]
    ys = [p[1] for p in points]
    return (min(xs) - pad, min(ys) - pad, max(xs) + pad, max(ys) + pad)


def vertical_gradient(top, bottom, y0, y1):
    top, bottom = rgba(top), rgba(bottom)
    return lambda x, y: mix(top, bottom, clamp((y - y0) / ((y1 - y0) or 1)))


def star_points(cx, cy, outer, inner, n=5, turn=-math.pi / 2):
    pts = []
    for i in range(n * 2):
        r = outer if i % 2 == 0 else inner
        a = turn + i * math.pi / n
        pts.append((cx + math.cos(a) * r, cy + math.sin(a) * r))
    return pts


class Noise:
    """Deterministic value noise, so generated pictures are the same on every run."""

    def __init__(self, seed):
        self.seed = seed

    def hash(self, ix, iy):
        h = (ix * 374761393 + iy * 668265263 + self.seed * 2147483647) & 0xFFFFFFFF
        h = ((h ^ (h >> 13)) * 1274126177) & 0xFFFFFFFF
        return (h ^ (h >> 16)) / 0xFFFFFFFF

    def value(self, x, y):
        ix, iy = int(math.floor(x)), int(math.floor(y))
        fx, fy = x - ix, y - iy
        sx, sy = fx * fx * (3 - 2 * fx), fy * fy * (3 - 2 * fy)
        a = self.hash(ix, iy)
        b = self.hash(ix + 1, iy)
        c = self.hash(ix, iy + 1)
        d = self.hash(ix + 1, iy + 1)
        return a + (b - a) * sx + (c - a) * sy + (a - b - c + d) * sx * sy
