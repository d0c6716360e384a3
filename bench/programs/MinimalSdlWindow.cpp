// The smallest SDL program that shows one frame: the yardstick the game's start-up and window
// frames are measured against in the same benchmark run.
//
//   bench_minimal_sdl [--headless] [--software] [--frames N] [--size WxH]
//
// Headless it draws into an offscreen surface with SDL's software renderer (as the game's
// headless runs do); in a window it takes SDL's default renderer, or the software one on the
// window surface with --software. Each frame is a full clear and a present. It prints, on
// stdout, the process CPU seconds and the wall seconds its frames took after the first.

#include <SDL.h>
#include <time.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

double Now(clockid_t clock) {
    timespec ts{};
    clock_gettime(clock, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

}  // namespace

int main(int argc, char** argv) {
    bool headless = false, software = false;
    int frames = 1, width = 1318, height = 540;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--headless") {
            headless = true;
        } else if (a == "--software") {
            software = true;
        } else if (a == "--frames" && i + 1 < argc) {
            frames = std::max(1, std::atoi(argv[++i]));
        } else if (a == "--size" && i + 1 < argc && std::sscanf(argv[++i], "%dx%d", &width, &height) == 2) {
        } else {
            std::fprintf(stderr, "bench_minimal_sdl: unknown argument %s\n", a.c_str());
            return 2;
        }
    }
    if (width < 16 || height < 16 || width > 16384 || height > 16384) return 2;
    if (headless) {
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
    }
    if (SDL_Init(headless ? SDL_INIT_EVENTS : SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "bench_minimal_sdl: %s\n", SDL_GetError());
        return 1;
    }
    SDL_Window* window = nullptr;
    SDL_Surface* surface = nullptr;
    SDL_Renderer* renderer = nullptr;
    if (headless) {
        surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
        renderer = surface ? SDL_CreateSoftwareRenderer(surface) : nullptr;
    } else {
        window = SDL_CreateWindow("minimal", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                                  SDL_WINDOW_SHOWN);
        if (software) SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        if (window) renderer = SDL_CreateRenderer(window, -1, software ? SDL_RENDERER_SOFTWARE : 0);
    }
    if (!renderer) {
        std::fprintf(stderr, "bench_minimal_sdl: %s\n", SDL_GetError());
        SDL_Quit();
        return 1;
    }
    double cpu0 = 0, wall0 = 0;
    for (int f = 0; f < frames; ++f) {
        if (f == 1) {
            cpu0 = Now(CLOCK_PROCESS_CPUTIME_ID);
            wall0 = Now(CLOCK_MONOTONIC);
        }
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
        }
        SDL_SetRenderDrawColor(renderer, 40, 90, 40, 255);
        SDL_RenderClear(renderer);
        SDL_RenderPresent(renderer);
    }
    if (frames > 1)
        std::printf("%.6f %.6f\n", Now(CLOCK_PROCESS_CPUTIME_ID) - cpu0, Now(CLOCK_MONOTONIC) - wall0);
    SDL_DestroyRenderer(renderer);
    if (surface) SDL_FreeSurface(surface);
    if (window) SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
