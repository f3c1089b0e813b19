<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE" sourcelanguage="en_US">
<context>
    <name>AboutWidget</name>
    <message>
        <source>Software version: %1</source>
        <translation>Softwareversion: %1</translation>
    </message>
    <message>
        <source>Copyright © 2025 Sightbox. All rights reserved.</source>
        <translation>Copyright © 2025 Sightbox. Alle Rechte vorbehalten.</translation>
    </message>
    <message>
        <source>Key that signs exported clips: %1</source>
        <translation>Schlüssel, der exportierte Clips signiert: %1</translation>
    </message>
    <message>
        <source>Key that signs exported clips: unavailable</source>
        <translation>Schlüssel, der exportierte Clips signiert: nicht verfügbar</translation>
    </message>
    <message>
        <source>Keyboard shortcuts</source>
        <translation>Tastenkürzel</translation>
    </message>
</context>
<context>
    <name>AddDeviceDlg</name>
    <message>
        <source>P2P camera</source>
        <translation>P2P-Kamera</translation>
    </message>
    <message>
        <source>RTSP camera</source>
        <translation>RTSP-Kamera</translation>
    </message>
    <message>
        <source>Camera kind:</source>
        <translation>Kameraart:</translation>
    </message>
    <message>
        <source>RTSP address:</source>
        <translation>RTSP-Adresse:</translation>
    </message>
    <message>
        <source>User:</source>
        <translation>Benutzer:</translation>
    </message>
    <message>
        <source>Password:</source>
        <translation>Passwort:</translation>
    </message>
    <message>
        <source>Please enter the camera's RTSP address.</source>
        <translation>Bitte geben Sie die RTSP-Adresse der Kamera ein.</translation>
    </message>
    <message>
        <source>The address must begin with rtsp:// or rtsps://, for example rtsp://192.0.2.10:554/stream1.</source>
        <translation>Die Adresse muss mit rtsp:// oder rtsps:// beginnen, zum Beispiel rtsp://192.0.2.10:554/stream1.</translation>
    </message>
    <message>
        <source>The address names no camera: use rtsp://host[:port]/path.</source>
        <translation>Die Adresse nennt keine Kamera: Verwenden Sie rtsp://host[:port]/pfad.</translation>
    </message>
    <message>
        <source>The port in the address is not valid.</source>
        <translation>Der Port in der Adresse ist ungültig.</translation>
    </message>
    <message>
        <source>Enter the user and the password in their own fields, not in the address.</source>
        <translation>Geben Sie Benutzer und Passwort in ihren eigenen Feldern ein, nicht in der Adresse.</translation>
    </message>
    <message>
        <source>Modify device</source>
        <translation>Gerät bearbeiten</translation>
    </message>
    <message>
        <source>Add device</source>
        <translation>Gerät hinzufügen</translation>
    </message>
    <message>
        <source>Device name:</source>
        <translation>Gerätename:</translation>
    </message>
    <message>
        <source>Device UID:</source>
        <translation>Geräte-UID:</translation>
    </message>
    <message>
        <source>UID password:</source>
        <translation>Gerätepasswort:</translation>
    </message>
    <message>
        <source>Wifi configuration</source>
        <translation>WLAN einrichten</translation>
    </message>
    <message>
        <source>Submit</source>
        <translation>Speichern</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>Information</source>
        <translation>Information</translation>
    </message>
    <message>
        <source>Please enter the device name.</source>
        <translation>Bitte geben Sie einen Gerätenamen ein.</translation>
    </message>
    <message>
        <source>Please enter UID.</source>
        <translation>Bitte geben Sie die UID ein.</translation>
    </message>
    <message>
        <source>The device has been added.</source>
        <translation>Das Gerät wurde bereits hinzugefügt.</translation>
    </message>
    <message>
        <source>Adding device failed.</source>
        <translation>Das Gerät konnte nicht hinzugefügt werden.</translation>
    </message>
    <message>
        <source>The device dose not exist.</source>
        <translation>Das Gerät existiert nicht.</translation>
    </message>
    <message>
        <source>Modifying the device failed.</source>
        <translation>Das Gerät konnte nicht geändert werden.</translation>
    </message>
    <message>
        <source>The password may only contain Latin letters, digits and symbols.</source>
        <translation>Das Passwort darf nur lateinische Buchstaben, Ziffern und Zeichen enthalten.</translation>
    </message>
</context>
<context>
    <name>AdjustColorComboBox</name>
    <message>
        <source>Adjust Colors</source>
        <translation>Bild anpassen</translation>
    </message>
</context>
<context>
    <name>AlarmMsgDlg</name>
    <message>
        <source>Not shown on the desktop: %1</source>
        <translation>Nicht auf dem Desktop gemeldet: %1</translation>
    </message>
    <message>
        <source>Event list</source>
        <translation>Ereignisliste</translation>
    </message>
    <message>
        <source>Query</source>
        <translation>Abfragen</translation>
    </message>
    <message>
        <source>%1: %2</source>
        <translation>%1: %2</translation>
    </message>
    <message>
        <source>First page</source>
        <translation>Erste Seite</translation>
    </message>
    <message>
        <source>Previous page</source>
        <translation>Vorherige Seite</translation>
    </message>
    <message>
        <source>Next page</source>
        <translation>Nächste Seite</translation>
    </message>
    <message>
        <source>Last page</source>
        <translation>Letzte Seite</translation>
    </message>
    <message>
        <source>Page</source>
        <translation>Seite</translation>
    </message>
</context>
<context>
    <name>AlarmSetWidget</name>
    <message>
        <source>I/O alarm input:</source>
        <translation>E/A-Alarmeingang:</translation>
    </message>
    <message>
        <source>On</source>
        <translation>Ein</translation>
    </message>
    <message>
        <source>Off</source>
        <translation>Aus</translation>
    </message>
    <message>
        <source>Normally Open</source>
        <translation>Schließer (NO)</translation>
    </message>
    <message>
        <source>Normally Closed</source>
        <translation>Öffner (NC)</translation>
    </message>
    <message>
        <source>Output to I/O:</source>
        <translation>E/A-Ausgang schalten:</translation>
    </message>
    <message>
        <source>Record to SD card:</source>
        <translation>Auf SD-Karte aufnehmen:</translation>
    </message>
    <message>
        <source>Snap to SD card:</source>
        <translation>Schnappschuss auf SD-Karte:</translation>
    </message>
    <message>
        <source>Snap to email:</source>
        <translation>Schnappschuss per E-Mail:</translation>
    </message>
    <message>
        <source>Alarm detection</source>
        <translation>Alarmerkennung</translation>
    </message>
    <message>
        <source>Motion</source>
        <translation>Bewegung</translation>
    </message>
    <message>
        <source>Audio</source>
        <translation>Geräusch</translation>
    </message>
    <message>
        <source>Alarm Options</source>
        <translation>Aktionen bei Alarm</translation>
    </message>
    <message>
        <source>Setup</source>
        <translation>Einstellen</translation>
    </message>
    <message>
        <source>Test</source>
        <translation>Testen</translation>
    </message>
    <message>
        <source>Lowest</source>
        <translation>Sehr niedrig</translation>
    </message>
    <message>
        <source>Low</source>
        <translation>Niedrig</translation>
    </message>
    <message>
        <source>Normal</source>
        <translation>Mittel</translation>
    </message>
    <message>
        <source>High</source>
        <translation>Hoch</translation>
    </message>
    <message>
        <source>Highest</source>
        <translation>Sehr hoch</translation>
    </message>
    <message>
        <source>Unknown</source>
        <translation>Unbekannt</translation>
    </message>
    <message>
        <source>Information</source>
        <translation>Information</translation>
    </message>
    <message>
        <source>The test is successful.</source>
        <translation>Der Test war erfolgreich.</translation>
    </message>
    <message>
        <source>Test failed, please check if email settings are correct.</source>
        <translation>Der Test ist fehlgeschlagen. Bitte prüfen Sie die E-Mail-Einstellungen.</translation>
    </message>
