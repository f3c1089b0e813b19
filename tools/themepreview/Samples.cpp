#include "Samples.h"

#include "EventDelegate.h"
#include "EventListModel.h"
#include "Mocks.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QCoreApplication>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QStackedWidget>
#include <QTabWidget>
#include <QVBoxLayout>

namespace preview {
namespace {

const QString kImages = QStringLiteral("../styles/default/images/");

QString tr(const char* context, const char* text) {
    return QCoreApplication::translate(context, text);
}

QPushButton* button(const QString& objectName, const QString& text = {}, QWidget* parent = nullptr) {
    auto* b = new QPushButton(text, parent);
    b->setObjectName(objectName);
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}

QLabel* label(const QString& text, const QString& objectName = {}) {
    auto* l = new QLabel(text);
    if (!objectName.isEmpty())
        l->setObjectName(objectName);
    return l;
}

QHBoxLayout* titleBar(const QString& title, bool withMin,
                      const QString& closeName = QStringLiteral("close")) {
    auto* bar = new QHBoxLayout;
    bar->setContentsMargins(16, 5, 8, 5);
    bar->setSpacing(4);
    if (!title.isEmpty())
        bar->addWidget(label(title, QStringLiteral("title")));
    bar->addStretch();
    if (withMin)
        bar->addWidget(button(QStringLiteral("min")));
    bar->addWidget(button(closeName));
    return bar;
}

} // namespace

std::unique_ptr<QWidget> loginSample() {
    auto window = std::make_unique<LoginDlg>(kImages + "login_dlg_bg.png", 200, 200, 50, 50);
    auto* root = new QVBoxLayout(window.get());
    root->setContentsMargins(0, 0, 0, 24);
    root->addLayout(titleBar({}, true));
    auto* name = label(tr("LoginDlg", "Network camera system"), QStringLiteral("name"));
    name->setAlignment(Qt::AlignCenter);
    root->addWidget(name);
    auto* grid = new QGridLayout;
    grid->setContentsMargins(40, 0, 40, 0);
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(12);
    grid->addWidget(label({}, QStringLiteral("user_name_label")), 0, 0);
    auto* user = new QLineEdit(QStringLiteral("alice@example.org"));
    user->setObjectName(QStringLiteral("user_name"));
    grid->addWidget(user, 0, 1);
    grid->addWidget(button(QStringLiteral("register"), tr("LoginDlg", "Register")), 0, 2);
    grid->addWidget(label({}, QStringLiteral("password_label")), 1, 0);
    auto* password = new QLineEdit(QStringLiteral("secret"));
    password->setObjectName(QStringLiteral("password"));
    password->setEchoMode(QLineEdit::Password);
    grid->addWidget(password, 1, 1);
    grid->addWidget(button(QStringLiteral("retrievepwd"), tr("LoginDlg", "Forgot password")), 1, 2);
    auto* checks = new QHBoxLayout;
    auto* remember = new QCheckBox(tr("LoginDlg", "Remember me"));
    remember->setChecked(true);
    checks->addWidget(remember);
    checks->addWidget(new QCheckBox(tr("LoginDlg", "Auto login")));
    checks->addWidget(new QCheckBox(tr("LoginDlg", "Local mode")));
    grid->addLayout(checks, 2, 1, 1, 2);
    root->addLayout(grid);
    root->addSpacing(18);
    auto* buttons = new QHBoxLayout;
    buttons->setContentsMargins(40, 0, 40, 0);
    auto* login = button(QStringLiteral("login_btn"), tr("LoginDlg", "Login"));
    login->setDefault(true);
    buttons->addWidget(login);
    buttons->addWidget(button(QStringLiteral("login_btn"), tr("LoginDlg", "Close")));
    root->addLayout(buttons);
    window->resize(440, 330);
    return window;
}

std::unique_ptr<QWidget> deviceListSample() {
    auto window = std::make_unique<DeviceListDlg>(kImages + "device_list_dlg_bg.png", 100, 200, 20, 60);
    auto* root = new QVBoxLayout(window.get());
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);
    auto* title = new QHBoxLayout;
    title->setContentsMargins(0, 5, 5, 5);
    title->setSpacing(10);
    title->addStretch();
    title->addWidget(button(QStringLiteral("min")));
    title->addWidget(button(QStringLiteral("close")));
    root->addLayout(title);
    auto* user = new QGridLayout;
    user->setHorizontalSpacing(12);
    user->addWidget(label({}, QStringLiteral("head_portrait")), 0, 0, 2, 1);
    user->addWidget(label(QStringLiteral("alice@example.org"), QStringLiteral("account_name")), 0, 1, 1, 3);
    user->setColumnStretch(1, 1);
    auto* alarm = button(QStringLiteral("alarm_msg"));
    alarm->setCheckable(true);
    alarm->setChecked(true);
    user->addWidget(alarm, 1, 2);
    user->addWidget(button(QStringLiteral("alarm_num"), QStringLiteral("3")), 1, 3);
    root->addLayout(user);
    auto* listPanel = new QVBoxLayout;
    listPanel->setContentsMargins(25, 5, 25, 0);
    auto* list = new DeviceListWidget;
    list->setObjectName(QStringLiteral("device_list"));
    const struct {
        const char* name;
        const char* status;
    } cameras[] = {{"Front door", "Online"},
                   {"Garage", "Connecting"},
                   {"Garden", "Offline"},
                   {"Warehouse 2", "Invalid password"}};
    for (const auto& camera : cameras) {
        auto* item = new QListWidgetItem(list);
        auto* row = new DeviceWidget;
        auto* grid = new QGridLayout(row);
        grid->setVerticalSpacing(0);
        grid->setContentsMargins(5, 5, 5, 5);
        grid->addWidget(label({}, QStringLiteral("item_picture")), 0, 0, 2, 1);
        grid->addWidget(label(QString::fromUtf8(camera.name), QStringLiteral("device_name")), 0, 1);
        grid->addWidget(label(tr("DeviceWidget", camera.status), QStringLiteral("device_status")), 1, 1,
                        Qt::AlignTop);
        item->setSizeHint(QSize(0, 62));
        list->setItemWidget(item, row);
    }
    list->setCurrentRow(0);
    listPanel->addWidget(list);
    root->addLayout(listPanel, 1);
    auto* bar = new QHBoxLayout;
    bar->setContentsMargins(20, 20, 10, 10);
    bar->setSpacing(10);
    for (const char* name : {"add_device", "search_dev", "file_browse", "system_set", "refresh_list"})
        bar->addWidget(button(QString::fromLatin1(name)));
    bar->addStretch();
    root->addLayout(bar);
    window->resize(320, 600);
    return window;
}

