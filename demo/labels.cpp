#include "demo/labels.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "demo/demo_state.h"
#include "turtle/draw_helpers.h"
#include "optics/optics_math.h"
#include "screen/graphics.h"

namespace {

__extension__ typedef unsigned __int128 Uint128;

constexpr int kLegendColor = kRed;
constexpr int kLegendOnColor = kLightRed;  // a toggle that is on

// Writes the decimal digits of an unsigned value, most significant first.
size_t Digits(Uint128 v, char* buf) {
    char tmp[48];
    size_t n = 0;
    do {
        tmp[n++] = static_cast<char>('0' + static_cast<int>(v % 10));
        v /= 10;
    } while (v != 0);
    for (size_t i = 0; i < n; ++i) buf[i] = tmp[n - 1 - i];
    return n;
}

// round(|v| * 10^decimals) with halves away from zero, exactly: |v| = m * 2^e with an
// integer m below 2^53, so |v| * 10^d = m * 10^d / 2^-e is a ratio of integers that
// fit in 128 bits for every value below about 2^70. False when they do not fit.
bool ScaledRounded(double v, int decimals, Uint128* result) {
    int e = 0;
    const double frac = std::frexp(std::fabs(v), &e);  // |v| = frac * 2^e, frac in [0.5, 1)
    const unsigned long long m = static_cast<unsigned long long>(std::ldexp(frac, 53));
    e -= 53;
    Uint128 n = m;
    for (int i = 0; i < decimals; ++i) n *= 10;
    if (e >= 0) {
        if (e >= 127 || (e > 0 && (n >> (127 - e)) != 0)) return false;
        *result = n << e;
        return true;
    }
    const int shift = -e;
    if (shift >= 127) {
        *result = 0;
        return true;
    }
    const Uint128 one = 1;
    const Uint128 q = n >> shift;
    const Uint128 r = n - (q << shift);
    *result = q + ((r << 1) >= (one << shift) ? 1 : 0);
    return true;
}

void Write(CaptionId id, int c) {
    const Caption& t = Captions[id];
    WriteText(t.x, t.y, kFontSmall, t.size, c, t.text);
}

void WriteNumber(ReadoutId id, double v, int c) {
    const Readout& r = Readouts[id];
    FormatNumber(v, r.width, r.decimals, Demo.NumText, sizeof Demo.NumText);
    WriteText(r.x, r.y, kFontSmall, r.size, c, Demo.NumText);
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

void FormatNumber(double v, int width, int decimals, char* out, size_t cap) {
    if (cap == 0) return;
    if (decimals < 0) decimals = 0;
    if (decimals > 17) decimals = 17;
    char body[400];
    size_t n = 0;
    Uint128 scaled = 0;
    if (!std::isfinite(v) || !ScaledRounded(v, decimals, &scaled)) {
        // Beyond the exact path (not a number, infinite, or above about 2^60): the
        // library's own text, which is exact for such integers.
        n = static_cast<size_t>(std::snprintf(body, sizeof body, "%.*f", decimals, v));
        if (n >= sizeof body) n = sizeof body - 1;
    } else {
        if (v < 0 && scaled != 0) body[n++] = '-';
        char digits[48];
        size_t d = Digits(scaled, digits);
        // Pad to at least one digit before the point.
        while (d < static_cast<size_t>(decimals) + 1) {
            std::memmove(digits + 1, digits, d);
            digits[0] = '0';
            ++d;
        }
        const size_t intDigits = d - static_cast<size_t>(decimals);
        std::memcpy(body + n, digits, intDigits);
        n += intDigits;
        if (decimals > 0) {
            body[n++] = '.';
            std::memcpy(body + n, digits + intDigits, static_cast<size_t>(decimals));
            n += static_cast<size_t>(decimals);
        }
    }
    size_t pad = width > 0 && static_cast<size_t>(width) > n ? static_cast<size_t>(width) - n : 0;
    size_t k = 0;
    for (; k < pad && k + 1 < cap; ++k) out[k] = ' ';
    for (size_t i = 0; i < n && k + 1 < cap; ++i) out[k++] = body[i];
    out[k] = '\0';
}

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
    Demo.Critical = CriticalAngle(Demo.Index);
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