</context>
<context>
    <name>ClipExportControl</name>
    <message>
        <source>No recording holds pictures between the marks.</source>
        <translation>Keine Aufnahme enthält Bilder zwischen den Marken.</translation>
    </message>
    <message>
        <source>A recording of the range cannot be read; nothing was exported.</source>
        <translation>Eine Aufnahme des Bereichs kann nicht gelesen werden; nichts wurde exportiert.</translation>
    </message>
    <message>
        <source>The recordings of the range cannot be put into one clip (their video formats differ or are unknown).</source>
        <translation>Die Aufnahmen des Bereichs passen nicht in einen Clip (ihre Videoformate sind verschieden oder unbekannt).</translation>
    </message>
    <message>
        <source>The clip could not be written to the chosen folder; nothing was left there.</source>
        <translation>Der Clip konnte nicht in den gewählten Ordner geschrieben werden; dort blieb nichts zurück.</translation>
    </message>
    <message>
        <source>The disk is full: the clip could not be written, and nothing was left behind.</source>
        <translation>Der Datenträger ist voll: Der Clip konnte nicht geschrieben werden, und nichts blieb zurück.</translation>
    </message>
    <message>
        <source>The key that signs exported clips is unavailable; nothing was exported.</source>
        <translation>Der Schlüssel, der exportierte Clips signiert, ist nicht verfügbar; nichts wurde exportiert.</translation>
    </message>
    <message>
        <source>Video clips (*.mp4 *.mkv)</source>
        <translation>Videoclips (*.mp4 *.mkv)</translation>
    </message>
    <message>
        <source>Matroska video (*.mkv)</source>
        <translation>Matroska-Video (*.mkv)</translation>
    </message>
    <message>
        <source>MP4 video (*.mp4)</source>
        <translation>MP4-Video (*.mp4)</translation>
    </message>
    <message>
        <source>Export clip</source>
        <translation>Clip exportieren</translation>
    </message>
    <message>
        <source>Information</source>
        <translation>Information</translation>
    </message>
    <message>
        <source>Set an in mark and an out mark first, or choose several recordings in the list.</source>
        <translation>Setzen Sie zuerst eine Anfangs- und eine Endmarke oder wählen Sie mehrere Aufnahmen in der Liste.</translation>
    </message>
    <message>
        <source>No recording of this camera holds the marked range.</source>
        <translation>Keine Aufnahme dieser Kamera enthält den markierten Bereich.</translation>
    </message>
    <message>
        <source>From the card</source>
        <translation>Von der Karte</translation>
    </message>
    <message>
        <source>The camera stopped sending its recording (the link dropped or it refused); nothing was kept.</source>
        <translation>Die Kamera hat aufgehört, ihre Aufnahme zu senden (Verbindung abgebrochen oder abgelehnt); nichts wurde behalten.</translation>
    </message>
    <message>
        <source>The camera is not connected; its card cannot be read.</source>
        <translation>Die Kamera ist nicht verbunden; ihre Karte kann nicht gelesen werden.</translation>
    </message>
    <message>
        <source>Set an in mark and an out mark first.</source>
        <translation>Setzen Sie zuerst eine Anfangs- und eine Endmarke.</translation>
    </message>
    <message>
        <source>Folder for the clips of every camera</source>
        <translation>Ordner für die Clips aller Kameras</translation>
    </message>
    <message>
        <source>The clip was exported with its signed manifest:
%1</source>
        <translation>Der Clip wurde mit seinem signierten Manifest exportiert:
%1</translation>
    </message>
    <message>
        <source>%1 clips were exported with their signed manifests into
%2</source>
        <translation>%1 Clips wurden mit ihren signierten Manifesten exportiert nach
%2</translation>
    </message>
</context>
<context>
    <name>ClipMarksBar</name>
    <message>
        <source>In</source>
        <translation>Anfang</translation>
    </message>
    <message>
        <source>Set the in mark at the playing position (I)</source>
        <translation>Anfangsmarke an die Wiedergabeposition setzen (I)</translation>
    </message>
    <message>
        <source>Out</source>
        <translation>Ende</translation>
    </message>
    <message>
        <source>Set the out mark at the playing position (O)</source>
        <translation>Endmarke an die Wiedergabeposition setzen (O)</translation>
    </message>
    <message>
        <source>Clear</source>
        <translation>Löschen</translation>
    </message>
    <message>
        <source>Remove both marks</source>
        <translation>Beide Marken entfernen</translation>
    </message>
    <message>
        <source>Export clip…</source>
        <translation>Clip exportieren…</translation>
    </message>
    <message>
        <source>Export the marked range, or the recordings chosen in the list, as one file</source>
        <translation>Den markierten Bereich oder die in der Liste gewählten Aufnahmen als eine Datei exportieren</translation>
    </message>
    <message>
        <source>From every camera…</source>
        <translation>Von jeder Kamera…</translation>
    </message>
    <message>
        <source>Export the marked range of every camera into one folder</source>
        <translation>Den markierten Bereich jeder Kamera in einen Ordner exportieren</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>Stop the export; nothing is kept</source>
        <translation>Export abbrechen; nichts wird behalten</translation>
    </message>
    <message>
        <source>yyyy-mm-dd hh:mm:ss</source>
        <translation>jjjj-mm-tt hh:mm:ss</translation>
    </message>
    <message>
        <source>Type the date and time to the second, then Enter</source>
        <translation>Datum und Uhrzeit sekundengenau eingeben, dann Eingabe</translation>
    </message>
    <message>
        <source>%1 %p%</source>
        <translation>%1 %p %</translation>
    </message>
    <message>
        <source>In mark</source>
        <translation>Anfangsmarke</translation>
    </message>
    <message>
        <source>Out mark</source>
        <translation>Endmarke</translation>
    </message>
</context>
<context>
    <name>DetectArea</name>
    <message>
        <source>Area %1: top left corner</source>
        <translation>Bereich %1: linke obere Ecke</translation>
    </message>
    <message>
        <source>Area %1: bottom right corner</source>
        <translation>Bereich %1: rechte untere Ecke</translation>
    </message>
</context>
<context>
    <name>DetectSetWidget</name>
    <message>
        <source>Detection area setup(%)</source>
        <translation>Erkennungsbereiche (%)</translation>
    </message>
    <message>
        <source>Area 1:</source>
        <translation>Bereich 1:</translation>
    </message>
    <message>
        <source>Area 2:</source>
        <translation>Bereich 2:</translation>
    </message>
    <message>
        <source>Area 3:</source>
        <translation>Bereich 3:</translation>
    </message>
    <message>
        <source>Area 4:</source>
        <translation>Bereich 4:</translation>
    </message>
</context>
<context>
    <name>DeviceListDlg</name>
    <message>
        <source>NERITH Camera</source>
        <translation>NERITH Kamera</translation>
    </message>
    <message>
        <source>Event list</source>
        <translation>Ereignisliste</translation>
    </message>
    <message>
        <source>Refresh</source>
        <translation>Aktualisieren</translation>
    </message>
    <message>
        <source>Add device</source>
        <translation>Gerät hinzufügen</translation>
    </message>
    <message>
        <source>Search device</source>
        <translation>Geräte suchen</translation>
    </message>
    <message>
        <source>Video playback</source>
        <translation>Videowiedergabe</translation>
    </message>
    <message>
        <source>SW setup</source>
        <translation>Programmeinstellungen</translation>
    </message>
    <message>
        <source>Open the main window</source>
        <translation>Hauptfenster öffnen</translation>
    </message>
    <message>
        <source>Exit</source>
        <translation>Beenden</translation>
    </message>
    <message>
        <source>Information</source>
        <translation>Information</translation>
    </message>
    <message>
        <source>The device has been added.</source>
        <translation>Das Gerät wurde bereits hinzugefügt.</translation>
    </message>
    <message>
        <source>The device name had been existed.</source>
        <translation>Dieser Gerätename ist bereits vergeben.</translation>
    </message>
    <message>
        <source>Device is already open, cannot be deleted or changed.</source>
        <translation>Das Gerät ist geöffnet und kann weder gelöscht noch geändert werden.</translation>
    </message>
    <message>
        <source>Are you sure you want to delete the device?</source>
        <translation>Möchten Sie das Gerät wirklich löschen?</translation>
    </message>
    <message>
        <source>The device dose not exist.</source>
        <translation>Das Gerät existiert nicht.</translation>
    </message>
    <message>
        <source>Failed deleting the device.</source>
        <translation>Das Gerät konnte nicht gelöscht werden.</translation>
    </message>
    <message>
        <source>The device is not connected.</source>
        <translation>Das Gerät ist nicht verbunden.</translation>
    </message>
    <message>
        <source>Are you sure you want to exit?</source>
        <translation>Möchten Sie das Programm wirklich beenden?</translation>
    </message>
    <message>
        <source>The camera accepted its new password, but the account server could not store it. Modify the device and enter the new password, or the camera cannot be reached after the next login.</source>
        <translation>Die Kamera hat ihr neues Passwort übernommen, aber der Kontoserver konnte es nicht speichern. Bearbeiten Sie das Gerät und geben Sie das neue Passwort ein, sonst ist die Kamera nach der nächsten Anmeldung nicht erreichbar.</translation>
    </message>
    <message>
        <source>The camera accepted its new password, but it could not be saved on this computer. Modify the device and enter the new password, or the camera cannot be reached after the next login.</source>
        <translation>Die Kamera hat ihr neues Passwort übernommen, aber es konnte auf diesem Computer nicht gespeichert werden. Bearbeiten Sie das Gerät und geben Sie das neue Passwort ein, sonst ist die Kamera nach der nächsten Anmeldung nicht erreichbar.</translation>
    </message>
