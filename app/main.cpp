/*
 * Sets the video library's path, then runs the application and returns its status.
 */
#include "app/Application.h"
#include "app/Installation.h"
#include "engine/video/VideoModule.h"

int main(int argc, char** argv) {
    engine::VideoModule::SetPath(app::Installation::VideoLibraryFor(app::Installation::ProgramDir()).string());
    return app::RunApplication(argc, argv);
}
