#include "screen/panel.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "keys/input.h"
#include "screen/display_scaler.h"
#include "screen/palette.h"
#include "screen/output.h"
#include "screen/output_text.h"

namespace {

// The layout in design pixels (of a 1080-line output).
constexpr int kEdge = 4;          // between a column's edge and its controls
constexpr int kMargin = 8;        // around a text inside its control
constexpr int kMaxControl = 260;  // a control's widest, in wide bars
constexpr int kRow = 52;          // a control's height
constexpr int kGap = 6;           // between controls
constexpr int kSection = 16;      // between groups
constexpr int kTop = 12;
constexpr int kHandle = 52;
constexpr int kMinRows = 240;     // the smallest output that shows the panel
constexpr int kNarrowColumn = 160;  // a column's width where it takes room from the picture
constexpr double kFaceUnits = 0.75;  // pixels per Hershey unit: capital line to descender line 28 units, 21 px
constexpr int kLineUnits = 30;       // a line of text: 14 units above the baseline's 9, 7 below... in all 30
constexpr int kAboveBaseline = 23;   // units from a line's top to its baseline

// ---- Colours, by the palette's colour numbers ----

struct Shades {
    uint32_t back, face, text, border, litFace, litText, off;
};

Shades PanelShades() {
    const uint32_t* p = ShownPalette();
    return {p[Background() & 15], p[Background() & 15], p[kWhite], p[kDarkGray], p[kLightCyan], p[kBlack], p[kDarkGray]};
}

// ---- Layout ----

int Px(double design, double unit) { return static_cast<int>(std::lround(design * unit)); }

void Add(PanelLayout* l, int x, int* y, int w, int h, PanelRole role, int argument, const char* text) {
    l->items.push_back({{x, *y, w, h}, role, argument, text});
    *y += h;
}

const char* Label(PanelLabel id) { return ShownPanelView().labels[id] ? ShownPanelView().labels[id] : ""; }

// Every text the layout depends on, one after another.
std::string LaidOutTexts() {
    std::string all;
    for (int i = 0; i < std::min(std::max(ShownPanelView().mediaCount, 0), kPanelMaxMedia); ++i)
        all += std::string(ShownPanelView().media[i] ? ShownPanelView().media[i] : "") + '\n';
    for (int i = 0; i < kLabelCount; ++i) all += std::string(Label(static_cast<PanelLabel>(i))) + '\n';
    for (int i = 0; i < std::min(std::max(ShownPanelView().languageCount, 0), kPanelMaxLanguages); ++i)
        all += std::string(ShownPanelView().languages[i] ? ShownPanelView().languages[i] : "") + '\n';
    return all;
}

std::vector<std::string> Lines(const char* text, int width, double k);  // below, with the drawing

}  // namespace

double PanelTextScale(const PanelLayout& layout) { return kFaceUnits * layout.unit; }