std::unique_ptr<QWidget> addDeviceSample() {
    auto window = std::make_unique<AddDeviceDlg>(kImages + "common_app_bg.png", 200, 200, 20, 30);
    auto* root = new QVBoxLayout(window.get());
    root->setContentsMargins(0, 0, 0, 20);
    root->addLayout(titleBar(tr("AddDeviceDlg", "Add device"), false));
    auto* form = new QGridLayout;
    form->setContentsMargins(30, 10, 30, 10);
    form->setVerticalSpacing(12);
    form->addWidget(label(tr("AddDeviceDlg", "Device name:")), 0, 0);
    form->addWidget(new QLineEdit(QStringLiteral("Front door")), 0, 1);
    form->addWidget(label(tr("AddDeviceDlg", "Device UID:")), 1, 0);
    auto* uid = new QLineEdit(QStringLiteral("K7Q2M9X4TZ8BCR3HJW5N"));
    uid->setReadOnly(true);
    form->addWidget(uid, 1, 1);
    form->addWidget(label(tr("AddDeviceDlg", "UID password:")), 2, 0);
    auto* password = new QLineEdit;
    password->setEchoMode(QLineEdit::Password);
    password->setPlaceholderText(QStringLiteral(" "));
    form->addWidget(password, 2, 1);
    root->addLayout(form);
    auto* buttons = new QHBoxLayout;
    buttons->setContentsMargins(30, 0, 30, 0);
    buttons->addWidget(new QCheckBox(tr("AddDeviceDlg", "Wifi configuration")));
    buttons->addStretch();
    auto* submit = button(QStringLiteral("common_btn"), tr("AddDeviceDlg", "Submit"));
    submit->setDefault(true);
    buttons->addWidget(submit);
    buttons->addWidget(button(QStringLiteral("common_btn"), tr("AddDeviceDlg", "Cancel")));
    root->addLayout(buttons);
    window->resize(420, 260);
    return window;
}

