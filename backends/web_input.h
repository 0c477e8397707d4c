// web_input.h: an input as the page's script (web/page.js) hands it to the page's back
// end (web_canvas.cpp): kPageInputFields numbers (doubles) in this order, the fields it
// lacks 0. page.js reads these numbers from the facts the build writes (pagefacts.js,
// tools/page_facts.cpp), never from numbers typed again.
#pragma once

enum PageInputField {
    kPageFieldKind,      // an InputKind (keys/input.h), or kPageBreak
    kPageFieldCode,      // kInputKey: the code
    kPageFieldX,         // the pointer, in screen pixels of the picture
    kPageFieldY,
    kPageFieldDown,      // 1 or 0
    kPageFieldFinger,    // 1 for a finger on a touch screen
    kPageFieldNotches,   // kInputWheel
    kPageFieldTime,      // milliseconds of the page's clock
    kPageFieldControl,   // kInputPanel: a PanelControl
    kPageFieldArgument,  // kInputPanel: its argument
    kPageInputFields,
};

constexpr int kPageBreak = -1;  // in the kind field: Ctrl-Break, which ends the run