void LayOutPanel(int outW, int outH, PanelLayout* l) {
    l->outW = std::max(outW, 0);
    l->outH = std::max(outH, 0);
    l->items.clear();
    l->shown = false;
    l->unit = l->outH / 1080.0;
    l->texts = LaidOutTexts();
    l->textsGeneration = PanelViewGeneration();
    l->drawnGeneration = 0;
    l->enabled = PanelEnabled();
    l->hidden = PanelHidden();
    l->picture = {0, 0, l->outW, l->outH};
    const double u = l->unit;
    int px, py, pw, ph;
    DisplayRect(l->outW, l->outH, &px, &py, &pw, &ph);
    const int leftBar = px, rightBar = l->outW - px - pw;
    if (!PanelEnabled() || l->outH < kMinRows) {
        l->drawn.assign(l->items.size(), "");
        return;
    }
    if (PanelHidden()) {
        // The handle in a corner of the bars where they hold it, else in a strip the
        // picture leaves it.
        const int side = Px(kHandle, u), m = Px(kMargin, u);
        if (leftBar < side + 2 * m && py < side + 2 * m) {
            if (l->outW * 3 > l->outH * 4) {
                l->picture = {side + 2 * m, 0, l->outW - side - 2 * m, l->outH};
            } else {
                l->picture = {0, side + 2 * m, l->outW, l->outH - side - 2 * m};
            }
        }
        int y = m;
        Add(l, m, &y, side, side, kRoleHandle, 0, nullptr);
        l->drawn.assign(l->items.size(), "");
        return;
    }
    int column = Px(kNarrowColumn, u);
    int leftX = 0, rightX = l->outW - column;
    if (std::min(leftBar, rightBar) >= Px(kPanelColumn, u)) {
        column = std::min(leftBar, rightBar);
        rightX = px + pw;
    } else {
        if (l->outW - 2 * column < l->outW / 3) {
            l->drawn.assign(l->items.size(), "");
            return;
        }
        l->picture = {column, 0, l->outW - 2 * column, l->outH};
    }
    l->shown = true;
    const int m = Px(kMargin, u), e = Px(kEdge, u);
    const int w = std::min(column - 2 * e, Px(kMaxControl, u));
    const int row = Px(kRow, u), gap = Px(kGap, u), section = Px(kSection, u);
    const int line = Px(kLineUnits * kFaceUnits, u);
    // A title too wide for one line takes two, as a medium's name does.
    const auto title = [&](const char* text) {
        return line + Px(kGap, u) + (OutputTextWidth(text, kFaceUnits * u) > w - 2 * m ? line : 0);
    };
    const int half = (w - gap) / 2;
    for (int c = 0; c < 2; ++c) {
        const int x = (c == 0 ? leftX : rightX) + (column - w) / 2;
        int y = Px(kTop, u);
        const char* heading = Label(c == 0 ? kLabelUpperTitle : kLabelLowerTitle);
        Add(l, x, &y, w, title(heading), kRoleTitle, 0, heading);
        // A name too wide for one line takes two.
        for (int i = 0; i < ShownPanelView().mediaCount && i < kPanelMaxMedia; ++i) {
            const bool wide = OutputTextWidth(ShownPanelView().media[i], kFaceUnits * u) > w - 2 * m;
            Add(l, x, &y, w, wide ? row + Px(kLineUnits * kFaceUnits, u) : row, kRoleMedium,
                i + (c == 0 ? 0 : kPanelMediaBase), nullptr);
            y += gap;
        }
        y += section;
        if (c == 0) {
            static const char* const keys[kBoardKeyCount] = {nullptr, nullptr, nullptr, nullptr, "N", "P"};
            for (int k = 0; k < kBoardKeyCount; k += 2) {
                int y2 = y;
                Add(l, x, &y2, half, row, kRoleBoardKey, k, keys[k]);
                Add(l, x + w - half, &y, half, row, kRoleBoardKey, k + 1, keys[k + 1]);
                y += gap;
            }
            y += section;
            Add(l, x, &y, w, title(Label(kLabelPalettesTitle)), kRoleTitle, 0, Label(kLabelPalettesTitle));
            static_assert(kLabelPaper - kLabelClassic + 1 == kPaletteCount, "a label for every palette");
            for (int p = 0; p < kPaletteCount; ++p) {
                Add(l, x, &y, w, row, kRolePalette, p, Label(static_cast<PanelLabel>(kLabelClassic + p)));
                y += gap;
            }
            y += section;
            Add(l, x, &y, w, row, kRoleLesson, 0, Label(kLabelLesson));
        } else {
            Add(l, x, &y, w, Px(3 * kLineUnits * kFaceUnits + kGap, u), kRoleCriticalText, 0, nullptr);
            y += gap;
            // A line taller for each line its label takes past the first, as a medium's.
            const size_t lines = Lines(Label(kLabelCritical), w - 2 * m, kFaceUnits * u).size();
            Add(l, x, &y, w, row + static_cast<int>(lines > 1 ? lines - 1 : 0) * line, kRoleCritical, 0,
                Label(kLabelCritical));
            y += gap + section;
            Add(l, x, &y, w, row, kRoleRestart, 0, Label(kLabelRestart));
            y += gap + section;
            // The languages two to a row, as the board keys stand.
            const int languages = std::min(std::max(ShownPanelView().languageCount, 0), kPanelMaxLanguages);
            if (languages > 0) {
                Add(l, x, &y, w, title(Label(kLabelLanguageTitle)), kRoleTitle, 0, Label(kLabelLanguageTitle));
                for (int i = 0; i < languages; ++i) {
                    int y2 = y;
                    Add(l, i % 2 ? x + w - half : x, &y2, half, row, kRoleLanguage, i, ShownPanelView().languages[i]);
                    if (i % 2 || i + 1 == languages) y += row + gap;
                }
                y += section;
            }
            Add(l, x, &y, w, row, kRoleHide, 0, Label(kLabelHide));
        }
    }
    l->drawn.assign(l->items.size(), "");
}

