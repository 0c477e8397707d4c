#include "screen/panel_view.h"

#include <algorithm>
#include <string>

namespace {

bool Enabled = true;
bool Hidden = false;
PanelView View{};
// Counts the views that showed something new, so that a present can tell in one
// comparison that no item's look changed (the program sets its view on every key).
unsigned long ViewGeneration = 1;
std::string ViewFingerprint;  // every field of View, texts copied: its pointers may be reused

}  // namespace

void SetPanelView(const PanelView& view) {
    static std::string next;  // kept: its capacity makes the fingerprint free of allocations
    next.clear();
    const auto text = [](const char* t) {
        if (t != nullptr) next += t;
        next += '\0';
    };
    const auto number = [](int v) { next.append(reinterpret_cast<const char*>(&v), sizeof v); };
    number(view.mediaCount);
    for (int i = 0; i < std::min(std::max(view.mediaCount, 0), kPanelMaxMedia); ++i) text(view.media[i]);
    number(view.upper);
    number(view.lower);
    text(view.critical);
    for (const char* form : view.criticalForms) text(form);
    number(view.criticalActs);
    for (const char* label : view.labels) text(label);
    number(view.languageCount);
    for (int i = 0; i < std::min(std::max(view.languageCount, 0), kPanelMaxLanguages); ++i) text(view.languages[i]);
    number(view.language);
    number(view.help);
    for (const char* t : view.helpTexts) text(t);
    number(view.lesson);
    number(view.voice);
    View = view;
    if (next == ViewFingerprint) return;
    ViewFingerprint.swap(next);
    ++ViewGeneration;
}

const PanelView& ShownPanelView() { return View; }

void SetPanelEnabled(bool on) { Enabled = on; }

bool PanelEnabled() { return Enabled; }

void SetPanelHidden(bool hidden) { Hidden = hidden; }

bool PanelHidden() { return Hidden; }

unsigned long PanelViewGeneration() { return ViewGeneration; }
