#include "demo/labels.h"

#include <cmath>

#include "demo/demo_state.h"
#include "maths/number_text.h"
#include "turtle/draw_helpers.h"
#include "optics/optics_math.h"
#include "screen/graphics.h"

namespace {

constexpr int kLegendColor = kRed;
constexpr int kLegendOnColor = kLightRed;  // a toggle that is on

void Write(CaptionId id, int c) {
    const Caption& t = Captions[id];
    WriteText(t.x, t.y, kFontSmall, t.size, c, t.text);
}

void WriteNumber(ReadoutId id, double v, int c) {
    const Readout& r = Readouts[id];
    char text[64];  // every readout is 7 characters at most
    FormatNumber(v, r.width, r.decimals, text, sizeof text);
    WriteText(r.x, r.y, kFontSmall, r.size, c, text);
}

}  // namespace

const Caption Captions[kCaptionCount] = {
    {100, 10, 5, "ANGOLO DI INCIDENZA"},
    {300, 12, 4, "gradi           radianti"},  // 5 letters, 11 spaces, 8 letters: round the readouts
    {100, 330, 5, "ANGOLO DI RIFRAZIONE"},
    {100, 330, 5, "ANGOLO DI RIFLESSIONE"},
    {300, 332, 4, "gradi           radianti"},
    {16, 150, 5, "INDICE DI "},
    {10, 165, 5, "RIFRAZIONE "},
    {520, 12, 5, "Sinistra-Destra"},  // beside the readouts the left and right arrows change
    {20, 200, 5, "Su-Giu"},           // under the index panel that the up and down arrows change
    {540, 90, 5, "TASTI:"},
    {540, 120, 5, "N_ormale"},        // the underscore follows the letter that is the key
    {540, 140, 5, "P_roiezioni"},
    {540, 160, 5, "U_scita"},
};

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

void ShowLegend() {
    Write(kLeftRightKeys, kLegendColor);
    Write(kUpDownKeys, kLegendColor);
    Write(kKeysTitle, kLegendColor);
    Write(kNormalKey, Demo.ShowNormal ? kLegendOnColor : kLegendColor);
    Write(kProjectionsKey, Demo.ShowProjections ? kLegendOnColor : kLegendColor);
    Write(kEndKey, Demo.EndHeld ? kLegendOnColor : kLegendColor);
}

void ShowLabels() {
    Write(kIncidenceTitle, Demo.IncidentColor);
    Write(kIncidenceUnits, Demo.IncidentColor);
    ShowTopReadout(Demo.PrevIncidence, Demo.IncidentColor);
    ShowOutgoingLabel();
    Write(kOutgoingUnits, Demo.OutgoingColor);
    ShowBottomReadout(Demo.PrevOutgoing, Demo.OutgoingColor);
    ShowIndexPanel(Demo.IndexColor);
    ShowLegend();
}