</context>
<context>
    <name>DeviceListWidget</name>
    <message>
        <source>Do not disturb</source>
        <translation>Nicht stören</translation>
    </message>
    <message>
        <source>Open</source>
        <translation>Öffnen</translation>
    </message>
    <message>
        <source>Modify</source>
        <translation>Bearbeiten</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Löschen</translation>
    </message>
</context>
<context>
    <name>DeviceSetDlg</name>
    <message>
        <source>Device status</source>
        <translation>Gerätestatus</translation>
    </message>
    <message>
        <source>Video setup</source>
        <translation>Video</translation>
    </message>
    <message>
        <source>Alarm setup</source>
        <translation>Alarm</translation>
    </message>
    <message>
        <source>Detect setup</source>
        <translation>Erkennungsbereiche</translation>
    </message>
    <message>
        <source>WIFI setup</source>
        <translation>WLAN</translation>
    </message>
    <message>
        <source>Net setup</source>
        <translation>Netzwerk</translation>
    </message>
    <message>
        <source>Maintenance</source>
        <translation>Wartung</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>Apply</source>
        <translation>Übernehmen</translation>
    </message>
    <message>
        <source>Information</source>
        <translation>Information</translation>
    </message>
    <message>
        <source>Error opening upgrade file, %1.</source>
        <translation>Die Update-Datei kann nicht geöffnet werden: %1.</translation>
    </message>
    <message>
        <source>Authorization failed.</source>
        <translation>Die Autorisierung ist fehlgeschlagen.</translation>
    </message>
    <message>
        <source>After successfully connecting, click ok.</source>
        <translation>Klicken Sie auf „Ja“, sobald die Verknüpfung im Browser bestätigt ist.</translation>
    </message>
    <message>
        <source>%1 is not a valid address; the network settings were not sent.</source>
        <translation>%1 ist keine gültige Adresse; die Netzwerkeinstellungen wurden nicht gesendet.</translation>
    </message>
    <message>
        <source>The new camera password may only contain Latin letters, digits and Western European characters; the password was not changed.</source>
        <translation>Das neue Kamerapasswort darf nur lateinische Buchstaben, Ziffern und westeuropäische Zeichen enthalten; das Passwort wurde nicht geändert.</translation>
    </message>
    <message>
        <source>The camera already has the whole file; it installs it and restarts.</source>
        <translation>Die Kamera hat die Datei bereits vollständig erhalten; sie installiert sie und startet neu.</translation>
    </message>
    <message>
        <source>The upload was cancelled after the camera had taken %1 of %2 KB of the file; the rest was not sent.</source>
        <translation>Das Hochladen wurde abgebrochen, nachdem die Kamera %1 von %2 KB der Datei erhalten hatte; der Rest wurde nicht gesendet.</translation>
    </message>
    <message>
        <source>The camera is not connected, so nothing of the file was sent. Upgrade again once the camera is back.</source>
        <translation>Die Kamera ist nicht verbunden, daher wurde nichts von der Datei gesendet. Starten Sie das Upgrade erneut, sobald die Kamera wieder erreichbar ist.</translation>
    </message>
    <message>
        <source>The connection to the camera was lost during the upload. The camera had confirmed %1 of %2 KB of the file; upgrade again once the camera is back.</source>
        <translation>Die Verbindung zur Kamera ging während des Hochladens verloren. Die Kamera hatte %1 von %2 KB der Datei bestätigt; starten Sie das Upgrade erneut, sobald die Kamera wieder erreichbar ist.</translation>
    </message>
    <message>
        <source>Cloud storage is not configured for this program.</source>
        <translation>Der Cloud-Speicher ist für dieses Programm nicht eingerichtet.</translation>
    </message>
    <message>
        <source>The cloud storage provider must be reached over https; nothing was sent.</source>
        <translation>Der Cloud-Speicher-Anbieter muss über https erreicht werden; es wurde nichts gesendet.</translation>
    </message>
    <message>
        <source>Record schedule</source>
        <translation>Aufnahmeplan</translation>
    </message>
    <message>
        <source>Device property(%1)</source>
        <translation>Geräteeigenschaften (%1)</translation>
    </message>
    <message>
        <source>The settings could not be sent to the camera. Please check that it is online and try again. (%1)</source>
        <translation>Die Einstellungen konnten nicht an die Kamera gesendet werden. Bitte prüfen Sie, ob sie online ist, und versuchen Sie es erneut. (%1)</translation>
    </message>
    <message>
        <source>The settings could not be sent to the camera. Please check that it is online and try again.</source>
        <translation>Die Einstellungen konnten nicht an die Kamera gesendet werden. Bitte prüfen Sie, ob sie online ist, und versuchen Sie es erneut.</translation>
    </message>
</context>
<context>
    <name>DeviceWidget</name>
    <message>
        <source>Online</source>
        <translation>Online</translation>
    </message>
    <message>
        <source>Offline</source>
        <translation>Offline</translation>
    </message>
    <message>
        <source>Connecting</source>
        <translation>Verbindung wird hergestellt</translation>
    </message>
    <message>
        <source>Invalid UID</source>
        <translation>Ungültige UID</translation>
    </message>
    <message>
        <source>Invalid password</source>
        <translation>Falsches Passwort</translation>
    </message>
</context>
<context>
    <name>EmailSetDlg</name>
    <message>
        <source>E-mail setup</source>
        <translation>E-Mail-Einstellungen</translation>
    </message>
    <message>
        <source>Sender:</source>
        <translation>Absender:</translation>
    </message>
    <message>
        <source>Receiver:</source>
        <translation>Empfänger:</translation>
    </message>
    <message>
        <source>SMTP server:</source>
        <translation>SMTP-Server:</translation>
    </message>
    <message>
        <source>SMTP port:</source>
        <translation>SMTP-Port:</translation>
    </message>
    <message>
        <source>Security mode:</source>
        <translation>Verschlüsselung:</translation>
    </message>
    <message>
        <source>None</source>
        <translation>Keine</translation>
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
        <translation>Anmeldung erforderlich:</translation>
    </message>
    <message>
        <source>User name:</source>
        <translation>Benutzername:</translation>
    </message>
    <message>
        <source>Password:</source>
        <translation>Passwort:</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
</context>
<context>
    <name>EventWidget</name>
    <message>
        <source>recording</source>
        <translation>wird aufgenommen</translation>
    </message>
    <message>
        <source>repairing…</source>
        <translation>wird repariert…</translation>
    </message>
    <message>
        <source>Interrupted recording, being repaired</source>
        <translation>Unterbrochene Aufnahme, wird repariert</translation>
    </message>
    <message>
        <source>Being recorded now</source>
        <translation>Wird gerade aufgenommen</translation>
    </message>
</context>
<context>
    <name>FileBrowseDlg</name>
    <message>
        <source>Video playback</source>
        <translation>Videowiedergabe</translation>
    </message>
    <message>
        <source>All videos</source>
        <translation>Alle Videos</translation>
    </message>
    <message>
        <source>Local videos</source>
        <translation>Lokale Videos</translation>
    </message>
    <message>
        <source>Remote videos</source>
        <translation>Videos auf der Kamera</translation>
    </message>
    <message>
        <source>Query</source>
        <translation>Abfragen</translation>
    </message>
    <message>
        <source>All date</source>
        <translation>Alle Tage</translation>
    </message>
    <message>
        <source>Open the file location</source>
        <translation>Speicherort öffnen</translation>
    </message>
    <message>
        <source>Information</source>
        <translation>Information</translation>
    </message>
    <message>
        <source>Playback Rate: %1 times, Press the R key to restore.</source>
        <translation>Wiedergabegeschwindigkeit: %1-fach. Mit der Taste R zurücksetzen.</translation>
    </message>
    <message>
        <source>The camera did not answer the query.</source>
        <translation>Die Kamera hat auf die Abfrage nicht geantwortet.</translation>
    </message>
    <message>
        <source>This recording cannot be played.</source>
        <translation>Diese Aufnahme kann nicht abgespielt werden.</translation>
    </message>
    <message>
        <source>The recording is in the folder %1</source>
        <translation>Die Aufnahme liegt im Ordner %1</translation>
    </message>
    <message>
        <source>The camera's card is being read for a clip; play it once the export is done.</source>
        <translation>Die Karte der Kamera wird für einen Clip gelesen; spielen Sie sie nach dem Export ab.</translation>
    </message>
    <message>
        <source>Slower</source>
        <translation>Langsamer</translation>
    </message>
    <message>
        <source>Stop</source>
        <translation>Stopp</translation>
    </message>
    <message>
        <source>Previous recording</source>
        <translation>Vorherige Aufnahme</translation>
    </message>
    <message>
        <source>Play or pause</source>
        <translation>Wiedergabe oder Pause</translation>
    </message>
    <message>
        <source>Next recording</source>
        <translation>Nächste Aufnahme</translation>
    </message>
    <message>
        <source>Faster</source>
        <translation>Schneller</translation>
    </message>
