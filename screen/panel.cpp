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
constexpr int kEdge = 2;          // between a column's edge and its controls
constexpr int kPad = 5;           // between a control's sides and its text
constexpr int kInset = 2;         // between a title's side and its text: the strokes' half width
constexpr int kMaxControl = 260;  // a control's widest, in wide bars
constexpr int kRow = 48;          // a control's height with one line of text
constexpr int kKeyRow = 48;       // a board key's
constexpr int kGap = 2;           // between the controls of a group
constexpr int kSection = 8;       // between groups
constexpr int kToolSection = 6;   // between the right column's: closer, for the room of two more buttons on 5:4
constexpr int kTop = 4;           // above and below the columns' controls
constexpr int kHandle = 52;
constexpr int kMinRows = 240;     // the smallest output that shows the panel
constexpr int kNarrowColumn = 160;  // a column's width where it takes room from the picture
constexpr int kCardMargin = 28;   // the help's text inside its card

// The text, in output pixels per Hershey unit at 1080 lines. The capitals stand 21 units
// above the baseline, 23.4 with the strokes' width.
constexpr double kTextUnits = 0.9;        // capitals 21 px: 1.9 % of the height
constexpr double kLeastTextUnits = 0.75;  // where the columns allow no more, never smaller
constexpr double kCriticalUnits = 1.25;   // the critical angle's: capitals 30 px, 2.7 %
// A line of text: from one baseline to the next 38 units, the descenders of one line (7
// below its baseline) two pixels and more at 1080 lines clear of the dots and accents of
// the next (the i's dot 25.4 above its own, with the strokes' half width 1.2 more), and
// its baseline 28 units below its top.
constexpr int kLineUnits = 38;
constexpr int kAboveBaseline = 28;
constexpr int kCapUnits = 6;      // a key cap's room on either side of its key, in the help

// ---- Colours, by the palette's colour numbers ----

struct Shades {
    uint32_t back, face, text, border, litFace, litText, off;
};

Shades PanelShadesNow() {
    const uint32_t back = ShownPalette()[Background() & 15];
    const PanelShades& own = PanelPalettes[SelectedPalette()];
    return {back, back, own.text, own.border, own.litFace, own.litText, own.off};
}

// ---- The keyboard's ring: which control it is on, as a role and an argument, so that
// it stays on its control when the panel is laid out again ----

struct Ring {
    bool shown = false;
    PanelRole role = kRoleTitle;
    int argument = 0;
};

Ring TheRing;
unsigned long RingGeneration = 1;  // grows whenever the ring moves, shows or goes

void SetRing(bool shown, PanelRole role, int argument) {
    if (shown == TheRing.shown && (!shown || (role == TheRing.role && argument == TheRing.argument))) return;
    TheRing = {shown, role, argument};
    ++RingGeneration;
}

bool OnRing(const PanelItem& item) {
    return TheRing.shown && item.role == TheRing.role && item.argument == TheRing.argument;
}

int Px(double design, double unit) { return static_cast<int>(std::lround(design * unit)); }

// A least size: never below the design's.
int PxAtLeast(double design, double unit) { return static_cast<int>(std::ceil(design * unit - 1e-9)); }

const char* Label(PanelLabel id) { return ShownPanelView().labels[id] ? ShownPanelView().labels[id] : ""; }

const char* Text(const char* t) { return t ? t : ""; }

int MediaCount() { return std::min(std::max(ShownPanelView().mediaCount, 0), kPanelMaxMedia); }

int LanguageButtons() { return std::min(std::max(ShownPanelView().languageCount, 0), kPanelMaxLanguages); }

// ---- Lines: a text broken where it may break, greedily, as a line's width allows ----

// A piece of a line: a word's part that never breaks, of runs of text, each plain or a
// key (drawn as a cap, <kbd>KEY</kbd> in the help's paragraphs). Before it the text
// breaks at a space or at a soft hyphen.
struct Run {
    std::string text;
    bool key;
};

struct Piece {
    std::vector<Run> runs;
    bool afterSpace;  // else after a soft hyphen (or the first)
};

constexpr const char* kSoftHyphen = "\xc2\xad";

// The pieces of a text: runs of plain text between spaces and soft hyphens, and with
// `keys` the help's <kbd>…</kbd> as key runs.
std::vector<Piece> Pieces(const char* text, bool keys) {
    std::vector<Piece> pieces;
    Piece piece{{}, false};
    bool key = false;
    std::string run;
    const auto flush = [&] {
        if (run.empty()) return;
        if (!piece.runs.empty() && piece.runs.back().key == key) piece.runs.back().text += run;
        else piece.runs.push_back({run, key});
        run.clear();
    };
    // A break before what follows: at a space, or at a soft hyphen. Two together, or
    // one at either end, break nothing more.
    const auto cut = [&](bool space) {
        flush();
        if (!piece.runs.empty()) {
            pieces.push_back(piece);
            piece = {{}, space};
        } else if (space) {
            piece.afterSpace = true;
        }
    };
    for (const char* p = text; *p;) {
        if (keys && (std::strncmp(p, "<kbd>", 5) == 0 || std::strncmp(p, "</kbd>", 6) == 0)) {
            flush();
            key = p[1] != '/';
            p += key ? 5 : 6;
        } else if (*p == ' ') {
            cut(true);
            ++p;
        } else if (std::strncmp(p, kSoftHyphen, 2) == 0) {
            cut(false);
            p += 2;
        } else {
            run += *p++;
        }
    }
    cut(false);
    return pieces;
}

