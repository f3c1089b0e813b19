// The right panel's widgets on their own: the pan/tilt pad, the preset list and the adjustment
// list turn mouse actions into exactly the signals the window needs.

#include "AdjustColorComboBox.h"
#include "AdjustColorWidget.h"
#include "PresetPointComboBox.h"
#include "PresetPointWidget.h"
#include "VideoPtzWidget.h"

#include <QAbstractItemView>
#include <QDialog>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QSlider>
#include <QTest>
#include <QToolTip>

#include <gtest/gtest.h>

namespace {

// Records the pad's six signals from construction on; a fresh set for each case starts all counts
// at zero.
struct PadSpies {
    explicit PadSpies(VideoPtzWidget* pad)
        : stop(pad, &VideoPtzWidget::StopPtzCtrl), up(pad, &VideoPtzWidget::PressedPtzUp),
          left(pad, &VideoPtzWidget::PressedPtzLeft), right(pad, &VideoPtzWidget::PressedPtzRight),
          down(pad, &VideoPtzWidget::PressedPtzDown), centre(pad, &VideoPtzWidget::PtzCenter) {}
    // One string holds all six counts, so a single comparison also catches a signal that should
    // not have been sent.
    QString Emitted() const {
        QString out;
        out += QString("stop%1 up%2 left%3 right%4 down%5 centre%6")
                   .arg(stop.count()).arg(up.count()).arg(left.count()).arg(right.count()).arg(down.count()).arg(centre.count());
        return out;
    }
    QSignalSpy stop, up, left, right, down, centre;
};

class Pad : public ::testing::Test {
protected:
    void SetUp() override {
        pad = new VideoPtzWidget(&window);
        // At 132 pixels square the zone borders lie at 44 and 88, the same pad size the zone rules
        // are tested with.
        pad->setGeometry(0, 0, 132, 132);
        window.resize(200, 200);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    }
    QDialog window;
    // The window is the pad's parent and deletes it, so the fixture must not.
    VideoPtzWidget* pad = nullptr;
};

TEST_F(Pad, PressAndReleaseSendWhatEachZoneMeans) {
    struct Case {
        QPoint at;
        const char* emitted;
    };
    // In the four direction zones the press starts the move and the release sends the stop. The
    // centre sends its signal on release instead and has no move to stop.
    const Case cases[] = {
        {{10, 60}, "stop1 up0 left1 right0 down0 centre0"},
        {{60, 10}, "stop1 up1 left0 right0 down0 centre0"},
        {{100, 60}, "stop1 up0 left0 right1 down0 centre0"},
        {{60, 100}, "stop1 up0 left0 right0 down1 centre0"},
        {{60, 60}, "stop0 up0 left0 right0 down0 centre1"}, // centre: nothing on press
        {{10, 10}, "stop0 up0 left0 right0 down0 centre0"}, // corner: nothing at all
    };
    for (const Case& c : cases) {
        PadSpies spies(pad);
        QTest::mousePress(pad, Qt::LeftButton, {}, c.at);
        QTest::mouseRelease(pad, Qt::LeftButton, {}, c.at);
        EXPECT_EQ(spies.Emitted(), c.emitted) << c.at.x() << "," << c.at.y();
    }
}

// If the place of release decided, this would send centre1 and no stop, and the camera would go on
// turning.
TEST_F(Pad, ReleaseCountsTheZoneThatWasPressed) {
    PadSpies spies(pad);
    QTest::mousePress(pad, Qt::LeftButton, {}, {10, 60});
    QTest::mouseRelease(pad, Qt::LeftButton, {}, {60, 60}); // released over the centre
    EXPECT_EQ(spies.Emitted(), "stop1 up0 left1 right0 down0 centre0");
}

TEST_F(Pad, HoverShowsTheZonesToolTipAfterHalfASecond) {
    QTest::mouseMove(pad, {10, 60});
    EXPECT_EQ(pad->HoveredZone(), PtzZone_Left);
    ASSERT_TRUE(QTest::qWaitFor([] { return QToolTip::isVisible(); }, 3000));
    EXPECT_EQ(QToolTip::text(), "Leftwards");
    // Moving into a corner, which has no zone, must also take down the tip that is showing.
    QTest::mouseMove(pad, {5, 5});
    EXPECT_EQ(pad->HoveredZone(), PtzZone_None);
    EXPECT_TRUE(QTest::qWaitFor([] { return !QToolTip::isVisible(); }, 3000));
}

TEST_F(Pad, AMoveWhoseReleaseIsLostStillStopsOnce) {
    // A modal box taking over the window, the pad being hidden and the pad being disabled each
    // swallow the release.
    const std::function<void()> interruptions[] = {
        [&] {
            QDialog box(&window);
            box.setModal(true);
            box.show();
            // Runs the events that showing the modal box has queued, so the pad learns of the
            // interruption before the box is hidden again.
            QTest::qWait(0);
            QCoreApplication::sendPostedEvents();
            box.hide();
        },
        [&] { pad->hide(); pad->show(); },
        [&] { pad->setEnabled(false); pad->setEnabled(true); },
    };
    int n = 0;
    for (const auto& interrupt : interruptions) {
        PadSpies spies(pad);
        QTest::mousePress(pad, Qt::LeftButton, {}, {60, 10});
        interrupt();
        // The interruption has already sent the stop; this late release must not send a second
        // one, hence stop1 in the expected counts.
        QTest::mouseRelease(pad, Qt::LeftButton, {}, {60, 10});
        EXPECT_EQ(spies.Emitted(), "stop1 up1 left0 right0 down0 centre0") << "interruption " << n++;
    }
}

TEST(AdjustColors, TheSlidersOfAllRowsStartInOneColumnPastTheLongestName) {
    AdjustColorComboBox box;
    box.AddItem("Hue", 0, 100);
    box.AddItem("A name much longer than the others", 0, 100);
    box.AddItem("Contrast", 0, 100);
    box.showPopup();
    // The rows are laid out for showing, so slider positions are read only once the pop-up is
    // visible.
    ASSERT_TRUE(QTest::qWaitFor([&] { return box.view()->isVisible(); }, 5000));
    const auto sliderStart = [&](int row) {
        AdjustColorWidget* widget = box.Row(row);
        // The position is relative to the row's own widget, so equal values mean the sliders line
        // up under each other.
        return widget->findChild<QSlider*>("slider_color")->geometry().left();
    };
    EXPECT_EQ(sliderStart(0), sliderStart(1));
    EXPECT_EQ(sliderStart(2), sliderStart(1));
    const QFontMetrics metrics(box.Row(1)->font());
    EXPECT_GE(sliderStart(1), metrics.horizontalAdvance("A name much longer than the others"));
    box.hidePopup();
}

TEST(AdjustColors, ADragSendsOneValueOnRelease) {
    AdjustColorComboBox box;
    box.AddItem("Brightness", 0, 255);
    box.AddItem("Contrast", 0, 100);
    box.SetValue("Contrast", 40);
    box.show();
    QSignalSpy updates(&box, &AdjustColorComboBox::UpdateColors);
    box.showPopup();
    AdjustColorWidget* row = box.Row(1);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->Value(), 40);
    auto* slider = row->findChild<QSlider*>("slider_color");
    ASSERT_NE(slider, nullptr);
    // The slider must not take the keyboard focus when it is used inside the pop-up.
    EXPECT_EQ(slider->focusPolicy(), Qt::NoFocus);
    // A drag as the slider sees it: held down, moved several times, let go.
    slider->setSliderDown(true);
    // The slider passes through 45, 50 and so on up to 80, eight positions in all. None may be
    // reported while it is held down; letting go reports the last one once.
    for (int value = 45; value <= 80; value += 5) {
        slider->setSliderPosition(value);
    }
    EXPECT_EQ(updates.count(), 0);
    slider->setSliderDown(false);
    ASSERT_EQ(updates.count(), 1);
    EXPECT_EQ(updates.at(0).at(0).toString(), "Contrast");
    EXPECT_EQ(updates.at(0).at(1).toInt(), slider->value());
    EXPECT_EQ(slider->value(), 80);
    box.Clear();
    EXPECT_EQ(box.count(), 0);
}

