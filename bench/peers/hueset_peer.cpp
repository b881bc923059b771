// Hueset's side of bench/peers: the crops, colour and resizes the other peers do, through our kernels.
//
//   hueset_peer colour                                      the colour numbers the peers are given
//   hueset_peer time PHOTO RECOLOUR_INPUT OUT_PNG THREADS   one line per work, "name milliseconds";
//                                                           render1920again: median of five more
//   hueset_peer file PHOTO OUT_JPEG THREADS                 load, render, save, as OK does

#include "colour/colour_values.h"
#include "imaging/encode.h"
#include "imaging/imaging_setup.h"
#include "imaging/kernel_runtime.h"
#include "imaging/picture_load.h"
#include "imaging/resample.h"

#include <QGuiApplication>
#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <cstdlib>

namespace {

using namespace hueset;

// The sliders the comparison uses: every one away from its default.
ColourParams benchColour()
{
    return buildColourParams(
        { .contrast = 1.3, .brightness = -0.1, .saturation = 1.4, .hue = 25.0, .gamma = 1.8 });
}

QImage loaded(const char* path)
{
    SourcePicture picture = loadSourcePicture(QByteArray(path));
    if (picture.failure) {
        std::fprintf(stderr, "hueset_peer: cannot read %s\n", path);
        std::exit(1);
    }
    return picture.image;
}

QImage render1920(const QImage& photo, const ColourParams& colour)
{
    return resampleBox(photo, QRectF(600, 650, 4800, 2700), QSize(1920, 1080), colour);
}

template <class Work> double timedMs(Work work)
{
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Set up as the program is at start.
    configureImaging();
    QGuiApplication app(argc, argv);
    const ColourParams colour = benchColour();
    if (argc == 2 && std::strcmp(argv[1], "colour") == 0) {
        // Rows of output channels over the input channels, the offsets in levels, then gamma.
        for (int j = 0; j < 3; ++j)
            for (int i = 0; i < 3; ++i)
                std::printf("%.9g ", colour.m[i][j]);
        for (int j = 0; j < 3; ++j)
            std::printf("%.9g ", 255.0 * (double(colour.m[3][j]) + double(colour.m[4][j])));
        std::printf("%.9g\n", colour.gamma);
        return 0;
    }
    if (argc == 5 && std::strcmp(argv[1], "file") == 0) {
        setKernelThreadLimit(std::atoi(argv[4]));
        return saveResult(render1920(loaded(argv[2]), colour), QString::fromLocal8Bit(argv[3])).ok ? 0 : 1;
    }
    if (argc != 6 || std::strcmp(argv[1], "time") != 0) {
        std::fprintf(stderr, "usage: see the top of hueset_peer.cpp\n");
        return 2;
    }
    setKernelThreadLimit(std::atoi(argv[5]));
    const QImage photo = loaded(argv[2]);
    const QImage small = loaded(argv[3]);
    QImage out = render1920(photo, colour); // warms caches and the thread pool
    std::printf("render1920 %.3f\n", timedMs([&] { out = render1920(photo, colour); }));
    std::printf("render800 %.3f\n", timedMs([&] {
        out = resampleBox(photo, QRectF(600, 200, 4800, 3600), QSize(800, 600), colour);
    }));
    // A slider move recolours into the screen cache's buffer, which earlier moves have written:
    // timing the first write into a fresh one would count a page fault every 4 KiB as well.
    QImage recoloured;
    applyColour(small, recoloured, colour);
    std::printf("recolour %.3f\n", timedMs([&] { applyColour(small, recoloured, colour); }));
    // Further renders in the same process, as the screen's repaints are.
    std::array<double, 5> again {};
    for (double& ms : again)
        ms = timedMs([&] { out = render1920(photo, colour); });
    std::sort(again.begin(), again.end());
    std::printf("render1920again %.3f\n", again[2]);
    return render1920(photo, colour).save(QString::fromLocal8Bit(argv[4])) ? 0 : 1;
}