std::unique_ptr<QWidget> deviceSettingsSample() {
    auto window = std::make_unique<DeviceSetDlg>(kImages + "device_set_dlg_bg.png", 250, 100, 50, 50);
    auto* grid = new QGridLayout(window.get());
    grid->setContentsMargins(25, 0, 0, 15);
    auto* title = new QHBoxLayout;
    title->setContentsMargins(0, 5, 8, 0);
    title->addWidget(label(tr("DeviceSetDlg", "Device property") + "(Front door)", QStringLiteral("title")));
    title->addStretch();
    title->addWidget(button(QStringLiteral("dev_close")));
    grid->addLayout(title, 0, 0, 1, 2);
    auto* pages = new QListWidget;
    pages->setObjectName(QStringLiteral("list_model"));
    for (const char* page : {"Device status", "Video setup", "Alarm setup", "Detect setup", "WIFI setup",
                             "Net setup", "Maintenance"}) {
        auto* item = new QListWidgetItem(tr("DeviceSetDlg", page), pages);
        item->setTextAlignment(Qt::AlignCenter);
    }
    pages->setCurrentRow(2);
    grid->addWidget(pages, 1, 0);

    auto* page = new AlarmSetWidget;
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(50, 20, 50, 10);
    layout->setSpacing(20);
    auto* input = new QHBoxLayout;
    input->addWidget(label(tr("AlarmSetWidget", "I/O alarm input:")));
    auto* on = new QRadioButton(tr("AlarmSetWidget", "On"));
    on->setChecked(true);
    input->addWidget(on);
    input->addWidget(new QRadioButton(tr("AlarmSetWidget", "Off")));
    auto* type = new QComboBox;
    type->setObjectName(QStringLiteral("io_input_open"));
    type->addItems({tr("AlarmSetWidget", "Normally Open"), tr("AlarmSetWidget", "Normally Closed")});
    input->addWidget(type);
    input->addStretch();
    layout->addLayout(input);
    auto* detection = new QGroupBox(tr("AlarmSetWidget", "Alarm detection"));
    auto* detectionGrid = new QGridLayout(detection);
    const struct {
        const char* name;
        int value;
        const char* text;
    } sliders[] = {{"Motion", 3, "Normal"}, {"Audio", 0, "Off"}};
    for (int i = 0; i < 2; ++i) {
        auto* check = new QCheckBox(tr("AlarmSetWidget", sliders[i].name));
        check->setChecked(sliders[i].value > 0);
        detectionGrid->addWidget(check, i, 0);
        auto* slider = new QSlider(Qt::Horizontal);
        slider->setRange(0, 5);
        slider->setValue(sliders[i].value);
        detectionGrid->addWidget(slider, i, 1);
        detectionGrid->addWidget(label(tr("AlarmSetWidget", sliders[i].text)), i, 2);
    }
    layout->addWidget(detection);
    auto* options = new QGroupBox(tr("AlarmSetWidget", "Alarm Options"));
    auto* optionsGrid = new QGridLayout(options);
    const char* rows[] = {"Record to SD card:", "Snap to SD card:", "Snap to email:"};
    for (int i = 0; i < 3; ++i) {
        optionsGrid->addWidget(label(tr("AlarmSetWidget", rows[i])), i, 0);
        auto* group = new QButtonGroup(options);
        auto* yes = new QRadioButton(tr("AlarmSetWidget", "On"));
        auto* no = new QRadioButton(tr("AlarmSetWidget", "Off"));
        group->addButton(yes);
        group->addButton(no);
        (i == 2 ? yes : no)->setChecked(true);
        optionsGrid->addWidget(yes, i, 1);
        optionsGrid->addWidget(no, i, 2);
    }
    optionsGrid->addWidget(button(QStringLiteral("common_app_small"), tr("AlarmSetWidget", "Setup")), 2, 3);
    optionsGrid->addWidget(button(QStringLiteral("common_app_small"), tr("AlarmSetWidget", "Test")), 2, 4);
    optionsGrid->setColumnStretch(5, 1);
    layout->addWidget(options);
    layout->addStretch();
    auto* stack = new QStackedWidget;
    stack->addWidget(page);
    grid->addWidget(stack, 1, 1);

    auto* buttons = new QHBoxLayout;
    buttons->setContentsMargins(0, 10, 30, 0);
    buttons->setSpacing(30);
    buttons->addStretch();
    auto* ok = button(QStringLiteral("common_btn"), tr("DeviceSetDlg", "OK"));
    ok->setDefault(true);
    buttons->addWidget(ok);
    buttons->addWidget(button(QStringLiteral("common_btn"), tr("DeviceSetDlg", "Cancel")));
    buttons->addWidget(button(QStringLiteral("common_btn"), tr("DeviceSetDlg", "Apply")));
    grid->addLayout(buttons, 2, 0, 1, 2);
    window->resize(840, 560);
    return window;
}

