<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru_RU" sourcelanguage="en_US">
<context>
    <name>AboutWidget</name>
    <message>
        <source>Software version: %1</source>
        <translation>Версия программы: %1</translation>
    </message>
    <message>
        <source>Copyright © 2025 Sightbox. All rights reserved.</source>
        <translation>© Sightbox, 2025. Все права защищены.</translation>
    </message>
    <message>
        <source>Key that signs exported clips: %1</source>
        <translation>Ключ подписи экспортированных клипов: %1</translation>
    </message>
    <message>
        <source>Key that signs exported clips: unavailable</source>
        <translation>Ключ подписи экспортированных клипов: недоступен</translation>
    </message>
    <message>
        <source>Keyboard shortcuts</source>
        <translation>Сочетания клавиш</translation>
    </message>
</context>
<context>
    <name>AddDeviceDlg</name>
    <message>
        <source>P2P camera</source>
        <translation>P2P-камера</translation>
    </message>
    <message>
        <source>RTSP camera</source>
        <translation>RTSP-камера</translation>
    </message>
    <message>
        <source>Camera kind:</source>
        <translation>Тип камеры:</translation>
    </message>
    <message>
        <source>RTSP address:</source>
        <translation>RTSP-адрес:</translation>
    </message>
    <message>
        <source>User:</source>
        <translation>Пользователь:</translation>
    </message>
    <message>
        <source>Password:</source>
        <translation>Пароль:</translation>
    </message>
    <message>
        <source>Please enter the camera's RTSP address.</source>
        <translation>Введите RTSP-адрес камеры.</translation>
    </message>
    <message>
        <source>The address must begin with rtsp:// or rtsps://, for example rtsp://192.0.2.10:554/stream1.</source>
        <translation>Адрес должен начинаться с rtsp:// или rtsps://, например rtsp://192.0.2.10:554/stream1.</translation>
    </message>
    <message>
        <source>The address names no camera: use rtsp://host[:port]/path.</source>
        <translation>В адресе не указана камера: используйте rtsp://хост[:порт]/путь.</translation>
    </message>
    <message>
        <source>The port in the address is not valid.</source>
        <translation>Порт в адресе недопустим.</translation>
    </message>
    <message>
        <source>Enter the user and the password in their own fields, not in the address.</source>
        <translation>Введите пользователя и пароль в отдельных полях, а не в адресе.</translation>
    </message>
    <message>
        <source>Modify device</source>
        <translation>Изменить устройство</translation>
    </message>
    <message>
        <source>Add device</source>
        <translation>Добавить устройство</translation>
    </message>
    <message>
        <source>Device name:</source>
        <translation>Имя устройства:</translation>
    </message>
    <message>
        <source>Device UID:</source>
        <translation>UID устройства:</translation>
    </message>
    <message>
        <source>UID password:</source>
        <translation>Пароль устройства:</translation>
    </message>
    <message>
        <source>Wifi configuration</source>
        <translation>Настроить Wi-Fi</translation>
    </message>
    <message>
        <source>Submit</source>
        <translation>Сохранить</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Отмена</translation>
    </message>
    <message>
        <source>Information</source>
        <translation>Информация</translation>
    </message>
    <message>
        <source>Please enter the device name.</source>
        <translation>Введите имя устройства.</translation>
    </message>
    <message>
        <source>Please enter UID.</source>
        <translation>Введите UID.</translation>
    </message>
    <message>
        <source>The device has been added.</source>
        <translation>Это устройство уже добавлено.</translation>
    </message>
    <message>
        <source>Adding device failed.</source>
        <translation>Не удалось добавить устройство.</translation>
    </message>
    <message>
        <source>The device dose not exist.</source>
        <translation>Устройство не существует.</translation>
    </message>
    <message>
        <source>Modifying the device failed.</source>
        <translation>Не удалось изменить устройство.</translation>
    </message>
    <message>
        <source>The password may only contain Latin letters, digits and symbols.</source>
        <translation>Пароль может содержать только латинские буквы, цифры и символы.</translation>
    </message>
</context>
<context>
    <name>AdjustColorComboBox</name>
    <message>
        <source>Adjust Colors</source>
        <translation>Настройка изображения</translation>
    </message>
</context>
<context>
    <name>AlarmMsgDlg</name>
    <message>
        <source>Not shown on the desktop: %1</source>
        <translation>Не показано на рабочем столе: %1</translation>
    </message>
    <message>
        <source>Event list</source>
        <translation>Список событий</translation>
    </message>
    <message>
        <source>Query</source>
        <translation>Найти</translation>
    </message>
    <message>
        <source>%1: %2</source>
        <translation>%1: %2</translation>
    </message>
    <message>
        <source>First page</source>
        <translation>Первая страница</translation>
    </message>
    <message>
        <source>Previous page</source>
        <translation>Предыдущая страница</translation>
    </message>
    <message>
        <source>Next page</source>
        <translation>Следующая страница</translation>
    </message>
    <message>
        <source>Last page</source>
        <translation>Последняя страница</translation>
    </message>
    <message>
        <source>Page</source>
        <translation>Страница</translation>
    </message>
</context>
<context>
    <name>AlarmSetWidget</name>
    <message>
        <source>I/O alarm input:</source>
        <translation>Тревожный вход I/O:</translation>
    </message>
    <message>
        <source>On</source>
        <translation>Вкл.</translation>
    </message>
    <message>
        <source>Off</source>
        <translation>Выкл.</translation>
    </message>
    <message>
        <source>Normally Open</source>
        <translation>Нормально разомкнутый</translation>
    </message>
    <message>
        <source>Normally Closed</source>
        <translation>Нормально замкнутый</translation>
    </message>
    <message>
        <source>Output to I/O:</source>
        <translation>Тревожный выход I/O:</translation>
    </message>
    <message>
        <source>Record to SD card:</source>
        <translation>Запись на SD-карту:</translation>
    </message>
    <message>
        <source>Snap to SD card:</source>
        <translation>Снимок на SD-карту:</translation>
    </message>
    <message>
        <source>Snap to email:</source>
        <translation>Снимок по эл. почте:</translation>
    </message>
    <message>
        <source>Alarm detection</source>
        <translation>Обнаружение</translation>
    </message>
    <message>
        <source>Motion</source>
        <translation>Движение</translation>
    </message>
    <message>
        <source>Audio</source>
        <translation>Звук</translation>
    </message>
    <message>
        <source>Alarm Options</source>
        <translation>Действия при тревоге</translation>
    </message>
    <message>
        <source>Setup</source>
        <translation>Настроить</translation>
    </message>
    <message>
        <source>Test</source>
        <translation>Проверить</translation>
    </message>
    <message>
        <source>Lowest</source>
        <translation>Очень низкая</translation>
    </message>
    <message>
        <source>Low</source>
        <translation>Низкая</translation>
    </message>
    <message>
        <source>Normal</source>
        <translation>Средняя</translation>
    </message>
    <message>
        <source>High</source>
        <translation>Высокая</translation>
    </message>
    <message>
        <source>Highest</source>
        <translation>Очень высокая</translation>
    </message>
    <message>
        <source>Unknown</source>
        <translation>Неизвестно</translation>
    </message>
    <message>
        <source>Information</source>
        <translation>Информация</translation>
    </message>
    <message>
        <source>The test is successful.</source>
        <translation>Проверка прошла успешно.</translation>
    </message>
    <message>
        <source>Test failed, please check if email settings are correct.</source>
        <translation>Проверка не удалась. Проверьте настройки эл. почты.</translation>
    </message>