bool PanelLayoutCurrent(const PanelLayout& l) {
    if (l.enabled != PanelEnabled() || l.hidden != PanelHidden()) return false;
    return l.textsGeneration == PanelViewGeneration() || l.texts == LaidOutTexts();
}

void LayOutOutput(int outW, int outH, PanelLayout* panel, DisplayLayout* display) {
    LayOutPanel(outW, outH, panel);
    LayOutDisplayIn(outW, outH, panel->picture, display);
}

namespace {

const char* ItemText(const PanelItem& item) {
    if (item.role == kRoleMedium) {
        const int i = item.argument % kPanelMediaBase;
        return i < ShownPanelView().mediaCount && ShownPanelView().media[i] ? ShownPanelView().media[i] : "";
    }
    if (item.role == kRoleCriticalText) return ShownPanelView().critical;
    return item.text ? item.text : "";
}

bool ItemLit(const PanelItem& item) {
    if (item.role == kRoleMedium) {
        const int i = item.argument % kPanelMediaBase;
        return (item.argument < kPanelMediaBase ? ShownPanelView().upper : ShownPanelView().lower) == i;
    }
    if (item.role == kRolePalette) return SelectedPalette() == item.argument;
    if (item.role == kRoleLanguage) return ShownPanelView().language == item.argument;
    if (item.role == kRoleLesson) return ShownPanelView().lesson;
    return false;
}

bool ItemOff(const PanelItem& item) { return item.role == kRoleCritical && !ShownPanelView().criticalActs; }

bool IsButton(PanelRole role) { return role != kRoleTitle && role != kRoleCriticalText; }

std::string Look(const PanelItem& item) {
    char head[32];
    std::snprintf(head, sizeof head, "%d%d%d%06x|", ItemLit(item), ItemOff(item), SelectedPalette(),
                  static_cast<unsigned>(ShownPalette()[Background() & 15]));
    return head + std::string(ItemText(item));
}


// A triangle pointing along (dx, dy), filled, in the middle of r.
void Triangle(uint32_t* out, int pitch, const ScreenRect& r, int dx, int dy, uint32_t color) {
    const double cx = r.x + r.w / 2.0, cy = r.y + r.h / 2.0, s = std::min(r.w, r.h) * 0.28;
    // Tip along the direction, the base across it behind the centre.
    const double xy[6] = {cx + dx * s, cy + dy * s, cx - dx * s * 0.8 - dy * s, cy - dy * s * 0.8 + dx * s,
                          cx - dx * s * 0.8 + dy * s, cy - dy * s * 0.8 - dx * s};
    FillTriangle(out, pitch, r, xy, color);
}

// The text in lines that fit the width, broken at spaces. A word too wide for a line of
// its own breaks where a soft hyphen (U+00AD) marks a joint, as German compounds are
// set ("Total-" / "reflexion"): the line then ends in a hyphen. Elsewhere a soft hyphen
// shows nothing.
std::vector<std::string> Lines(const char* text, int width, double k) {
    static const std::string kSoftHyphen = "\xC2\xAD";
    std::vector<std::string> lines;
    std::string line;
    bool joint = false;  // the line ends inside a word, at a joint
    // Sets piece after the line: after a space, or at a joint when the line ends at
    // one; on a line of its own when it does not fit, with the hyphen it may need after.
    const auto set = [&](const std::string& piece, bool endsAtJoint) {
        const std::string joined = line.empty() ? piece : line + (joint ? "" : " ") + piece;
        if (!line.empty() && OutputTextWidth((joined + (endsAtJoint ? "-" : "")).c_str(), k) > width) {
            lines.push_back(joint ? line + "-" : line);
            line = piece;
        } else {
            line = joined;
        }
        joint = endsAtJoint;
    };
    const std::string s = text;
    for (size_t i = 0; i <= s.size();) {
        const size_t sp = std::min(s.find(' ', i), s.size());
        const std::string word = s.substr(i, sp - i);
        std::string whole = word;
        for (size_t h; (h = whole.find(kSoftHyphen)) != std::string::npos;) whole.erase(h, kSoftHyphen.size());
        if (whole == word || OutputTextWidth(whole.c_str(), k) <= width) {
            set(whole, false);
        } else {
            for (size_t j = 0;;) {
                const size_t h = std::min(word.find(kSoftHyphen, j), word.size());
                set(word.substr(j, h - j), h < word.size());
                if (h == word.size()) break;
                j = h + kSoftHyphen.size();
            }
        }
        i = sp + 1;
    }
    if (!line.empty()) lines.push_back(line);
    return lines;
}

void DrawItem(const PanelLayout& l, const PanelItem& item, uint32_t* out, int pitch) {
    const Shades sh = PanelShades();
    const double u = l.unit, k = kFaceUnits * u;
    const bool lit = ItemLit(item), off = ItemOff(item);
    const uint32_t face = lit ? sh.litFace : sh.face;
    const uint32_t ink = lit ? sh.litText : off ? sh.off : sh.text;
    FillRect(out, pitch, item.r, IsButton(item.role) ? face : sh.back);
    if (IsButton(item.role)) {
        const int b = std::max(1, Px(2, u));
        FillRect(out, pitch, {item.r.x, item.r.y, item.r.w, b}, sh.border);
        FillRect(out, pitch, {item.r.x, item.r.y + item.r.h - b, item.r.w, b}, sh.border);
        FillRect(out, pitch, {item.r.x, item.r.y, b, item.r.h}, sh.border);
        FillRect(out, pitch, {item.r.x + item.r.w - b, item.r.y, b, item.r.h}, sh.border);
    }
    if (item.role == kRoleBoardKey && item.argument <= kBoardDown) {
        static const int dirs[4][2] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}};
        Triangle(out, pitch, item.r, dirs[item.argument][0], dirs[item.argument][1], ink);
        return;
    }
    if (item.role == kRoleHandle) {
        // Three bars: the panel folded away.
        const int bw = item.r.w / 2, bh = std::max(1, item.r.h / 12);
        for (int i = -1; i <= 1; ++i)
            FillRect(out, pitch, {item.r.x + (item.r.w - bw) / 2, item.r.y + item.r.h / 2 + i * item.r.h / 5 - bh / 2, bw, bh}, ink);
        return;
    }
    const int pad = Px(kMargin, u);
    const std::vector<std::string> lines = Lines(ItemText(item), item.r.w - 2 * pad, k);
    const double lineH = kLineUnits * k;
    const double top = item.role == kRoleTitle || item.role == kRoleCriticalText
                           ? item.r.y
                           : item.r.y + (item.r.h - lines.size() * lineH) / 2;
    for (size_t i = 0; i < lines.size(); ++i) {
        const int baseline = static_cast<int>(std::lround(top + i * lineH + kAboveBaseline * k));
        const int width = OutputTextWidth(lines[i].c_str(), k);
        const double x = IsButton(item.role) ? item.r.x + (item.r.w - width) / 2.0 : item.r.x;
        DrawOutputText(out, pitch, item.r, std::round(x), baseline, lines[i].c_str(), k, ink);
    }
}

}  // namespace