</context>
<context>
    <name>KeyboardShortcuts</name>
    <message>
        <source>Mark where the clip to export starts</source>
        <translation>Markieren, wo der zu exportierende Clip beginnt</translation>
    </message>
    <message>
        <source>Mark where the clip to export ends</source>
        <translation>Markieren, wo der zu exportierende Clip endet</translation>
    </message>
    <message>
        <source>Arrow keys</source>
        <translation>Pfeiltasten</translation>
    </message>
    <message>
        <source>Full screen on and off</source>
        <translation>Vollbild ein und aus</translation>
    </message>
    <message>
        <source>Leave full screen</source>
        <translation>Vollbild verlassen</translation>
    </message>
    <message>
        <source>One camera</source>
        <translation>Eine Kamera</translation>
    </message>
    <message>
        <source>Four cameras</source>
        <translation>Vier Kameras</translation>
    </message>
    <message>
        <source>Nine cameras</source>
        <translation>Neun Kameras</translation>
    </message>
    <message>
        <source>Snapshot of the current camera</source>
        <translation>Schnappschuss der aktuellen Kamera</translation>
    </message>
    <message>
        <source>Start or stop recording the current camera</source>
        <translation>Aufnahme der aktuellen Kamera starten oder beenden</translation>
    </message>
    <message>
        <source>Pan and tilt while a picture has the focus</source>
        <translation>Schwenken und neigen, solange ein Bild den Fokus hat</translation>
    </message>
    <message>
        <source>Show or hide the connection figures</source>
        <translation>Verbindungswerte ein- oder ausblenden</translation>
    </message>
    <message>
        <source>Open the chosen camera</source>
        <translation>Gewählte Kamera öffnen</translation>
    </message>
    <message>
        <source>Play the chosen recording</source>
        <translation>Gewählte Aufnahme abspielen</translation>
    </message>
    <message>
        <source>Pause or go on playing</source>
        <translation>Anhalten oder weiter abspielen</translation>
    </message>
    <message>
        <source>Back to normal speed</source>
        <translation>Zurück zur normalen Geschwindigkeit</translation>
    </message>
    <message>
        <source>One picture back, paused</source>
        <translation>Ein Bild zurück, angehalten</translation>
    </message>
    <message>
        <source>One picture on, paused</source>
        <translation>Ein Bild vor, angehalten</translation>
    </message>
    <message>
        <source>Ten seconds back</source>
        <translation>Zehn Sekunden zurück</translation>
    </message>
    <message>
        <source>Ten seconds on</source>
        <translation>Zehn Sekunden vor</translation>
    </message>
    <message>
        <source>One minute back</source>
        <translation>Eine Minute zurück</translation>
    </message>
    <message>
        <source>One minute on</source>
        <translation>Eine Minute vor</translation>
    </message>
    <message>
        <source>Half the recorded speed</source>
        <translation>Halbe aufgenommene Geschwindigkeit</translation>
    </message>
    <message>
        <source>The recorded speed</source>
        <translation>Die aufgenommene Geschwindigkeit</translation>
    </message>
    <message>
        <source>Twice the recorded speed</source>
        <translation>Doppelte aufgenommene Geschwindigkeit</translation>
    </message>
    <message>
        <source>Four times the recorded speed</source>
        <translation>Vierfache aufgenommene Geschwindigkeit</translation>
    </message>
</context>
<context>
    <name>LoginDlg</name>
    <message>
        <source>NERITH Camera</source>
        <translation>NERITH Kamera</translation>
    </message>
    <message>
        <source>Network camera system</source>
        <translation>Netzwerkkamera-System</translation>
    </message>
    <message>
        <source>Register</source>
        <translation>Registrieren</translation>
    </message>
    <message>
        <source>Forgot password</source>
        <translation>Passwort vergessen</translation>
    </message>
    <message>
        <source>Remember me</source>
        <translation>Passwort merken</translation>
    </message>
    <message>
        <source>Auto login</source>
        <translation>Automatisch anmelden</translation>
    </message>
    <message>
        <source>Local mode</source>
        <translation>Lokaler Modus</translation>
    </message>
    <message>
        <source>Login</source>
        <translation>Anmelden</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Schließen</translation>
    </message>
    <message>
        <source>Information</source>
        <translation>Information</translation>
    </message>
    <message>
        <source>Please enter the user name.</source>
        <translation>Bitte geben Sie den Benutzernamen ein.</translation>
    </message>
    <message>
        <source>Please enter the password.</source>
        <translation>Bitte geben Sie das Passwort ein.</translation>
    </message>
    <message>
        <source>Connection to the server failed.</source>
        <translation>Verbindung zum Server fehlgeschlagen.</translation>
    </message>
    <message>
        <source>User name or password error.</source>
        <translation>Benutzername oder Passwort ist falsch.</translation>
    </message>
    <message>
        <source>Registration successful.</source>
        <translation>Registrierung erfolgreich.</translation>
    </message>
    <message>
        <source>The account already exists.</source>
        <translation>Das Konto existiert bereits.</translation>
    </message>
    <message>
        <source>The email already exists.</source>
        <translation>Diese E-Mail-Adresse ist bereits registriert.</translation>
    </message>
    <message>
        <source>Registration failed.</source>
        <translation>Registrierung fehlgeschlagen.</translation>
    </message>
    <message>
        <source>If this address has an account, a mail with further instructions is on its way.</source>
        <translation>Wenn zu dieser Adresse ein Konto gehört, ist eine E-Mail mit weiteren Anweisungen unterwegs.</translation>
    </message>
    <message>
        <source>Too many attempts. Please try again later.</source>
        <translation>Zu viele Versuche. Bitte versuchen Sie es später erneut.</translation>
    </message>
    <message>
        <source>No account with that e-mail address exists.</source>
        <translation>Es gibt kein Konto mit dieser E-Mail-Adresse.</translation>
    </message>
    <message>
        <source>Failed to find Password.</source>
        <translation>Das Passwort konnte nicht wiederhergestellt werden.</translation>
    </message>
    <message>
        <source>The user name and password can only hold Western European (Latin-1) characters.</source>
        <translation>Benutzername und Passwort dürfen nur westeuropäische Zeichen (Latin-1) enthalten.</translation>
    </message>
    <message>
        <source>User name</source>
        <translation>Benutzername</translation>
    </message>
    <message>
        <source>Password</source>
        <translation>Passwort</translation>
    </message>
