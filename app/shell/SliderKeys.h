#pragma once

// Sliders that act when the mouse lets go of them act on every step the keyboard makes as well
// (arrow keys, Home, End, Page Up and Down): a person without a mouse can change the value, and a
// drag still acts only once, at its release.

#include <functional>

class QAbstractSlider;

// `commit` runs after a key has changed the slider's value; nothing runs for a key that changed
// nothing (already at the end), nor for the mouse (drag, groove click) or the wheel.
void CommitKeySteps(QAbstractSlider* slider, std::function<void()> commit);
