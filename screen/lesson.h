// lesson.h: the lesson view (lesson_view.h) laid out and drawn over the enlarged
// picture (display_scaler.h), at the output's own resolution, antialiased: what a
// lesson on refraction is about, readable from the back of the room.
//
// Usage (a device, after each present of the picture):
//     LessonLayout now;
//     LayOutLesson(display, &now);                           // empty when it is not shown
//     OutputRegion changed;  ClearRegion(&changed, outW, outH);
//     LessonChanges(before, now, &changed);                  // the output pixels that differ
//     ... the picture drawn again there (DrawDisplayRegion), then:
//     DrawLessonRegion(now, changed, pixels, pitch);
// or, over a whole rectangle drawn afresh: DrawLesson(now, rect, pixels, pitch).
//
// What it draws, in output pixels of the picture's area and never beyond it:
//   - the incident, the reflected and, while the light refracts, the refracted ray, each
//     at least 0.5 % of the output's height wide, edged in its colour and filled by the
//     share of the light it carries (Fresnel's equations: the reflected ray dim at small
//     incidences, whole under total reflection), an arrowhead at its middle pointing the
//     way the light goes;
//   - arcs at the centre between the normal and each ray, the angle in degrees beside
//     each, and the shares beside the reflected and the refracted rays ("R 4 %");
//   - below an index of 1, the critical ray, dashed, at the exact critical angle on the
//     incident ray's side, continued by the grazing ray along the boundary, with the
//     panel's text for it;
//   - the media's names and indices in their halves, when the panel named them; the
//     normal dashed, when shown.
// Its texts are at least as tall as the picture's captions, narrowed as they are, and
// each is placed where it crosses no ray, arc, dashed line or other text, inside the
// disc: clear of the captions and the legend.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "screen/display_scaler.h"
#include "screen/graphics.h"
#include "screen/output.h"
#include "screen/output_region.h"

enum LessonItemKind { kLessonStrokes, kLessonTriangle, kLessonText };

// What an item shows, for the tests that find it.
enum LessonRole {
    kLessonNormal, kLessonCriticalRay, kLessonGrazingRay, kLessonArc, kLessonRay, kLessonArrow,
    kLessonAngleText, kLessonShareText, kLessonCriticalText, kLessonMediumText,
};

// A piece's coverage of output pixels, row by row, as DrawStrokes and FillTriangle
// (output.h) give it: rows top .. top + n - 1, each the pixels x0 .. x1 - 1 (spans[2 * i],
// spans[2 * i + 1]; x0 == x1 for none) and their coverage in 255ths from cover[offsets[i]],
// about the piece's origin.
struct LessonMask {
    int top = 0;
    std::vector<int32_t> spans;
    std::vector<uint32_t> offsets;
    std::vector<uint8_t> cover;
};

// A piece of an item's pixels, and a digest of all it is drawn from: two layouts differ
// there where a piece of one has no piece of the same look in the other. A piece is one
// stroke (a ray, a dash, a step of an arc), a glyph of a text, or a triangle.
struct LessonPiece {
    uint64_t look;
    uint64_t shape = 0;                       // a digest of its mask's shape alone: pieces of one shape share a mask
    ScreenRect box;
    int first = 0, last = 0;                  // its strokes, the item's first .. last - 1 (none for a triangle)
    int dx = 0, dy = 0;                       // its origin on the output: the mask's pixels moved by it
    std::shared_ptr<const LessonMask> mask;   // its coverage; none for a text without the stroked face
};

// One thing the view draws: strokes of one width and colour (a text's too, with the
// stroked face), a filled triangle, or a text on a baseline (without the stroked face).
struct LessonItem {
    LessonItemKind kind;
    LessonRole role;
    uint32_t color;
    std::vector<OutputStroke> strokes;  // kLessonStrokes; a text's about its glyph's origin (its piece's dx, dy)
    double halfWidth = 0;
    double corners[6] = {};             // kLessonTriangle
    std::string text;                   // a text's (its role a text's), UTF-8
    double x = 0;
    int baseline = 0;
    double across = 1, down = 1;        // the face's scale (output_text.h)
    ScreenRect bounds{0, 0, 0, 0};      // every pixel it may touch
    std::vector<LessonPiece> pieces;    // the same, in pieces
};

bool LessonTextRole(LessonRole role);
// Whether items of that role are texts.

struct LessonLayout {
    int outW = 0, outH = 0;
    ScreenRect picture{0, 0, 0, 0};     // the picture's area, which nothing drawn leaves
    std::vector<LessonItem> items;      // in drawing order
    std::vector<uint64_t> looks;        // every piece's look, sorted: what LessonChanges seeks in
    unsigned long generation = 0;       // LessonViewGeneration() it was laid out at
    int palette = -1;                   // SelectedPalette() it was laid out in
};

void LayOutLesson(const DisplayLayout& display, LessonLayout* layout);
// The lesson view as it stands (ShownLessonView, in the shown palette) on the picture
// of display; no items when it is not shown (LessonShown) or the picture is empty. A
// piece's mask is made once for every piece of its shape and kept while pieces of
// that shape are laid out (a text's glyph wherever it stands, a ray at an angle again).

bool LessonLayoutCurrent(const LessonLayout& layout, const DisplayLayout& display);
// Whether layout is still the view's on that picture: nothing changed since it was laid out.

void LessonChanges(const LessonLayout& before, const LessonLayout& after, OutputRegion* changed, OutputRegion* opaque);
// Adds to changed the output pixels where the two may differ: those of every piece one
// of them has and the other has not, row by row along its strokes; and to opaque (an
// exact region) pixels of those that after covers whatever lies under them (the
// middles of its rays that moved): the picture need not be drawn there.

void DrawLesson(const LessonLayout& layout, const ScreenRect& clip, uint32_t* out, int pitchPixels);
// Every item, in order, blended onto out within clip (which lies within the output):
// over a picture drawn afresh there, the view's pixels.

void DrawLessonRegion(const LessonLayout& layout, const OutputRegion& region, uint32_t* out, int pitchPixels);
// The same within region (DrawLesson is it over one rectangle), each row's intervals
// taken item by item (a ray's edge and fill in one pass).
