// The table of the windows' keys: one meaning per key within a window, and the arrow keys' moves.

#include "KeyboardShortcuts.h"

#include <QSet>

#include <gtest/gtest.h>

namespace {

// Walks the shortcut table once per window and collects the keys seen there, so the same key may
// serve two windows but not two entries of one; a second test checks the mapping from arrow keys
// to camera moves.
TEST(KeyboardShortcuts, NoKeyHasTwoMeaningsInOneWindow) {
    for (const auto window : {shortcuts::Window::DeviceList, shortcuts::Window::LiveView, shortcuts::Window::Recordings}) {
        QSet<QString> seen;
        for (const shortcuts::Shortcut& shortcut : shortcuts::All()) {
            // PanTilt entries are exempt from both checks below, the one for empty keys and the
            // one for repeats.
            if (shortcut.window != window || shortcut.action == shortcuts::Action::PanTilt) {
                continue;
            }
            // PortableText doesn't vary with platform or language, so equal sequences give equal
            // strings.
            const QString keys = shortcut.keys.toString(QKeySequence::PortableText);
            EXPECT_FALSE(keys.isEmpty()) << "an action without keys";
            EXPECT_FALSE(seen.contains(keys)) << keys.toStdString() << " twice in one window";
            seen.insert(keys);
        }
    }
}

TEST(KeyboardShortcuts, ArrowKeysStartTheMovesOfThePadsArrowsAndNoOtherKeyMoves) {
    const struct {
        int key;
        std::optional<ENUM_PTZCMD> move;
    } cases[] = {
        {Qt::Key_Up, PTZ_UP},       {Qt::Key_Down, PTZ_DOWN},  {Qt::Key_Left, PTZ_LEFT},
        {Qt::Key_Right, PTZ_RIGHT}, {Qt::Key_Space, std::nullopt}, {Qt::Key_Home, std::nullopt},
    };
    // An empty optional is the expected answer for a key that starts no move.
    for (const auto& c : cases) {
        EXPECT_EQ(shortcuts::PanTiltForKey(c.key), c.move) << "key " << c.key;
    }
}

} // namespace