double RunAdvance(const Run& r, double k) {
    return OutputTextAdvance(r.text.c_str(), k) + (r.key ? 2 * kCapUnits * k : 0);
}

double PieceAdvance(const Piece& p, double k) {
    double w = 0;
    for (const Run& r : p.runs) w += RunAdvance(r, k);
    return w;
}

struct Line {
    size_t first, end;  // pieces [first, end)
    bool hyphen;        // broken at a soft hyphen: ends in one
    double width;
};

// The line of pieces [first, end) and its width.
Line MakeLine(const std::vector<Piece>& pieces, size_t first, size_t end, double k) {
    double w = 0;
    for (size_t i = first; i < end; ++i) w += (i > first && pieces[i].afterSpace ? OutputTextAdvance(" ", k) : 0) + PieceAdvance(pieces[i], k);
    const bool hyphen = end < pieces.size() && !pieces[end].afterSpace;
    if (hyphen) w += OutputTextAdvance("-", k);
    return {first, end, hyphen, w};
}

// Whether a line may end before piece `end`: not after a key cap, which stays with what
// it names ("<kbd>N</kbd> normale"); at a word's joint only when the whole word is
// wider than a line, as a typesetter hyphenates.
bool MayBreakBefore(const std::vector<Piece>& pieces, size_t end, double width, double k) {
    if (end >= pieces.size()) return true;
    if (pieces[end - 1].runs.back().key) return false;
    if (pieces[end].afterSpace) return true;
    size_t first = end - 1, last = end + 1;
    while (first > 0 && !pieces[first].afterSpace) --first;
    while (last < pieces.size() && !pieces[last].afterSpace) ++last;
    return MakeLine(pieces, first, last, k).width > width;
}

// Each line as long as fits `width`, ending where a line may; a piece wider than that
// stands alone.
std::vector<Line> Break(const std::vector<Piece>& pieces, double width, double k) {
    std::vector<Line> lines;
    for (size_t first = 0; first < pieces.size();) {
        Line line = MakeLine(pieces, first, first + 1, k), good = line;
        bool anyGood = MayBreakBefore(pieces, line.end, width, k);
        while (line.end < pieces.size()) {
            const Line longer = MakeLine(pieces, first, line.end + 1, k);
            if (longer.width > width) break;
            line = longer;
            if (MayBreakBefore(pieces, line.end, width, k)) {
                good = line;
                anyGood = true;
            }
        }
        if (anyGood) line = good;
        lines.push_back(line);
        first = line.end;
    }
    return lines;
}

// The widest piece of a text, in Hershey units, with the hyphen a break after it shows.
double WidestPiece(const char* text) {
    const std::vector<Piece> pieces = Pieces(text, false);
    double widest = 0;
    for (size_t i = 0; i < pieces.size(); ++i) widest = std::max(widest, MakeLine(pieces, i, i + 1, 1).width);
    return widest;
}

int LineCount(const char* text, double width, double k) {
    return std::max<int>(1, static_cast<int>(Break(Pieces(text, false), width, k).size()));
}

// ---- Layout ----

void Add(PanelLayout* l, int x, int* y, int w, int h, PanelRole role, int argument, const char* text) {
    l->items.push_back({{x, *y, w, h}, role, argument, text});
    *y += h;
}

// Every text the layout depends on, one after another.
std::string LaidOutTexts() {
    const PanelView& v = ShownPanelView();
    std::string all;
    for (int i = 0; i < MediaCount(); ++i) all += std::string(Text(v.media[i])) + '\n';
    for (int i = 0; i < kLabelCount; ++i) all += std::string(Label(static_cast<PanelLabel>(i))) + '\n';
    for (int i = 0; i < LanguageButtons(); ++i) all += std::string(Text(v.languages[i])) + '\n';
    for (const char* form : v.criticalForms) all += std::string(Text(form)) + '\n';
    all += v.help ? "help\n" : "\n";
    for (const char* t : v.helpTexts) all += std::string(Text(t)) + '\n';
    return all;
}

// A text of the panel and the share of a column's controls it stands in: 1 the whole
// width, 2 half of it (the languages), 3 a third (the board's letters); padded inside a
// button's borders, or not (a title).
struct Need {
    const char* text;
    int share;
    bool padded;
};

