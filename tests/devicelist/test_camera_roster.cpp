// The camera list's rules without the window: which camera a dialog may not add or rename, and
// the order in which the sessions of a long list are registered.

#include "CameraRoster.h"

#include <gtest/gtest.h>

namespace {

CameraUid Uid(const char* text) {
    return CameraUid(QString::fromLatin1(text));
}

TEST(CameraRoster, RefusesTakenNamesAndUidsAsAddOrModifyAllows) {
    const QList<roster::Entry> listed = {{Uid("PORCH-UID"), QStringLiteral("Porch")},
                                         {Uid("SHED-UID"), QStringLiteral("Shed")}};
    struct Case {
        const char* what;
        const char* uid;
        const char* name;
        bool modify;
        roster::Refusal expected;
    };
    const Case cases[] = {
        {"new camera", "GATE-UID", "Gate", false, roster::Refusal::None},
        {"add: name taken", "GATE-UID", "Shed", false, roster::Refusal::AlreadyAdded},
        {"add: UID taken", "SHED-UID", "Gate", false, roster::Refusal::AlreadyAdded},
        {"add: names differ in case", "GATE-UID", "shed", false, roster::Refusal::None},
        {"modify: keeps its own name", "SHED-UID", "Shed", true, roster::Refusal::None},
        {"modify: renamed freely", "SHED-UID", "Garden", true, roster::Refusal::None},
        {"modify: another camera's name", "SHED-UID", "Porch", true, roster::Refusal::NameTaken},
    };
    for (const Case& c : cases)
        EXPECT_EQ(roster::CheckDuplicate(listed, Uid(c.uid), QString::fromLatin1(c.name), c.modify), c.expected) << c.what;
    EXPECT_EQ(roster::CheckDuplicate({}, Uid("A"), QStringLiteral("A"), false), roster::Refusal::None) << "empty list";
}

TEST(PendingSessions, HandsOutWaitingCamerasOldestFirstAndSkipsThoseRemoved) {
    PendingSessions pending;
    for (const char* uid : {"A", "B", "C", "D"})
        pending.Add(Uid(uid));
    pending.Add(Uid("B")); // a second list answer while B still waits
    pending.Remove(Uid("C"));
    EXPECT_FALSE(pending.Contains(Uid("C")));
    EXPECT_EQ(pending.TakeNext(), Uid("A"));
    EXPECT_FALSE(pending.Contains(Uid("A"))) << "taken is no longer waiting";
    EXPECT_EQ(pending.TakeNext(), Uid("B"));
    // C is added again after its removal: it waits behind D.
    pending.Add(Uid("C"));
    EXPECT_EQ(pending.TakeNext(), Uid("D"));
    EXPECT_EQ(pending.TakeNext(), Uid("C"));
    EXPECT_EQ(pending.TakeNext(), std::nullopt);
    EXPECT_TRUE(pending.IsEmpty());
}

} // namespace
