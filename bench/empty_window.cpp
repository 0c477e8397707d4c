// rifra-empty-window: the least a full-screen SDL2 program with a GL renderer does
// before its first key, as rifrazione drew its picture before it drew on the CPU: one
// of the two floors bench/run measures it against. Opens video, a full-screen-desktop
// window and its renderer, presents one picture cleared to the upper medium's blue
// (0000AA, the colour bench/run watches for) and waits for a key press (or the
// window's close). Built only for the benchmarks, never installed.
//
// Done the way a careful program does it, so that the yardstick is not slowed down:
// the window is created at the desktop's size (without a window manager nothing
// resizes a full-screen window, and the picture would then cover a smaller one) and
// hidden until its renderer exists (an OpenGL renderer makes SDL recreate the window,
// and a shown window would be mapped twice).
#include <SDL.h>

int main(int, char**) {
    if (SDL_Init(SDL_INIT_VIDEO) != 0) return 1;
    SDL_Rect desk = {0, 0, 640, 480};
    if (SDL_GetDisplayBounds(0, &desk) != 0 || desk.w <= 0 || desk.h <= 0) desk = {0, 0, 640, 480};
    SDL_Window* window = SDL_CreateWindow("empty", desk.x, desk.y, desk.w, desk.h,
                                          SDL_WINDOW_HIDDEN | SDL_WINDOW_FULLSCREEN_DESKTOP);
    SDL_Renderer* renderer = window ? SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED) : nullptr;
    if (window && !renderer) renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    if (!renderer) {
        SDL_Quit();
        return 1;
    }
    SDL_ShowWindow(window);
    SDL_SetRenderDrawColor(renderer, 0, 0, 0xAA, 255);
    SDL_RenderClear(renderer);
    SDL_RenderPresent(renderer);
    SDL_Event e;
    while (SDL_WaitEvent(&e) && e.type != SDL_KEYDOWN && e.type != SDL_QUIT) {
    }
    SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
