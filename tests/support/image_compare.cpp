// Image files and the pixel comparison behind the reference-image tests.
#include "support/image_compare.h"

#include <stb_image.h>
#include <stb_image_write.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace testing_support {

Image LoadPng(const std::string& path, std::string& error) {
    Image image;
    int channels = 0;
    // The last argument asks for four channels whatever the file holds, so the buffer is width ×
    // height × 4 bytes. The file's own channel count lands in channels and is not used.
    unsigned char* pixels = stbi_load(path.c_str(), &image.width, &image.height, &channels, 4);
    if (!pixels) {
        error = "cannot read the image " + path + ": " + (stbi_failure_reason() ? stbi_failure_reason() : "unknown");
        return Image{};
    }
    // The pixels are copied so that stb's buffer can be freed here and the image owns its memory.
    // Widening to size_t first keeps the product from overflowing int.
    image.rgba.assign(pixels, pixels + static_cast<size_t>(image.width) * image.height * 4);
    stbi_image_free(pixels);
    return image;
}

bool SavePng(const std::string& path, const Image& image) {
    // A buffer shorter than the dimensions claim would make the writer read past its end, so a
    // mismatch returns false.
    if (image.empty() || image.rgba.size() != static_cast<size_t>(image.width) * image.height * 4) return false;
    return stbi_write_png(path.c_str(), image.width, image.height, 4, image.rgba.data(), image.width * 4) != 0;
}

std::string ImageDifference::Describe() const {
    if (!sameSize) return "the sizes differ";
    char line[160];
    std::snprintf(line, sizeof line, "%ld of %ld pixels differ (%.3f%%), the largest channel difference is %d", differing,
                  total, 100.0 * share(), largestChannel);
    return line;
}

ImageDifference CompareImages(const Image& expected, const Image& actual, int channelTolerance) {
    ImageDifference d;
    // Two empty images do not count as equal: a reference that failed to load must never match.
    d.sameSize = !expected.empty() && expected.width == actual.width && expected.height == actual.height &&
                 expected.rgba.size() == actual.rgba.size();
    if (!d.sameSize) {
        // Pixels cannot be paired across different sizes, so each pixel of the larger image counts
        // as differing and diff stays empty.
        d.total = std::max<long>(static_cast<long>(expected.rgba.size() / 4), static_cast<long>(actual.rgba.size() / 4));
        d.differing = d.total;
        return d;
    }
    d.total = static_cast<long>(expected.width) * expected.height;
    d.diff.width = actual.width;
    d.diff.height = actual.height;
    d.diff.rgba.resize(actual.rgba.size());
    for (long i = 0; i < d.total; ++i) {
        const uint8_t* e = &expected.rgba[static_cast<size_t>(i) * 4];
        const uint8_t* a = &actual.rgba[static_cast<size_t>(i) * 4];
        uint8_t* out = &d.diff.rgba[static_cast<size_t>(i) * 4];
        int largest = 0;
        // A pixel's difference is that of its worst channel, alpha included, not the sum of the
        // four.
        for (int c = 0; c < 4; ++c) largest = std::max(largest, std::abs(int(e[c]) - int(a[c])));
        d.largestChannel = std::max(d.largestChannel, largest);
        // The tolerance itself still passes: with 16, a difference of 16 is accepted and 17 is
        // counted. largestChannel above also takes in differences within the tolerance.
        if (largest > channelTolerance) {
            ++d.differing;
            out[0] = 255, out[1] = 0, out[2] = 0;
        } else {
            // A faint grey copy of the frame, so the red marks can be placed on the screen.
            const int grey = (int(a[0]) * 3 + int(a[1]) * 6 + int(a[2])) / 10;
            // Squeezes 0–255 into 160–255: black becomes 160, a grey of 128 becomes 207 and white
            // stays 255.
            out[0] = out[1] = out[2] = static_cast<uint8_t>(160 + grey * 95 / 255);
        }
        // The diff is opaque even where the frame is transparent, so a mark stays visible.
        out[3] = 255;
    }
    return d;
}

}  // namespace testing_support