</context>
<context>
    <name>ClipExportControl</name>
    <message>
        <source>No recording holds pictures between the marks.</source>
        <translation>Ни одна запись не содержит кадров между метками.</translation>
    </message>
    <message>
        <source>A recording of the range cannot be read; nothing was exported.</source>
        <translation>Запись из отрезка не читается; ничего не экспортировано.</translation>
    </message>
    <message>
        <source>The recordings of the range cannot be put into one clip (their video formats differ or are unknown).</source>
        <translation>Записи отрезка нельзя объединить в один клип (форматы видео различаются или неизвестны).</translation>
    </message>
    <message>
        <source>The clip could not be written to the chosen folder; nothing was left there.</source>
        <translation>Не удалось записать клип в выбранную папку; там ничего не осталось.</translation>
    </message>
    <message>
        <source>The disk is full: the clip could not be written, and nothing was left behind.</source>
        <translation>Диск заполнен: клип не записан, ничего не осталось.</translation>
    </message>
    <message>
        <source>The key that signs exported clips is unavailable; nothing was exported.</source>
        <translation>Ключ подписи экспортированных клипов недоступен; ничего не экспортировано.</translation>
    </message>
    <message>
        <source>Video clips (*.mp4 *.mkv)</source>
        <translation>Видеоклипы (*.mp4 *.mkv)</translation>
    </message>
    <message>
        <source>Matroska video (*.mkv)</source>
        <translation>Видео Matroska (*.mkv)</translation>
    </message>
    <message>
        <source>MP4 video (*.mp4)</source>
        <translation>Видео MP4 (*.mp4)</translation>
    </message>
    <message>
        <source>Export clip</source>
        <translation>Экспорт клипа</translation>
    </message>
    <message>
        <source>Information</source>
        <translation>Информация</translation>
    </message>
    <message>
        <source>Set an in mark and an out mark first, or choose several recordings in the list.</source>
        <translation>Сначала поставьте метки начала и конца или выберите несколько записей в списке.</translation>
    </message>
    <message>
        <source>No recording of this camera holds the marked range.</source>
        <translation>Ни одна запись этой камеры не содержит отмеченный отрезок.</translation>
    </message>
    <message>
        <source>From the card</source>
        <translation>С карты</translation>
    </message>
    <message>
        <source>The camera stopped sending its recording (the link dropped or it refused); nothing was kept.</source>
        <translation>Камера перестала передавать запись (связь прервалась или камера отказала); ничего не сохранено.</translation>
    </message>
    <message>
        <source>The camera is not connected; its card cannot be read.</source>
        <translation>Камера не подключена; её карту нельзя прочитать.</translation>
    </message>
    <message>
        <source>Set an in mark and an out mark first.</source>
        <translation>Сначала поставьте метки начала и конца.</translation>
    </message>
    <message>
        <source>Folder for the clips of every camera</source>
        <translation>Папка для клипов всех камер</translation>
    </message>
    <message>
        <source>The clip was exported with its signed manifest:
%1</source>
        <translation>Клип экспортирован вместе с подписанным манифестом:
%1</translation>
    </message>
    <message>
        <source>%1 clips were exported with their signed manifests into
%2</source>
        <translation>%1 клипов экспортировано с подписанными манифестами в
%2</translation>
    </message>
</context>
<context>
    <name>ClipMarksBar</name>
    <message>
        <source>In</source>
        <translation>Начало</translation>
    </message>
    <message>
        <source>Set the in mark at the playing position (I)</source>
        <translation>Поставить метку начала на текущую позицию (I)</translation>
    </message>
    <message>
        <source>Out</source>
        <translation>Конец</translation>
    </message>
    <message>
        <source>Set the out mark at the playing position (O)</source>
        <translation>Поставить метку конца на текущую позицию (O)</translation>
    </message>
    <message>
        <source>Clear</source>
        <translation>Сбросить</translation>
    </message>
    <message>
        <source>Remove both marks</source>
        <translation>Убрать обе метки</translation>
    </message>
    <message>
        <source>Export clip…</source>
        <translation>Экспорт клипа…</translation>
    </message>
    <message>
        <source>Export the marked range, or the recordings chosen in the list, as one file</source>
        <translation>Экспортировать отмеченный отрезок или выбранные в списке записи одним файлом</translation>
    </message>
    <message>
        <source>From every camera…</source>
        <translation>Со всех камер…</translation>
    </message>
    <message>
        <source>Export the marked range of every camera into one folder</source>
        <translation>Экспортировать отмеченный отрезок каждой камеры в одну папку</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Отмена</translation>
    </message>
    <message>
        <source>Stop the export; nothing is kept</source>
        <translation>Остановить экспорт; ничего не сохраняется</translation>
    </message>
    <message>
        <source>yyyy-mm-dd hh:mm:ss</source>
        <translation>гггг-мм-дд чч:мм:сс</translation>
    </message>
    <message>
        <source>Type the date and time to the second, then Enter</source>
        <translation>Введите дату и время с точностью до секунды и нажмите Enter</translation>
    </message>
    <message>
        <source>%1 %p%</source>
        <translation>%1 %p%</translation>
    </message>
    <message>
        <source>In mark</source>
        <translation>Метка начала</translation>
    </message>
    <message>
        <source>Out mark</source>
        <translation>Метка конца</translation>
    </message>
</context>
<context>
    <name>DetectArea</name>
    <message>
        <source>Area %1: top left corner</source>
        <translation>Область %1: левый верхний угол</translation>
    </message>
    <message>
        <source>Area %1: bottom right corner</source>
        <translation>Область %1: правый нижний угол</translation>
    </message>
</context>
<context>
    <name>DetectSetWidget</name>
    <message>
        <source>Detection area setup(%)</source>
        <translation>Зоны обнаружения (%)</translation>
    </message>
    <message>
        <source>Area 1:</source>
        <translation>Зона 1:</translation>
    </message>
    <message>
        <source>Area 2:</source>
        <translation>Зона 2:</translation>
    </message>
    <message>
        <source>Area 3:</source>
        <translation>Зона 3:</translation>
    </message>
    <message>
        <source>Area 4:</source>
        <translation>Зона 4:</translation>
    </message>
</context>
<context>
    <name>DeviceListDlg</name>
    <message>
        <source>NERITH Camera</source>
        <translation>Камера NERITH</translation>
    </message>
    <message>
        <source>Event list</source>
        <translation>Список событий</translation>
    </message>
    <message>
        <source>Refresh</source>
        <translation>Обновить</translation>
    </message>
    <message>
        <source>Add device</source>
        <translation>Добавить устройство</translation>
    </message>
    <message>
        <source>Search device</source>
        <translation>Поиск устройств</translation>
    </message>
    <message>
        <source>Video playback</source>
        <translation>Воспроизведение записей</translation>
    </message>
    <message>
        <source>SW setup</source>
        <translation>Настройки программы</translation>
    </message>
    <message>
        <source>Open the main window</source>
        <translation>Открыть главное окно</translation>
    </message>
    <message>
        <source>Exit</source>
        <translation>Выход</translation>
    </message>
    <message>
        <source>Information</source>
        <translation>Информация</translation>
    </message>
    <message>
        <source>The device has been added.</source>
        <translation>Это устройство уже добавлено.</translation>
    </message>
    <message>
        <source>The device name had been existed.</source>
        <translation>Устройство с таким именем уже существует.</translation>
    </message>
    <message>
        <source>Device is already open, cannot be deleted or changed.</source>
        <translation>Устройство открыто, его нельзя удалить или изменить.</translation>
    </message>
    <message>
        <source>Are you sure you want to delete the device?</source>
        <translation>Удалить это устройство?</translation>
    </message>
    <message>
        <source>The device dose not exist.</source>
        <translation>Устройство не существует.</translation>
    </message>
    <message>
        <source>Failed deleting the device.</source>
        <translation>Не удалось удалить устройство.</translation>
    </message>
    <message>
        <source>The device is not connected.</source>
        <translation>Устройство не подключено.</translation>
    </message>
    <message>
        <source>Are you sure you want to exit?</source>
        <translation>Выйти из программы?</translation>
    </message>
    <message>
        <source>The camera accepted its new password, but the account server could not store it. Modify the device and enter the new password, or the camera cannot be reached after the next login.</source>
        <translation>Камера приняла новый пароль, но сервер учётных записей не смог его сохранить. Измените устройство и введите новый пароль, иначе после следующего входа камера будет недоступна.</translation>
    </message>
    <message>
        <source>The camera accepted its new password, but it could not be saved on this computer. Modify the device and enter the new password, or the camera cannot be reached after the next login.</source>
        <translation>Камера приняла новый пароль, но его не удалось сохранить на этом компьютере. Измените устройство и введите новый пароль, иначе после следующего входа камера будет недоступна.</translation>
    </message>
