// rifrazione: a ray of light refracted, or totally reflected, at the boundary of two
// media, driven from the keyboard.
#include "demo/program.h"
#include "platform/graphics.h"
#include "platform/input.h"

int main() {
    try {
        StartUp();
        CommandLoop();
    } catch (const KeyReadStop& stop) {
        // Ctrl-Break: the program ends where it stands; the window goes with it.
        CloseGraph();
        return stop.exitCode;
    }
    ShutDown();
    return 0;
}
