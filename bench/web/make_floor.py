#!/usr/bin/env python3
"""The bare canvas page the web page's times are set against (bench/web/page_bench.mjs).

    make_floor.py SNAPSHOT OUT.html

One self-contained HTML file, as the page is: the snapshot tool's 640 x 350 picture as
the program starts and after one press of the left arrow, inlined as palette indices.
It paints the first picture to a 640 x 350 canvas as soon as its script runs, and on a
keydown of the left (right) arrow writes the second (first) picture's changed pixels,
the span of every 8 rows in which the two differ, with putImageData. Its stage element
reads data-state="waiting" once the first picture is on the canvas, as the page's does.
"""

import base64
import json
import subprocess
import sys
import tempfile

WIDTH, HEIGHT, BAND = 640, 350, 8


def rgba(snapshot, tokens, work):
    png = f"{work}/picture.png"
    subprocess.run([snapshot, "--out", png] + tokens, check=True)
    raw = subprocess.run(["convert", png, "-depth", "8", "rgba:-"], check=True, capture_output=True).stdout
    if len(raw) != WIDTH * HEIGHT * 4:
        sys.exit(f"make_floor.py: the snapshot is not {WIDTH} x {HEIGHT}")
    return [int.from_bytes(raw[i:i + 4], "little") for i in range(0, len(raw), 4)]


def main():
    snapshot, out = sys.argv[1], sys.argv[2]
    with tempfile.TemporaryDirectory() as work:
        first, second = rgba(snapshot, [], work), rgba(snapshot, ["left"], work)
    palette = sorted(set(first) | set(second))
    index = {c: i for i, c in enumerate(palette)}
    spans = []
    for top in range(0, HEIGHT, BAND):
        rows = min(BAND, HEIGHT - top)
        xs = [x for y in range(top, top + rows) for x in range(WIDTH)
              if first[y * WIDTH + x] != second[y * WIDTH + x]]
        if xs:
            spans.append([min(xs), top, max(xs) - min(xs) + 1, rows])

    def packed(pixels):
        return base64.b64encode(bytes(index[p] for p in pixels)).decode()

    script = f"""
var PALETTE = {json.dumps(palette)}, SPANS = {json.dumps(spans)};
var FIRST = "{packed(first)}";
var SECOND = "{packed(second)}";
function decode(text) {{
  var bytes = atob(text), image = new ImageData({WIDTH}, {HEIGHT}), words = new Uint32Array(image.data.buffer);
  for (var i = 0; i < words.length; ++i) words[i] = PALETTE[bytes.charCodeAt(i)];
  return image;
}}
var context = document.getElementById("screen").getContext("2d", {{ alpha: false }});
var frames = [decode(FIRST), null], shown = 0;
context.putImageData(frames[0], 0, 0);
frames[1] = decode(SECOND);
window.addEventListener("keydown", function (e) {{
  var wanted = e.key === "ArrowLeft" ? 1 : e.key === "ArrowRight" ? 0 : shown;
  if (wanted === shown) return;
  shown = wanted;
  for (var i = 0; i < SPANS.length; ++i) {{
    var s = SPANS[i];
    context.putImageData(frames[wanted], 0, 0, s[0], s[1], s[2], s[3]);
  }}
}});
document.getElementById("stage").setAttribute("data-state", "waiting");
"""
    with open(out, "w") as f:
        f.write("<!doctype html>\n<html><head><meta charset=\"utf-8\"><title>canvas floor</title></head>\n"
                "<body style=\"margin:0;background:#000\"><div id=\"stage\" data-state=\"loading\">"
                f"<canvas id=\"screen\" width=\"{WIDTH}\" height=\"{HEIGHT}\" "
                "style=\"width:100vw;image-rendering:pixelated\"></canvas></div>\n"
                f"<script>{script}</script>\n</body></html>\n")


if __name__ == "__main__":
    main()