</context>
<context>
    <name>MaintenanceWidget</name>
    <message>
        <source>None</source>
        <translation>Keines</translation>
    </message>
    <message>
        <source>Browse</source>
        <translation>Durchsuchen</translation>
    </message>
    <message>
        <source>Update</source>
        <translation>Aktualisieren</translation>
    </message>
    <message>
        <source>Choose firmware</source>
        <translation>Firmware auswählen</translation>
    </message>
    <message>
        <source>Upgrade files(*.csf);;All files (*.*)</source>
        <translation>Update-Dateien (*.csf);;Alle Dateien (*.*)</translation>
    </message>
    <message>
        <source>Please select upgrade file.</source>
        <translation>Bitte wählen Sie eine Update-Datei aus.</translation>
    </message>
    <message>
        <source>Information</source>
        <translation>Information</translation>
    </message>
    <message>
        <source>Update process: please do not turn off or unplug the device during the process. It may damage the device if interrupted. Do you wish to continue?</source>
        <translation>Schalten Sie das Gerät während des Updates nicht aus und trennen Sie es nicht vom Strom. Eine Unterbrechung kann das Gerät beschädigen. Möchten Sie fortfahren?</translation>
    </message>
    <message>
        <source>Restore to Factory settings</source>
        <translation>Werkseinstellungen</translation>
    </message>
    <message>
        <source>Are you sure you want to factory reset, and restart the device?</source>
        <translation>Möchten Sie das Gerät wirklich auf die Werkseinstellungen zurücksetzen und neu starten?</translation>
    </message>
    <message>
        <source>Reboot</source>
        <translation>Neu starten</translation>
    </message>
    <message>
        <source>Are you sure you want to restart the device?</source>
        <translation>Möchten Sie das Gerät wirklich neu starten?</translation>
    </message>
    <message>
        <source>Open</source>
        <translation>Ein</translation>
    </message>
    <message>
        <source>Off</source>
        <translation>Aus</translation>
    </message>
    <message>
        <source>Do you want to link the camera to DROPBOX ?</source>
        <translation>Möchten Sie die Kamera mit Dropbox verknüpfen?</translation>
    </message>
    <message>
        <source>Do you want to Un-link the camera from DROPBOX ?</source>
        <translation>Möchten Sie die Verknüpfung der Kamera mit Dropbox aufheben?</translation>
    </message>
    <message>
        <source>Software is upgrading, please wait.</source>
        <translation>Die Software wird aktualisiert, bitte warten.</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>System is rebooting, please wait.</source>
        <translation>Das System wird neu gestartet, bitte warten.</translation>
    </message>
    <message>
        <source>Upgrade failed, please check if the update file is correct.</source>
        <translation>Das Update ist fehlgeschlagen. Bitte prüfen Sie, ob die Update-Datei korrekt ist.</translation>
    </message>
    <message>
        <source>Software is upgrading, are you sure you want to cancel?</source>
        <translation>Das Update läuft. Möchten Sie es wirklich abbrechen?</translation>
    </message>
    <message>
        <source>Upgrade system firmware</source>
        <translation>Firmware aktualisieren</translation>
    </message>
    <message>
        <source>Modify password</source>
        <translation>Passwort ändern</translation>
    </message>
    <message>
        <source>Old password:</source>
        <translation>Altes Passwort:</translation>
    </message>
    <message>
        <source>New password:</source>
        <translation>Neues Passwort:</translation>
    </message>
    <message>
        <source>Network disk</source>
        <translation>Cloud-Speicher</translation>
    </message>
    <message>
        <source>DropBox:</source>
        <translation>Dropbox:</translation>
    </message>
    <message>
        <source>Account:</source>
        <translation>Konto:</translation>
    </message>
    <message>
        <source>The upgrade file is empty.</source>
        <translation>Die Aktualisierungsdatei ist leer.</translation>
    </message>
    <message>
        <source>The upgrade file is larger than the camera can take (%1 bytes at most).</source>
        <translation>Die Aktualisierungsdatei ist größer, als die Kamera annehmen kann (höchstens %1 Bytes).</translation>
    </message>
</context>
<context>
    <name>NetSetWidget</name>
    <message>
        <source>Auto mode</source>
        <translation>Automatisch (DHCP)</translation>
    </message>
    <message>
        <source>Manual mode</source>
        <translation>Manuell</translation>
    </message>
    <message>
        <source>IP Address</source>
        <translation>IP-Adresse</translation>
    </message>
    <message>
        <source>IP Address:</source>
        <translation>IP-Adresse:</translation>
    </message>
    <message>
        <source>Subnet Mask:</source>
        <translation>Subnetzmaske:</translation>
    </message>
    <message>
        <source>Default Gateway:</source>
        <translation>Standardgateway:</translation>
    </message>
    <message>
        <source>DNS Server</source>
        <translation>DNS-Server</translation>
    </message>
    <message>
        <source>Preferred DNS:</source>
        <translation>Bevorzugter DNS-Server:</translation>
    </message>
    <message>
        <source>Alternate DNS:</source>
        <translation>Alternativer DNS-Server:</translation>
    </message>
</context>
<context>
    <name>PlaybackMoveBar</name>
    <message>
        <source>-1 min</source>
        <translation>-1 Min.</translation>
    </message>
    <message>
        <source>-10 s</source>
        <translation>-10 s</translation>
    </message>
    <message>
        <source>+10 s</source>
        <translation>+10 s</translation>
    </message>
    <message>
        <source>+1 min</source>
        <translation>+1 Min.</translation>
    </message>
    <message>
        <source>One minute back (%1)</source>
        <translation>Eine Minute zurück (%1)</translation>
    </message>
    <message>
        <source>Ten seconds back (%1)</source>
        <translation>Zehn Sekunden zurück (%1)</translation>
    </message>
    <message>
        <source>Previous picture, paused (%1)</source>
        <translation>Vorheriges Bild, angehalten (%1)</translation>
    </message>
    <message>
        <source>Next picture, paused (%1)</source>
        <translation>Nächstes Bild, angehalten (%1)</translation>
    </message>
    <message>
        <source>Ten seconds on (%1)</source>
        <translation>Zehn Sekunden vor (%1)</translation>
    </message>
    <message>
        <source>One minute on (%1)</source>
        <translation>Eine Minute vor (%1)</translation>
    </message>
    <message>
        <source>Play at %1 the recorded speed (%2)</source>
        <translation>Mit %1 der aufgenommenen Geschwindigkeit abspielen (%2)</translation>
    </message>
    <message>
        <source>A card recording plays only forward: the camera cannot step or jump in it.</source>
        <translation>Eine Aufnahme der Speicherkarte läuft nur vorwärts: Die Kamera kann darin weder Bild für Bild gehen noch springen.</translation>
    </message>
</context>
<context>
    <name>PlaybackWidget</name>
    <message>
        <source>Scale stretch display</source>
        <translation>An Fenster anpassen</translation>
    </message>
    <message>
        <source>Actual size display</source>
        <translation>Originalgröße anzeigen</translation>
    </message>
</context>
<context>
    <name>PresetPointWidget</name>
    <message>
        <source>Setup the pre-point</source>
        <translation>Position speichern</translation>
    </message>
    <message>
        <source>Clear the pre-point</source>
        <translation>Position löschen</translation>
    </message>
</context>
<context>
    <name>RecordModeDlg</name>
    <message>
        <source>Record mode</source>
        <translation>Aufnahmeort</translation>
    </message>
    <message>
        <source>Local mode</source>
        <translation>Auf diesem Computer</translation>
    </message>
    <message>
        <source>Remote mode</source>
        <translation>Auf der SD-Karte der Kamera</translation>
    </message>
    <message>
        <source>Submit</source>
        <translation>Übernehmen</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
</context>
<context>
    <name>RegisterAccountDlg</name>
    <message>
        <source>Register account</source>
        <translation>Konto registrieren</translation>
    </message>
    <message>
        <source>E-mail:</source>
        <translation>E-Mail:</translation>
    </message>
    <message>
        <source>Password:</source>
        <translation>Passwort:</translation>
    </message>
    <message>
        <source>Confirm password:</source>
        <translation>Passwort bestätigen:</translation>
    </message>
    <message>
        <source>Submit</source>
        <translation>Absenden</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>Information</source>
        <translation>Information</translation>
    </message>
    <message>
        <source>Please fill in registered password.</source>
        <translation>Bitte geben Sie ein Passwort für das Konto ein.</translation>
    </message>
    <message>
        <source>Password too short(6~16 characters).</source>
        <translation>Das Passwort ist zu kurz (6 bis 16 Zeichen).</translation>
    </message>
    <message>
        <source>The two passwords are different, please check and fill the details again.</source>
        <translation>Die beiden Passwörter stimmen nicht überein. Bitte prüfen Sie Ihre Eingaben.</translation>
    </message>
    <message>
        <source>Please fill in the registered email.</source>
        <translation>Bitte geben Sie eine E-Mail-Adresse für das Konto ein.</translation>
    </message>
    <message>
        <source>Invalid email.</source>
        <translation>Ungültige E-Mail-Adresse.</translation>
    </message>
    <message>
        <source>The password can only hold Western European (Latin-1) characters.</source>
        <translation>Das Passwort darf nur westeuropäische Zeichen (Latin-1) enthalten.</translation>
    </message>
</context>
<context>
    <name>RetrievePasswordDlg</name>
    <message>
        <source>Find the password</source>
        <translation>Passwort wiederherstellen</translation>
    </message>
    <message>
        <source>Enter your email address to reset your password. </source>
        <translation>Geben Sie Ihre E-Mail-Adresse ein, um Ihr Passwort zurückzusetzen. </translation>
    </message>
    <message>
        <source>E-mail:</source>
        <translation>E-Mail:</translation>
    </message>
    <message>
        <source>Submit</source>
        <translation>Absenden</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>Information</source>
        <translation>Information</translation>
    </message>
    <message>
        <source>Invalid email.</source>
        <translation>Ungültige E-Mail-Adresse.</translation>
    </message>
