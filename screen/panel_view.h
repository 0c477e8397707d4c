// panel_view.h: what the teacher's panel (panel.h) shows, as the program sets it, and
// whether it is shown at all: the one store of it, which every device's panel reads
// (the window's drawn by panel.cpp, the page's own in web/page.js).
//
// Usage (the program, before each wait for input):
//     PanelView view{};
//     ... every field ...
//     SetPanelView(view);
#pragma once

constexpr int kPanelMaxMedia = 8;
constexpr int kPanelMaxLanguages = 8;  // four rows of two

// The panel's fixed texts: its titles and the labels of its buttons.
enum PanelLabel {
    kLabelUpperTitle, kLabelLowerTitle, kLabelPalettesTitle, kLabelLanguageTitle,
    kLabelCritical, kLabelRestart, kLabelHide, kLabelHelp,
    kLabelClassic, kLabelProjector, kLabelPaper,  // the palettes' buttons, in PaletteId order
    kLabelLesson,                                 // the lesson view's toggle
    kLabelVoice,                                  // the voice's toggle (demo/voice.h)
    kLabelCount,
};

// The help shown over the picture (the page's help, in its words): its title, its
// paragraphs on the keys and on the board, and the word that closes it. The
// paragraphs mark a key as <kbd>KEY</kbd>, drawn as a key cap; they hold no other markup.
enum HelpText { kHelpTitle, kHelpKeys, kHelpBoard, kHelpClose, kHelpTextCount };

// What the panel shows, as the program sets it; every text UTF-8, and each pointer
// valid until the next SetPanelView.
struct PanelView {
    const char* media[kPanelMaxMedia];  // the media's names as shown, in the order
                                        // kPanelMedia's argument counts them (input.h)
    int mediaCount;
    int upper, lower;                   // the media named, -1 for none
    char critical[48];                  // the critical angle's text
    const char* criticalForms[2];       // every text `critical` takes in the language, for
                                        // the layout: the angle's at its widest, and the
                                        // phrase without total reflection
    bool criticalActs;                  // the critical control does something (index below 1)
    const char* labels[kLabelCount];    // nullptr shows nothing
    const char* languages[kPanelMaxLanguages];  // each language's button, in the order
                                                // kPanelLanguage's argument counts them
    int languageCount;
    int language;                       // the language the program speaks, lit
    bool help;                          // the help is shown over the picture
    const char* helpTexts[kHelpTextCount];
    bool lesson;                        // the lesson view is shown: its button lit
    bool voice;                         // the voice is on (demo/voice.h): its button lit
    bool normal, projections;           // N and P show the normal and the projections (the
                                        // page's N and P lit; the panel's board keys are not)
};

void SetPanelView(const PanelView& view);
// What the panel shows from now on; devices draw the change at their next present.

const PanelView& ShownPanelView();
// As last set (no media, empty texts before): for a device that draws its own panel.

void SetPanelEnabled(bool on);
// Off (--no-panel): the output is the classic picture alone, as without a panel. On by default.

bool PanelEnabled();
// As last set.

void SetPanelHidden(bool hidden);
// Hidden: the picture as without a panel, and the handle that shows it again.

bool PanelHidden();
// As last set; false at first.

unsigned long PanelViewGeneration();
// A count that grows whenever SetPanelView is given a view that differs from the last
// in any field: a device that drew the panel at one count knows nothing changed while
// the count stays.
