#include "host/materials/MipChain.h"

#include <algorithm>
#include <array>
#include <cstddef>

namespace TAVRO::Host {
namespace {

// A destination pixel of a halved side covers less than three source pixels (2 + 1/n of them
// for an odd side of 2n + 1), and, where its span starts inside a pixel, still never more than
// three.
constexpr int kMaxTaps = 3;

// The source pixels one destination pixel of a side covers and how much of each. Measured in
// units of 1/n of a source pixel (n the destination's length), every weight is a whole number and
// the weights of one destination pixel add up to the source's length.
struct Taps {
    int32_t first = 0;
    int count = 0;
    std::array<uint64_t, kMaxTaps> weight{};
};

std::vector<Taps> TapsOfSide(int32_t source, int32_t destination) {
    std::vector<Taps> taps(static_cast<std::size_t>(destination));
    const int64_t n = destination;
    for (int64_t i = 0; i < n; ++i) {
        // Destination pixel i spans [i * source, (i + 1) * source); source pixel j spans
        // [j * n, (j + 1) * n).
        const int64_t begin = i * source;
        const int64_t end = begin + source;
        Taps& t = taps[static_cast<std::size_t>(i)];
        t.first = static_cast<int32_t>(begin / n);
        for (int64_t j = t.first; j * n < end && t.count < kMaxTaps; ++j) {
            const int64_t overlap = std::min(end, (j + 1) * n) - std::max(begin, j * n);
            t.weight[static_cast<std::size_t>(t.count++)] = static_cast<uint64_t>(overlap);
        }
    }
    return taps;
}

uint32_t Channel(uint32_t pixel, int shift) {
    return (pixel >> shift) & 0xFFu;
}

uint64_t RoundedQuotient(uint64_t numerator, uint64_t denominator) {
    return (numerator + denominator / 2) / denominator;
}

// Sums of one destination pixel: alpha, and each colour weighted by alpha (or, for an area
// without alpha, unweighted), blue at 0, green at 1, red at 2.
struct PixelSums {
    uint64_t alpha = 0;
    std::array<uint64_t, 3> colour{};
};

template <bool kByAlpha>
PixelSums SumArea(const uint32_t* pixels, int32_t width, const Taps& tx, const Taps& ty) {
    PixelSums sums;
    for (int b = 0; b < ty.count; ++b) {
        const uint32_t* row = pixels + static_cast<std::size_t>(ty.first + b) * width;
        for (int a = 0; a < tx.count; ++a) {
            const uint32_t pixel = row[tx.first + a];
            const uint64_t weight =
                tx.weight[static_cast<std::size_t>(a)] * ty.weight[static_cast<std::size_t>(b)];
            const uint64_t alpha = Channel(pixel, 24);
            const uint64_t factor = kByAlpha ? weight * alpha : weight;
            sums.alpha += weight * alpha;
            for (std::size_t c = 0; c < 3; ++c) {
                sums.colour[c] += factor * Channel(pixel, static_cast<int>(8 * c));
            }
        }
    }
    return sums;
}

} // namespace

int32_t MipLevelCount(int32_t width, int32_t height) {
    if (width <= 0 || height <= 0) {
        return 0;
    }
    int32_t levels = 1;
    for (int32_t side = std::max(width, height); side > 1; side /= 2) {
        ++levels;
    }
    return levels;
}

MipLevel NextMipLevel(const std::vector<uint32_t>& pixels, int32_t width, int32_t height) {
    MipLevel level;
    level.width = std::max(width / 2, 1);
    level.height = std::max(height / 2, 1);
    level.pixels.resize(static_cast<std::size_t>(level.width) * level.height);
    const std::vector<Taps> columns = TapsOfSide(width, level.width);
    const std::vector<Taps> rows = TapsOfSide(height, level.height);
    const uint64_t area = static_cast<uint64_t>(width) * static_cast<uint64_t>(height);
    uint32_t* out = level.pixels.data();
    for (const Taps& ty : rows) {
        for (const Taps& tx : columns) {
            PixelSums sums = SumArea<true>(pixels.data(), width, tx, ty);
            uint64_t colourWeight = sums.alpha;
            if (colourWeight == 0) {
                sums = SumArea<false>(pixels.data(), width, tx, ty);
                colourWeight = area;
            }
            uint32_t pixel = static_cast<uint32_t>(RoundedQuotient(sums.alpha, area)) << 24;
            for (std::size_t c = 0; c < 3; ++c) {
                pixel |= static_cast<uint32_t>(RoundedQuotient(sums.colour[c], colourWeight))
                         << (8 * c);
            }
            *out++ = pixel;
        }
    }
    return level;
}

} // namespace TAVRO::Host
