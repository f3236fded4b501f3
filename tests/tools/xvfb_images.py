"""Helpers of the program tests that run the program in a window under Xvfb:
PNG and XWD images as RGB rows, counting pixels near a colour, and a
private Xvfb on a free display."""

import os
import struct
import subprocess
import time
import zlib


def write_png(path, width, height, rgb_rows):
    """A plain RGB PNG (rows of width * 3 bytes)."""
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))
    raw = b"".join(b"\x00" + row for row in rgb_rows)
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)) +
                chunk(b"IDAT", zlib.compress(raw)) + chunk(b"IEND", b""))


def read_png(path):
    """Width, height and RGB rows of an 8-bit truecolour PNG (filter 0 rows, as the program writes)."""
    with open(path, "rb") as f:
        data = f.read()
    assert data[:8] == b"\x89PNG\r\n\x1a\n", "not a PNG"
    pos, idat, width, height = 8, b"", 0, 0
    while pos < len(data):
        (length,) = struct.unpack(">I", data[pos:pos + 4])
        kind = data[pos + 4:pos + 8]
        body = data[pos + 8:pos + 8 + length]
        (crc,) = struct.unpack(">I", data[pos + 8 + length:pos + 12 + length])
        assert crc == zlib.crc32(kind + body), "bad CRC in %r" % kind
        if kind == b"IHDR":
            width, height, depth, colour = struct.unpack(">IIBB", body[:10])
            assert (depth, colour) == (8, 2)
        elif kind == b"IDAT":
            idat += body
        pos += 12 + length
    raw = zlib.decompress(idat)
    stride = width * 3 + 1
    rows = []
    for y in range(height):
        assert raw[y * stride] == 0, "unexpected filter"
        rows.append(raw[y * stride + 1:(y + 1) * stride])
    return width, height, rows


def read_xwd(path):
    """Width, height and RGB rows of a ZPixmap XWD image of 24 or 32 bits per pixel."""
    with open(path, "rb") as f:
        data = f.read()
    fields = struct.unpack(">25I", data[:100])
    header_size, version, fmt = fields[0], fields[1], fields[2]
    width, height, byte_order = fields[4], fields[5], fields[7]
    bpp, bytes_per_line = fields[11], fields[12]
    masks = fields[14:17]
    ncolors = fields[19]
    assert version == 7 and fmt == 2, "not a ZPixmap XWD"
    assert bpp in (24, 32)
    pixels = data[header_size + 12 * ncolors:]
    step = bpp // 8
    shifts = [(m & -m).bit_length() - 1 for m in masks]
    order = "<" if byte_order == 0 else ">"
    rows = []
    for y in range(height):
        line = pixels[y * bytes_per_line:y * bytes_per_line + width * step]
        out = bytearray(width * 3)
        for x in range(width):
            b = line[x * step:x * step + step]
            v = int.from_bytes(b, "little" if order == "<" else "big")
            for c in range(3):
                out[x * 3 + c] = (v & masks[c]) >> shifts[c]
        rows.append(bytes(out))
    return width, height, rows


def count_near(rows, colour, tolerance=12):
    n = 0
    for row in rows:
        for x in range(0, len(row), 3):
            if all(abs(row[x + c] - colour[c]) <= tolerance for c in range(3)):
                n += 1
    return n


def crop_to_content(width, height, rows):
    """The bounding box of the non-black pixels (the window on the black root)."""
    ys = [y for y in range(height) if any(rows[y])]
    if not ys:
        return width, height, rows
    xs = [x for x in range(width) for y in (ys[0], ys[len(ys) // 2], ys[-1]) if any(rows[y][x * 3:x * 3 + 3])]
    x0, x1 = min(xs), max(xs) + 1
    return x1 - x0, ys[-1] - ys[0] + 1, [rows[y][x0 * 3:x1 * 3] for y in range(ys[0], ys[-1] + 1)]


def start_xvfb(fbdir):
    """Xvfb on a free display numbered from the test's pid; (process, display)."""
    first = 100 + os.getpid() % 800
    for display in range(first, first + 40):
        if os.path.exists("/tmp/.X%d-lock" % display) or os.path.exists("/tmp/.X11-unix/X%d" % display):
            continue
        proc = subprocess.Popen(["Xvfb", ":%d" % display, "-screen", "0", "1280x1024x24", "-fbdir", fbdir,
                                 "-nolisten", "tcp"], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        deadline = time.time() + 30
        while proc.poll() is None and time.time() < deadline:
            if os.path.exists(os.path.join(fbdir, "Xvfb_screen0")) and os.path.exists("/tmp/.X11-unix/X%d" % display):
                return proc, display
            time.sleep(0.1)
        if proc.poll() is None:
            proc.kill()
        proc.wait()
    raise RuntimeError("no free display for Xvfb")


def start_display():
    """Xvfb with a 1024 x 768 screen on a display number derived from the
    process id (the next candidates when it is taken); (process, ":n")."""
    for attempt in range(16):
        n = 200 + (os.getpid() + attempt * 7919) % 30000
        if os.path.exists("/tmp/.X%d-lock" % n):
            continue
        proc = subprocess.Popen(["Xvfb", ":%d" % n, "-screen", "0", "1024x768x24", "-nolisten", "tcp"],
                                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        for _ in range(300):
            if proc.poll() is not None:
                break
            if os.path.exists("/tmp/.X11-unix/X%d" % n):
                return proc, ":%d" % n
            time.sleep(0.1)
        if proc.poll() is None:
            proc.terminate()
            proc.wait()
    raise RuntimeError("Xvfb could not be started")
