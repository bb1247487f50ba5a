// Loading, saving and comparing RGBA images, for tests that check rendered frames against reference images.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace testing_support {

// Eight-bit RGBA pixels, row by row from the top.
struct Image {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;

    bool empty() const { return width <= 0 || height <= 0; }
    const uint8_t* pixel(int x, int y) const { return &rgba[(static_cast<size_t>(y) * width + x) * 4]; }
};

// Reads a PNG (any channel count, converted to RGBA). On failure returns an empty image and sets `error`.
Image LoadPng(const std::string& path, std::string& error);
// Writes `image` as an RGBA PNG; false when the file cannot be written.
bool SavePng(const std::string& path, const Image& image);

struct ImageTolerance {
    int channel = 8;               // a pixel differs when any channel is further apart than this
    double differingShare = 0.005; // the share of differing pixels still accepted
};

struct ImageDifference {
    bool sameSize = false;
    long differing = 0;        // pixels beyond the channel tolerance (all of them when the sizes differ)
    long total = 0;            // pixels compared
    int largestChannel = 0;    // the largest difference of one channel, 0..255
    // The actual image faded to grey, with the differing pixels in red; empty when the sizes differ.
    Image diff;

    double share() const { return total > 0 ? static_cast<double>(differing) / static_cast<double>(total) : 1.0; }
    bool Within(const ImageTolerance& tolerance) const { return sameSize && share() <= tolerance.differingShare; }
    // One line for a failure message: size, differing pixels and their share, largest difference.
    std::string Describe() const;
};

ImageDifference CompareImages(const Image& expected, const Image& actual, int channelTolerance);

}  // namespace testing_support