</context>
<context>
    <name>DeviceListWidget</name>
    <message>
        <source>Do not disturb</source>
        <translation>Не беспокоить</translation>
    </message>
    <message>
        <source>Open</source>
        <translation>Открыть</translation>
    </message>
    <message>
        <source>Modify</source>
        <translation>Изменить</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Удалить</translation>
    </message>
</context>
<context>
    <name>DeviceSetDlg</name>
    <message>
        <source>Device status</source>
        <translation>Состояние</translation>
    </message>
    <message>
        <source>Video setup</source>
        <translation>Видео</translation>
    </message>
    <message>
        <source>Alarm setup</source>
        <translation>Тревога</translation>
    </message>
    <message>
        <source>Detect setup</source>
        <translation>Зоны обнаружения</translation>
    </message>
    <message>
        <source>WIFI setup</source>
        <translation>Wi-Fi</translation>
    </message>
    <message>
        <source>Net setup</source>
        <translation>Сеть</translation>
    </message>
    <message>
        <source>Maintenance</source>
        <translation>Обслуживание</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>ОК</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Отмена</translation>
    </message>
    <message>
        <source>Apply</source>
        <translation>Применить</translation>
    </message>
    <message>
        <source>Information</source>
        <translation>Информация</translation>
    </message>
    <message>
        <source>Error opening upgrade file, %1.</source>
        <translation>Не удалось открыть файл обновления: %1.</translation>
    </message>
    <message>
        <source>Authorization failed.</source>
        <translation>Ошибка авторизации.</translation>
    </message>
    <message>
        <source>After successfully connecting, click ok.</source>
        <translation>После подтверждения в браузере нажмите «Да».</translation>
    </message>
    <message>
        <source>%1 is not a valid address; the network settings were not sent.</source>
        <translation>%1 — недопустимый адрес; сетевые настройки не отправлены.</translation>
    </message>
    <message>
        <source>The new camera password may only contain Latin letters, digits and Western European characters; the password was not changed.</source>
        <translation>Новый пароль камеры может содержать только латинские буквы, цифры и западноевропейские символы; пароль не изменён.</translation>
    </message>
    <message>
        <source>The camera already has the whole file; it installs it and restarts.</source>
        <translation>Камера уже получила весь файл; она установит его и перезапустится.</translation>
    </message>
    <message>
        <source>The upload was cancelled after the camera had taken %1 of %2 KB of the file; the rest was not sent.</source>
        <translation>Загрузка отменена после того, как камера приняла %1 из %2 КБ файла; остальное не отправлено.</translation>
    </message>
    <message>
        <source>The camera is not connected, so nothing of the file was sent. Upgrade again once the camera is back.</source>
        <translation>Камера не подключена, поэтому ничего из файла не отправлено. Повторите обновление, когда камера снова будет доступна.</translation>
    </message>
    <message>
        <source>The connection to the camera was lost during the upload. The camera had confirmed %1 of %2 KB of the file; upgrade again once the camera is back.</source>
        <translation>Соединение с камерой было потеряно во время загрузки. Камера подтвердила %1 из %2 КБ файла; повторите обновление, когда камера снова будет доступна.</translation>
    </message>
    <message>
        <source>Cloud storage is not configured for this program.</source>
        <translation>Облачное хранилище для этой программы не настроено.</translation>
    </message>
    <message>
        <source>The cloud storage provider must be reached over https; nothing was sent.</source>
        <translation>Поставщик облачного хранилища должен быть доступен по https; ничего не отправлено.</translation>
    </message>
    <message>
        <source>Record schedule</source>
        <translation>Расписание записи</translation>
    </message>
    <message>
        <source>Device property(%1)</source>
        <translation>Свойства устройства (%1)</translation>
    </message>
    <message>
        <source>The settings could not be sent to the camera. Please check that it is online and try again. (%1)</source>
        <translation>Не удалось отправить настройки на камеру. Проверьте, что она в сети, и повторите попытку. (%1)</translation>
    </message>
    <message>
        <source>The settings could not be sent to the camera. Please check that it is online and try again.</source>
        <translation>Не удалось отправить настройки на камеру. Проверьте, что она в сети, и повторите попытку.</translation>
    </message>
</context>
<context>
    <name>DeviceWidget</name>
    <message>
        <source>Online</source>
        <translation>В сети</translation>
    </message>
    <message>
        <source>Offline</source>
        <translation>Не в сети</translation>
    </message>
    <message>
        <source>Connecting</source>
        <translation>Подключение</translation>
    </message>
    <message>
        <source>Invalid UID</source>
        <translation>Неверный UID</translation>
    </message>
    <message>
        <source>Invalid password</source>
        <translation>Неверный пароль</translation>
    </message>
</context>
<context>
    <name>EmailSetDlg</name>
    <message>
        <source>E-mail setup</source>
        <translation>Настройка эл. почты</translation>
    </message>
    <message>
        <source>Sender:</source>
        <translation>Отправитель:</translation>
    </message>
    <message>
        <source>Receiver:</source>
        <translation>Получатель:</translation>
    </message>
    <message>
        <source>SMTP server:</source>
        <translation>SMTP-сервер:</translation>
    </message>
    <message>
        <source>SMTP port:</source>
        <translation>SMTP-порт:</translation>
    </message>
    <message>
        <source>Security mode:</source>
        <translation>Шифрование:</translation>
    </message>
    <message>
        <source>None</source>
        <translation>Нет</translation>
    </message>
    <message>
        <source>SSL protocol</source>
        <translation>SSL</translation>
    </message>
    <message>
        <source>TLS protocol</source>
        <translation>TLS</translation>
    </message>
    <message>
        <source>Validation:</source>
        <translation>Требуется вход:</translation>
    </message>
    <message>
        <source>User name:</source>
        <translation>Имя пользователя:</translation>
    </message>
    <message>
        <source>Password:</source>
        <translation>Пароль:</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>ОК</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Отмена</translation>
    </message>
</context>
<context>
    <name>EventWidget</name>
    <message>
        <source>recording</source>
        <translation>идёт запись</translation>
    </message>
    <message>
        <source>repairing…</source>
        <translation>восстановление…</translation>
    </message>
    <message>
        <source>Interrupted recording, being repaired</source>
        <translation>Прерванная запись, идёт восстановление</translation>
    </message>
    <message>
        <source>Being recorded now</source>
        <translation>Сейчас записывается</translation>
    </message>
</context>
<context>
    <name>FileBrowseDlg</name>
    <message>
        <source>Video playback</source>
        <translation>Воспроизведение записей</translation>
    </message>
    <message>
        <source>All videos</source>
        <translation>Все записи</translation>
    </message>
    <message>
        <source>Local videos</source>
        <translation>Записи на компьютере</translation>
    </message>
    <message>
        <source>Remote videos</source>
        <translation>Записи на камере</translation>
    </message>
    <message>
        <source>Query</source>
        <translation>Найти</translation>
    </message>
    <message>
        <source>All date</source>
        <translation>Все дни</translation>
    </message>
    <message>
        <source>Open the file location</source>
        <translation>Открыть папку с файлом</translation>
    </message>
    <message>
        <source>Information</source>
        <translation>Информация</translation>
    </message>
    <message>
        <source>Playback Rate: %1 times, Press the R key to restore.</source>
        <translation>Скорость воспроизведения: ×%1. Нажмите R, чтобы вернуть обычную.</translation>
    </message>
    <message>
        <source>The camera did not answer the query.</source>
        <translation>Камера не ответила на запрос.</translation>
    </message>
    <message>
        <source>This recording cannot be played.</source>
        <translation>Эту запись невозможно воспроизвести.</translation>
    </message>
    <message>
        <source>The recording is in the folder %1</source>
        <translation>Запись находится в папке %1</translation>
    </message>
    <message>
        <source>The camera's card is being read for a clip; play it once the export is done.</source>
        <translation>Карта камеры читается для клипа; воспроизведите запись после экспорта.</translation>
    </message>
    <message>
        <source>Slower</source>
        <translation>Медленнее</translation>
    </message>
    <message>
        <source>Stop</source>
        <translation>Стоп</translation>
    </message>
    <message>
        <source>Previous recording</source>
        <translation>Предыдущая запись</translation>
    </message>
    <message>
        <source>Play or pause</source>
        <translation>Воспроизведение или пауза</translation>
    </message>
    <message>
        <source>Next recording</source>
        <translation>Следующая запись</translation>
    </message>
    <message>
        <source>Faster</source>
        <translation>Быстрее</translation>
    </message>
