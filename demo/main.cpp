// rifrazione: a ray of light refracted, or totally reflected, at the boundary of two
// media, driven from the keyboard.
#include "demo/program.h"

int main() {
    StartUp();
    CommandLoop();
    ShutDown();
    return 0;
}
