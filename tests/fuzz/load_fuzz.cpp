// The loader under a fuzzer: every input is a file on disk (an in-memory file, reached by
// its path like any other), read for its target size and loaded as the source.
#include "imaging/imaging_setup.h"
#include "imaging/picture_load.h"

#include <QCoreApplication>
#include <cstdint>
#include <sys/mman.h>
#include <unistd.h>

namespace {

QCoreApplication* application()
{
    // Set up as the program is at start; Qt's readers are plugins, found through the application.
    static const bool configured = [] {
        hueset::configureImaging();
        return true;
    }();
    (void)configured;
    static int argc = 1;
    static char name[] = "hueset_load_fuzz";
    static char* argv[] = { name, nullptr };
    static QCoreApplication* app = new QCoreApplication(argc, argv);
    return app;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    application();
    static const int fd = ::memfd_create("picture", MFD_CLOEXEC);
    static const QByteArray path = "/proc/self/fd/" + QByteArray::number(fd);
    if (fd < 0 || ::ftruncate(fd, 0) != 0)
        return 0;
    for (size_t written = 0; written < size;) {
        const ssize_t n = ::pwrite(fd, data + written, size - written, off_t(written));
        if (n <= 0)
            return 0;
        written += size_t(n);
    }
    const hueset::TargetSize target = hueset::readTargetSize(path);
    const hueset::SourcePicture source = hueset::loadSourcePicture(path);
    // What comes back is consistent: a picture exactly when there is no failure.
    if (target.size.isValid() == bool(target.failure) || source.image.isNull() != bool(source.failure))
        __builtin_trap();
    if (!source.image.isNull() && source.image.format() != QImage::Format_RGB32)
        __builtin_trap();
    return 0;
}