</context>
<context>
    <name>KeyboardShortcuts</name>
    <message>
        <source>Mark where the clip to export starts</source>
        <translation>Отметить начало экспортируемого клипа</translation>
    </message>
    <message>
        <source>Mark where the clip to export ends</source>
        <translation>Отметить конец экспортируемого клипа</translation>
    </message>
    <message>
        <source>Arrow keys</source>
        <translation>Клавиши со стрелками</translation>
    </message>
    <message>
        <source>Full screen on and off</source>
        <translation>Включить и выключить полноэкранный режим</translation>
    </message>
    <message>
        <source>Leave full screen</source>
        <translation>Выйти из полноэкранного режима</translation>
    </message>
    <message>
        <source>One camera</source>
        <translation>Одна камера</translation>
    </message>
    <message>
        <source>Four cameras</source>
        <translation>Четыре камеры</translation>
    </message>
    <message>
        <source>Nine cameras</source>
        <translation>Девять камер</translation>
    </message>
    <message>
        <source>Snapshot of the current camera</source>
        <translation>Снимок текущей камеры</translation>
    </message>
    <message>
        <source>Start or stop recording the current camera</source>
        <translation>Начать или остановить запись текущей камеры</translation>
    </message>
    <message>
        <source>Pan and tilt while a picture has the focus</source>
        <translation>Поворот и наклон, пока изображение в фокусе</translation>
    </message>
    <message>
        <source>Show or hide the connection figures</source>
        <translation>Показать или скрыть показатели соединения</translation>
    </message>
    <message>
        <source>Open the chosen camera</source>
        <translation>Открыть выбранную камеру</translation>
    </message>
    <message>
        <source>Play the chosen recording</source>
        <translation>Воспроизвести выбранную запись</translation>
    </message>
    <message>
        <source>Pause or go on playing</source>
        <translation>Пауза или продолжить воспроизведение</translation>
    </message>
    <message>
        <source>Back to normal speed</source>
        <translation>Вернуться к обычной скорости</translation>
    </message>
    <message>
        <source>One picture back, paused</source>
        <translation>На кадр назад, на паузе</translation>
    </message>
    <message>
        <source>One picture on, paused</source>
        <translation>На кадр вперёд, на паузе</translation>
    </message>
    <message>
        <source>Ten seconds back</source>
        <translation>На десять секунд назад</translation>
    </message>
    <message>
        <source>Ten seconds on</source>
        <translation>На десять секунд вперёд</translation>
    </message>
    <message>
        <source>One minute back</source>
        <translation>На минуту назад</translation>
    </message>
    <message>
        <source>One minute on</source>
        <translation>На минуту вперёд</translation>
    </message>
    <message>
        <source>Half the recorded speed</source>
        <translation>Половина записанной скорости</translation>
    </message>
    <message>
        <source>The recorded speed</source>
        <translation>Записанная скорость</translation>
    </message>
    <message>
        <source>Twice the recorded speed</source>
        <translation>Вдвое быстрее записанной скорости</translation>
    </message>
    <message>
        <source>Four times the recorded speed</source>
        <translation>Вчетверо быстрее записанной скорости</translation>
    </message>
</context>
<context>
    <name>LoginDlg</name>
    <message>
        <source>NERITH Camera</source>
        <translation>Камера NERITH</translation>
    </message>
    <message>
        <source>Network camera system</source>
        <translation>Система сетевых камер</translation>
    </message>
    <message>
        <source>Register</source>
        <translation>Регистрация</translation>
    </message>
    <message>
        <source>Forgot password</source>
        <translation>Забыли пароль?</translation>
    </message>
    <message>
        <source>Remember me</source>
        <translation>Запомнить меня</translation>
    </message>
    <message>
        <source>Auto login</source>
        <translation>Входить автоматически</translation>
    </message>
    <message>
        <source>Local mode</source>
        <translation>Локальный режим</translation>
    </message>
    <message>
        <source>Login</source>
        <translation>Войти</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Закрыть</translation>
    </message>
    <message>
        <source>Information</source>
        <translation>Информация</translation>
    </message>
    <message>
        <source>Please enter the user name.</source>
        <translation>Введите имя пользователя.</translation>
    </message>
    <message>
        <source>Please enter the password.</source>
        <translation>Введите пароль.</translation>
    </message>
    <message>
        <source>Connection to the server failed.</source>
        <translation>Не удалось подключиться к серверу.</translation>
    </message>
    <message>
        <source>User name or password error.</source>
        <translation>Неверное имя пользователя или пароль.</translation>
    </message>
    <message>
        <source>Registration successful.</source>
        <translation>Регистрация прошла успешно.</translation>
    </message>
    <message>
        <source>The account already exists.</source>
        <translation>Такая учётная запись уже существует.</translation>
    </message>
    <message>
        <source>The email already exists.</source>
        <translation>Этот адрес эл. почты уже зарегистрирован.</translation>
    </message>
    <message>
        <source>Registration failed.</source>
        <translation>Не удалось зарегистрироваться.</translation>
    </message>
    <message>
        <source>If this address has an account, a mail with further instructions is on its way.</source>
        <translation>Если с этим адресом связана учётная запись, на него уже отправлено письмо с дальнейшими инструкциями.</translation>
    </message>
    <message>
        <source>Too many attempts. Please try again later.</source>
        <translation>Слишком много попыток. Повторите попытку позже.</translation>
    </message>
    <message>
        <source>No account with that e-mail address exists.</source>
        <translation>Учётной записи с таким адресом эл. почты не существует.</translation>
    </message>
    <message>
        <source>Failed to find Password.</source>
        <translation>Не удалось восстановить пароль.</translation>
    </message>
    <message>
        <source>The user name and password can only hold Western European (Latin-1) characters.</source>
        <translation>Имя пользователя и пароль могут содержать только западноевропейские символы (Latin-1).</translation>
    </message>
    <message>
        <source>User name</source>
        <translation>Имя пользователя</translation>
    </message>
    <message>
        <source>Password</source>
        <translation>Пароль</translation>
    </message>
</context>
<context>
    <name>MaintenanceWidget</name>
    <message>
        <source>None</source>
        <translation>Нет</translation>
    </message>
    <message>
        <source>Browse</source>
        <translation>Обзор</translation>
    </message>
    <message>
        <source>Update</source>
        <translation>Обновить</translation>
    </message>
    <message>
        <source>Choose firmware</source>
        <translation>Выбор прошивки</translation>
    </message>
    <message>
        <source>Upgrade files(*.csf);;All files (*.*)</source>
        <translation>Файлы обновления (*.csf);;Все файлы (*.*)</translation>
    </message>
    <message>
        <source>Please select upgrade file.</source>
        <translation>Выберите файл обновления.</translation>
    </message>
    <message>
        <source>Information</source>
        <translation>Информация</translation>
    </message>
    <message>
        <source>Update process: please do not turn off or unplug the device during the process. It may damage the device if interrupted. Do you wish to continue?</source>
        <translation>Во время обновления не выключайте устройство и не отключайте его от сети: прерывание может повредить устройство. Продолжить?</translation>
    </message>
    <message>
        <source>Restore to Factory settings</source>
        <translation>Заводские настройки</translation>
    </message>
    <message>
        <source>Are you sure you want to factory reset, and restart the device?</source>
        <translation>Сбросить устройство к заводским настройкам и перезапустить его?</translation>
    </message>
    <message>
        <source>Reboot</source>
        <translation>Перезагрузить</translation>
    </message>
    <message>
        <source>Are you sure you want to restart the device?</source>
        <translation>Перезагрузить устройство?</translation>
    </message>
    <message>
        <source>Open</source>
        <translation>Вкл.</translation>
    </message>
    <message>
        <source>Off</source>
        <translation>Выкл.</translation>
    </message>
    <message>
        <source>Do you want to link the camera to DROPBOX ?</source>
        <translation>Привязать камеру к Dropbox?</translation>
    </message>
    <message>
        <source>Do you want to Un-link the camera from DROPBOX ?</source>
        <translation>Отвязать камеру от Dropbox?</translation>
    </message>
    <message>
        <source>Software is upgrading, please wait.</source>
        <translation>Идёт обновление, подождите.</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Отмена</translation>
    </message>
    <message>
        <source>System is rebooting, please wait.</source>
        <translation>Система перезагружается, подождите.</translation>
    </message>
    <message>
        <source>Upgrade failed, please check if the update file is correct.</source>
        <translation>Обновление не удалось. Проверьте файл обновления.</translation>
    </message>
    <message>
        <source>Software is upgrading, are you sure you want to cancel?</source>
        <translation>Идёт обновление. Отменить его?</translation>
    </message>
    <message>
        <source>Upgrade system firmware</source>
        <translation>Обновление прошивки</translation>
    </message>
    <message>
        <source>Modify password</source>
        <translation>Смена пароля</translation>
    </message>
    <message>
        <source>Old password:</source>
        <translation>Старый пароль:</translation>
    </message>
    <message>
        <source>New password:</source>
        <translation>Новый пароль:</translation>
    </message>
    <message>
        <source>Network disk</source>
        <translation>Облачное хранилище</translation>
    </message>
    <message>
        <source>DropBox:</source>
        <translation>Dropbox:</translation>
    </message>
    <message>
        <source>Account:</source>
        <translation>Учётная запись:</translation>
    </message>
    <message>
        <source>The upgrade file is empty.</source>
        <translation>Файл обновления пуст.</translation>
    </message>
    <message>
        <source>The upgrade file is larger than the camera can take (%1 bytes at most).</source>
        <translation>Файл обновления больше, чем может принять камера (не более %1 байт).</translation>
    </message>
