// web_keyboard.h: what the page's keyboard (platform/web_canvas.cpp) adds to keyboard.h.
//
// A page cannot end its process, so Ctrl-Break (Ctrl+Pause) makes ReadKey write "^C"
// and a line break to standard output (the browser's console) and throw PageBreak;
// the page's entry (web/main_web.cpp) catches it and closes the screen as U or Esc do.
#pragma once

struct PageBreak {};
// Thrown by ReadKey on Ctrl-Break: the program ends where it stands.