std::vector<Need> Needs() {
    const PanelView& v = ShownPanelView();
    std::vector<Need> needs;
    for (int i = 0; i < MediaCount(); ++i) needs.push_back({Text(v.media[i]), 1, true});
    for (int i = 0; i < kLabelCount; ++i) {
        const PanelLabel id = static_cast<PanelLabel>(i);
        const bool title = id == kLabelUpperTitle || id == kLabelLowerTitle || id == kLabelPalettesTitle ||
                           id == kLabelLanguageTitle;
        needs.push_back({Label(id), 1, !title});
    }
    for (int i = 0; i < LanguageButtons(); ++i) needs.push_back({Text(v.languages[i]), 2, true});
    for (const char* letter : {"N", "P"}) needs.push_back({letter, 3, true});
    for (const char* form : v.criticalForms) needs.push_back({Text(form), 1, false});
    return needs;
}

// The room for a text of that share of controls `w` wide.
double Room(int w, const Need& n, double u) {
    const int part = (w - (n.share - 1) * Px(kGap, u)) / n.share;
    return part - 2 * Px(n.padded ? kPad : kInset, u);
}

// The largest scale of the text at which every word fits its control, on controls w wide.
double FitScale(const std::vector<Need>& needs, int w, double u) {
    double fit = kTextUnits * u;
    for (const Need& n : needs) {
        const double widest = WidestPiece(n.text);
        if (widest > 0) fit = std::min(fit, Room(w, n, u) / widest);
    }
    return fit;
}

// The controls' width at which every word fits at scale k.
int NeededWidth(const std::vector<Need>& needs, double k, double u) {
    int w = 0;
    for (const Need& n : needs) {
        const double part = std::ceil(WidestPiece(n.text) * k) + 2 * Px(n.padded ? kPad : kInset, u);
        w = std::max(w, static_cast<int>(part * n.share + (n.share - 1) * Px(kGap, u)));
    }
    return w;
}

// The critical angle's text as large as its widest word allows on controls w wide,
// between the other texts' scale and its own.
double CriticalScale(const PanelLayout& l, const char* text, int w) {
    const double widest = WidestPiece(text);
    const double fit = widest > 0 ? (w - 2 * Px(kInset, l.unit)) / widest : kCriticalUnits * l.unit;
    return std::max(l.text, std::min(kCriticalUnits * l.unit, fit));
}

double LineHeight(double k) { return kLineUnits * k; }

int ButtonHeight(const PanelLayout& l, const char* text, int w) {
    const int lines = LineCount(text, w - 2 * Px(kPad, l.unit), l.text);
    return PxAtLeast(kRow, l.unit) + static_cast<int>(std::ceil((lines - 1) * LineHeight(l.text)));
}

int TitleHeight(const PanelLayout& l, const char* text, int w) {
    const int lines = LineCount(text, w - 2 * Px(kInset, l.unit), l.text);
    return static_cast<int>(std::ceil(lines * LineHeight(l.text))) + Px(kGap, l.unit);
}

int CriticalHeight(const PanelLayout& l, int w) {
    double h = 0;
    for (const char* form : ShownPanelView().criticalForms) {
        const double k = CriticalScale(l, Text(form), w);
        h = std::max(h, LineCount(Text(form), w - 2 * Px(kInset, l.unit), k) * LineHeight(k));
    }
    return static_cast<int>(std::ceil(h));
}

// The picture's rectangle in the output, as LayOutDisplayIn places it in l's area.
ScreenRect PictureRect(const PanelLayout& l) {
    int x, y, w, h;
    DisplayRect(l.picture.w, l.picture.h, &x, &y, &w, &h);
    return {l.picture.x + x, l.picture.y + y, w, h};
}

void AddHelpCard(PanelLayout* l) {
    if (!ShownPanelView().help) return;
    const ScreenRect r = PictureRect(*l);
    if (r.w <= 0 || r.h <= 0) return;
    int y = r.y;
    Add(l, r.x, &y, r.w, r.h, kRoleHelpCard, 0, nullptr);
}

void Finish(PanelLayout* l) { l->drawn.assign(l->items.size(), ""); }