</context>
<context>
    <name>NetSetWidget</name>
    <message>
        <source>Auto mode</source>
        <translation>Автоматически (DHCP)</translation>
    </message>
    <message>
        <source>Manual mode</source>
        <translation>Вручную</translation>
    </message>
    <message>
        <source>IP Address</source>
        <translation>IP-адрес</translation>
    </message>
    <message>
        <source>IP Address:</source>
        <translation>IP-адрес:</translation>
    </message>
    <message>
        <source>Subnet Mask:</source>
        <translation>Маска подсети:</translation>
    </message>
    <message>
        <source>Default Gateway:</source>
        <translation>Основной шлюз:</translation>
    </message>
    <message>
        <source>DNS Server</source>
        <translation>DNS-серверы</translation>
    </message>
    <message>
        <source>Preferred DNS:</source>
        <translation>Предпочитаемый DNS:</translation>
    </message>
    <message>
        <source>Alternate DNS:</source>
        <translation>Альтернативный DNS:</translation>
    </message>
</context>
<context>
    <name>PlaybackMoveBar</name>
    <message>
        <source>-1 min</source>
        <translation>-1 мин</translation>
    </message>
    <message>
        <source>-10 s</source>
        <translation>-10 с</translation>
    </message>
    <message>
        <source>+10 s</source>
        <translation>+10 с</translation>
    </message>
    <message>
        <source>+1 min</source>
        <translation>+1 мин</translation>
    </message>
    <message>
        <source>One minute back (%1)</source>
        <translation>На минуту назад (%1)</translation>
    </message>
    <message>
        <source>Ten seconds back (%1)</source>
        <translation>На десять секунд назад (%1)</translation>
    </message>
    <message>
        <source>Previous picture, paused (%1)</source>
        <translation>Предыдущий кадр, на паузе (%1)</translation>
    </message>
    <message>
        <source>Next picture, paused (%1)</source>
        <translation>Следующий кадр, на паузе (%1)</translation>
    </message>
    <message>
        <source>Ten seconds on (%1)</source>
        <translation>На десять секунд вперёд (%1)</translation>
    </message>
    <message>
        <source>One minute on (%1)</source>
        <translation>На минуту вперёд (%1)</translation>
    </message>
    <message>
        <source>Play at %1 the recorded speed (%2)</source>
        <translation>Воспроизводить со скоростью %1 от записанной (%2)</translation>
    </message>
    <message>
        <source>A card recording plays only forward: the camera cannot step or jump in it.</source>
        <translation>Запись с карты воспроизводится только вперёд: камера не может переходить по кадрам или прыгать в ней.</translation>
    </message>
</context>
<context>
    <name>PlaybackWidget</name>
    <message>
        <source>Scale stretch display</source>
        <translation>Растянуть по размеру окна</translation>
    </message>
    <message>
        <source>Actual size display</source>
        <translation>Исходный размер</translation>
    </message>
</context>
<context>
    <name>PresetPointWidget</name>
    <message>
        <source>Setup the pre-point</source>
        <translation>Сохранить предустановку</translation>
    </message>
    <message>
        <source>Clear the pre-point</source>
        <translation>Удалить предустановку</translation>
    </message>
</context>
<context>
    <name>RecordModeDlg</name>
    <message>
        <source>Record mode</source>
        <translation>Куда записывать</translation>
    </message>
    <message>
        <source>Local mode</source>
        <translation>На компьютер</translation>
    </message>
    <message>
        <source>Remote mode</source>
        <translation>На SD-карту камеры</translation>
    </message>
    <message>
        <source>Submit</source>
        <translation>Применить</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Отмена</translation>
    </message>
</context>
<context>
    <name>RegisterAccountDlg</name>
    <message>
        <source>Register account</source>
        <translation>Регистрация</translation>
    </message>
    <message>
        <source>E-mail:</source>
        <translation>Эл. почта:</translation>
    </message>
    <message>
        <source>Password:</source>
        <translation>Пароль:</translation>
    </message>
    <message>
        <source>Confirm password:</source>
        <translation>Подтверждение пароля:</translation>
    </message>
    <message>
        <source>Submit</source>
        <translation>Отправить</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Отмена</translation>
    </message>
    <message>
        <source>Information</source>
        <translation>Информация</translation>
    </message>
    <message>
        <source>Please fill in registered password.</source>
        <translation>Введите пароль для новой учётной записи.</translation>
    </message>
    <message>
        <source>Password too short(6~16 characters).</source>
        <translation>Пароль слишком короткий (от 6 до 16 символов).</translation>
    </message>
    <message>
        <source>The two passwords are different, please check and fill the details again.</source>
        <translation>Пароли не совпадают. Проверьте и введите их снова.</translation>
    </message>
    <message>
        <source>Please fill in the registered email.</source>
        <translation>Введите адрес эл. почты для новой учётной записи.</translation>
    </message>
    <message>
        <source>Invalid email.</source>
        <translation>Неверный адрес эл. почты.</translation>
    </message>
    <message>
        <source>The password can only hold Western European (Latin-1) characters.</source>
        <translation>Пароль может содержать только западноевропейские символы (Latin-1).</translation>
    </message>
</context>
<context>
    <name>RetrievePasswordDlg</name>
    <message>
        <source>Find the password</source>
        <translation>Восстановление пароля</translation>
    </message>
    <message>
        <source>Enter your email address to reset your password. </source>
        <translation>Введите адрес эл. почты, чтобы сбросить пароль. </translation>
    </message>
    <message>
        <source>E-mail:</source>
        <translation>Эл. почта:</translation>
    </message>
    <message>
        <source>Submit</source>
        <translation>Отправить</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Отмена</translation>
    </message>
    <message>
        <source>Information</source>
        <translation>Информация</translation>
    </message>
    <message>
        <source>Invalid email.</source>
        <translation>Неверный адрес эл. почты.</translation>
    </message>
