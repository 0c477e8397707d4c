#include "demo/update.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "demo/demo_state.h"
#include "demo/labels.h"
#include "demo/language.h"
#include "demo/media.h"
#include "demo/scene.h"
#include "demo/voice.h"
#include "maths/number_text.h"
#include "optics/optics_math.h"
#include "keys/pc_keys.h"
#include "screen/lesson_view.h"
#include "screen/panel_view.h"
#include "turtle/turtle.h"

namespace {

// Limits of the commands. With whole-degree steps from 0 the incidence stops at 89 and
// -89. The index is stepped by adding 0.05 to the stored value: after 48 steps up from
// 0.6 the sum lies just below 3.0, so the guard admits a 49th step, to about 3.05.
constexpr double kIncidenceLimit = 88.9;
constexpr double kIndexMax = 3.0;
constexpr double kIndexMin = 0.2;
constexpr double kIndexStep = 0.05;

void SetIndex(double index) {
    EraseRays();
    ShowIndexPanel(Demo.BackColor);
    Demo.Index = index;
    // The update must compare with the critical angle of the new index: an index that
    // falls under a refracting incidence turns it into total reflection before
    // RefractionAngle could leave its domain.
    Demo.Critical = CriticalAngle(Demo.Index);
    UpdateScene();
    ShowIndexPanel(Demo.IndexColor);
}

// A step of the index leaves the media the panel named behind.
void ChangeIndex(double step) {
    Demo.Upper = kNoMedium;
    Demo.Lower = kNoMedium;
    SetIndex(Demo.Index + step);
}

}  // namespace

void UpdateScene() {
    EraseRays();
    if (std::fabs(Demo.Incidence) < Demo.Critical) {
        Demo.TotalReflection = false;
        Demo.Outgoing = RefractionAngle(Demo.Incidence, Demo.Index);
    } else {
        Demo.TotalReflection = true;
        Demo.Outgoing = Demo.Incidence;
    }
    FormatCriticalText(Demo.CriticalText, sizeof Demo.CriticalText);
    ShowOutgoingLabel();
    Demo.PrevIncidence = Demo.Incidence;
    Demo.PrevOutgoing = Demo.Outgoing;
    // The frame after the erase, which took the pixels the old rays shared with the
    // normal and the boundary, and before the new rays, which lie over it; its
    // projections are the new angles'. So the picture is the state's alone, whatever
    // the rays on the screen before.
    ShowFrame();
    ShowTopReadout(Demo.Incidence, Demo.IncidentColor);
    ShowBottomReadout(Demo.Outgoing, Demo.OutgoingColor);
}

void ArrowCommand(unsigned char extKey) {
    if (extKey == kScanLeft) {
        if (Demo.Incidence < kIncidenceLimit) {
            Demo.Incidence = Demo.Incidence + 1;
            UpdateScene();
        }
    } else if (extKey == kScanRight) {
        if (Demo.Incidence > -kIncidenceLimit) {
            Demo.Incidence = Demo.Incidence - 1;
            UpdateScene();
        }
    } else if (extKey == kScanUp) {
        if (Demo.Index < kIndexMax) ChangeIndex(kIndexStep);
    } else if (extKey == kScanDown) {
        if (Demo.Index > kIndexMin) ChangeIndex(-kIndexStep);
    }
}

void LetterCommand(unsigned char key) {
    if (key == 'N') {
        Demo.ShowNormal = !Demo.ShowNormal;
        ShowFrame();
    } else if (key == 'P') {
        Demo.ShowProjections = !Demo.ShowProjections;
        ShowFrame();
    }
}

void LightEnd(bool lit) {
    Demo.EndHeld = lit;
    ShowLegend(Demo.ShowNormal, Demo.ShowProjections, Demo.EndHeld);
}

void ChooseMedia(int upper, int lower) {
    if (upper < 0 || upper >= kMediumCount || lower < 0 || lower >= kMediumCount) return;
    Demo.Upper = upper;
    Demo.Lower = lower;
    SetIndex(RelativeIndex(upper, lower));
}

int CriticalIncidence() {
    if (Demo.Index >= 1) return static_cast<int>(Demo.Incidence);
    // The comparison UpdateScene decides with, so the next degree out is the first to reflect.
    int a = 89;
    while (a > 0 && !(a < Demo.Critical)) --a;
    return Demo.Incidence < 0 ? -a : a;
}

void FormatCriticalText(char* out, unsigned cap) {
    if (cap == 0) return;
    const int language = SelectedLanguageIndex();
    // The text of the last language, index and critical angle, which every key but a
    // change of the index or the language gives again.
    static struct {
        bool valid;
        int language;
        double index, critical;
        std::string text;
    } last;
    const auto bits = [](double v) {
        uint64_t b;
        std::memcpy(&b, &v, sizeof b);
        return b;
    };
    if (!last.valid || last.language != language || bits(last.index) != bits(Demo.Index) ||
        bits(last.critical) != bits(Demo.Critical)) {
        if (Demo.Index >= 1) {
            last.text = CriticalPhrase(language, kNoTotalReflection);
        } else {
            char number[32];
            FormatNumber(Demo.Critical, 0, 1, number, sizeof number);
            last.text = FillPlaces(CriticalPhrase(language, kCriticalAngle), number);
        }
        last.valid = true;
        last.language = language;
        last.index = Demo.Index;
        last.critical = Demo.Critical;
    }
    std::snprintf(out, cap, "%s", last.text.c_str());
}