</context>
<context>
    <name>ScheduleSetWidget</name>
    <message>
        <source>Week schedule</source>
        <translation>Wochenplan</translation>
    </message>
    <message>
        <source>Sunday</source>
        <translation>Sonntag</translation>
    </message>
    <message>
        <source>Monday</source>
        <translation>Montag</translation>
    </message>
    <message>
        <source>Tuesday</source>
        <translation>Dienstag</translation>
    </message>
    <message>
        <source>Wednesday</source>
        <translation>Mittwoch</translation>
    </message>
    <message>
        <source>Thursday</source>
        <translation>Donnerstag</translation>
    </message>
    <message>
        <source>Friday</source>
        <translation>Freitag</translation>
    </message>
    <message>
        <source>Saturday</source>
        <translation>Samstag</translation>
    </message>
    <message>
        <source>Date</source>
        <translation>Datum</translation>
    </message>
    <message>
        <source>Holiday</source>
        <translation>Feiertag</translation>
    </message>
    <message>
        <source>Add</source>
        <translation>Hinzufügen</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Löschen</translation>
    </message>
    <message>
        <source>Delete all</source>
        <translation>Alle löschen</translation>
    </message>
    <message>
        <source>Import</source>
        <translation>Importieren</translation>
    </message>
    <message>
        <source>Export</source>
        <translation>Exportieren</translation>
    </message>
    <message>
        <source>Import File</source>
        <translation>Datei importieren</translation>
    </message>
    <message>
        <source>Export File</source>
        <translation>Datei exportieren</translation>
    </message>
    <message>
        <source>Schedule Files (*.dat)</source>
        <translation>Zeitplandateien (*.dat)</translation>
    </message>
    <message>
        <source>Information</source>
        <translation>Information</translation>
    </message>
    <message>
        <source>A schedule holds at most 60 dates; delete one before adding another.</source>
        <translation>Ein Zeitplan fasst höchstens 60 Daten; löschen Sie eines, bevor Sie ein weiteres hinzufügen.</translation>
    </message>
    <message>
        <source>The file is not a schedule file.</source>
        <translation>Die Datei ist keine Zeitplandatei.</translation>
    </message>
    <message>
        <source>The schedule could not be saved: %1</source>
        <translation>Der Zeitplan konnte nicht gespeichert werden: %1</translation>
    </message>
</context>
<context>
    <name>ScheduleWidget</name>
    <message>
        <source>Local schedule</source>
        <translation>Aufnahme am Computer</translation>
    </message>
    <message>
        <source>Remote schedule</source>
        <translation>Aufnahme auf der Kamera</translation>
    </message>
</context>
<context>
    <name>SearchDeviceDlg</name>
    <message>
        <source>Search device</source>
        <translation>Geräte suchen</translation>
    </message>
    <message>
        <source>Search</source>
        <translation>Suchen</translation>
    </message>
    <message>
        <source>Add</source>
        <translation>Hinzufügen</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Schließen</translation>
    </message>
    <message>
        <source>ID</source>
        <translation>Nr.</translation>
    </message>
    <message>
        <source>IP address</source>
        <translation>IP-Adresse</translation>
    </message>
    <message>
        <source>Device UID</source>
        <translation>Geräte-UID</translation>
    </message>
    <message>
        <source>Information</source>
        <translation>Information</translation>
    </message>
    <message>
        <source>Please select the device.</source>
        <translation>Bitte wählen Sie ein Gerät aus.</translation>
    </message>
    <message>
        <source>Did not find any devices, please check your connections again and search?</source>
        <translation>Es wurden keine Geräte gefunden. Bitte prüfen Sie die Verbindungen. Erneut suchen?</translation>
    </message>
</context>
<context>
    <name>StatusWidget</name>
    <message>
        <source>Name:</source>
        <translation>Name:</translation>
    </message>
    <message>
        <source>UID:</source>
        <translation>UID:</translation>
    </message>
    <message>
        <source>Device type:</source>
        <translation>Gerätetyp:</translation>
    </message>
    <message>
        <source>Version:</source>
        <translation>Version:</translation>
    </message>
    <message>
        <source>Manufacturer:</source>
        <translation>Hersteller:</translation>
    </message>
    <message>
        <source>Device time:</source>
        <translation>Gerätezeit:</translation>
    </message>
    <message>
        <source>SD card:</source>
        <translation>SD-Karte:</translation>
    </message>
    <message>
        <source>Setup</source>
        <translation>Einstellen</translation>
    </message>
    <message>
        <source>Format</source>
        <translation>Formatieren</translation>
    </message>
    <message>
        <source>None</source>
        <translation>Keine</translation>
    </message>
    <message>
        <source>Information</source>
        <translation>Information</translation>
    </message>
    <message>
        <source>Are you sure you want to format the SD Card?</source>
        <translation>Möchten Sie die SD-Karte wirklich formatieren?</translation>
    </message>
    <message>
        <source>SD card successfully formatted.</source>
        <translation>Die SD-Karte wurde formatiert.</translation>
    </message>
    <message>
        <source>SD card format failed.</source>
        <translation>Die SD-Karte konnte nicht formatiert werden.</translation>
    </message>
    <message>
        <source>%1/%2 MBytes</source>
        <translation>%1/%2 MB</translation>
    </message>
</context>
<context>
    <name>SystemSetDlg</name>
    <message>
        <source>Password setup</source>
        <translation>Passwort</translation>
    </message>
    <message>
        <source>System setup</source>
        <translation>System</translation>
    </message>
    <message>
        <source>Version</source>
        <translation>Version</translation>
    </message>
    <message>
        <source>Submit</source>
        <translation>Speichern</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>Information</source>
        <translation>Information</translation>
    </message>
    <message>
        <source>The password cannot be empty.</source>
        <translation>Das Passwort darf nicht leer sein.</translation>
    </message>
    <message>
        <source>The two passwords are different.</source>
        <translation>Die beiden Passwörter stimmen nicht überein.</translation>
    </message>
    <message>
        <source>Changing the password failed.</source>
        <translation>Das Passwort konnte nicht geändert werden.</translation>
    </message>
    <message>
        <source>The old password validation failed.</source>
        <translation>Das alte Passwort ist falsch.</translation>
    </message>
    <message>
        <source>Disconnected.</source>
        <translation>Die Verbindung wurde getrennt.</translation>
    </message>
    <message>
        <source>The recording path is not a folder.</source>
        <translation>Der Aufnahmepfad ist kein Ordner.</translation>
    </message>
    <message>
        <source>The recording path cannot be written to.</source>
        <translation>In den Aufnahmepfad kann nicht geschrieben werden.</translation>
    </message>
    <message>
        <source>The settings could not be saved.</source>
        <translation>Die Einstellungen konnten nicht gespeichert werden.</translation>
    </message>
</context>
<context>
    <name>SystemSetWidget</name>
    <message>
        <source>Login automatically at start.</source>
        <translation>Beim Start automatisch anmelden</translation>
    </message>
    <message>
        <source>Recording path (if the disk space is below 1GB, stop recording.)</source>
        <translation>Aufnahmeordner (bei weniger als 1 GB freiem Speicher wird die Aufnahme beendet)</translation>
    </message>
    <message>
        <source>Browse</source>
        <translation>Durchsuchen</translation>
    </message>
    <message>
        <source>Pictures and video recording directory:</source>
        <translation>Ordner für Bilder und Videoaufnahmen:</translation>
    </message>
</context>
<context>
    <name>TimeSetDlg</name>
    <message>
        <source>Time setup</source>
        <translation>Uhrzeit einstellen</translation>
    </message>
    <message>
        <source>NTP server</source>
        <translation>NTP-Server</translation>
    </message>
    <message>
        <source>Manual configuration</source>
        <translation>Manuell einstellen</translation>
    </message>
    <message>
        <source>Time zone:</source>
        <translation>Zeitzone:</translation>
    </message>
    <message>
        <source>Date:</source>
        <translation>Datum:</translation>
    </message>
    <message>
        <source>Time:</source>
        <translation>Uhrzeit:</translation>
    </message>
    <message>
        <source>Submit</source>
        <translation>Übernehmen</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
</context>
<context>
    <name>UserInfoWidget</name>
    <message>
        <source>Old password:</source>
        <translation>Altes Passwort:</translation>
    </message>
    <message>
        <source>New password:</source>
        <translation>Neues Passwort:</translation>
    </message>
    <message>
        <source>Confirm new password:</source>
        <translation>Neues Passwort bestätigen:</translation>
    </message>
    <message>
        <source>E-mail:</source>
        <translation>E-Mail:</translation>
    </message>
</context>
<context>
    <name>VideoPtzWidget</name>
    <message>
        <source>Leftwards</source>
        <translation>Nach links</translation>
    </message>
    <message>
        <source>Rightwards</source>
        <translation>Nach rechts</translation>
    </message>
    <message>
        <source>Upwards</source>
        <translation>Nach oben</translation>
    </message>
    <message>
        <source>Downwards</source>
        <translation>Nach unten</translation>
    </message>
    <message>
        <source>Adjust</source>
        <translation>Zentrieren</translation>
    </message>