</context>
<context>
    <name>ScheduleSetWidget</name>
    <message>
        <source>Week schedule</source>
        <translation>Расписание на неделю</translation>
    </message>
    <message>
        <source>Sunday</source>
        <translation>Воскресенье</translation>
    </message>
    <message>
        <source>Monday</source>
        <translation>Понедельник</translation>
    </message>
    <message>
        <source>Tuesday</source>
        <translation>Вторник</translation>
    </message>
    <message>
        <source>Wednesday</source>
        <translation>Среда</translation>
    </message>
    <message>
        <source>Thursday</source>
        <translation>Четверг</translation>
    </message>
    <message>
        <source>Friday</source>
        <translation>Пятница</translation>
    </message>
    <message>
        <source>Saturday</source>
        <translation>Суббота</translation>
    </message>
    <message>
        <source>Date</source>
        <translation>Дата</translation>
    </message>
    <message>
        <source>Holiday</source>
        <translation>Особый день</translation>
    </message>
    <message>
        <source>Add</source>
        <translation>Добавить</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Удалить</translation>
    </message>
    <message>
        <source>Delete all</source>
        <translation>Удалить все</translation>
    </message>
    <message>
        <source>Import</source>
        <translation>Импорт</translation>
    </message>
    <message>
        <source>Export</source>
        <translation>Экспорт</translation>
    </message>
    <message>
        <source>Import File</source>
        <translation>Импорт файла</translation>
    </message>
    <message>
        <source>Export File</source>
        <translation>Экспорт файла</translation>
    </message>
    <message>
        <source>Schedule Files (*.dat)</source>
        <translation>Файлы расписания (*.dat)</translation>
    </message>
    <message>
        <source>Information</source>
        <translation>Информация</translation>
    </message>
    <message>
        <source>A schedule holds at most 60 dates; delete one before adding another.</source>
        <translation>Расписание содержит не более 60 дат; удалите одну, прежде чем добавить другую.</translation>
    </message>
    <message>
        <source>The file is not a schedule file.</source>
        <translation>Файл не является файлом расписания.</translation>
    </message>
    <message>
        <source>The schedule could not be saved: %1</source>
        <translation>Не удалось сохранить расписание: %1</translation>
    </message>
</context>
<context>
    <name>ScheduleWidget</name>
    <message>
        <source>Local schedule</source>
        <translation>Запись на компьютер</translation>
    </message>
    <message>
        <source>Remote schedule</source>
        <translation>Запись на камеру</translation>
    </message>
</context>
<context>
    <name>SearchDeviceDlg</name>
    <message>
        <source>Search device</source>
        <translation>Поиск устройств</translation>
    </message>
    <message>
        <source>Search</source>
        <translation>Найти</translation>
    </message>
    <message>
        <source>Add</source>
        <translation>Добавить</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Закрыть</translation>
    </message>
    <message>
        <source>ID</source>
        <translation>№</translation>
    </message>
    <message>
        <source>IP address</source>
        <translation>IP-адрес</translation>
    </message>
    <message>
        <source>Device UID</source>
        <translation>UID устройства</translation>
    </message>
    <message>
        <source>Information</source>
        <translation>Информация</translation>
    </message>
    <message>
        <source>Please select the device.</source>
        <translation>Выберите устройство.</translation>
    </message>
    <message>
        <source>Did not find any devices, please check your connections again and search?</source>
        <translation>Устройства не найдены. Проверьте подключение. Повторить поиск?</translation>
    </message>
</context>
<context>
    <name>StatusWidget</name>
    <message>
        <source>Name:</source>
        <translation>Имя:</translation>
    </message>
    <message>
        <source>UID:</source>
        <translation>UID:</translation>
    </message>
    <message>
        <source>Device type:</source>
        <translation>Модель:</translation>
    </message>
    <message>
        <source>Version:</source>
        <translation>Версия:</translation>
    </message>
    <message>
        <source>Manufacturer:</source>
        <translation>Производитель:</translation>
    </message>
    <message>
        <source>Device time:</source>
        <translation>Время устройства:</translation>
    </message>
    <message>
        <source>SD card:</source>
        <translation>SD-карта:</translation>
    </message>
    <message>
        <source>Setup</source>
        <translation>Настроить</translation>
    </message>
    <message>
        <source>Format</source>
        <translation>Форматировать</translation>
    </message>
    <message>
        <source>None</source>
        <translation>Нет</translation>
    </message>
    <message>
        <source>Information</source>
        <translation>Информация</translation>
    </message>
    <message>
        <source>Are you sure you want to format the SD Card?</source>
        <translation>Отформатировать SD-карту?</translation>
    </message>
    <message>
        <source>SD card successfully formatted.</source>
        <translation>SD-карта отформатирована.</translation>
    </message>
    <message>
        <source>SD card format failed.</source>
        <translation>Не удалось отформатировать SD-карту.</translation>
    </message>
    <message>
        <source>%1/%2 MBytes</source>
        <translation>%1/%2 МБ</translation>
    </message>
</context>
<context>
    <name>SystemSetDlg</name>
    <message>
        <source>Password setup</source>
        <translation>Пароль</translation>
    </message>
    <message>
        <source>System setup</source>
        <translation>Система</translation>
    </message>
    <message>
        <source>Version</source>
        <translation>О программе</translation>
    </message>
    <message>
        <source>Submit</source>
        <translation>Сохранить</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Отмена</translation>
    </message>
    <message>
        <source>Information</source>
        <translation>Информация</translation>
    </message>
    <message>
        <source>The password cannot be empty.</source>
        <translation>Пароль не может быть пустым.</translation>
    </message>
    <message>
        <source>The two passwords are different.</source>
        <translation>Пароли не совпадают.</translation>
    </message>
    <message>
        <source>Changing the password failed.</source>
        <translation>Не удалось изменить пароль.</translation>
    </message>
    <message>
        <source>The old password validation failed.</source>
        <translation>Старый пароль указан неверно.</translation>
    </message>
    <message>
        <source>Disconnected.</source>
        <translation>Соединение потеряно.</translation>
    </message>
    <message>
        <source>The recording path is not a folder.</source>
        <translation>Путь для записей не является папкой.</translation>
    </message>
    <message>
        <source>The recording path cannot be written to.</source>
        <translation>В папку для записей невозможно записать.</translation>
    </message>
    <message>
        <source>The settings could not be saved.</source>
        <translation>Не удалось сохранить настройки.</translation>
    </message>
</context>
<context>
    <name>SystemSetWidget</name>
    <message>
        <source>Login automatically at start.</source>
        <translation>Входить автоматически при запуске</translation>
    </message>
    <message>
        <source>Recording path (if the disk space is below 1GB, stop recording.)</source>
        <translation>Папка для записей (при свободном месте менее 1 ГБ запись останавливается)</translation>
    </message>
    <message>
        <source>Browse</source>
        <translation>Обзор</translation>
    </message>
    <message>
        <source>Pictures and video recording directory:</source>
        <translation>Папка для снимков и видеозаписей:</translation>
    </message>
</context>
<context>
    <name>TimeSetDlg</name>
    <message>
        <source>Time setup</source>
        <translation>Настройка времени</translation>
    </message>
    <message>
        <source>NTP server</source>
        <translation>NTP-сервер</translation>
    </message>
    <message>
        <source>Manual configuration</source>
        <translation>Вручную</translation>
    </message>
    <message>
        <source>Time zone:</source>
        <translation>Часовой пояс:</translation>
    </message>
    <message>
        <source>Date:</source>
        <translation>Дата:</translation>
    </message>
    <message>
        <source>Time:</source>
        <translation>Время:</translation>
    </message>
    <message>
        <source>Submit</source>
        <translation>Применить</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Отмена</translation>
    </message>
</context>
<context>
    <name>UserInfoWidget</name>
    <message>
        <source>Old password:</source>
        <translation>Старый пароль:</translation>
    </message>
    <message>
        <source>New password:</source>
        <translation>Новый пароль:</translation>
    </message>
    <message>
        <source>Confirm new password:</source>
        <translation>Подтвердите новый пароль:</translation>
    </message>
    <message>
        <source>E-mail:</source>
        <translation>Эл. почта:</translation>
    </message>
</context>
<context>
    <name>VideoPtzWidget</name>
    <message>
        <source>Leftwards</source>
        <translation>Влево</translation>
    </message>
    <message>
        <source>Rightwards</source>
        <translation>Вправо</translation>
    </message>
    <message>
        <source>Upwards</source>
        <translation>Вверх</translation>
    </message>
    <message>
        <source>Downwards</source>
        <translation>Вниз</translation>
    </message>
    <message>
        <source>Adjust</source>
        <translation>В центр</translation>
    </message>