// The left column from x: the upper medium's list, the board keys and the critical
// control, the lower medium's list; the keys and the critical control level with the
// picture's boundary (the middle of the output) where the column has room for it.
void LayOutMediaColumn(PanelLayout* l, int x, int w) {
    const double u = l->unit;
    const int gap = Px(kGap, u), section = Px(kSection, u), top = Px(kTop, u), keyRow = PxAtLeast(kKeyRow, u);
    const PanelView& v = ShownPanelView();
    const auto list = [&](PanelLabel title) {
        int h = TitleHeight(*l, Label(title), w);
        for (int i = 0; i < MediaCount(); ++i) h += ButtonHeight(*l, Text(v.media[i]), w) + (i ? gap : 0);
        return h;
    };
    const int upper = list(kLabelUpperTitle), lower = list(kLabelLowerTitle);
    const int middle = 2 * keyRow + gap + section + ButtonHeight(*l, Label(kLabelCritical), w);
    int y = std::min(std::max(l->outH / 2 - middle / 2, top + upper + section),
                     l->outH - top - lower - section - middle);
    y = std::max(y, top + upper + section);
    int at = y - section - upper;
    const auto addList = [&](PanelLabel title, int base) {
        Add(l, x, &at, w, TitleHeight(*l, Label(title), w), kRoleTitle, 0, Label(title));
        for (int i = 0; i < MediaCount(); ++i) {
            if (i) at += gap;
            Add(l, x, &at, w, ButtonHeight(*l, Text(v.media[i]), w), kRoleMedium, i + base, nullptr);
        }
    };
    addList(kLabelUpperTitle, 0);
    // The keys as a keyboard's: the up arrow over the down one, left and right beside
    // it, and N and P beside the up arrow.
    at = y;
    const int third = (w - 2 * gap) / 3;
    static const int kKeys[2][3] = {{kBoardNormal, kBoardUp, kBoardProjections}, {kBoardLeft, kBoardDown, kBoardRight}};
    static const char* const kLetters[kBoardKeyCount] = {nullptr, nullptr, nullptr, nullptr, "N", "P"};
    for (int row = 0; row < 2; ++row) {
        for (int c = 0; c < 3; ++c) {
            int y2 = at;
            const int key = kKeys[row][c];
            Add(l, c == 2 ? x + w - third : x + c * (third + gap), &y2, third, keyRow, kRoleBoardKey, key, kLetters[key]);
        }
        at += keyRow + gap;
    }
    at += section - gap;
    Add(l, x, &at, w, ButtonHeight(*l, Label(kLabelCritical), w), kRoleCritical, 0, Label(kLabelCritical));
    at += section;
    addList(kLabelLowerTitle, kPanelMediaBase);
}

// The right column from x: the critical angle, Ricomincia, Aiuto, Lezione and Voce (where
// more such buttons would follow), the palettes, the languages two to a row, and Nascondi.
void LayOutToolsColumn(PanelLayout* l, int x, int w) {
    const double u = l->unit;
    const int gap = Px(kGap, u), section = Px(kToolSection, u);
    int y = Px(kTop, u);
    Add(l, x, &y, w, CriticalHeight(*l, w), kRoleCriticalText, 0, nullptr);
    y += section;
    Add(l, x, &y, w, ButtonHeight(*l, Label(kLabelRestart), w), kRoleRestart, 0, Label(kLabelRestart));
    y += gap;
    Add(l, x, &y, w, ButtonHeight(*l, Label(kLabelHelp), w), kRoleHelp, 0, Label(kLabelHelp));
    y += gap;
    Add(l, x, &y, w, ButtonHeight(*l, Label(kLabelLesson), w), kRoleLesson, 0, Label(kLabelLesson));
    y += gap;
    Add(l, x, &y, w, ButtonHeight(*l, Label(kLabelVoice), w), kRoleVoice, 0, Label(kLabelVoice));
    y += section;
    Add(l, x, &y, w, TitleHeight(*l, Label(kLabelPalettesTitle), w), kRoleTitle, 0, Label(kLabelPalettesTitle));
    static_assert(kLabelPaper - kLabelClassic + 1 == kPaletteCount, "a label for every palette");
    for (int p = 0; p < kPaletteCount; ++p) {
        const char* label = Label(static_cast<PanelLabel>(kLabelClassic + p));
        if (p) y += gap;
        Add(l, x, &y, w, ButtonHeight(*l, label, w), kRolePalette, p, label);
    }
    y += section;
    const int languages = LanguageButtons();
    if (languages > 0) {
        const int half = (w - gap) / 2;
        Add(l, x, &y, w, TitleHeight(*l, Label(kLabelLanguageTitle), w), kRoleTitle, 0, Label(kLabelLanguageTitle));
        const int row = PxAtLeast(kRow, u);
        for (int i = 0; i < languages; ++i) {
            int y2 = y;
            Add(l, i % 2 ? x + w - half : x, &y2, half, row, kRoleLanguage, i, ShownPanelView().languages[i]);
            if (i % 2 || i + 1 == languages) y += row + gap;
        }
        y += section - gap;
    }
    Add(l, x, &y, w, ButtonHeight(*l, Label(kLabelHide), w), kRoleHide, 0, Label(kLabelHide));
}

}  // namespace

double PanelTextScale(const PanelLayout& layout) { return layout.text; }