namespace {

// Every item's look is a function of the view, the palette chosen and the background's
// shade (Look): while those are as at the last drawing, no item needs drawing.
bool LooksAsDrawn(const PanelLayout& l) {
    return l.drawnGeneration == PanelViewGeneration() && l.drawnPalette == SelectedPalette() &&
           l.drawnShade == ShownPalette()[Background() & 15];
}

}  // namespace

int DrawPanel(PanelLayout* l, bool whole, uint32_t* out, int pitch, ScreenRect* drawn, int maxDrawn) {
    if (!whole && LooksAsDrawn(*l)) return 0;
    int n = 0;
    for (size_t i = 0; i < l->items.size(); ++i) {
        std::string look = Look(l->items[i]);
        if (!whole && look == l->drawn[i]) continue;
        const ScreenRect r = IntersectRects(l->items[i].r, {0, 0, l->outW, l->outH});
        if (r.w > 0) {
            PanelItem clipped = l->items[i];
            clipped.r = r;
            DrawItem(*l, clipped, out, pitch);
            if (drawn != nullptr && maxDrawn > 0) {
                if (n < maxDrawn) {
                    drawn[n++] = r;
                } else {
                    ScreenRect& last = drawn[maxDrawn - 1];
                    const int x0 = std::min(last.x, r.x), y0 = std::min(last.y, r.y);
                    const int x1 = std::max(last.x + last.w, r.x + r.w), y1 = std::max(last.y + last.h, r.y + r.h);
                    last = {x0, y0, x1 - x0, y1 - y0};
                }
            }
        }
        l->drawn[i] = std::move(look);
    }
    l->drawnGeneration = PanelViewGeneration();
    l->drawnPalette = SelectedPalette();
    l->drawnShade = ShownPalette()[Background() & 15];
    return n;
}

