#pragma once

#include <memory>

namespace app {

class GameSession;

// Parses the command line, builds the engine with the chosen back end and runs the game.
// Returns the process exit status.
int RunApplication(int argc, char** argv);

// One run of the game taken a frame at a time. The desktop's loop and a browser's frame callback
// both drive the same run: a desktop run may wait for its window and sleep to pace its frames;
// one driven by the browser never blocks, since the browser paces it and owns the thread.
class ApplicationRun {
public:
    enum class Pacing { Desktop, Browser };

    // The command line checked and the game started: nullptr when the run ends before its first
    // frame (help, a bad argument, no window), with the exit status in `exitStatus`.
    static std::unique_ptr<ApplicationRun> Start(int argc, char** argv, Pacing pacing, int& exitStatus);
    ~ApplicationRun();
    ApplicationRun(const ApplicationRun&) = delete;
    ApplicationRun& operator=(const ApplicationRun&) = delete;

    // One frame: input, the game, screenshots and dumps that fall due. False once the run is over
    // (quit, a signal, --seconds reached); then Finish.
    bool Frame();
    // Writes what is owed at the end and closes the session. Returns the exit status.
    int Finish();

    // The time the last frame's work took, in milliseconds.
    double lastFrameMs() const;
    // The game's session while the run lasts (null after Finish).
    GameSession* session();

    struct State;

private:
    explicit ApplicationRun(std::unique_ptr<State> state);
    std::unique_ptr<State> state_;
};

}  // namespace app
