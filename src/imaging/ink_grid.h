#pragma once

#include <cstdint>
#include <vector>

namespace hueset {

// A colour transform of four 8-bit samples a pixel (CMYK ink, in any of its byte layouts) to
// sRGB, sampled once on a grid and interpolated between its nodes: 18 nodes per channel, 15
// sample levels apart, so every 8-bit sample lies in a cell. Inside a cell the four fractions,
// largest first, pick the five nodes of the simplex that holds the sample, whose weighted sum
// is the colour; at the nodes the result is the transform's own.
//
// A profile transform evaluated for every pixel of a 24-megapixel picture takes about half a
// second; the grid takes about 105,000 evaluations and five lookups a pixel.
class InkGrid {
public:
    static constexpr int kStep = 15;
    static constexpr int kNodes = 255 / kStep + 1;
    static constexpr int kNodeCount = kNodes * kNodes * kNodes * kNodes;

    // The four samples of every node, in the order the grid keeps its colours: the first
    // sample varies slowest, the fourth fastest.
    static std::vector<std::uint8_t> nodeSamples();

    // `bgr` holds each node's blue, green and red, 0..65535, for nodeSamples() in order.
    explicit InkGrid(const std::vector<std::uint16_t>& bgr);

    // `count` pixels of four samples to opaque 8-bit sRGB pixels (0xffRRGGBB).
    void convert(const std::uint8_t* samples, std::uint32_t* pixels, int count) const;

private:
    // A node's blue, green and red, 21 bits apart in one word: a weight of up to kStep times
    // them, summed over the five nodes, still leaves each its own bits, so one multiply-add a
    // node serves all three.
    std::vector<std::uint64_t> m_colours;
};

} // namespace hueset