void LayOutPanel(int outW, int outH, PanelLayout* l) {
    l->outW = std::max(outW, 0);
    l->outH = std::max(outH, 0);
    l->items.clear();
    l->shown = false;
    l->unit = l->outH / 1080.0;
    l->text = kTextUnits * l->unit;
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
        AddHelpCard(l);
        Finish(l);
        return;
    }
    if (PanelHidden()) {
        // The handle in a corner of the bars where they hold it, else in a strip the
        // picture leaves it.
        const int side = Px(kHandle, u), m = Px(8, u);
        if (leftBar < side + 2 * m && py < side + 2 * m) {
            if (l->outW * 3 > l->outH * 4) {
                l->picture = {side + 2 * m, 0, l->outW - side - 2 * m, l->outH};
            } else {
                l->picture = {0, side + 2 * m, l->outW, l->outH - side - 2 * m};
            }
        }
        int y = m;
        Add(l, m, &y, side, side, kRoleHandle, 0, nullptr);
        AddHelpCard(l);
        Finish(l);
        return;
    }
    // The columns in the bars where they are wide enough, else taking room from the
    // picture; and wider still where a word needs it at the least size of the text, or
    // the board keys three to a row.
    const std::vector<Need> needs = Needs();
    const int e = Px(kEdge, u);
    const auto controls = [&](int column) { return std::min(column - 2 * e, Px(kMaxControl, u)); };
    const bool inBars = std::min(leftBar, rightBar) >= Px(kPanelColumn, u);
    int column = inBars ? std::min(leftBar, rightBar) : Px(kNarrowColumn, u);
    const int needed = std::max(NeededWidth(needs, kLeastTextUnits * u, u), 3 * PxAtLeast(kRow, u) + 2 * Px(kGap, u));
    const bool widened = controls(column) < needed;
    if (widened) column = needed + 2 * e;
    if (!inBars || widened) {
        if (l->outW - 2 * column < l->outW / 3) {
            AddHelpCard(l);
            Finish(l);
            return;
        }
        l->picture = {column, 0, l->outW - 2 * column, l->outH};
    }
    const int leftX = 0, rightX = inBars && !widened ? px + pw : l->outW - column;
    l->shown = true;
    const int w = controls(column);
    // As large as the columns' width allows, and their height: smaller, to the least
    // size, while a column reaches past the output's foot.
    for (l->text = std::max(kLeastTextUnits * u, FitScale(needs, w, u));; l->text = std::max(kLeastTextUnits * u, l->text * 0.97)) {
        l->items.clear();
        LayOutMediaColumn(l, leftX + (column - w) / 2, w);
        LayOutToolsColumn(l, rightX + (column - w) / 2, w);
        int bottom = 0;
        for (const PanelItem& it : l->items) bottom = std::max(bottom, it.r.y + it.r.h);
        if (bottom <= l->outH - Px(kTop, u) || l->text <= kLeastTextUnits * u) break;
    }
    AddHelpCard(l);
    Finish(l);
}

bool PanelLayoutCurrent(const PanelLayout& l) {
    if (l.enabled != PanelEnabled() || l.hidden != PanelHidden()) return false;
    return l.textsGeneration == PanelViewGeneration() || l.texts == LaidOutTexts();
}

void LayOutOutput(int outW, int outH, PanelLayout* panel, DisplayLayout* display) {
    LayOutPanel(outW, outH, panel);
    LayOutDisplayIn(outW, outH, panel->picture, display);
}

int PanelExtraButtons(const PanelLayout& l, const char* label) {
    const PanelItem* hide = nullptr;
    for (const PanelItem& it : l.items)
        if (it.role == kRoleHide) hide = &it;
    if (hide == nullptr) return 0;
    const int each = ButtonHeight(l, label, hide->r.w) + Px(kGap, l.unit);
    const int room = l.outH - Px(kTop, l.unit) - (hide->r.y + hide->r.h);  // free below the right column's last control
    return each > 0 ? std::max(0, room) / each : 0;
}

