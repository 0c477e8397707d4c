// lesson_view.h: the lesson view, a second look at the picture for a lesson from the
// back of the room, drawn over the enlarged picture at the output's own resolution
// (lesson.h): whether the teacher has it shown, and what it shows of the state, as the
// program sets it. The 640 x 350 screen under it is the classic one, unchanged.
//
// Usage (the program, before each wait for input):
//     LessonView view{};
//     ... every field ...
//     SetLessonView(view);
#pragma once

// What the lesson view shows, every angle in degrees signed as the state's (a positive
// incidence comes from the upper left) and every text UTF-8.
struct LessonView {
    // The picture's geometry, in screen pixels (continuous: pixel (i, j) covers
    // [i, i + 1) x [j, j + 1)): the rays' common point and their length across (down,
    // the screen's rows shorten it by 35/48, so that the disc is round on the 4:3 picture).
    double centreX, centreY, rayLength;
    double incidence, outgoing;
    bool totalReflection;         // the outgoing ray is the reflected one, and no light refracts
    double reflectance;           // the share of the light reflected, 0..1: 1 under total reflection
    bool critical;                // total reflection can happen: the index is below 1
    double criticalAngle;         // arcsin of the index, when critical
    bool normal;                  // the normal is shown
    int incidentColor, outgoingColor;      // colour numbers of the rays
    int upperColor, lowerColor;            // of the media
    char criticalText[48];                 // the panel's own: "angolo limite 48.8°"
    char upperText[64], lowerText[64];     // each medium and its index, "" with none named
    char reflectedText[16], transmittedText[16];  // the shares: "R 4 %", "T 96 %"
    char incidenceText[16], outgoingText[16];     // the angles beside their arcs: "30°"
};

// The looks' names, as the command lines and the page take them, in any letter case.
constexpr const char* kClassicViewName = "classic";
constexpr const char* kLessonViewName = "lesson";

bool FindView(const char* name, bool* lesson);
// True, with *lesson, when name is one of the looks' names in any letter case (ASCII
// letters only; nothing around it).

const char* ViewNameList();
// "classic, lesson".

void SetLessonShown(bool shown);
// The teacher's choice: the lesson view over the picture, or the classic picture alone
// (the default). A device shows the change at its next present.

bool LessonShown();
// As last set.

void SetLessonView(const LessonView& view);
// What the lesson view shows from now on; devices draw the change at their next present.

const LessonView& ShownLessonView();
// As last set (zero before).

unsigned long LessonViewGeneration();
// A count that grows whenever the view or the choice to show it changes: a device that
// laid the view out at one count knows nothing changed while the count stays.