// Rows show translated names but are found and report by their keys, so two values whose names
// read alike in a language stay apart.
TEST(AdjustColors, RowsAreKeyedApartFromTheNamesTheyShow) {
    AdjustColorComboBox box;
    box.AddItem("Hue", "Farbe", 0, 100);
    box.AddItem("Saturation", "Farbe", 0, 100);
    box.SetValue("Saturation", 30);
    // "Farbe" is what both rows show but is the key of neither, so this call must change nothing:
    // row 0 stays at 0 and row 1 at 30.
    box.SetValue("Farbe", 70);
    ASSERT_NE(box.Row(1), nullptr);
    EXPECT_EQ(box.Row(0)->Value(), 0);
    EXPECT_EQ(box.Row(1)->Value(), 30);
    EXPECT_EQ(box.Row(1)->Name(), "Farbe");
    QSignalSpy updates(&box, &AdjustColorComboBox::UpdateColors);
    // Calls the slot directly, as letting go of the slider would, to see that the signal carries
    // the key and not the shown name.
    box.Row(1)->OnSliderReleased();
    ASSERT_EQ(updates.count(), 1);
    EXPECT_EQ(updates.at(0).at(0).toString(), "Saturation");
}

TEST(PresetPoints, RowsReportTheirIndexAndClosingClearsThePreview) {
    PresetPointComboBox box;
    // The names count from 1 but the rows from 0, so the row at index 3 used below is "Pre-point
    // 4".
    for (int i = 1; i <= 5; ++i) {
        box.AddItem(QString("Pre-point %1").arg(i));
    }
    box.show();
    QSignalSpy highlighted(&box, &PresetPointComboBox::HighlightedPresetPoint);
    QSignalSpy updates(&box, &PresetPointComboBox::UpdatePresetPoint);
    box.showPopup();
    auto* list = qobject_cast<QListWidget*>(box.view());
    ASSERT_NE(list, nullptr);
    auto* row = qobject_cast<PresetPointWidget*>(list->itemWidget(list->item(3)));
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->Index(), 3);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(row));
    auto* set = row->findChild<QPushButton*>("set_point");
    auto* clear = row->findChild<QPushButton*>("clear_point");
    ASSERT_TRUE(set && clear);
    // isVisibleTo() asks whether the button itself is hidden, apart from the state of the windows
    // around it. As it is hidden here, click() is called on it below instead of sending mouse
    // events.
    EXPECT_FALSE(clear->isVisibleTo(row));
    QTest::mouseClick(set, Qt::LeftButton);
    ASSERT_EQ(updates.count(), 1);
    EXPECT_EQ(updates.at(0).at(0).toInt(), 3);
    // The second argument tells the two buttons apart: true for set, false for clear.
    EXPECT_TRUE(updates.at(0).at(1).toBool());
    EXPECT_TRUE(list->isVisible()) << "the set button must not close the pop-up";
    clear->click();
    ASSERT_EQ(updates.count(), 2);
    EXPECT_FALSE(updates.at(1).at(1).toBool());

    box.OnItemEntered(list->item(2));
    // At least one, because showing the pop-up and clicking in it may have highlighted rows
    // already; only the latest signal counts.
    ASSERT_GE(highlighted.count(), 1);
    EXPECT_EQ(highlighted.last().at(0).toInt(), 2);
    box.hidePopup();
    // Index -1 stands for no preset, which is how closing the list ends the preview.
    EXPECT_EQ(highlighted.last().at(0).toInt(), -1);
}

} // namespace