</context>
<context>
    <name>VideoSessionDlg</name>
    <message>
        <source>Snap (the whole picture, also while zoomed)</source>
        <translation>Schnappschuss (das ganze Bild, auch beim Zoomen)</translation>
    </message>
    <message>
        <source>Layouts</source>
        <translation>Ansichten</translation>
    </message>
    <message>
        <source>Save, restore and tour layouts of the live view</source>
        <translation>Ansichten der Live-Anzeige speichern, wiederherstellen und im Rundgang zeigen</translation>
    </message>
    <message>
        <source>The layout &quot;%1&quot; shows cameras that are no longer in the list: %2. Their tiles stay empty.</source>
        <translation>Die Ansicht „%1“ zeigt Kameras, die nicht mehr in der Liste sind: %2. Ihre Felder bleiben leer.</translation>
    </message>
    <message>
        <source>The video surveillance window</source>
        <translation>Videoüberwachung</translation>
    </message>
    <message>
        <source>One-channel</source>
        <translation>Einzelansicht</translation>
    </message>
    <message>
        <source>Four-channel</source>
        <translation>Vierfachansicht</translation>
    </message>
    <message>
        <source>Nine-channel</source>
        <translation>Neunfachansicht</translation>
    </message>
    <message>
        <source>Full screen</source>
        <translation>Vollbild</translation>
    </message>
    <message>
        <source>Play</source>
        <translation>Wiedergabe</translation>
    </message>
    <message>
        <source>Stop playing</source>
        <translation>Wiedergabe beenden</translation>
    </message>
    <message>
        <source>Snap</source>
        <translation>Schnappschuss</translation>
    </message>
    <message>
        <source>Record</source>
        <translation>Aufnehmen</translation>
    </message>
    <message>
        <source>Stop recording</source>
        <translation>Aufnahme beenden</translation>
    </message>
    <message>
        <source>Listen</source>
        <translation>Mithören</translation>
    </message>
    <message>
        <source>Stop listening</source>
        <translation>Mithören beenden</translation>
    </message>
    <message>
        <source>Talk</source>
        <translation>Sprechen</translation>
    </message>
    <message>
        <source>Stop talking</source>
        <translation>Sprechen beenden</translation>
    </message>
    <message>
        <source>Definition</source>
        <translation>Bildqualität</translation>
    </message>
    <message>
        <source>Fluency</source>
        <translation>Bildfluss</translation>
    </message>
    <message>
        <source>Reset video options</source>
        <translation>Bild zurücksetzen</translation>
    </message>
    <message>
        <source>Device properties</source>
        <translation>Geräteeigenschaften</translation>
    </message>
    <message>
        <source>Connected</source>
        <translation>Verbunden</translation>
    </message>
    <message>
        <source>Preparing to play...</source>
        <translation>Wiedergabe wird vorbereitet …</translation>
    </message>
    <message>
        <source>Disconnection</source>
        <translation>Verbindung getrennt</translation>
    </message>
    <message>
        <source>Connecting</source>
        <translation>Verbindung wird hergestellt</translation>
    </message>
    <message>
        <source>The device is not connected, do you want to connect it?</source>
        <translation>Das Gerät ist nicht verbunden. Möchten Sie es jetzt verbinden?</translation>
    </message>
    <message>
        <source>There is no device added.</source>
        <translation>Es wurde noch kein Gerät hinzugefügt.</translation>
    </message>
    <message>
        <source>Information</source>
        <translation>Information</translation>
    </message>
    <message>
        <source>The device hadn't been connected</source>
        <translation>Das Gerät ist nicht verbunden</translation>
    </message>
    <message>
        <source>The video has not been played</source>
        <translation>Das Video wird nicht wiedergegeben</translation>
    </message>
    <message>
        <source>Record failed</source>
        <translation>Aufnahme fehlgeschlagen</translation>
    </message>
    <message>
        <source>The remaining disk space is insufficient.</source>
        <translation>Der freie Speicherplatz wird knapp.</translation>
    </message>
    <message>
        <source>The remaining disk space is low, recording stopped.</source>
        <translation>Zu wenig freier Speicherplatz – die Aufnahme wurde beendet.</translation>
    </message>
    <message>
        <source>Failed saving the file</source>
        <translation>Datei konnte nicht gespeichert werden</translation>
    </message>
    <message>
        <source>Brightness</source>
        <translation>Helligkeit</translation>
    </message>
    <message>
        <source>Contrast</source>
        <translation>Kontrast</translation>
    </message>
    <message>
        <source>Hue</source>
        <translation>Farbton</translation>
    </message>
    <message>
        <source>Saturation</source>
        <translation>Sättigung</translation>
    </message>
    <message>
        <source>Sharpness</source>
        <translation>Schärfe</translation>
    </message>
    <message>
        <source>Password Change successful.</source>
        <translation>Das Passwort wurde geändert.</translation>
    </message>
    <message>
        <source>Password Change failed.</source>
        <translation>Das Passwort konnte nicht geändert werden.</translation>
    </message>
    <message>
        <source>Loading data, please wait.</source>
        <translation>Daten werden geladen, bitte warten.</translation>
    </message>
    <message>
        <source>The device is already open, cannot connect again.</source>
        <translation>Das Gerät ist bereits geöffnet und kann nicht erneut verbunden werden.</translation>
    </message>
    <message>
        <source>The device already exists, are you sure you want to add it again ?</source>
        <translation>Hier wird bereits ein Gerät angezeigt. Möchten Sie es wirklich ersetzen?</translation>
    </message>
    <message>
        <source>Are you sure you want to close the video window?</source>
        <translation>Möchten Sie das Videofenster wirklich schließen?</translation>
    </message>
    <message>
        <source>No sound output device: listening is not possible.</source>
        <translation>Kein Tonausgabegerät: Mithören ist nicht möglich.</translation>
    </message>
    <message>
        <source>No sound input device: talking is not possible.</source>
        <translation>Kein Toneingabegerät: Sprechen ist nicht möglich.</translation>
    </message>
    <message>
        <source>Save to disk: %1</source>
        <translation>Gespeichert unter: %1</translation>
    </message>
    <message>
        <source>Pre-point %1</source>
        <translation>Position %1</translation>
    </message>
    <message>
        <source>Pre-point</source>
        <translation>Position</translation>
    </message>
    <message>
        <source>Picture quality</source>
        <translation>Bildqualität</translation>
    </message>
</context>
<context>
    <name>VideoSetWidget</name>
    <message>
        <source>Display date/time stamp</source>
        <translation>Datum und Uhrzeit einblenden</translation>
    </message>
    <message>
        <source>China</source>
        <translation>China</translation>
    </message>
    <message>
        <source>America</source>
        <translation>USA</translation>
    </message>
    <message>
        <source>Europe</source>
        <translation>Europa</translation>
    </message>
    <message>
        <source>Turn off IR LED</source>
        <translation>IR-LEDs ausschalten</translation>
    </message>
    <message>
        <source>Video mode:</source>
        <translation>Bildausrichtung:</translation>
    </message>
    <message>
        <source>Normal mode</source>
        <translation>Normal</translation>
    </message>
    <message>
        <source>Flip mode</source>
        <translation>Vertikal gespiegelt</translation>
    </message>
    <message>
        <source>Mirror mode</source>
        <translation>Horizontal gespiegelt</translation>
    </message>
    <message>
        <source>Flip/Mirror mode</source>
        <translation>Vertikal und horizontal gespiegelt</translation>
    </message>
    <message>
        <source>Environment mode:</source>
        <translation>Umgebung:</translation>
    </message>
    <message>
        <source>Outdoor mode</source>
        <translation>Außenbereich</translation>
    </message>
