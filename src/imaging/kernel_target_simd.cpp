// Compiled once per SIMD target like the kernels, so dispatch names the target they run on.
#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "imaging/kernel_target_simd.cpp"
#include "imaging/kernel_target.h"

#include <hwy/foreach_target.h> // IWYU pragma: keep
#include <hwy/highway.h>

HWY_BEFORE_NAMESPACE();
namespace hueset {
namespace HWY_NAMESPACE {

const char* TargetName()
{
    return hwy::TargetName(HWY_TARGET);
}

} // namespace HWY_NAMESPACE
} // namespace hueset
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
namespace hueset {

HWY_EXPORT(TargetName);

const char* simdKernelTarget()
{
    return HWY_DYNAMIC_DISPATCH(TargetName)();
}

} // namespace hueset
#endif