std::unique_ptr<QWidget> liveViewSample() {
    auto window = std::make_unique<VideoSessionDlg>(kImages + "file_browse_dlg_bg.png", 250, 100, 50, 50);
    auto* root = new QGridLayout(window.get());
    root->setContentsMargins(12, 0, 12, 10);
    auto* title = new QHBoxLayout;
    title->setContentsMargins(4, 5, 0, 0);
    title->addWidget(label(tr("VideoSessionDlg", "The video surveillance window"), QStringLiteral("title")));
    title->addStretch();
    title->addWidget(button(QStringLiteral("min")));
    auto* max = button(QStringLiteral("max"));
    max->setCheckable(true);
    title->addWidget(max);
    title->addWidget(button(QStringLiteral("close")));
    root->addLayout(title, 0, 0, 1, 2);

    auto* tabs = new QTabWidget;
    tabs->tabBar()->setObjectName(QStringLiteral("tabbar_video"));
    auto* gridPage = new QWidget;
    gridPage->setObjectName(QStringLiteral("multi_video"));
    auto* tiles = new QGridLayout(gridPage);
    tiles->setContentsMargins(0, 0, 0, 0);
    tiles->setSpacing(0);
    for (int i = 0; i < 4; ++i) {
        auto* tile = new VideoWidget;
        tile->setObjectName(QStringLiteral("video_widget"));
        tile->setStyleSheet(i == 0 ? QStringLiteral("VideoWidget{border:1px solid magenta;}")
                                   : QStringLiteral("VideoWidget{border:1px solid #404040;}"));
        auto* overlay = new QGridLayout(tile);
        auto* picture = new QLabel;
        picture->setPixmap(QPixmap(kImages + "session_dlg_default_pic.png")
                               .scaled(280, 158, Qt::KeepAspectRatio, Qt::SmoothTransformation));
        picture->setAlignment(Qt::AlignCenter);
        overlay->addWidget(picture, 0, 0, 3, 3);
        if (i == 0) {
            overlay->addWidget(button(QStringLiteral("ptz_ctrl_up")), 0, 0, 1, 3,
                               Qt::AlignHCenter | Qt::AlignTop);
            overlay->addWidget(button(QStringLiteral("ptz_ctrl_left")), 1, 0, Qt::AlignVCenter);
            overlay->addWidget(button(QStringLiteral("ptz_ctrl_right")), 1, 2, Qt::AlignVCenter);
            overlay->addWidget(button(QStringLiteral("ptz_ctrl_down")), 2, 0, 1, 3, Qt::AlignHCenter);
            overlay->addWidget(button(QStringLiteral("screen_snap")), 2, 0, 1, 3, Qt::AlignRight);
            overlay->addWidget(label(tr("VideoWidget", "Network delay"), QStringLiteral("status_tips")), 2, 0,
                               1, 3, Qt::AlignLeft | Qt::AlignBottom);
            auto* stretch = button(QStringLiteral("stretch"));
            stretch->setCheckable(true);
            overlay->addWidget(stretch, 0, 0, 1, 3, Qt::AlignRight | Qt::AlignTop);
        }
        tiles->addWidget(tile, i / 2, i % 2);
    }
    tabs->addTab(gridPage, QString());
    tabs->addTab(new QWidget, QStringLiteral("Front door"));
    tabs->addTab(new QWidget, QStringLiteral("Garage"));
    tabs->setTabsClosable(true);
    root->addWidget(tabs, 1, 0);

    auto* panel = new QVBoxLayout;
    panel->setContentsMargins(12, 30, 4, 0);
    panel->setSpacing(12);
    panel->addWidget(label(QStringLiteral("Front door"), QStringLiteral("device_name")));
    auto* pad = new VideoPtzWidget;
    pad->setObjectName(QStringLiteral("ptz_widget"));
    pad->setStyleSheet(QStringLiteral("image:url(../styles/default/images/session_dlg_left_hover.png);"));
    panel->addWidget(pad, 0, Qt::AlignHCenter);
    auto* adjust = new AdjustColorComboBox;
    adjust->setObjectName(QStringLiteral("adjust_color"));
    adjust->addItem(tr("AdjustColorComboBox", "Adjust Colors"));
    panel->addWidget(adjust);
    auto* presets = new PresetPointComboBox;
    presets->setObjectName(QStringLiteral("preset_point"));
    presets->addItem(QStringLiteral("%1 %2").arg(tr("VideoSessionDlg", "Pre-point")).arg(1));
    panel->addWidget(presets);
    auto* quality = new QHBoxLayout;
    quality->addWidget(label(tr("VideoSessionDlg", "Definition")));
    auto* slider = new QSlider(Qt::Horizontal);
    slider->setObjectName(QStringLiteral("slider_quality"));
    slider->setRange(10, 14);
    slider->setValue(12);
    quality->addWidget(slider);
    quality->addWidget(label(tr("VideoSessionDlg", "Fluency")));
    panel->addLayout(quality);
    auto* actions = new QHBoxLayout;
    actions->addWidget(button(QStringLiteral("device_reset"), tr("VideoSessionDlg", "Reset video options")));
    actions->addWidget(button(QStringLiteral("device_set"), tr("VideoSessionDlg", "Device properties")));
    panel->addLayout(actions);
    panel->addStretch();
    root->addLayout(panel, 1, 1);

    auto* bar = new QHBoxLayout;
    bar->setContentsMargins(0, 8, 0, 0);
    for (const char* name : {"single_dev", "four_dev", "nine_dev", "full_screen"}) {
        auto* b = button(QString::fromLatin1(name));
        b->setCheckable(QByteArray(name) != "full_screen");
        b->setChecked(QByteArray(name) == "four_dev");
        bar->addWidget(b);
    }
    bar->addStretch();
    for (const char* name : {"play", "snapshot", "recording", "listenning", "talking"}) {
        auto* b = button(QString::fromLatin1(name));
        b->setCheckable(QByteArray(name) != "snapshot");
        b->setChecked(QByteArray(name) == "play" || QByteArray(name) == "recording");
        b->setEnabled(QByteArray(name) != "talking");
        bar->addWidget(b);
    }
    root->addLayout(bar, 2, 0);
    root->setColumnStretch(0, 1);
    window->resize(1000, 700);
    return window;
}

