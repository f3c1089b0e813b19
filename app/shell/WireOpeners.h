#pragma once

// Connects every subsystem's windows to the openers the other subsystems call. Runs once, before
// the start-up manager shows any window.
void WireOpeners();
