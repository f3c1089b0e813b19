// The camera password changed in the settings window against an emulated camera: a change the
// camera refuses keeps the old password everywhere; one it accepts is used for the session's next
// login and handed to the device list, also when OK closed the window before the camera answered;
// a change that a lost session left unanswered is kept nowhere and never matched with a later
// answer.

#include "DeviceSetRig.h"

#include "Linkvane.h"
#include "MaintenanceWidget.h"
#include "Openers.h"
#include "SessionThread.h"

#include <QLineEdit>
#include <QPointer>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using devsettest::Rig;
using Stored = QList<QPair<QString, QString>>;

// Stands in for the device list: what it was asked to keep.
class StoredPasswords {
public:
    StoredPasswords() {
        GetOpeners().storeCameraPassword = [this](const CameraUid& uid, const CameraPassword& password) {
            stored << qMakePair(uid.text(), password.text());
        };
    }
    ~StoredPasswords() { GetOpeners().storeCameraPassword = nullptr; }
    StoredPasswords(const StoredPasswords&) = delete;
    StoredPasswords& operator=(const StoredPasswords&) = delete;

    Stored stored;
};

void TypePasswords(DeviceSetDlg* window, const QString& oldPassword, const QString& newPassword) {
    MaintenanceWidget* page = window->MaintenancePage();
    page->findChild<QLineEdit*>(QStringLiteral("old_password"))->setText(oldPassword);
    page->findChild<QLineEdit*>(QStringLiteral("new_password"))->setText(newPassword);
}

// The camera ends the program's session; true when the session logs in again by itself, false
// when the camera refuses its password.
bool LogsInAgain(Rig& rig) {
    QSignalSpy statuses(rig.Session().GetSession(rig.Uid()), &SessionThread::StatusChanged);
    const auto sessions = rig.Camera().counters().sessionsOpened.load();
    rig.Camera().dropSessions();
    const auto refused = [&] {
        for (const QList<QVariant>& status : statuses)
            if (status.at(1).toInt() == SessionThread::Status_InvalidPassword)
                return true;
        return false;
    };
    // On a time-out the answer below says which way it went.
    [[maybe_unused]] const bool settled = QTest::qWaitFor(
        [&] {
            return refused() || (rig.Camera().counters().sessionsOpened.load() > sessions &&
                                 rig.Session().IsConnected(rig.Uid()));
        },
        30000);
    return !refused() && rig.Session().IsConnected(rig.Uid());
}

// The camera's answers to password changes, each counted only after every receiver on the GUI
// thread has had it: the answer reaches the program's own receivers as queued calls, so the count
// goes up one queued call later, behind theirs.
class Answers : public QObject {
public:
    explicit Answers(SessionThread* session) {
        connect(session, &SessionThread::SetPwdResult, this, [this](const QString&, int result) {
            QMetaObject::invokeMethod(this, [this, result] { results << result; }, Qt::QueuedConnection);
        });
    }
    int count() const { return static_cast<int>(results.size()); }

    QList<int> results;
};

TEST(CameraPassword, RefusedChangeStoresNothingAcceptedOneIsUsedForTheNextLogin) {
    Rig rig;
    ASSERT_TRUE(rig.Connect());
    StoredPasswords list;
    guitest::MessageBoxResponder boxes;
    const QString oldPassword = QString::fromStdString(rig.Camera().password());
    Answers answers(rig.Session().GetSession(rig.Uid()));
    DeviceSetDlg* window = rig.Open();
    ASSERT_TRUE(rig.WaitFilled(window));

    // Refused: the old password was typed wrong.
    TypePasswords(window, QStringLiteral("not-the-password"), QStringLiteral("n3w-Pass"));
    EXPECT_TRUE(window->OnApply());
    ASSERT_TRUE(QTest::qWaitFor([&] { return answers.count() == 1; }, 15000));
    EXPECT_NE(answers.results.at(0), 0);
    EXPECT_EQ(rig.Camera().password(), oldPassword.toStdString());
    EXPECT_EQ(list.stored, Stored{});
    EXPECT_TRUE(LogsInAgain(rig)) << "the old password still logs in";

    // Accepted, with OK: the window is gone before the camera answers.
    TypePasswords(window, oldPassword, QStringLiteral("n3w-Pass"));
    QPointer<DeviceSetDlg> alive(window);
    window->OnSubmit();
    EXPECT_TRUE(alive.isNull() || !alive->isVisible());
    ASSERT_TRUE(QTest::qWaitFor([&] { return answers.count() == 2; }, 15000));
    EXPECT_EQ(answers.results.at(1), 0);
    EXPECT_EQ(rig.Camera().password(), "n3w-Pass");
    EXPECT_EQ(list.stored, (Stored{{rig.Uid(), QStringLiteral("n3w-Pass")}}));
    EXPECT_TRUE(LogsInAgain(rig)) << "the next login uses the new password";
    EXPECT_EQ(boxes.Count(), 0) << boxes.Texts().join('|').toStdString();
    delete alive.data();
}

TEST(CameraPassword, ChangeLeftUnansweredByALostSessionIsKeptNowhere) {
    Rig rig;
    ASSERT_TRUE(rig.Connect());
    StoredPasswords list;
    guitest::MessageBoxResponder boxes;
    const QString oldPassword = QString::fromStdString(rig.Camera().password());
    Answers answers(rig.Session().GetSession(rig.Uid()));
    DeviceSetDlg* window = rig.Open();
    ASSERT_TRUE(rig.WaitFilled(window));

    // The camera takes the command in but neither applies nor answers it; then the session ends.
    rig.Camera().misbehaviour().silent = true;
    TypePasswords(window, oldPassword, QStringLiteral("lost-Pass"));
    rig.Mark();
    EXPECT_TRUE(window->OnApply());
    const std::vector<uint32_t> sent = rig.CommandsSinceMark(3);
    EXPECT_NE(std::find(sent.begin(), sent.end(), IoSetPasswdReq), sent.end());
    rig.Camera().misbehaviour().silent = false;
    EXPECT_TRUE(LogsInAgain(rig)) << "the old password still logs in";
    EXPECT_EQ(list.stored, Stored{});

    // The next change's answer belongs to that change, not to the lost one.
    TypePasswords(window, oldPassword, QStringLiteral("n3w-Pass"));
    EXPECT_TRUE(window->OnApply());
    ASSERT_TRUE(QTest::qWaitFor([&] { return answers.count() == 1; }, 15000));
    EXPECT_EQ(answers.results.at(0), 0);
    EXPECT_EQ(list.stored, (Stored{{rig.Uid(), QStringLiteral("n3w-Pass")}}));
    EXPECT_TRUE(LogsInAgain(rig)) << "the next login uses the new password";
    rig.Close(window);
}

} // namespace