std::unique_ptr<QWidget> recordingsSample() {
    auto window = std::make_unique<FileBrowseDlg>(kImages + "file_browse_dlg_bg.png", 250, 100, 50, 50);
    auto* root = new QVBoxLayout(window.get());
    root->setContentsMargins(16, 0, 16, 12);
    root->addLayout(titleBar(tr("FileBrowseDlg", "Video playback"), true));
    auto* query = new QHBoxLayout;
    query->addWidget(label(tr("FileBrowseDlg", "Date:")));
    auto* start = new QDateEdit(QDate(2024, 3, 1));
    start->setCalendarPopup(true);
    start->setButtonSymbols(QAbstractSpinBox::NoButtons);
    query->addWidget(start);
    query->addWidget(label(QStringLiteral("~")));
    auto* end = new QDateEdit(QDate(2024, 3, 4));
    end->setCalendarPopup(true);
    end->setButtonSymbols(QAbstractSpinBox::NoButtons);
    query->addWidget(end);
    auto* type = new QComboBox;
    type->setObjectName(QStringLiteral("video_type"));
    type->addItems({tr("FileBrowseDlg", "All videos"), tr("FileBrowseDlg", "Local videos")});
    query->addWidget(type);
    query->addWidget(button(QStringLiteral("common_app_small"), tr("FileBrowseDlg", "Query")));
    query->addStretch();
    root->addLayout(query);
    auto* body = new QHBoxLayout;
    auto* devices = new QListWidget;
    devices->setObjectName(QStringLiteral("device_list"));
    devices->setFixedWidth(180);
    devices->addItems({QStringLiteral("Front door"), QStringLiteral("Garage"), QStringLiteral("Garden")});
    devices->setCurrentRow(0);
    body->addWidget(devices);
    // The program's own list model and row painter, so that the preview shows the rows as drawn.
    auto* events = new QListView;
    events->setObjectName(QStringLiteral("event_list"));
    events->setFixedWidth(200);
    auto* rows = new EventListModel(events);
    QList<Event> samples;
    const record::RecordingState states[] = {record::RecordingState::Complete, record::RecordingState::Complete,
                                             record::RecordingState::Interrupted, record::RecordingState::Complete,
                                             record::RecordingState::Recording};
    for (int i = 0; i < 5; ++i) {
        Event event;
        event.local = i % 2 == 0;
        event.UID = QStringLiteral("UIDPREVIEW0000000001");
        event.time = TimeDayOf(QDateTime(QDate(2024, 3, 1), QTime(10 + i, 0)));
        event.state = event.local ? states[i] : record::RecordingState::Complete;
        samples.append(event);
    }
    rows->SetEvents(samples);
    events->setModel(rows);
    events->setItemDelegate(new EventDelegate(kImages, events));
    events->setCurrentIndex(rows->index(1, 0));
    body->addWidget(events);
    auto* player = new QVBoxLayout;
    auto* nameRow = new QHBoxLayout;
    nameRow->addWidget(
        label(QStringLiteral("../temp/video/Front door/20240301120000.avi"), QStringLiteral("video_name")));
    nameRow->addStretch();
    nameRow->addWidget(
        button(QStringLiteral("file_location"), tr("FileBrowseDlg", "Open the file location")));
    player->addLayout(nameRow);
    auto* playback = new PlaybackWidget;
    playback->setObjectName(QStringLiteral("playback"));
    auto* playbackLayout = new QVBoxLayout(playback);
    auto* picture = new QLabel;
    picture->setPixmap(QPixmap(kImages + "session_dlg_default_pic.png"));
    picture->setAlignment(Qt::AlignCenter);
    playbackLayout->addWidget(picture);
    player->addWidget(playback, 1);
    auto* progress = new QSlider(Qt::Horizontal);
    progress->setObjectName(QStringLiteral("play_progress"));
    progress->setRange(0, 1000);
    progress->setValue(380);
    player->addWidget(progress);
    auto* controls = new QHBoxLayout;
    controls->addStretch();
    for (const char* name : {"backward", "stop_video", "previous", "play_video", "next", "forward"}) {
        auto* b = button(QString::fromLatin1(name));
        b->setCheckable(QByteArray(name) == "play_video");
        controls->addWidget(b);
    }
    controls->addStretch();
    player->addLayout(controls);
    body->addLayout(player, 1);
    root->addLayout(body, 1);
    window->resize(1000, 600);
    return window;
}

std::unique_ptr<QWidget> messageSample() {
    auto box =
        std::make_unique<QMessageBox>(QMessageBox::Question, tr("DeviceListDlg", "Information"),
                                      tr("DeviceListDlg", "Are you sure you want to delete the device?"),
                                      QMessageBox::Yes | QMessageBox::No);
    box->setDefaultButton(QMessageBox::Yes);
    return box;
}

} // namespace preview