</context>
<context>
    <name>VideoWidget</name>
    <message>
        <source>Snap (the whole picture, also while zoomed)</source>
        <translation>Schnappschuss (das ganze Bild, auch beim Zoomen)</translation>
    </message>
    <message>
        <source>Scale stretch display</source>
        <translation>An Fenster anpassen</translation>
    </message>
    <message>
        <source>Actual size display</source>
        <translation>Originalgröße anzeigen</translation>
    </message>
    <message>
        <source>Upwards</source>
        <translation>Nach oben</translation>
    </message>
    <message>
        <source>Leftwards</source>
        <translation>Nach links</translation>
    </message>
    <message>
        <source>Rightwards</source>
        <translation>Nach rechts</translation>
    </message>
    <message>
        <source>Downwards</source>
        <translation>Nach unten</translation>
    </message>
    <message>
        <source>Snap</source>
        <translation>Schnappschuss</translation>
    </message>
    <message>
        <source>Network delay</source>
        <translation>Netzwerkverzögerung</translation>
    </message>
    <message>
        <source>Disconnection</source>
        <translation>Verbindung getrennt</translation>
    </message>
    <message>
        <source>Time:%1 Size:%2MBytes </source>
        <translation>Zeit: %1 Größe: %2 MB </translation>
    </message>
    <message>
        <source>No connection</source>
        <translation>Keine Verbindung</translation>
    </message>
    <message>
        <source>LAN</source>
        <translation>LAN</translation>
    </message>
    <message>
        <source>Relay</source>
        <translation>Relais</translation>
    </message>
    <message>
        <source>%1  %2 fps  %3 kbit/s</source>
        <translation>%1  %2 B/s  %3 kbit/s</translation>
    </message>
    <message>
        <source>Decoding %1 ms a picture</source>
        <translation>Dekodieren %1 ms pro Bild</translation>
    </message>
    <message>
        <source>Dropped: %1 queue full, %2 too large, %3 by the camera</source>
        <translation>Verworfen: %1 Warteschlange voll, %2 zu groß, %3 von der Kamera</translation>
    </message>
    <message>
        <source>Dropped: %1 incomplete, %2 display behind</source>
        <translation>Verworfen: %1 unvollständig, %2 Anzeige im Rückstand</translation>
    </message>
</context>
<context>
    <name>WifiSetDlg</name>
    <message>
        <source>Wifi configuration</source>
        <translation>WLAN einrichten</translation>
    </message>
    <message>
        <source>Wireless settings will take effect after the network cable is unplugged.
</source>
        <translation>Die WLAN-Einstellungen werden wirksam, sobald das Netzwerkkabel abgezogen ist.
</translation>
    </message>
    <message>
        <source>WIFI router list:</source>
        <translation>WLAN-Netzwerke:</translation>
    </message>
    <message>
        <source>Search</source>
        <translation>Suchen</translation>
    </message>
    <message>
        <source>SSID:</source>
        <translation>SSID:</translation>
    </message>
    <message>
        <source>WIFI type:</source>
        <translation>Netzwerktyp:</translation>
    </message>
    <message>
        <source>Validation type:</source>
        <translation>Authentifizierung:</translation>
    </message>
    <message>
        <source>Encryption type:</source>
        <translation>Verschlüsselung:</translation>
    </message>
    <message>
        <source>Shared password:</source>
        <translation>WLAN-Passwort:</translation>
    </message>
    <message>
        <source>NONE</source>
        <translation>Keine</translation>
    </message>
    <message>
        <source>Null</source>
        <translation>Keiner</translation>
    </message>
    <message>
        <source>Infra</source>
        <translation>Infrastruktur</translation>
    </message>
    <message>
        <source>Adhoc</source>
        <translation>Ad-hoc</translation>
    </message>
    <message>
        <source>Submit</source>
        <translation>Übernehmen</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
</context>
<context>
    <name>WifiSetWidget</name>
    <message>
        <source>Wireless settings will take effect after the network cable is unplugged.</source>
        <translation>Die WLAN-Einstellungen werden wirksam, sobald das Netzwerkkabel abgezogen ist.</translation>
    </message>
    <message>
        <source>WIFI router list:</source>
        <translation>WLAN-Netzwerke:</translation>
    </message>
    <message>
        <source>Search</source>
        <translation>Suchen</translation>
    </message>
    <message>
        <source>SSID:</source>
        <translation>SSID:</translation>
    </message>
    <message>
        <source>WIFI type:</source>
        <translation>Netzwerktyp:</translation>
    </message>
    <message>
        <source>Validation type:</source>
        <translation>Authentifizierung:</translation>
    </message>
    <message>
        <source>Encryption type:</source>
        <translation>Verschlüsselung:</translation>
    </message>
    <message>
        <source>Shared password:</source>
        <translation>WLAN-Passwort:</translation>
    </message>
    <message>
        <source>NONE</source>
        <translation>Keine</translation>
    </message>
    <message>
        <source>Null</source>
        <translation>Keiner</translation>
    </message>
    <message>
        <source>Infra</source>
        <translation>Infrastruktur</translation>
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
        <translation>Geteilte Ansicht</translation>
    </message>
</context>
<context>
    <name>WindowBase</name>
    <message>
        <source>Minimize</source>
        <translation>Minimieren</translation>
    </message>
    <message>
        <source>Maximize</source>
        <translation>Maximieren</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Schließen</translation>
    </message>
</context>
<context>
    <name>DateRangeBar</name>
    <message>
        <source>Date:</source>
        <translation>Datum:</translation>
    </message>
    <message>
        <source>Information</source>
        <translation>Information</translation>
    </message>
    <message>
        <source>The query range: 1~7 days.</source>
        <translation>Abfragezeitraum: 1 bis 7 Tage.</translation>
    </message>
    <message>
        <source>End date</source>
        <translation>Enddatum</translation>
    </message>
</context>
<context>
    <name>AlarmEventText</name>
    <message>
        <source>Trigger motion alarm.</source>
        <translation>Bewegungsalarm ausgelöst.</translation>
    </message>
    <message>
        <source>Video lost alarm.</source>
        <translation>Alarm: Videosignal verloren.</translation>
    </message>
    <message>
        <source>Trigger I/O alarm.</source>
        <translation>E/A-Alarm ausgelöst.</translation>
    </message>
    <message>
        <source>End motion detection.</source>
        <translation>Bewegungserkennung beendet.</translation>
    </message>
    <message>
        <source>Resume video.</source>
        <translation>Videosignal wiederhergestellt.</translation>
    </message>
    <message>
        <source>IO alarm end.</source>
        <translation>E/A-Alarm beendet.</translation>
    </message>
    <message>
        <source>The system stopped unexpectedly.</source>
        <translation>Das System wurde unerwartet angehalten.</translation>
    </message>
    <message>
        <source>SD Card problem. Please check if the SD card is damager or plugged in the right way.</source>
        <translation>Problem mit der SD-Karte. Bitte prüfen Sie, ob die SD-Karte beschädigt oder falsch eingesetzt ist.</translation>
    </message>
    <message>
        <source>Trigger audio alarm.</source>
        <translation>Geräuschalarm ausgelöst.</translation>
    </message>
    <message>
        <source>Other.</source>
        <translation>Sonstiges.</translation>
    </message>
</context>
<context>
    <name>liveview::LayoutMenu</name>
    <message>
        <source>Save layout...</source>
        <translation>Ansicht speichern...</translation>
    </message>
    <message>
        <source>Delete layout</source>
        <translation>Ansicht löschen</translation>
    </message>
    <message>
        <source>The layout could not be deleted: the settings file cannot be written.</source>
        <translation>Die Ansicht konnte nicht gelöscht werden: Die Einstellungsdatei kann nicht geschrieben werden.</translation>
    </message>
    <message>
        <source>Tour of the saved layouts</source>
        <translation>Rundgang durch die gespeicherten Ansichten</translation>
    </message>
    <message>
        <source>Tour of the cameras</source>
        <translation>Rundgang durch die Kameras</translation>
    </message>
    <message>
        <source>Tour interval (%1 s)...</source>
        <translation>Rundgang-Intervall (%1 s)...</translation>
    </message>
    <message>
        <source>Save layout</source>
        <translation>Ansicht speichern</translation>
    </message>
    <message>
        <source>Name of the layout:</source>
        <translation>Name der Ansicht:</translation>
    </message>
    <message>
        <source>Tour interval</source>
        <translation>Rundgang-Intervall</translation>
    </message>
    <message>
        <source>Seconds on each layout or camera:</source>
        <translation>Sekunden je Ansicht oder Kamera:</translation>
    </message>
    <message>
        <source>The interval could not be kept: the settings file cannot be written.</source>
        <translation>Das Intervall konnte nicht gespeichert werden: Die Einstellungsdatei kann nicht geschrieben werden.</translation>
    </message>
    <message>
        <source>A layout needs a name of 1 to %1 characters.</source>
        <translation>Eine Ansicht braucht einen Namen mit 1 bis %1 Zeichen.</translation>
    </message>
    <message>
        <source>The layout could not be saved: the settings file cannot be written.</source>
        <translation>Die Ansicht konnte nicht gespeichert werden: Die Einstellungsdatei kann nicht geschrieben werden.</translation>
    </message>
    <message>
        <source>Layouts</source>
        <translation>Ansichten</translation>
    </message>
</context>
<context>
    <name>DesktopNotifier</name>
    <message>
        <source>Open the live view</source>
        <translation>Live-Anzeige öffnen</translation>
    </message>
</context>
</TS>
