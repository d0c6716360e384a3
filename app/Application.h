#pragma once

namespace app {

// Parses the command line, builds the engine with the chosen back end and runs the game.
// Returns the process exit status.
int RunApplication(int argc, char** argv);

}  // namespace app