</context>
<context>
    <name>VideoSessionDlg</name>
    <message>
        <source>Snap (the whole picture, also while zoomed)</source>
        <translation>Снимок (всё изображение, даже при увеличении)</translation>
    </message>
    <message>
        <source>Layouts</source>
        <translation>Раскладки</translation>
    </message>
    <message>
        <source>Save, restore and tour layouts of the live view</source>
        <translation>Сохранение, восстановление и обход раскладок живого просмотра</translation>
    </message>
    <message>
        <source>The layout &quot;%1&quot; shows cameras that are no longer in the list: %2. Their tiles stay empty.</source>
        <translation>Раскладка «%1» показывает камеры, которых больше нет в списке: %2. Их ячейки остаются пустыми.</translation>
    </message>
    <message>
        <source>The video surveillance window</source>
        <translation>Видеонаблюдение</translation>
    </message>
    <message>
        <source>One-channel</source>
        <translation>Один канал</translation>
    </message>
    <message>
        <source>Four-channel</source>
        <translation>Четыре канала</translation>
    </message>
    <message>
        <source>Nine-channel</source>
        <translation>Девять каналов</translation>
    </message>
    <message>
        <source>Full screen</source>
        <translation>Во весь экран</translation>
    </message>
    <message>
        <source>Play</source>
        <translation>Воспроизвести</translation>
    </message>
    <message>
        <source>Stop playing</source>
        <translation>Остановить воспроизведение</translation>
    </message>
    <message>
        <source>Snap</source>
        <translation>Снимок</translation>
    </message>
    <message>
        <source>Record</source>
        <translation>Записать</translation>
    </message>
    <message>
        <source>Stop recording</source>
        <translation>Остановить запись</translation>
    </message>
    <message>
        <source>Listen</source>
        <translation>Слушать</translation>
    </message>
    <message>
        <source>Stop listening</source>
        <translation>Остановить прослушивание</translation>
    </message>
    <message>
        <source>Talk</source>
        <translation>Говорить</translation>
    </message>
    <message>
        <source>Stop talking</source>
        <translation>Закончить разговор</translation>
    </message>
    <message>
        <source>Definition</source>
        <translation>Чёткость</translation>
    </message>
    <message>
        <source>Fluency</source>
        <translation>Плавность</translation>
    </message>
    <message>
        <source>Reset video options</source>
        <translation>Сбросить изображение</translation>
    </message>
    <message>
        <source>Device properties</source>
        <translation>Свойства устройства</translation>
    </message>
    <message>
        <source>Connected</source>
        <translation>Подключено</translation>
    </message>
    <message>
        <source>Preparing to play...</source>
        <translation>Подготовка к воспроизведению…</translation>
    </message>
    <message>
        <source>Disconnection</source>
        <translation>Соединение разорвано</translation>
    </message>
    <message>
        <source>Connecting</source>
        <translation>Подключение</translation>
    </message>
    <message>
        <source>The device is not connected, do you want to connect it?</source>
        <translation>Устройство не подключено. Подключить его?</translation>
    </message>
    <message>
        <source>There is no device added.</source>
        <translation>Устройство не добавлено.</translation>
    </message>
    <message>
        <source>Information</source>
        <translation>Информация</translation>
    </message>
    <message>
        <source>The device hadn't been connected</source>
        <translation>Устройство не подключено</translation>
    </message>
    <message>
        <source>The video has not been played</source>
        <translation>Видео не воспроизводится</translation>
    </message>
    <message>
        <source>Record failed</source>
        <translation>Ошибка записи</translation>
    </message>
    <message>
        <source>The remaining disk space is insufficient.</source>
        <translation>На диске заканчивается свободное место.</translation>
    </message>
    <message>
        <source>The remaining disk space is low, recording stopped.</source>
        <translation>Недостаточно места на диске, запись остановлена.</translation>
    </message>
    <message>
        <source>Failed saving the file</source>
        <translation>Не удалось сохранить файл</translation>
    </message>
    <message>
        <source>Brightness</source>
        <translation>Яркость</translation>
    </message>
    <message>
        <source>Contrast</source>
        <translation>Контрастность</translation>
    </message>
    <message>
        <source>Hue</source>
        <translation>Оттенок</translation>
    </message>
    <message>
        <source>Saturation</source>
        <translation>Насыщенность</translation>
    </message>
    <message>
        <source>Sharpness</source>
        <translation>Резкость</translation>
    </message>
    <message>
        <source>Password Change successful.</source>
        <translation>Пароль успешно изменён.</translation>
    </message>
    <message>
        <source>Password Change failed.</source>
        <translation>Не удалось изменить пароль.</translation>
    </message>
    <message>
        <source>Loading data, please wait.</source>
        <translation>Загрузка данных, подождите.</translation>
    </message>
    <message>
        <source>The device is already open, cannot connect again.</source>
        <translation>Устройство уже открыто, повторное подключение невозможно.</translation>
    </message>
    <message>
        <source>The device already exists, are you sure you want to add it again ?</source>
        <translation>Здесь уже есть устройство. Заменить его?</translation>
    </message>
    <message>
        <source>Are you sure you want to close the video window?</source>
        <translation>Закрыть окно видео?</translation>
    </message>
    <message>
        <source>No sound output device: listening is not possible.</source>
        <translation>Нет устройства вывода звука: прослушивание невозможно.</translation>
    </message>
    <message>
        <source>No sound input device: talking is not possible.</source>
        <translation>Нет устройства ввода звука: разговор невозможен.</translation>
    </message>
    <message>
        <source>Save to disk: %1</source>
        <translation>Сохранено: %1</translation>
    </message>
    <message>
        <source>Pre-point %1</source>
        <translation>Предустановка %1</translation>
    </message>
    <message>
        <source>Pre-point</source>
        <translation>Предустановка</translation>
    </message>
    <message>
        <source>Picture quality</source>
        <translation>Качество изображения</translation>
    </message>
</context>
<context>
    <name>VideoSetWidget</name>
    <message>
        <source>Display date/time stamp</source>
        <translation>Показывать дату и время</translation>
    </message>
    <message>
        <source>China</source>
        <translation>Китай</translation>
    </message>
    <message>
        <source>America</source>
        <translation>США</translation>
    </message>
    <message>
        <source>Europe</source>
        <translation>Европа</translation>
    </message>
    <message>
        <source>Turn off IR LED</source>
        <translation>Выключить ИК-подсветку</translation>
    </message>
    <message>
        <source>Video mode:</source>
        <translation>Ориентация изображения:</translation>
    </message>
    <message>
        <source>Normal mode</source>
        <translation>Обычная</translation>
    </message>
    <message>
        <source>Flip mode</source>
        <translation>Отражение по вертикали</translation>
    </message>
    <message>
        <source>Mirror mode</source>
        <translation>Отражение по горизонтали</translation>
    </message>
    <message>
        <source>Flip/Mirror mode</source>
        <translation>Отражение по обеим осям</translation>
    </message>
    <message>
        <source>Environment mode:</source>
        <translation>Условия съёмки:</translation>
    </message>
    <message>
        <source>Outdoor mode</source>
        <translation>На улице</translation>
    </message>
</context>
<context>
    <name>VideoWidget</name>
    <message>
        <source>Snap (the whole picture, also while zoomed)</source>
        <translation>Снимок (всё изображение, даже при увеличении)</translation>
    </message>
    <message>
        <source>Scale stretch display</source>
        <translation>Растянуть по размеру окна</translation>
    </message>
    <message>
        <source>Actual size display</source>
        <translation>Исходный размер</translation>
    </message>
    <message>
        <source>Upwards</source>
        <translation>Вверх</translation>
    </message>
    <message>
        <source>Leftwards</source>
        <translation>Влево</translation>
    </message>
    <message>
        <source>Rightwards</source>
        <translation>Вправо</translation>
    </message>
    <message>
        <source>Downwards</source>
        <translation>Вниз</translation>
    </message>
    <message>
        <source>Snap</source>
        <translation>Снимок</translation>
    </message>
    <message>
        <source>Network delay</source>
        <translation>Задержка сети</translation>
    </message>
    <message>
        <source>Disconnection</source>
        <translation>Соединение разорвано</translation>
    </message>
    <message>
        <source>Time:%1 Size:%2MBytes </source>
        <translation>Время: %1 Размер: %2 МБ </translation>
    </message>
    <message>
        <source>No connection</source>
        <translation>Нет соединения</translation>
    </message>
    <message>
        <source>LAN</source>
        <translation>ЛВС</translation>
    </message>
    <message>
        <source>Relay</source>
        <translation>Ретранслятор</translation>
    </message>
    <message>
        <source>%1  %2 fps  %3 kbit/s</source>
        <translation>%1  %2 кадр/с  %3 кбит/с</translation>
    </message>
    <message>
        <source>Decoding %1 ms a picture</source>
        <translation>Декодирование %1 мс на кадр</translation>
    </message>
    <message>
        <source>Dropped: %1 queue full, %2 too large, %3 by the camera</source>
        <translation>Отброшено: %1 очередь полна, %2 слишком большие, %3 камерой</translation>
    </message>
    <message>
        <source>Dropped: %1 incomplete, %2 display behind</source>
        <translation>Отброшено: %1 неполные, %2 отставание показа</translation>
    </message>
