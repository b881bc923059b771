/*
 * Applies the process-wide imaging settings: image readers first, then the kernels' environment
 * switches.
 */
#include "imaging/imaging_setup.h"

#include "imaging/kernel_runtime.h"
#include "imaging/qt_decode.h"

namespace hueset {

void configureImaging()
{
    configureImageReaders();
    configureKernelsFromEnvironment();
}

} // namespace hueset
