#include "app/StopSignals.h"

#include <SDL.h>
#include <signal.h>

#include <initializer_list>

namespace app {
namespace {

volatile sig_atomic_t received = 0;

void OnStopSignal(int signalNumber) {
    if (received == 0) received = signalNumber;
}

}  // namespace

void StopSignals::Install() {
    // SDL would turn these into a quit event, which a headless run never reads.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    struct sigaction action {};
    action.sa_handler = OnStopSignal;
    sigemptyset(&action.sa_mask);
    for (int signalNumber : {SIGTERM, SIGINT, SIGHUP}) sigaction(signalNumber, &action, nullptr);
}

int StopSignals::Received() {
    return received;
}

}  // namespace app