</context>
<context>
    <name>WifiSetDlg</name>
    <message>
        <source>Wifi configuration</source>
        <translation>Настройка Wi-Fi</translation>
    </message>
    <message>
        <source>Wireless settings will take effect after the network cable is unplugged.
</source>
        <translation>Настройки Wi-Fi вступят в силу после отключения сетевого кабеля.
</translation>
    </message>
    <message>
        <source>WIFI router list:</source>
        <translation>Сети Wi-Fi:</translation>
    </message>
    <message>
        <source>Search</source>
        <translation>Найти</translation>
    </message>
    <message>
        <source>SSID:</source>
        <translation>SSID:</translation>
    </message>
    <message>
        <source>WIFI type:</source>
        <translation>Тип сети:</translation>
    </message>
    <message>
        <source>Validation type:</source>
        <translation>Аутентификация:</translation>
    </message>
    <message>
        <source>Encryption type:</source>
        <translation>Шифрование:</translation>
    </message>
    <message>
        <source>Shared password:</source>
        <translation>Пароль сети:</translation>
    </message>
    <message>
        <source>NONE</source>
        <translation>Нет</translation>
    </message>
    <message>
        <source>Null</source>
        <translation>Нет</translation>
    </message>
    <message>
        <source>Infra</source>
        <translation>Инфраструктура</translation>
    </message>
    <message>
        <source>Adhoc</source>
        <translation>Ad-hoc</translation>
    </message>
    <message>
        <source>Submit</source>
        <translation>Применить</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Отмена</translation>
    </message>
</context>
<context>
    <name>WifiSetWidget</name>
    <message>
        <source>Wireless settings will take effect after the network cable is unplugged.</source>
        <translation>Настройки Wi-Fi вступят в силу после отключения сетевого кабеля.</translation>
    </message>
    <message>
        <source>WIFI router list:</source>
        <translation>Сети Wi-Fi:</translation>
    </message>
    <message>
        <source>Search</source>
        <translation>Найти</translation>
    </message>
    <message>
        <source>SSID:</source>
        <translation>SSID:</translation>
    </message>
    <message>
        <source>WIFI type:</source>
        <translation>Тип сети:</translation>
    </message>
    <message>
        <source>Validation type:</source>
        <translation>Аутентификация:</translation>
    </message>
    <message>
        <source>Encryption type:</source>
        <translation>Шифрование:</translation>
    </message>
    <message>
        <source>Shared password:</source>
        <translation>Пароль сети:</translation>
    </message>
    <message>
        <source>NONE</source>
        <translation>Нет</translation>
    </message>
    <message>
        <source>Null</source>
        <translation>Нет</translation>
    </message>
    <message>
        <source>Infra</source>
        <translation>Инфраструктура</translation>
    </message>
    <message>
        <source>Adhoc</source>
        <translation>Ad-hoc</translation>
    </message>
</context>
<context>
    <name>TabVideoWidget</name>
    <message>
        <source>Split view</source>
        <translation>Мультиэкран</translation>
    </message>
</context>
<context>
    <name>WindowBase</name>
    <message>
        <source>Minimize</source>
        <translation>Свернуть</translation>
    </message>
    <message>
        <source>Maximize</source>
        <translation>Развернуть</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Закрыть</translation>
    </message>
</context>
<context>
    <name>DateRangeBar</name>
    <message>
        <source>Date:</source>
        <translation>Дата:</translation>
    </message>
    <message>
        <source>Information</source>
        <translation>Информация</translation>
    </message>
    <message>
        <source>The query range: 1~7 days.</source>
        <translation>Период запроса: от 1 до 7 дней.</translation>
    </message>
    <message>
        <source>End date</source>
        <translation>Дата окончания</translation>
    </message>
</context>
<context>
    <name>AlarmEventText</name>
    <message>
        <source>Trigger motion alarm.</source>
        <translation>Сработала тревога по движению.</translation>
    </message>
    <message>
        <source>Video lost alarm.</source>
        <translation>Тревога: потеря видеосигнала.</translation>
    </message>
    <message>
        <source>Trigger I/O alarm.</source>
        <translation>Сработала тревога по входу I/O.</translation>
    </message>
    <message>
        <source>End motion detection.</source>
        <translation>Движение прекратилось.</translation>
    </message>
    <message>
        <source>Resume video.</source>
        <translation>Видеосигнал восстановлен.</translation>
    </message>
    <message>
        <source>IO alarm end.</source>
        <translation>Тревога по входу I/O завершена.</translation>
    </message>
    <message>
        <source>The system stopped unexpectedly.</source>
        <translation>Система неожиданно остановилась.</translation>
    </message>
    <message>
        <source>SD Card problem. Please check if the SD card is damager or plugged in the right way.</source>
        <translation>Проблема с SD-картой. Проверьте, не повреждена ли карта и правильно ли она вставлена.</translation>
    </message>
    <message>
        <source>Trigger audio alarm.</source>
        <translation>Сработала тревога по звуку.</translation>
    </message>
    <message>
        <source>Other.</source>
        <translation>Другое.</translation>
    </message>
</context>
<context>
    <name>liveview::LayoutMenu</name>
    <message>
        <source>Save layout...</source>
        <translation>Сохранить раскладку...</translation>
    </message>
    <message>
        <source>Delete layout</source>
        <translation>Удалить раскладку</translation>
    </message>
    <message>
        <source>The layout could not be deleted: the settings file cannot be written.</source>
        <translation>Не удалось удалить раскладку: файл настроек недоступен для записи.</translation>
    </message>
    <message>
        <source>Tour of the saved layouts</source>
        <translation>Обход сохранённых раскладок</translation>
    </message>
    <message>
        <source>Tour of the cameras</source>
        <translation>Обход камер</translation>
    </message>
    <message>
        <source>Tour interval (%1 s)...</source>
        <translation>Интервал обхода (%1 с)...</translation>
    </message>
    <message>
        <source>Save layout</source>
        <translation>Сохранить раскладку</translation>
    </message>
    <message>
        <source>Name of the layout:</source>
        <translation>Название раскладки:</translation>
    </message>
    <message>
        <source>Tour interval</source>
        <translation>Интервал обхода</translation>
    </message>
    <message>
        <source>Seconds on each layout or camera:</source>
        <translation>Секунд на каждую раскладку или камеру:</translation>
    </message>
    <message>
        <source>The interval could not be kept: the settings file cannot be written.</source>
        <translation>Не удалось сохранить интервал: файл настроек недоступен для записи.</translation>
    </message>
    <message>
        <source>A layout needs a name of 1 to %1 characters.</source>
        <translation>Название раскладки должно содержать от 1 до %1 символов.</translation>
    </message>
    <message>
        <source>The layout could not be saved: the settings file cannot be written.</source>
        <translation>Не удалось сохранить раскладку: файл настроек недоступен для записи.</translation>
    </message>
    <message>
        <source>Layouts</source>
        <translation>Раскладки</translation>
    </message>
</context>
<context>
    <name>DesktopNotifier</name>
    <message>
        <source>Open the live view</source>
        <translation>Открыть живой просмотр</translation>
    </message>
</context>
</TS>
