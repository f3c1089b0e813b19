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
        // The action is announced before the slider takes its new value.
        const int before = slider->value();
        QPointer<QAbstractSlider> guard(slider);
        QMetaObject::invokeMethod(slider, [guard, before, commit] {
            if (guard && guard->value() != before) {
                commit();
            }
        }, Qt::QueuedConnection);
    });
}
