// Loads one picture the way the program loads its source and prints the outcome, so that
// a test can run each bad input in a process of its own and measure its time and memory.
#include "imaging/imaging_setup.h"
#include "imaging/picture_load.h"

#include <QCoreApplication>
#include <cstdio>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s PICTURE\n", argv[0]);
        return 2;
    }
    const QByteArray path(argv[1]); // the bytes as given, not decoded
    // Set up as the program is at start.
    hueset::configureImaging();
    QCoreApplication app(argc, argv); // Qt's readers are plugins, found through the application
    const hueset::SourcePicture loaded = hueset::loadSourcePicture(path);
    std::printf("kind=%d damaged=%d width=%d height=%d profileIgnored=%d\n", int(loaded.failure.kind),
        int(loaded.damaged), loaded.image.width(), loaded.image.height(), int(loaded.profileIgnored));
    return 0;
}