bool PanelStale(const PanelLayout& l) {
    if (LooksAsDrawn(l)) return false;
    for (size_t i = 0; i < l.items.size(); ++i)
        if (Look(l.items[i]) != l.drawn[i]) return true;
    return false;
}

bool HitPanel(const PanelLayout& l, double x, double y, PanelHit* hit) {
    for (size_t i = 0; i < l.items.size(); ++i) {
        const PanelItem& it = l.items[i];
        if (!IsButton(it.role) || x < it.r.x || x >= it.r.x + it.r.w || y < it.r.y || y >= it.r.y + it.r.h) continue;
        PanelHit h{kActionEvent, 0, 0, static_cast<int>(i)};
        switch (it.role) {
            case kRoleMedium:
                h.control = it.argument < kPanelMediaBase ? kPanelUpperMedium : kPanelLowerMedium;
                h.argument = it.argument % kPanelMediaBase;
                break;
            case kRoleBoardKey: h.control = kPanelBoardKey; h.argument = it.argument; break;
            case kRoleCritical: h.control = kPanelCritical; break;
            case kRolePalette: h.control = kPanelPalette; h.argument = it.argument; break;
            case kRoleRestart: h.control = kPanelRestart; break;
            case kRoleLanguage: h.control = kPanelLanguage; h.argument = it.argument; break;
            case kRoleLesson: h.control = kPanelView; h.argument = kViewToggle; break;
            case kRoleHide: h.action = kActionHide; break;
            case kRoleHandle: h.action = kActionShow; break;
            default: continue;
        }
        *hit = h;
        return true;
    }
    return false;
}
