#include "imaging/resample_detail.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>

namespace hueset {

double catmullRom(double x)
{
    constexpr double a = -0.5;
    x = std::abs(x);
    if (x < 1.0)
        return ((a + 2.0) * x - (a + 3.0)) * x * x + 1.0;
    if (x < 2.0)
        return ((a * x - 5.0 * a) * x + 8.0 * a) * x - 4.0 * a;
    return 0.0;
}

namespace {

// Weights rounded to fixed point that still sum to exactly one, so a flat area stays exactly
// flat: each is rounded down, and the taps that lost the most get the missing units back, so
// none is more than one unit off.
void quantize(const double* weights, int count, double sum, std::int16_t* out)
{
    constexpr double one = 1 << kWeightBits;
    std::vector<std::pair<double, int>> remainders(static_cast<size_t>(count));
    int total = 0;
    for (int k = 0; k < count; ++k) {
        const double scaled = weights[k] / sum * one;
        const double down = std::floor(scaled);
        out[k] = static_cast<std::int16_t>(std::clamp(down, -32768.0, 32767.0));
        total += out[k];
        remainders[static_cast<size_t>(k)] = { scaled - down, k };
    }
    const int missing = std::clamp(static_cast<int>(one) - total, 0, count);
    std::partial_sort(
        remainders.begin(), remainders.begin() + missing, remainders.end(), [](const auto& a, const auto& b) {
            return a.first > b.first || (a.first == b.first && a.second < b.second);
        });
    for (int k = 0; k < missing; ++k) {
        const int tap = remainders[static_cast<size_t>(k)].second;
        out[tap] = static_cast<std::int16_t>(out[tap] + 1);
    }
}

// The pairs of weights of the pixels inside the picture as whole words, each four times (see
// AxisWeights::pairWordsOf).
void writePairWords(AxisWeights& axis)
{
    const std::size_t pixels = static_cast<std::size_t>(axis.insideEnd - axis.insideBegin);
    const std::size_t pairsPerPixel = static_cast<std::size_t>(axis.stride) / 2;
    constexpr std::size_t kAlignWords = 64 / sizeof(std::int32_t);
    axis.pairWordStore.assign(pixels * pairsPerPixel * 4 + kAlignWords, 0);
    const auto address = reinterpret_cast<std::uintptr_t>(axis.pairWordStore.data());
    axis.pairWordOffset = (64 - address % 64) % 64 / sizeof(std::int32_t);
    std::int32_t* out = axis.pairWordStore.data() + axis.pairWordOffset;
    for (int o = axis.insideBegin; o < axis.insideEnd; ++o) {
        const std::int16_t* weights = axis.weightsOf(o);
        for (std::size_t t = 0; t < pairsPerPixel; ++t, out += 4)
            std::fill(out, out + 4, weightPair(weights[2 * t], weights[2 * t + 1]));
    }
}

} // namespace

AxisWeights buildAxisWeights(
    double boxStart, double boxLength, int outCount, int sourceCount, TapLayout layout)
{
    AxisWeights axis;
    const auto outs = static_cast<size_t>(std::max(outCount, 0));
    axis.first.assign(outs, 0);
    axis.count.assign(outs, 0);
    if (outCount <= 0 || sourceCount <= 0)
        return axis;

    const bool pairs = layout == TapLayout::Pairs;
    const double scale = boxLength / outCount;
    // Shrinking widens the kernel to the reduction factor, so every source pixel counts.
    const double filterScale = std::max(scale, 1.0);
    const double support = 2.0 * filterScale;
    // Two more for a pair's leading and trailing zeros.
    const int taps = static_cast<int>(std::min<double>(sourceCount, std::ceil(2.0 * support) + 2.0)) + 2;
    axis.stride = (taps + 7) / 8 * 8;
    axis.weights.assign(outs * static_cast<size_t>(axis.stride), 0);
    std::vector<double> folded(static_cast<size_t>(axis.stride));
    axis.sourceBegin = sourceCount;
    axis.sourceEnd = 0;

    for (int o = 0; o < outCount; ++o) {
        const double centre = boxStart + (o + 0.5) * scale;
        if (!(centre >= 0.0 && centre < sourceCount))
            continue; // stays white
        // A kernel many pictures wide (a box far larger than the picture) is cut short: its far
        // taps would only fold onto the edges, and walking them could take forever.
        const double reach = std::min(support, 2.0 * sourceCount + 8.0);
        const int lo = static_cast<int>(std::floor(centre - 0.5 - reach));
        const int hi = static_cast<int>(std::ceil(centre - 0.5 + reach));
        const int first = std::clamp(lo, 0, sourceCount - 1);
        const int last = std::clamp(hi, 0, sourceCount - 1);
        std::fill(folded.begin(), folded.end(), 0.0);
        double sum = 0.0;
        for (int i = lo; i <= hi; ++i) {
            const double w = catmullRom((i + 0.5 - centre) / filterScale);
            folded[static_cast<size_t>(std::clamp(i, 0, sourceCount - 1) - first)] += w;
            sum += w;
        }
        // Zero taps at either end only cost time.
        int begin = 0;
        int end = last - first + 1;
        while (end - begin > 1 && folded[static_cast<size_t>(begin)] == 0.0)
            ++begin;
        while (end - begin > 1 && folded[static_cast<size_t>(end - 1)] == 0.0)
            --end;
        int start = first + begin;
        int count = end - begin;
        // Pairs start on an even source pixel, a zero weight in front when the first tap is odd.
        const int lead = pairs ? start % 2 : 0;
        std::int16_t* out = axis.weights.data() + static_cast<size_t>(o) * static_cast<size_t>(axis.stride);
        quantize(folded.data() + begin, count, sum, out + lead);
        start -= lead;
        count += lead;
        axis.sourceBegin = std::min(axis.sourceBegin, start);
        axis.sourceEnd = std::max(axis.sourceEnd, start + count);
        if (pairs)
            count += count % 2; // the trailing zero weight reads the intermediate's padding
        axis.first[static_cast<size_t>(o)] = start;
        axis.count[static_cast<size_t>(o)] = count;
    }
    if (axis.sourceEnd <= axis.sourceBegin)
        axis.sourceBegin = axis.sourceEnd = 0;
    // Centres advance monotonically, so the pixels inside the picture are one run.
    const auto inside = [&](int o) { return axis.count[static_cast<size_t>(o)] > 0; };
    while (axis.insideBegin < outCount && !inside(axis.insideBegin))
        ++axis.insideBegin;
    axis.insideEnd = axis.insideBegin;
    while (axis.insideEnd < outCount && inside(axis.insideEnd))
        ++axis.insideEnd;
    if (pairs)
        writePairWords(axis);
    return axis;
}

} // namespace hueset