namespace {

const char* ItemText(const PanelItem& item) {
    if (item.role == kRoleMedium) {
        const int i = item.argument % kPanelMediaBase;
        return i < MediaCount() ? Text(ShownPanelView().media[i]) : "";
    }
    if (item.role == kRoleCriticalText) return ShownPanelView().critical;
    return Text(item.text);
}

bool ItemLit(const PanelItem& item) {
    if (item.role == kRoleMedium) {
        const int i = item.argument % kPanelMediaBase;
        return (item.argument < kPanelMediaBase ? ShownPanelView().upper : ShownPanelView().lower) == i;
    }
    if (item.role == kRolePalette) return SelectedPalette() == item.argument;
    if (item.role == kRoleLanguage) return ShownPanelView().language == item.argument;
    if (item.role == kRoleLesson) return ShownPanelView().lesson;
    if (item.role == kRoleVoice) return ShownPanelView().voice;
    if (item.role == kRoleHelp) return ShownPanelView().help;
    return false;
}

bool ItemOff(const PanelItem& item) { return item.role == kRoleCritical && !ShownPanelView().criticalActs; }

bool IsButton(PanelRole role) { return role != kRoleTitle && role != kRoleCriticalText && role != kRoleHelpCard; }

std::string Look(const PanelItem& item) {
    char head[32];
    std::snprintf(head, sizeof head, "%d%d%d%d%06x|", ItemLit(item), ItemOff(item), OnRing(item), SelectedPalette(),
                  static_cast<unsigned>(ShownPalette()[Background() & 15]));
    std::string look = head + std::string(ItemText(item));
    if (item.role == kRoleHelpCard)
        for (const char* t : ShownPanelView().helpTexts) look += std::string("|") + Text(t);
    return look;
}

// A triangle pointing along (dx, dy), filled, in the middle of r.
void Triangle(uint32_t* out, int pitch, const ScreenRect& r, int dx, int dy, uint32_t color) {
    const double cx = r.x + r.w / 2.0, cy = r.y + r.h / 2.0, s = std::min(r.w, r.h) * 0.28;
    // Tip along the direction, the base across it behind the centre.
    const double xy[6] = {cx + dx * s, cy + dy * s, cx - dx * s * 0.8 - dy * s, cy - dy * s * 0.8 + dx * s,
                          cx - dx * s * 0.8 + dy * s, cy - dy * s * 0.8 - dx * s};
    FillTriangle(out, pitch, r, xy, color);
}

void Frame(uint32_t* out, int pitch, const ScreenRect& r, int b, uint32_t color) {
    FillRect(out, pitch, {r.x, r.y, r.w, b}, color);
    FillRect(out, pitch, {r.x, r.y + r.h - b, r.w, b}, color);
    FillRect(out, pitch, {r.x, r.y, b, r.h}, color);
    FillRect(out, pitch, {r.x + r.w - b, r.y, b, r.h}, color);
}

int Border(const PanelLayout& l) { return std::max(1, Px(2, l.unit)); }

// A line of pieces as one string, its spaces and its hyphen, key caps as their keys.
std::string LineString(const std::vector<Piece>& pieces, const Line& line) {
    std::string s;
    for (size_t i = line.first; i < line.end; ++i) {
        if (i > line.first && pieces[i].afterSpace) s += ' ';
        for (const Run& r : pieces[i].runs) s += r.text;
    }
    return line.hyphen ? s + "-" : s;
}

// The help's lines within the card's room: the title and the paragraphs from its top,
// half a line apart, and the close word at its foot on the right, in a button's frame;
// as large as the critical angle's text, smaller where the card is too small for it. Each
// line with its pieces, its pen x and its baseline.
struct PlacedLine {
    std::vector<Piece> pieces;
    Line line;
    double x;
    int baseline;
    bool close;  // the close word
};

std::vector<PlacedLine> PlaceHelp(const PanelLayout& l, const ScreenRect& card, double* scale) {
    const PanelView& v = ShownPanelView();
    const int pad = Px(kPad, l.unit), inset = Px(kInset, l.unit);
    const ScreenRect room{card.x + inset, card.y, card.w - 2 * inset, card.h};
    for (double k = std::max(l.text, kCriticalUnits * l.unit);; k *= 0.95) {
        std::vector<PlacedLine> placed;
        const double lineH = LineHeight(k);
        const auto baseline = [k](double top) { return static_cast<int>(std::lround(top + kAboveBaseline * k)); };
        double top = room.y;
        for (int b = 0; b < kHelpClose; ++b) {
            const std::vector<Piece> pieces = Pieces(Text(v.helpTexts[b]), b != kHelpTitle);
            for (const Line& line : Break(pieces, room.w, k)) {
                placed.push_back({pieces, line, static_cast<double>(room.x), baseline(top), false});
                top += lineH;
            }
            top += lineH / 2;
        }
        const std::vector<Piece> close = Pieces(Text(v.helpTexts[kHelpClose]), false);
        const double closeTop = room.y + room.h - lineH - pad;
        if (!close.empty()) {
            const Line line = MakeLine(close, 0, close.size(), k);
            placed.push_back({close, line, room.x + room.w - 2 * pad - line.width, baseline(closeTop), true});
        }
        if (top - lineH / 2 <= closeTop - 2 * pad || k < 0.3 * l.unit) {
            *scale = k;
            return placed;
        }
    }
}

ScreenRect CardRoom(const PanelLayout& l, const ScreenRect& card) {
    const int m = Px(kCardMargin, l.unit);
    return {card.x + m, card.y + m, std::max(0, card.w - 2 * m), std::max(0, card.h - 2 * m)};
}

void DrawHelpCard(const PanelLayout& l, const PanelItem& item, uint32_t* out, int pitch) {
    const Shades sh = PanelShadesNow();
    FillRect(out, pitch, item.r, sh.back);
    Frame(out, pitch, item.r, Border(l), sh.border);
    double k = l.text;
    const ScreenRect room = CardRoom(l, item.r);
    const std::vector<PlacedLine> placed = PlaceHelp(l, room, &k);
    const int b = Border(l);
    for (const PlacedLine& p : placed) {
        const uint32_t ink = &p == &placed.front() ? sh.litFace : sh.text;  // the title as the captions' light cyan
        if (p.close) {
            // A tap anywhere on the card closes it; the word says so, as a button.
            const int pad = Px(kPad, l.unit);
            const ScreenRect button{static_cast<int>(std::floor(p.x)) - 2 * pad,
                                    static_cast<int>(p.baseline - kAboveBaseline * k) - pad,
                                    static_cast<int>(std::ceil(p.line.width)) + 4 * pad,
                                    static_cast<int>(std::ceil(LineHeight(k))) + 2 * pad};
            Frame(out, pitch, IntersectRects(button, item.r), b, sh.border);
        }
        double x = p.x;
        for (size_t i = p.line.first; i < p.line.end; ++i) {
            if (i > p.line.first && p.pieces[i].afterSpace) x += OutputTextAdvance(" ", k);
            for (const Run& r : p.pieces[i].runs) {
                if (r.key) {
                    // A key cap: the key's text in a frame as tall as a capital and a
                    // descender, with room on both sides.
                    const double w = RunAdvance(r, k);
                    const ScreenRect cap{static_cast<int>(std::lround(x + kCapUnits * k / 3)),
                                         static_cast<int>(std::lround(p.baseline - 25 * k)),
                                         static_cast<int>(std::lround(w - 2 * kCapUnits * k / 3)),
                                         static_cast<int>(std::lround(33 * k))};
                    Frame(out, pitch, IntersectRects(cap, item.r), std::max(1, b / 2), sh.text);
                    DrawOutputText(out, pitch, item.r, x + kCapUnits * k, p.baseline, r.text.c_str(), k, ink);
                } else {
                    DrawOutputText(out, pitch, item.r, x, p.baseline, r.text.c_str(), k, ink);
                }
                x += RunAdvance(r, k);
            }
        }
        if (p.line.hyphen) DrawOutputText(out, pitch, item.r, x, p.baseline, "-", k, ink);
    }
}

// The item's text as it is drawn: its lines, where each stands, at what scale.
PanelLines ItemTextLayout(const PanelLayout& l, const PanelItem& item) {
    PanelLines t{{}, {}, {}, l.text, item.r};
    if (item.role == kRoleHelpCard) {
        t.room = CardRoom(l, item.r);
        for (const PlacedLine& p : PlaceHelp(l, t.room, &t.scale)) {
            t.lines.push_back(LineString(p.pieces, p.line));
            t.x.push_back(p.x);
            t.baselines.push_back(p.baseline);
        }
        return t;
    }
    if ((item.role == kRoleBoardKey && item.argument <= kBoardDown) || item.role == kRoleHandle) return t;
    const bool button = IsButton(item.role);
    const int pad = Px(button ? kPad : kInset, l.unit), b = button ? Border(l) : 0;
    t.room = {item.r.x + b, item.r.y + b, item.r.w - 2 * b, item.r.h - 2 * b};
    const char* text = ItemText(item);
    if (item.role == kRoleCriticalText) t.scale = CriticalScale(l, text, item.r.w);
    const std::vector<Piece> pieces = Pieces(text, false);
    const std::vector<Line> lines = Break(pieces, item.r.w - 2 * pad, t.scale);
    const double lineH = LineHeight(t.scale);
    const double top = button ? item.r.y + (item.r.h - lines.size() * lineH) / 2 : item.r.y;
    for (size_t i = 0; i < lines.size(); ++i) {
        t.lines.push_back(LineString(pieces, lines[i]));
        t.x.push_back(std::round(button ? item.r.x + (item.r.w - lines[i].width) / 2.0 : item.r.x + pad));
        t.baselines.push_back(static_cast<int>(std::lround(top + i * lineH + kAboveBaseline * t.scale)));
    }
    return t;
}

void DrawItem(const PanelLayout& l, const PanelItem& item, uint32_t* out, int pitch) {
    if (item.role == kRoleHelpCard) {
        DrawHelpCard(l, item, out, pitch);
        return;
    }
    const Shades sh = PanelShadesNow();
    const bool lit = ItemLit(item), off = ItemOff(item);
    const uint32_t face = lit ? sh.litFace : sh.face;
    const uint32_t ink = lit ? sh.litText : off ? sh.off : sh.text;
    FillRect(out, pitch, item.r, IsButton(item.role) ? face : sh.back);
    if (IsButton(item.role)) Frame(out, pitch, item.r, Border(l), sh.border);
    if (OnRing(item)) {
        // The ring over the border and past it, in the words' shade, and inside it a band
        // of the background: it stands out from the panel, from the border it covers and
        // from a lit face that lies near the words' shade. Within the text's padding,
        // drawn under the text.
        const int ring = std::max(2, Px(3, l.unit)), band = std::max(1, Px(2, l.unit));
        Frame(out, pitch, item.r, ring, sh.text);
        Frame(out, pitch, {item.r.x + ring, item.r.y + ring, item.r.w - 2 * ring, item.r.h - 2 * ring}, band, sh.back);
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
    const PanelLines t = ItemTextLayout(l, item);
    for (size_t i = 0; i < t.lines.size(); ++i)
        DrawOutputText(out, pitch, item.r, t.x[i], t.baselines[i], t.lines[i].c_str(), t.scale, ink);
}

// Every item's look is a function of the view, the palette chosen and the background's
// shade (Look): while those are as at the last drawing, no item needs drawing.
bool LooksAsDrawn(const PanelLayout& l) {
    return l.drawnGeneration == PanelViewGeneration() && l.drawnRing == RingGeneration &&
           l.drawnPalette == SelectedPalette() && l.drawnShade == ShownPalette()[Background() & 15];
}

// What a press on a control of that role and argument does; false for no control.
bool RoleHit(PanelRole role, int argument, PanelHit* h) {
    h->action = kActionEvent;
    h->argument = 0;
    switch (role) {
        case kRoleMedium:
            h->control = argument < kPanelMediaBase ? kPanelUpperMedium : kPanelLowerMedium;
            h->argument = argument % kPanelMediaBase;
            return true;
        case kRoleBoardKey: h->control = kPanelBoardKey; h->argument = argument; return true;
        case kRoleCritical: h->control = kPanelCritical; return true;
        case kRolePalette: h->control = kPanelPalette; h->argument = argument; return true;
        case kRoleRestart: h->control = kPanelRestart; return true;
        case kRoleLanguage: h->control = kPanelLanguage; h->argument = argument; return true;
        case kRoleLesson: h->control = kPanelView; h->argument = kViewToggle; return true;
        case kRoleVoice: h->control = kPanelVoice; h->argument = kVoiceToggle; return true;
        case kRoleHelp: h->control = kPanelHelp; return true;
        case kRoleHide: h->action = kActionHide; return true;
        case kRoleHandle: h->action = kActionShow; return true;
        default: return false;
    }
}

}  // namespace

PanelLines PanelItemLines(const PanelLayout& layout, const PanelItem& item) { return ItemTextLayout(layout, item); }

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
    l->drawnRing = RingGeneration;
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

void PanelRepaintOver(PanelLayout* l, const ScreenRect* drawn, int count) {
    if (count <= 0) return;
    // Each item against the rectangles' bounds first: most lie beside the picture, and a
    // key draws many small rectangles on it.
    ScreenRect bounds = drawn[0];
    for (int k = 1; k < count; ++k) bounds = UniteRects(bounds, drawn[k]);
    for (size_t i = 0; i < l->items.size(); ++i) {
        if (l->drawn[i].empty() || IntersectRects(l->items[i].r, bounds).w <= 0) continue;
        for (int k = 0; k < count; ++k) {
            if (IntersectRects(l->items[i].r, drawn[k]).w <= 0) continue;
            l->drawn[i].clear();
            l->drawnGeneration = 0;
            break;
        }
    }
}

bool HitPanel(const PanelLayout& l, double x, double y, PanelHit* hit) {
    for (size_t i = 0; i < l.items.size(); ++i) {
        const PanelItem& it = l.items[i];
        if (!IsButton(it.role) || x < it.r.x || x >= it.r.x + it.r.w || y < it.r.y || y >= it.r.y + it.r.h) continue;
        PanelHit h{kActionEvent, 0, 0, static_cast<int>(i)};
        if (!RoleHit(it.role, it.argument, &h)) continue;
        *hit = h;
        return true;
    }
    return false;
}

RingKey PanelRingKey(const PanelLayout& l, RingKeyKind key, PanelHit* hit) {
    if (key == kNotRingKey || (key == kRingPress && !TheRing.shown)) return kRingKeyPicture;
    std::vector<size_t> controls;  // in the layout's order: the reading order, column by column
    size_t at = l.items.size();
    for (size_t i = 0; i < l.items.size(); ++i) {
        if (!IsButton(l.items[i].role)) continue;
        if (OnRing(l.items[i])) at = controls.size();
        controls.push_back(i);
    }
    if (controls.empty()) return kRingKeyPicture;
    const size_t n = controls.size();
    if (key != kRingPress) {
        const bool back = key == kRingBack;
        const size_t next = at < n ? (at + (back ? n - 1 : 1)) % n : (back ? n - 1 : 0);
        const PanelItem& it = l.items[controls[next]];
        SetRing(true, it.role, it.argument);
        return kRingKeyMoved;
    }
    if (at >= n) return kRingKeyPicture;
    const PanelItem& it = l.items[controls[at]];
    PanelHit h{kActionEvent, 0, 0, static_cast<int>(controls[at])};
    RoleHit(it.role, it.argument, &h);
    // The panel folds to its handle, or opens again: the ring goes with the press.
    if (h.action == kActionHide) SetRing(true, kRoleHandle, 0);
    if (h.action == kActionShow) SetRing(true, kRoleHide, 0);
    *hit = h;
    return kRingKeyPressed;
}

void HidePanelRing() { SetRing(false, kRoleTitle, 0); }

bool PanelRingShown() { return TheRing.shown; }
