// graphics_switches.h: switches of the screen's drawing (graphics.h) that exist only to
// compare two ways of drawing in the tests and the benchmarks. Each way gives the same
// pixels and the same changed rectangles (present.h); the program never sets them.
#pragma once

void SetTextRedrawSkip(bool on);
// On (the default), a stroked text drawn again at its place, size and colour, with no
// pixel under it changed since it was last drawn there, is not drawn: it would change
// nothing, and records nothing either way. Off, every text is drawn; the pixels and
// ChangedRects are the same. For comparing the two.

void SetGlyphPixelRuns(bool on);
// On (the default), a stroked glyph whose strokes lie on the screen is drawn from its
// pixels, gathered once per size as the line walk writes them; off, its strokes are
// walked as lines. The pixels and ChangedRects are the same. For comparing the two.

void SetLineRedrawSkip(bool on);
// On (the default), a long row or column drawn again with the same ends and colour is
// walked only in the cells of kChangeCellWidth x kChangeCellHeight pixels changed since
// it was last drawn; off, it is walked whole. The pixels and ChangedRects are the
// same. For comparing the two.
