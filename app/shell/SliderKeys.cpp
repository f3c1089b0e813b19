#include "SliderKeys.h"

#include <QAbstractSlider>
#include <QGuiApplication>
#include <QPointer>

void CommitKeySteps(QAbstractSlider* slider, std::function<void()> commit) {
    QObject::connect(slider, &QAbstractSlider::actionTriggered, slider, [slider, commit = std::move(commit)](int action) {
        // A click on the groove pages as a key does; the mouse keeps acting on release only.
        if (action == QAbstractSlider::SliderNoAction || action == QAbstractSlider::SliderMove || slider->isSliderDown() ||
            QGuiApplication::mouseButtons() != Qt::NoButton) {
            return;
        }
        // The action is announced with the slider's position moved and its value not yet: a
        // step that moves nothing (already at the end) commits nothing. Comparing the value later
        // instead would take a following key's change for this one's.
        if (slider->sliderPosition() == slider->value()) {
            return;
        }
        QPointer<QAbstractSlider> guard(slider);
        QMetaObject::invokeMethod(slider, [guard, commit] {
            if (guard) {
                commit();
            }
        }, Qt::QueuedConnection);
    });
}
