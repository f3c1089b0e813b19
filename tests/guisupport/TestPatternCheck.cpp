/*
 * Judges a picture by sampling: fifteen points in each eighth of the area's width vote for one of
 * eight on/off colours, and the eight winners must run in the fixed order from white to black.
 * Every sample becomes a number from 0 to 7, used for the votes, the comparison and the names in
 * the failure message.
 */
#include "TestPatternCheck.h"


#include <array>
#include <map>

namespace guitest {

namespace {

// Each channel as on (above half) or off: the bars are the eight corners of the colour cube.
int Corner(QRgb pixel) {
    // Red weighs 4, green 2 and blue 1: (200, 200, 30) gives 4 | 2 | 0 = 6, yellow.
    return (qRed(pixel) > 127 ? 4 : 0) | (qGreen(pixel) > 127 ? 2 : 0) | (qBlue(pixel) > 127 ? 1 : 0);
}

const char* CornerName(int corner) {
    static constexpr std::array<const char*, 8> kNames = {"black", "blue",    "green",  "cyan",
                                                          "red",   "magenta", "yellow", "white"};
    return kNames[static_cast<std::size_t>(corner & 7)];
}

} // namespace

::testing::AssertionResult ShowsTestPatternBars(const QImage& image, QRect area) {
    if (image.isNull())
        return ::testing::AssertionFailure() << "no picture";
    if (area.isEmpty())
        area = image.rect();
    // Clipping keeps the sampled points inside the image.
    area &= image.rect();
    if (area.width() < 16 || area.height() < 4)
        return ::testing::AssertionFailure() << "picture of " << area.width() << "x" << area.height() << " too small";
    // White, yellow, cyan, green, magenta, red, blue, black.
    static constexpr std::array<int, 8> kBars = {7, 6, 3, 2, 5, 4, 1, 0};
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    std::string seen;
    bool matches = true;
    for (int bar = 0; bar < 8; ++bar) {
        std::map<int, int> votes;
        for (const double across : {0.3, 0.4, 0.5, 0.6, 0.7}) {
            // In an area 640 wide from x = 0, bar 2 at 0.5 is sampled at 2.5 * 640 / 8 = 200.
            const int x = area.left() + static_cast<int>((bar + across) * area.width() / 8.0);
            for (const double down : {0.15, 0.3, 0.45}) {
                const int y = area.top() + static_cast<int>(down * area.height());
                ++votes[Corner(rgb.pixel(x, y))];
            }
        }
        int best = 0;
        int bestVotes = -1;
        for (const auto& [corner, count] : votes) {
            // The map runs in rising order, so a tie goes to the lower number.
            if (count > bestVotes) {
                best = corner;
                bestVotes = count;
            }
        }
        seen += std::string(bar ? " " : "") + CornerName(best);
        matches = matches && best == kBars[static_cast<std::size_t>(bar)];
    }
    if (!matches)
        return ::testing::AssertionFailure() << "bars seen: " << seen;
    return ::testing::AssertionSuccess();
}

} // namespace guitest
