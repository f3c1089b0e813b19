// Saved layouts: what a stored text turns into, what a restore opens when cameras have gone, the
// per-account file, and when a tour moves on.

#include "LayoutStore.h"
#include "SavedLayout.h"
#include "TourSchedule.h"

#include <QFile>
#include <QSet>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace liveview;

namespace {

// CAM-D has a tab but no tile, and the second place is free, so a test on this layout can tell the
// tile list from the tab list and an empty place from a missing camera.
SavedLayout Four(const QString& name) {
    return {name, 4, {"CAM-A", "", "CAM-B", "CAM-C"}, {"CAM-A", "CAM-B", "CAM-C", "CAM-D"}};
}

TEST(SavedLayout, RoundTripKeepsAnyName) {
    // The first name is full of characters that mean something in JSON or in an ini file (quotes,
    // slash, brackets, =, ; and #), and the second is not Latin, so a missing escape or a wrong
    // encoding shows up as a changed name.
    for (const QString& name : {QStringLiteral("Front/back [night] \"1\" = ; #"), QStringLiteral("Вход"),
                                QStringLiteral("a")}) {
        SCOPED_TRACE(name.toStdString());
        const SavedLayout layout = Four(name);
        QString problem;
        const auto parsed = ParseLayout(SerializeLayout(layout), &problem);
        ASSERT_TRUE(parsed) << problem.toStdString();
        EXPECT_EQ(*parsed, layout);
    }
}

TEST(SavedLayout, ParseRefusesWhatIsNoLayout) {
    const char* cases[] = {
        "",
        "not json",
        "[1,2]",
        R"({"split":4,"tiles":[],"tabs":[]})",                // no name
        R"({"name":"   ","split":1})",                        // blank name
        R"({"name":"x","split":2,"tiles":["A","B"]})",        // no such grid
        R"({"name":"x","split":"4"})",                        // grid size as text
        R"({"name":"x"})",                                    // no grid size
    };
    for (const char* text : cases) {
        SCOPED_TRACE(text);
        // Declared anew for each text, so a message left by an earlier refusal cannot satisfy the
        // check that this one explains itself.
        QString problem;
        EXPECT_FALSE(ParseLayout(QString::fromUtf8(text), &problem));
        EXPECT_FALSE(problem.isEmpty());
    }
    QString problem;
    // The two lines pin the limit from both sides: a name of kLayoutNameLimit characters is still
    // accepted and one character more is refused. Serializing does not shorten the name, so it is
    // the parser that has to refuse it.
    EXPECT_FALSE(ParseLayout(SerializeLayout({QString(kLayoutNameLimit + 1, QLatin1Char('n')), 1, {}, {"A"}}), &problem));
    EXPECT_TRUE(ParseLayout(SerializeLayout({QString(kLayoutNameLimit, QLatin1Char('n')), 1, {}, {"A"}}), &problem));
}

TEST(SavedLayout, ParseRepairsOddTilesAndTabs) {
    struct Case {
        const char* what;
        const char* text;
        QStringList tiles;
        QStringList tabs;
    };
    // Tiles are settled before tabs. In the long list, E is cut off first and then gets no tab,
    // while A to D each get one although no tabs were stored. Stored tabs keep their order and
    // tile cameras without one are appended: tabs A, A, B with tile C give A, B, C. A repeated
    // tile camera leaves an empty place behind, so the later tiles do not move up.
    const Case cases[] = {
        {"short tile list padded to the grid", R"({"name":"x","split":4,"tiles":["A"],"tabs":["A"]})",
         {"A", "", "", ""}, {"A"}},
        {"long tile list cut to the grid", R"({"name":"x","split":4,"tiles":["A","B","C","D","E"],"tabs":[]})",
         {"A", "B", "C", "D"}, {"A", "B", "C", "D"}},
        {"a camera in two tiles keeps the first", R"({"name":"x","split":4,"tiles":["A","B","A",""],"tabs":["A","B"]})",
         {"A", "B", "", ""}, {"A", "B"}},
        {"repeated tabs once, tile cameras get a tab", R"({"name":"x","split":4,"tiles":["C"],"tabs":["A","A","B"]})",
         {"C", "", "", ""}, {"A", "B", "C"}},
        {"single view has no grid tiles", R"({"name":"x","split":1,"tiles":["A"],"tabs":["B"]})", {}, {"B"}},
        {"non-text entries are free places", R"({"name":"x","split":4,"tiles":[7,null,"B"],"tabs":[{}]})",
         {"", "", "B", ""}, {"B"}},
        {"blanks around a UID are dropped", R"({"name":" x ","split":1,"tabs":[" A "]})", {}, {"A"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QString problem;
        const auto parsed = ParseLayout(QString::fromUtf8(c.text), &problem);
        ASSERT_TRUE(parsed) << problem.toStdString();
        EXPECT_EQ(parsed->name, QStringLiteral("x"));
        EXPECT_EQ(parsed->tiles, c.tiles);
        EXPECT_EQ(parsed->tabs, c.tabs);
    }
}

TEST(SavedLayout, RestoreLeavesMissingCamerasOut) {
    // CAM-B is missing from a tile and a tab, CAM-D from a tab only; both must be reported. The
    // tiles keep their positions, so CAM-C stays in the fourth place, while the tab list closes
    // up.
    const QSet<QString> present{"CAM-A", "CAM-C"};
    const RestorePlan plan = PlanRestore(Four("x"), [&](const QString& uid) { return present.contains(uid); });
    EXPECT_EQ(plan.layout.tiles, (QStringList{"CAM-A", "", "", "CAM-C"}));
    EXPECT_EQ(plan.layout.tabs, (QStringList{"CAM-A", "CAM-C"}));
    EXPECT_EQ(plan.missing, (QStringList{"CAM-B", "CAM-D"}));

    const RestorePlan none = PlanRestore(Four("x"), [](const QString&) { return false; });
    EXPECT_EQ(none.layout.tiles, (QStringList{"", "", "", ""}));
    EXPECT_TRUE(none.layout.tabs.isEmpty());
    // Four, not seven: CAM-A, CAM-B and CAM-C stand in both lists but are each reported once.
    EXPECT_EQ(none.missing.size(), 4);
}

class LayoutStoreTest : public ::testing::Test {
protected:
    // The temporary folder starts out empty and the account's subfolder is not created here, so
    // the first Save has to succeed without it.
    QString Path(const char* account) const { return m_folder.filePath(QString::fromLatin1(account) + "/layouts.ini"); }
    QTemporaryDir m_folder;
};

TEST_F(LayoutStoreTest, SaveReplaceRemoveAndLastUsed) {
    LayoutStore store(Path("alice"));
    EXPECT_TRUE(store.Names().isEmpty());
    EXPECT_TRUE(store.LastUsed().isEmpty());
    ASSERT_TRUE(store.Save(Four("Day")));
    ASSERT_TRUE(store.Save({"Night", 1, {}, {"CAM-D"}}));
    // Starts as a copy with the same name, because the name is the key under which Save replaces
    // an entry.
    SavedLayout changed = Four("Day");
    changed.splitCount = 9;
    changed.tiles = {"CAM-D", "", "", "", "", "", "", "", ""};
    changed.tabs = {"CAM-D"};
    ASSERT_TRUE(store.Save(changed));
    EXPECT_EQ(store.Names(), (QStringList{"Day", "Night"})) << "a save under a kept name replaces it in place";
    EXPECT_EQ(store.Find("Day"), changed);
    ASSERT_TRUE(store.SetLastUsed("Night"));

    // Another account's file is another store.
    LayoutStore other(Path("bob"));
    EXPECT_TRUE(other.Names().isEmpty());
    EXPECT_TRUE(other.LastUsed().isEmpty());

    // A second store on the same path sees only what reached the file, so this checks that
    // SetLastUsed was written and not just remembered by the first object.
    LayoutStore reopened(Path("alice"));
    EXPECT_EQ(reopened.LastUsed(), QStringLiteral("Night"));
    ASSERT_TRUE(reopened.Remove("Night"));
    EXPECT_EQ(reopened.Names(), QStringList{"Day"});
    EXPECT_TRUE(reopened.LastUsed().isEmpty()) << "a removed layout is not restored at the next start";
    EXPECT_FALSE(reopened.Find("Night"));
}

TEST_F(LayoutStoreTest, UnreadableEntryIsSkippedAndNamed) {
    const QString path = Path("carol");
    {
        // The inner block ends the store's life before the file is edited by hand below, so the
        // store cannot write over the appended text later.
        LayoutStore store(path);
        ASSERT_TRUE(store.Save(Four("Good")));
        ASSERT_TRUE(store.SetTourSeconds(1));
    }
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::Append | QIODevice::Text));
    // The text opens the layouts group once more, adds an entry 2 that is no layout and sets the
    // size to 2. Without the new size the reader would stop after the good entry and never meet
    // the bad one.
    file.write("\n[layouts]\n2\\layout=garbage\nsize=2\n");
    file.close();
    QStringList skipped;
    EXPECT_EQ(LayoutStore(path).Layouts(&skipped).size(), 1);
    ASSERT_EQ(skipped.size(), 1);
    // The message starts with the entry's number in the file, since an entry that cannot be parsed
    // has no name to report.
    EXPECT_TRUE(skipped.front().startsWith("2:"));
    EXPECT_EQ(LayoutStore(path).TourSeconds(), LayoutStore::kMinTourSeconds) << "interval clamped";
    EXPECT_EQ(LayoutStore(Path("dave")).TourSeconds(), LayoutStore::kDefaultTourSeconds);
}

TEST(TourSchedule, MovesEveryIntervalCountedFromTheLastTouch) {
    // Three stops, an interval of 1000 and a start at time 0. The caller passes the time in, so
    // the test needs no clock; Poll gives the new stop when the tour moves and nothing otherwise.
    TourSchedule tour(3, 1000, 0);
    EXPECT_FALSE(tour.Poll(999));
    EXPECT_EQ(tour.Poll(1000), 1);
    EXPECT_FALSE(tour.Poll(1999)) << "counted from the move, not from the start";
    // Without the touch the next move would come at 2000, an interval after the move at 1000. The
    // touch at 1500 restarts the count, so it comes at 2500.
    tour.Touched(1500);
    EXPECT_FALSE(tour.Poll(2000)) << "a touch holds the tour";
    EXPECT_FALSE(tour.Poll(2499));
    EXPECT_EQ(tour.Poll(2500), 2);
    EXPECT_EQ(tour.Poll(3500), 0) << "wraps round";
    // Some 96 intervals have passed since 3500, yet the tour goes from stop 0 to stop 1 only. The
    // next interval counts from 100000, which is why a poll one tick later gives nothing.
    EXPECT_EQ(tour.Poll(100000), 1) << "a late poll moves one stop, not several";
    EXPECT_FALSE(tour.Poll(100001));
}

TEST(TourSchedule, FewerThanTwoStopsNeverMove) {
    for (int stops : {0, 1}) {
        TourSchedule tour(stops, 1000, 0);
        // Five intervals have gone by, so the number of stops alone holds the tour. Zero stops
        // must also not lead to a remainder by zero when wrapping round.
        EXPECT_FALSE(tour.Poll(5000));
        EXPECT_EQ(tour.Stop(), 0);
    }
}

} // namespace
