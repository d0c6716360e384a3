#pragma once

namespace app {

// SIGTERM, SIGINT and SIGHUP ask every mode (windowed or headless) to stop at the end of the
// frame: the main loop sees Received() and ends as it would on its own, and the program exits
// with 128 + the signal's number, as a shell expects of a process stopped by it.
class StopSignals {
public:
    // Before SDL starts, so that SDL does not install handlers of its own.
    static void Install();
    // The first stop signal received, or 0.
    static int Received();
};

}  // namespace app
