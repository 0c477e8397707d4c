#include "demo/labels.h"

#include <cmath>
#include <cstring>
#include <utility>
#include <vector>

#include "demo/demo_state.h"
#include "demo/language.h"
#include "maths/number_text.h"
#include "turtle/draw_helpers.h"
#include "optics/optics_math.h"
#include "screen/graphics.h"

namespace {

constexpr int kLegendColor = kRed;
constexpr int kLegendOnColor = kLightRed;  // a toggle that is on

void Write(CaptionId id, int c) {
    const Caption& t = CaptionOf(id);
    WriteText(t.x, t.y, kFontSmall, t.size, c, t.text);
}

// The text of each readout's value as last formatted: a key erases the values the key
// before wrote, so most values are formatted once and written twice.
struct ReadoutText {
    bool valid;
    double value;
    char text[64];  // every readout is 7 characters at most
};
ReadoutText LastText[kReadoutCount][2];  // the two latest values of each readout

void WriteNumber(ReadoutId id, double v, int c) {
    const Readout& r = Readouts[id];
    ReadoutText* kept = LastText[id];
    // Compared bit for bit, so that -0 keeps its own text and NaN is formatted each time.
    const auto same = [v](const ReadoutText& t) { return t.valid && std::memcmp(&t.value, &v, sizeof v) == 0; };
    if (!same(kept[0])) {
        if (same(kept[1])) {
            std::swap(kept[0], kept[1]);
        } else {
            kept[1] = kept[0];
            kept[0].valid = true;
            kept[0].value = v;
            FormatNumber(v, r.width, r.decimals, kept[0].text, sizeof kept[0].text);
        }
    }
    WriteText(r.x, r.y, kFontSmall, r.size, c, kept[0].text);
}

// The places, as the default language's captions stand; a language's table may raise
// one (language.h). The units line is 5 letters, 11 spaces, 8 letters in Italian: its
// words stand round the readouts, and each language spaces its own so.
struct Place {
    int x, y, size;
};
constexpr Place kPlaces[kCaptionCount] = {
    {100, 10, 5},
    {300, 12, 4},
    {100, 330, 5},
    {100, 330, 5},
    {300, 332, 4},
    {16, 150, 5},
    {10, 165, 5},
    {520, 12, 5},   // beside the readouts the left and right arrows change
    {20, 200, 5},   // under the index panel that the up and down arrows change
    {540, 90, 5},
    {540, 120, 5},  // the underscore follows the letter that is the key
    {540, 140, 5},
    {540, 160, 5},
};

}  // namespace

const Caption& CaptionOf(CaptionId id) {
    // Every language's captions, made at the first use: the languages are the program's own.
    static const std::vector<std::vector<Caption>> tables = [] {
        std::vector<std::vector<Caption>> all(static_cast<size_t>(LanguageCount()));
        for (int language = 0; language < LanguageCount(); ++language)
            for (int i = 0; i < kCaptionCount; ++i) {
                const Place& p = kPlaces[i];
                const CaptionId caption = static_cast<CaptionId>(i);
                int right = 0, down = 0;
                CaptionMove(language, caption, &right, &down);
                all[static_cast<size_t>(language)].push_back({p.x + right, p.y + down, p.size, CaptionText(language, caption)});
            }
        return all;
    }();
    return tables[static_cast<size_t>(SelectedLanguageIndex())][id];
}

const Readout Readouts[kReadoutCount] = {
    {260, 10, 5, 4, 0},   // incidence, degrees
    {340, 10, 5, 6, 3},   // incidence, radians
    {260, 330, 5, 4, 0},  // outgoing angle, degrees
    {340, 330, 5, 6, 3},  // outgoing angle, radians
    {10, 180, 5, 7, 3},   // the index
};

void ShowTopReadout(double a, int c) {
    WriteNumber(kIncidenceDegrees, std::fabs(a), c);
    WriteNumber(kIncidenceRadians, DegToRad(std::fabs(a)), c);
}

void ShowBottomReadout(double a, int c) {
    WriteNumber(kOutgoingDegrees, std::fabs(a), c);
    WriteNumber(kOutgoingRadians, DegToRad(std::fabs(a)), c);
}

void ShowOutgoingLabel() {
    if (Demo.TotalReflection) {
        Write(kRefractionTitle, Demo.BackColor);
        Write(kReflectionTitle, Demo.OutgoingColor);
    } else {
        Write(kReflectionTitle, Demo.BackColor);
        Write(kRefractionTitle, Demo.OutgoingColor);
    }
}

void ShowIndexPanel(int c) {
    Write(kIndexTitle, c);
    Write(kIndexSubtitle, c);
    WriteNumber(kIndexValue, Demo.Index, c);
}

void ShowLegend(bool normal, bool projections, bool endLit) {
    Write(kLeftRightKeys, kLegendColor);
    Write(kUpDownKeys, kLegendColor);
    Write(kKeysTitle, kLegendColor);
    Write(kNormalKey, normal ? kLegendOnColor : kLegendColor);
    Write(kProjectionsKey, projections ? kLegendOnColor : kLegendColor);
    Write(kEndKey, endLit ? kLegendOnColor : kLegendColor);
}

void ShowLabels() {
    Write(kIncidenceTitle, Demo.IncidentColor);
    Write(kIncidenceUnits, Demo.IncidentColor);
    ShowTopReadout(Demo.PrevIncidence, Demo.IncidentColor);
    ShowOutgoingLabel();
    Write(kOutgoingUnits, Demo.OutgoingColor);
    ShowBottomReadout(Demo.PrevOutgoing, Demo.OutgoingColor);
    ShowIndexPanel(Demo.IndexColor);
    ShowLegend(false, false, false);
}