namespace {

bool HelpOpen = false;

// Each language's texts that the panel lays out for, and its help's, made once.
struct PanelTexts {
    std::string criticalForms[2];
    const char* help[kHelpTextCount];
};

const PanelTexts& TextsOf(int language) {
    static std::vector<PanelTexts> made;
    static std::vector<bool> done;
    if (made.size() < static_cast<size_t>(LanguageCount())) {
        made.resize(static_cast<size_t>(LanguageCount()));
        done.resize(made.size());
    }
    PanelTexts& t = made[static_cast<size_t>(language)];
    if (done[static_cast<size_t>(language)]) return t;
    // The critical angle at its widest: every angle that reflects has two digits.
    t.criticalForms[0] = FillPlaces(CriticalPhrase(language, kCriticalAngle), "88.8");
    t.criticalForms[1] = CriticalPhrase(language, kNoTotalReflection);
    static const char* const kKeys[kHelpTextCount] = {"help_title", "help_keys", "help_board", "close"};
    for (int i = 0; i < kHelpTextCount; ++i) {
        t.help[i] = "";
        // The default language's row where this one lacks it.
        for (const int from : {language, 0})
            for (const TableText& row : TableTexts(from, "PAGE"))
                if (!*t.help[i] && std::strcmp(row.key, kKeys[i]) == 0) t.help[i] = row.text;
    }
    done[static_cast<size_t>(language)] = true;
    return t;
}

}  // namespace

void ShowHelp(bool shown) { HelpOpen = shown; }

bool HelpShown() { return HelpOpen; }

void PublishLesson() {
    if (!LessonShown()) return;
    LessonView v{};
    // The turtle's home is the centre pixel's corner; the rays start at its middle.
    v.centreX = TurtleHomeX + 0.5;
    v.centreY = TurtleHomeY + 0.5;
    v.rayLength = Demo.RayLength;
    v.incidence = Demo.Incidence;
    v.outgoing = Demo.Outgoing;
    v.totalReflection = Demo.TotalReflection;
    v.reflectance = Demo.TotalReflection ? 1 : Reflectance(Demo.Incidence, Demo.Index);
    v.critical = Demo.Index < 1;
    v.criticalAngle = ExactCriticalAngle(Demo.Index);
    v.normal = Demo.ShowNormal;
    v.incidentColor = Demo.IncidentColor;
    v.outgoingColor = Demo.OutgoingColor;
    v.upperColor = Demo.MediumColor1;
    v.lowerColor = Demo.MediumColor2;
    std::snprintf(v.criticalText, sizeof v.criticalText, "%s", Demo.CriticalText);
    const int language = SelectedLanguageIndex();
    const auto medium = [language](int m, char* out, size_t cap) {
        if (m < 0 || m >= kMediumCount) return;
        char index[32];
        FormatNumber(Media[m].index, 0, 2, index, sizeof index);
        std::snprintf(out, cap, "%s  n = %s", MediumName(language, m), index);
    };
    medium(Demo.Upper, v.upperText, sizeof v.upperText);
    medium(Demo.Lower, v.lowerText, sizeof v.lowerText);
    // Whole per cent, the two adding up to the whole of the light.
    char percent[32];
    FormatNumber(100 * v.reflectance, 0, 0, percent, sizeof percent);
    const int reflected = std::atoi(percent);
    std::snprintf(v.reflectedText, sizeof v.reflectedText, "R %d %%", reflected);
    std::snprintf(v.transmittedText, sizeof v.transmittedText, "T %d %%", 100 - reflected);
    const auto degrees = [](double a, char* out, size_t cap) {
        char number[12];
        FormatNumber(std::fabs(a), 0, 0, number, sizeof number);
        std::snprintf(out, cap, "%s\u00B0", number);
    };
    degrees(Demo.Incidence, v.incidenceText, sizeof v.incidenceText);
    degrees(Demo.Outgoing, v.outgoingText, sizeof v.outgoingText);
    SetLessonView(v);
}

void PublishPanel() {
    PanelView view{};
    const int language = SelectedLanguageIndex();
    static_assert(kMediumCount <= kPanelMaxMedia, "the panel has a button for every medium");
    for (int i = 0; i < kMediumCount; ++i) view.media[i] = MediumName(language, i);
    view.mediaCount = kMediumCount;
    for (int i = 0; i < kLabelCount; ++i) view.labels[i] = PanelText(language, static_cast<PanelLabel>(i));
    // Each language's button is its code in capitals, short enough for half a column;
    // the languages are the program's own, so the codes are made once.
    static char codes[kPanelMaxLanguages][8];
    static int codesMade = 0;
    view.languageCount = std::min(LanguageCount(), kPanelMaxLanguages);
    for (; codesMade < view.languageCount; ++codesMade) {
        char* code = codes[codesMade];
        std::snprintf(code, sizeof codes[codesMade], "%s", LanguageCode(codesMade));
        for (char* c = code; *c; ++c) *c = static_cast<char>(std::toupper(static_cast<unsigned char>(*c)));
    }
    for (int i = 0; i < view.languageCount; ++i) view.languages[i] = codes[i];
    view.language = language;
    view.upper = Demo.Upper;
    view.lower = Demo.Lower;
    std::snprintf(view.critical, sizeof view.critical, "%s", Demo.CriticalText);
    view.criticalActs = Demo.Index < 1;
    const PanelTexts& texts = TextsOf(language);
    for (int i = 0; i < 2; ++i) view.criticalForms[i] = texts.criticalForms[i].c_str();
    view.help = HelpOpen;
    for (int i = 0; i < kHelpTextCount; ++i) view.helpTexts[i] = texts.help[i];
    view.lesson = LessonShown();
    view.voice = VoiceOn();
    view.normal = Demo.ShowNormal;
    view.projections = Demo.ShowProjections;
    SetPanelView(view);
}
