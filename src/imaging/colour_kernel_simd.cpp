// The SIMD form of the colour pass, compiled once per target and chosen at run time.
#undef HWY_TARGET_INCLUDE
// Naming this file lets foreach_target.h include it again once per SIMD target, so the code
// between HWY_BEFORE_NAMESPACE and HWY_AFTER_NAMESPACE is compiled into each target's own
// namespace.
#define HWY_TARGET_INCLUDE "imaging/colour_kernel_simd.cpp"
#include "imaging/colour_kernel_rows.h"

#include <algorithm>
#include <hwy/foreach_target.h> // IWYU pragma: keep
#include <hwy/highway.h>

HWY_BEFORE_NAMESPACE();
namespace hueset {
namespace HWY_NAMESPACE {
namespace hn = hwy::HWY_NAMESPACE;

namespace {

// One output channel j for a vector of pixels. The three multiply-adds run b first, then g, then
// r, nesting as the scalar r * k0 + (g * k1 + (b * k2 + offset)) does. The result is clamped to
// 0..255 and then mapped through the gamma table when there is one.
template <class DF, class VF>
HWY_INLINE VF channel(DF df, VF r, VF g, VF b, const PreparedColour& colour, int j)
{
    const auto& k = colour.coeff;
    VF x = hn::MulAdd(b, hn::Set(df, k[2][j]), hn::Set(df, colour.offset[j]));
    x = hn::MulAdd(g, hn::Set(df, k[1][j]), x);
    x = hn::MulAdd(r, hn::Set(df, k[0][j]), x);
    // Max first so that NaN becomes 0, as in the scalar form.
    x = hn::Min(hn::Max(x, hn::Zero(df)), hn::Set(df, 255.0f));
    if (!colour.gamma)
        return x;
    const hn::RebindToSigned<DF> di;
    const auto bits = hn::BitCast(di, x);
    // The cell is the float's top 16 bits (exponent and 7 mantissa bits) less gammaBase; values
    // below the table's first octave give 0. With gamma 2 the base is 129 << 7 = 16512, so 255.0
    // (bits 0x437F0000) gives 0x437F - 16512 = 767, the last of 768 cells.
    const auto cell = hn::Max(hn::Sub(hn::ShiftRight<16>(bits), hn::Set(di, colour.gammaBase)), hn::Zero(di));
    // Within one octave the mantissa grows linearly with x, so its low 16 bits are the position
    // inside the cell.
    const VF frac
        = hn::Mul(hn::ConvertTo(df, hn::And(bits, hn::Set(di, 0xffff))), hn::Set(df, 1.0f / 65536.0f));
    // The uint32 table is read as int32 because the indices are signed. The clamp to 255 keeps
    // each index inside the table.
    const auto ends
        = hn::GatherIndex(di, reinterpret_cast<const std::int32_t*>(colour.gammaCells.data()), cell);
    const auto unit = hn::Set(df, kGammaUnit);
    const VF lo = hn::Mul(hn::ConvertTo(df, hn::And(ends, hn::Set(di, 0xffff))), unit);
    const hn::RebindToUnsigned<DF> du;
    // The high half can reach 255 × 256 = 65280, so it is shifted as unsigned; an arithmetic shift
    // would turn halves of 32768 and up negative.
    const auto high = hn::BitCast(di, hn::ShiftRight<16>(hn::BitCast(du, ends)));
    const VF hi = hn::Mul(hn::ConvertTo(df, high), unit);
    return hn::MulAdd(frac, hn::Sub(hi, lo), lo);
}

template <class DU, class VF>
HWY_INLINE hn::Vec<DU> colourLevels(DU du, VF r, VF g, VF b, const PreparedColour& colour)
{
    const hn::RebindToFloat<DU> df;
    // Adding 2^23 leaves a level of 0..255 rounded in the low bits, with no conversion: a tie
    // goes to the even level where the scalar form goes up, which the contract allows.
    const auto magic = hn::Set(df, 8388608.0f);
    // 2^23 + k has the bits 0x4B000000 + k. For example, 200.4 becomes 8388808, and its low byte
    // is 200.
    const auto mask = hn::Set(du, 0xffu);
    const auto level = [&](int j) {
        return hn::And(hn::BitCast(du, hn::Add(channel(df, r, g, b, colour, j), magic)), mask);
    };
    const auto red = hn::ShiftLeft<16>(level(0));
    const auto green = hn::ShiftLeft<8>(level(1));
    // Red, green and blue are packed as 0xFFRRGGBB, with alpha always opaque.
    return hn::Or(hn::Or(red, green), hn::Or(level(2), hn::Set(du, 0xff000000u)));
}

template <class DU>
HWY_INLINE hn::Vec<DU> colourVector(DU du, hn::Vec<DU> pixels, const PreparedColour& colour)
{
    const hn::RebindToSigned<DU> di;
    const hn::RebindToFloat<DU> df;
    const auto mask = hn::Set(du, 0xffu);
    // The bytes 0..255 are positive as signed integers, so the signed-to-float conversion is
    // exact.
    const auto toFloat = [&](hn::Vec<DU> v) { return hn::ConvertTo(df, hn::BitCast(di, hn::And(v, mask))); };
    return colourLevels(
        du, toFloat(hn::ShiftRight<16>(pixels)), toFloat(hn::ShiftRight<8>(pixels)), toFloat(pixels), colour);
}

template <class DU>
HWY_INLINE hn::Vec<DU> colourFloatVector(DU du, const float* bgrx, const PreparedColour& colour)
{
    const hn::RebindToFloat<DU> df;
    hn::Vec<decltype(df)> b, g, r, unused;
    // B, G, R and the fourth float are split into four vectors; the fourth is dropped.
    hn::LoadInterleaved4(df, bgrx, b, g, r, unused);
    return colourLevels(du, r, g, b, colour);
}

} // namespace

// Full vectors go straight from src to dst with unaligned loads and stores. Each vector is loaded
// before its store, which is why src may equal dst.
void ColourRow(const PreparedColour& colour, const std::uint32_t* src, std::uint32_t* dst, std::size_t count)
{
    const hn::ScalableTag<std::uint32_t> du;
    const std::size_t lanes = hn::Lanes(du);
    std::size_t n = 0;
    for (; n + lanes <= count; n += lanes)
        hn::StoreU(colourVector(du, hn::LoadU(du, src + n), colour), du, dst + n);
    if (n == count)
        return;
    // The tail goes through a full vector in a local buffer, so it takes the same path.
    HWY_ALIGN std::uint32_t buffer[HWY_MAX_BYTES / sizeof(std::uint32_t)] = {};
    // The buffer's unused lanes stay zero and are coloured along with the rest, but only the rest
    // pixels are copied back.
    const std::size_t rest = count - n;
    std::copy(src + n, src + count, buffer);
    hn::Store(colourVector(du, hn::Load(du, buffer), colour), du, buffer);
    std::copy(buffer, buffer + rest, dst + n);
}

void ColourFloatRow(const PreparedColour& colour, const float* bgrx, std::uint32_t* dst, std::size_t count)
{
    const hn::ScalableTag<std::uint32_t> du;
    const std::size_t lanes = hn::Lanes(du);
    std::size_t n = 0;
    for (; n + lanes <= count; n += lanes)
        hn::StoreU(colourFloatVector(du, bgrx + 4 * n, colour), du, dst + n);
    if (n == count)
        return;
    // The float buffer holds four floats per lane. The packed results go to a separate uint32
    // array.
    HWY_ALIGN float buffer[4 * HWY_MAX_BYTES / sizeof(float)] = {};
    HWY_ALIGN std::uint32_t levels[HWY_MAX_BYTES / sizeof(std::uint32_t)];
    const std::size_t rest = count - n;
    std::copy(bgrx + 4 * n, bgrx + 4 * count, buffer);
    hn::Store(colourFloatVector(du, buffer, colour), du, levels);
    std::copy(levels, levels + rest, dst + n);
}

} // namespace HWY_NAMESPACE
} // namespace hueset
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
namespace hueset {

// The table holds one entry per compiled target. HWY_DYNAMIC_DISPATCH calls the best one the
// running CPU supports.
HWY_EXPORT(ColourRow);
HWY_EXPORT(ColourFloatRow);

void colourFloatRowSimd(
    const PreparedColour& colour, const float* bgrx, std::uint32_t* dst, std::size_t count)
{
    HWY_DYNAMIC_DISPATCH(ColourFloatRow)(colour, bgrx, dst, count);
}

void colourRowSimd(
    const PreparedColour& colour, const std::uint32_t* src, std::uint32_t* dst, std::size_t count)
{
    HWY_DYNAMIC_DISPATCH(ColourRow)(colour, src, dst, count);
}

} // namespace hueset
#endif
