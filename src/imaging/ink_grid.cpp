#include "imaging/ink_grid.h"

#include <algorithm>
#include <array>
#include <cstddef>

namespace hueset {

namespace {

// How far apart neighbouring nodes are along each sample, in nodes.
constexpr int kRow = InkGrid::kNodes;
constexpr int kPlane = kRow * InkGrid::kNodes;
constexpr std::array<int, 4> kStrides = { kPlane * InkGrid::kNodes, kPlane, kRow, 1 };

// A sample's cell (its lower node) and its place inside the cell, 0..kStep. The top level
// lies at the end of the last cell rather than at the start of a cell past it.
struct Place {
    std::uint8_t cell;
    std::uint8_t fraction;
};

constexpr std::array<Place, 256> makePlaces()
{
    std::array<Place, 256> places {};
    for (int v = 0; v < 256; ++v) {
        const int cell = v / InkGrid::kStep < InkGrid::kNodes - 1 ? v / InkGrid::kStep : InkGrid::kNodes - 2;
        places[static_cast<std::size_t>(v)]
            = { static_cast<std::uint8_t>(cell), static_cast<std::uint8_t>(v - cell * InkGrid::kStep) };
    }
    return places;
}

constexpr std::array<Place, 256> kPlaces = makePlaces();

// The bits of each colour in a node's word: enough for kStep times 65535.
constexpr int kFieldBits = 21;
static_assert(std::uint64_t(InkGrid::kStep) * 65535u < std::uint64_t(1) << kFieldBits);

// Field `field` of a sum of five weighted words, whose weights total kStep, as an 8-bit level,
// rounded.
inline std::uint32_t level(std::uint64_t sum, int field)
{
    constexpr std::uint32_t kScale = InkGrid::kStep * 65535u;
    const auto value = static_cast<std::uint32_t>(sum >> (field * kFieldBits) & ((1u << kFieldBits) - 1));
    return (value * 255u + kScale / 2) / kScale;
}

} // namespace

std::vector<std::uint8_t> InkGrid::nodeSamples()
{
    std::vector<std::uint8_t> samples;
    samples.reserve(std::size_t(kNodeCount) * 4);
    for (int a = 0; a < kNodes; ++a)
        for (int b = 0; b < kNodes; ++b)
            for (int c = 0; c < kNodes; ++c)
                for (int d = 0; d < kNodes; ++d)
                    for (int v : { a, b, c, d })
                        samples.push_back(static_cast<std::uint8_t>(v * kStep));
    return samples;
}

InkGrid::InkGrid(const std::vector<std::uint16_t>& bgr)
    : m_colours(std::size_t(kNodeCount), 0)
{
    for (std::size_t node = 0; node < std::size_t(kNodeCount) && node * 3 + 2 < bgr.size(); ++node)
        m_colours[node] = std::uint64_t(bgr[node * 3]) | std::uint64_t(bgr[node * 3 + 1]) << kFieldBits
            | std::uint64_t(bgr[node * 3 + 2]) << 2 * kFieldBits;
}

void InkGrid::convert(const std::uint8_t* samples, std::uint32_t* pixels, int count) const
{
    const std::uint64_t* const colours = m_colours.data();
    for (int x = 0; x < count; ++x, samples += 4) {
        // Each fraction with the stride it steps along, as one number that sorts by the
        // fraction: sorted without branches, which a photograph's fractions would mispredict.
        std::array<std::uint32_t, 4> steps {};
        std::size_t node = 0;
        for (std::size_t i = 0; i < 4; ++i) {
            const Place place = kPlaces[samples[i]];
            node += std::size_t(place.cell) * std::size_t(kStrides[i]);
            steps[i] = std::uint32_t(place.fraction) << 16 | std::uint32_t(kStrides[i]);
        }
        const auto order = [&](std::size_t i, std::size_t j) {
            const std::uint32_t larger = std::max(steps[i], steps[j]);
            steps[j] = std::min(steps[i], steps[j]);
            steps[i] = larger;
        };
        order(0, 1);
        order(2, 3);
        order(0, 2);
        order(1, 3);
        order(1, 2);
        // The simplex's five nodes, each one step further along the next largest fraction; the
        // weights are the differences of the fractions, and sum to kStep.
        std::uint64_t sum = 0;
        std::uint32_t previous = kStep;
        for (std::size_t k = 0; k <= 4; ++k) {
            const std::uint32_t fraction = k < 4 ? steps[k] >> 16 : 0;
            sum += (previous - fraction) * colours[node];
            if (k < 4)
                node += steps[k] & 0xffffu;
            previous = fraction;
        }
        pixels[x] = 0xff000000u | level(sum, 2) << 16 | level(sum, 1) << 8 | level(sum, 0);
    }
}

} // namespace hueset
