#include "screen/lesson_view.h"

#include <cstring>

namespace {

bool Same(const LessonView& a, const LessonView& b) {
    const auto text = [](const char* x, const char* y, size_t n) { return std::strncmp(x, y, n) == 0; };
    return a.centreX == b.centreX && a.centreY == b.centreY && a.rayLength == b.rayLength &&
           a.incidence == b.incidence && a.outgoing == b.outgoing && a.totalReflection == b.totalReflection &&
           a.reflectance == b.reflectance && a.critical == b.critical && a.criticalAngle == b.criticalAngle &&
           a.normal == b.normal && a.incidentColor == b.incidentColor && a.outgoingColor == b.outgoingColor &&
           a.upperColor == b.upperColor && a.lowerColor == b.lowerColor &&
           text(a.criticalText, b.criticalText, sizeof a.criticalText) &&
           text(a.upperText, b.upperText, sizeof a.upperText) && text(a.lowerText, b.lowerText, sizeof a.lowerText) &&
           text(a.reflectedText, b.reflectedText, sizeof a.reflectedText) &&
           text(a.transmittedText, b.transmittedText, sizeof a.transmittedText) &&
           text(a.incidenceText, b.incidenceText, sizeof a.incidenceText) &&
           text(a.outgoingText, b.outgoingText, sizeof a.outgoingText);
}

bool SameLetters(const char* a, const char* b) {
    for (;; ++a, ++b) {
        const char x = *a >= 'A' && *a <= 'Z' ? static_cast<char>(*a - 'A' + 'a') : *a;
        if (x != *b) return false;
        if (*b == '\0') return true;
    }
}

bool Shown = false;
LessonView View{};
unsigned long Generation = 1;

}  // namespace

bool FindView(const char* name, bool* lesson) {
    if (name == nullptr) return false;
    if (SameLetters(name, kClassicViewName)) {
        *lesson = false;
        return true;
    }
    if (SameLetters(name, kLessonViewName)) {
        *lesson = true;
        return true;
    }
    return false;
}

const char* ViewNameList() { return "classic, lesson"; }

void SetLessonShown(bool shown) {
    if (shown == Shown) return;
    Shown = shown;
    ++Generation;
}

bool LessonShown() { return Shown; }

void SetLessonView(const LessonView& view) {
    if (Same(view, View)) return;
    View = view;
    ++Generation;
}

const LessonView& ShownLessonView() { return View; }

unsigned long LessonViewGeneration() { return Generation; }
