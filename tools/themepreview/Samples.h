#pragma once

#include <QWidget>

#include <memory>

namespace preview {

// Sample windows laid out like the program's, with the object names the style sheets use.
std::unique_ptr<QWidget> loginSample();
std::unique_ptr<QWidget> deviceListSample();
std::unique_ptr<QWidget> addDeviceSample();
std::unique_ptr<QWidget> deviceSettingsSample();
std::unique_ptr<QWidget> liveViewSample();
std::unique_ptr<QWidget> recordingsSample();
std::unique_ptr<QWidget> messageSample();

} // namespace preview
