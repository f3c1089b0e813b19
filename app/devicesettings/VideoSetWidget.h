#pragma once

// The "Video setup" page: the date/time stamp and its date format, the infrared LED, the picture
// orientation and the lighting environment. The page never talks to the camera; the window hands
// it the replies and asks it for the records on Apply.

#include "records/Records.h"

#include <QWidget>

#include <optional>

class QCheckBox;
class QComboBox;

class VideoSetWidget : public QWidget {
    Q_OBJECT
public:
    explicit VideoSetWidget(QWidget* parent = nullptr);

    // False until the video display reply arrived; Apply then sends nothing from this page.
    bool IsLoaded() const { return m_loaded; }

    // Apply, in this order. The display record always; the date format once the camera's format
    // is known or the user chose one; the mode and environment only when the user changed them.
    // The Commit calls record what was posted as the page's new copy.
    SMsgAVIoctrlSetVideoDisplayReq GetVideoDisplay() const;
    std::optional<uint32_t> GetDateFormat() const;
    std::optional<SMsgAVIoctrlSetVideoModeReq> GetChangedVideoMode() const;
    std::optional<SMsgAVIoctrlSetEnvironmentReq> GetChangedEnvironment() const;
    void CommitVideoMode(const SMsgAVIoctrlSetVideoModeReq& record) { m_videoMode = record; }
    void CommitEnvironment(const SMsgAVIoctrlSetEnvironmentReq& record) { m_environment = record; }

public slots:
    void OnUpdateVideoDisplay(QString uid, const SMsgAVIoctrlGetVideoDisplayResp* display);
    void OnUpdateEnvironment(QString uid, const SMsgAVIoctrlGetEnvironmentResp* environment);
    void OnUpdateVideoMode(QString uid, const SMsgAVIoctrlGetVideoModeResp* mode);
    void OnUpdateOsdShowMode(QString uid, const SMsgAVIoctrlGetTimeModeConfigResp* timeMode);

private:
    SMsgAVIoctrlVideoDisplay m_display{};
    SMsgAVIoctrlChannelMode m_environment{};
    SMsgAVIoctrlChannelMode m_videoMode{};
    uint32_t m_dateFormat = 0; // as the camera sent it, for a value the list has no entry for
    bool m_dateFormatKnown = false;
    bool m_filling = false;
    bool m_loaded = false;

    QCheckBox* m_osdShow = nullptr;
    QComboBox* m_osdShowMode = nullptr;
    QCheckBox* m_closeInfrared = nullptr;
    QComboBox* m_videoModeList = nullptr;
    QComboBox* m_environmentList = nullptr;
};
