<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="fr_FR" sourcelanguage="en_US">
<context>
    <name>AboutWidget</name>
    <message>
        <source>Software version: %1</source>
        <translation>Version du logiciel : %1</translation>
    </message>
    <message>
        <source>Copyright © 2025 Sightbox. All rights reserved.</source>
        <translation>Copyright © 2025 Sightbox. Tous droits réservés.</translation>
    </message>
    <message>
        <source>Key that signs exported clips: %1</source>
        <translation>Clé qui signe les clips exportés : %1</translation>
    </message>
    <message>
        <source>Key that signs exported clips: unavailable</source>
        <translation>Clé qui signe les clips exportés : indisponible</translation>
    </message>
    <message>
        <source>Keyboard shortcuts</source>
        <translation>Raccourcis clavier</translation>
    </message>
</context>
<context>
    <name>AddDeviceDlg</name>
    <message>
        <source>P2P camera</source>
        <translation>Caméra P2P</translation>
    </message>
    <message>
        <source>RTSP camera</source>
        <translation>Caméra RTSP</translation>
    </message>
    <message>
        <source>Camera kind:</source>
        <translation>Type de caméra :</translation>
    </message>
    <message>
        <source>RTSP address:</source>
        <translation>Adresse RTSP :</translation>
    </message>
    <message>
        <source>User:</source>
        <translation>Utilisateur :</translation>
    </message>
    <message>
        <source>Password:</source>
        <translation>Mot de passe :</translation>
    </message>
    <message>
        <source>Please enter the camera's RTSP address.</source>
        <translation>Veuillez saisir l'adresse RTSP de la caméra.</translation>
    </message>
    <message>
        <source>The address must begin with rtsp:// or rtsps://, for example rtsp://192.0.2.10:554/stream1.</source>
        <translation>L'adresse doit commencer par rtsp:// ou rtsps://, par exemple rtsp://192.0.2.10:554/stream1.</translation>
    </message>
    <message>
        <source>The address names no camera: use rtsp://host[:port]/path.</source>
        <translation>L'adresse ne désigne aucune caméra : utilisez rtsp://hôte[:port]/chemin.</translation>
    </message>
    <message>
        <source>The port in the address is not valid.</source>
        <translation>Le port de l'adresse n'est pas valide.</translation>
    </message>
    <message>
        <source>Enter the user and the password in their own fields, not in the address.</source>
        <translation>Saisissez l'utilisateur et le mot de passe dans leurs propres champs, pas dans l'adresse.</translation>
    </message>
    <message>
        <source>Modify device</source>
        <translation>Modifier l'appareil</translation>
    </message>
    <message>
        <source>Add device</source>
        <translation>Ajouter un appareil</translation>
    </message>
    <message>
        <source>Device name:</source>
        <translation>Nom de l'appareil :</translation>
    </message>
    <message>
        <source>Device UID:</source>
        <translation>UID de l'appareil :</translation>
    </message>
    <message>
        <source>UID password:</source>
        <translation>Mot de passe de l'appareil :</translation>
    </message>
    <message>
        <source>Wifi configuration</source>
        <translation>Configurer le Wi-Fi</translation>
    </message>
    <message>
        <source>Submit</source>
        <translation>Enregistrer</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annuler</translation>
    </message>
    <message>
        <source>Information</source>
        <translation>Information</translation>
    </message>
    <message>
        <source>Please enter the device name.</source>
        <translation>Veuillez saisir le nom de l'appareil.</translation>
    </message>
    <message>
        <source>Please enter UID.</source>
        <translation>Veuillez saisir l'UID.</translation>
    </message>
    <message>
        <source>The device has been added.</source>
        <translation>Cet appareil a déjà été ajouté.</translation>
    </message>
    <message>
        <source>Adding device failed.</source>
        <translation>Échec de l'ajout de l'appareil.</translation>
    </message>
    <message>
        <source>The device dose not exist.</source>
        <translation>Cet appareil n'existe pas.</translation>
    </message>
    <message>
        <source>Modifying the device failed.</source>
        <translation>Échec de la modification de l'appareil.</translation>
    </message>
    <message>
        <source>The password may only contain Latin letters, digits and symbols.</source>
        <translation>Le mot de passe ne peut contenir que des lettres latines, des chiffres et des symboles.</translation>
    </message>
</context>
<context>
    <name>AdjustColorComboBox</name>
    <message>
        <source>Adjust Colors</source>
        <translation>Réglages de l'image</translation>
    </message>
</context>
<context>
    <name>AlarmMsgDlg</name>
    <message>
        <source>Not shown on the desktop: %1</source>
        <translation>Non signalées sur le bureau : %1</translation>
    </message>
    <message>
        <source>Event list</source>
        <translation>Liste des événements</translation>
    </message>
    <message>
        <source>Query</source>
        <translation>Rechercher</translation>
    </message>
    <message>
        <source>%1: %2</source>
        <translation>%1 : %2</translation>
    </message>
    <message>
        <source>First page</source>
        <translation>Première page</translation>
    </message>
    <message>
        <source>Previous page</source>
        <translation>Page précédente</translation>
    </message>
    <message>
        <source>Next page</source>
        <translation>Page suivante</translation>
    </message>
    <message>
        <source>Last page</source>
        <translation>Dernière page</translation>
    </message>
    <message>
        <source>Page</source>
        <translation>Page</translation>
    </message>
</context>
<context>
    <name>AlarmSetWidget</name>
    <message>
        <source>I/O alarm input:</source>
        <translation>Entrée d'alarme E/S :</translation>
    </message>
    <message>
        <source>On</source>
        <translation>Activé</translation>
    </message>
    <message>
        <source>Off</source>
        <translation>Désactivé</translation>
    </message>
    <message>
        <source>Normally Open</source>
        <translation>Normalement ouvert</translation>
    </message>
    <message>
        <source>Normally Closed</source>
        <translation>Normalement fermé</translation>
    </message>
    <message>
        <source>Output to I/O:</source>
        <translation>Sortie E/S :</translation>
    </message>
    <message>
        <source>Record to SD card:</source>
        <translation>Enregistrer sur la carte SD :</translation>
    </message>
    <message>
        <source>Snap to SD card:</source>
        <translation>Capture sur la carte SD :</translation>
    </message>
    <message>
        <source>Snap to email:</source>
        <translation>Capture par e-mail :</translation>
    </message>
    <message>
        <source>Alarm detection</source>
        <translation>Détection</translation>
    </message>
    <message>
        <source>Motion</source>
        <translation>Mouvement</translation>
    </message>
    <message>
        <source>Audio</source>
        <translation>Son</translation>
    </message>
    <message>
        <source>Alarm Options</source>
        <translation>Actions en cas d'alarme</translation>
    </message>
    <message>
        <source>Setup</source>
        <translation>Configurer</translation>
    </message>
    <message>
        <source>Test</source>
        <translation>Tester</translation>
    </message>
    <message>
        <source>Lowest</source>
        <translation>Très faible</translation>
    </message>
    <message>
        <source>Low</source>
        <translation>Faible</translation>
    </message>
    <message>
        <source>Normal</source>
        <translation>Moyenne</translation>
    </message>
    <message>
        <source>High</source>
        <translation>Élevée</translation>
    </message>
    <message>
        <source>Highest</source>
        <translation>Très élevée</translation>
    </message>
    <message>
        <source>Unknown</source>
        <translation>Inconnue</translation>
    </message>
    <message>
        <source>Information</source>
        <translation>Information</translation>
    </message>
    <message>
        <source>The test is successful.</source>
        <translation>Le test a réussi.</translation>
    </message>
    <message>
        <source>Test failed, please check if email settings are correct.</source>
        <translation>Le test a échoué. Vérifiez les réglages de messagerie.</translation>
    </message>
</context>
<context>
    <name>ClipExportControl</name>
    <message>
        <source>No recording holds pictures between the marks.</source>
        <translation>Aucun enregistrement ne contient d’images entre les marques.</translation>
    </message>
    <message>
        <source>A recording of the range cannot be read; nothing was exported.</source>
        <translation>Un enregistrement de la plage est illisible ; rien n’a été exporté.</translation>
    </message>
    <message>
        <source>The recordings of the range cannot be put into one clip (their video formats differ or are unknown).</source>
        <translation>Les enregistrements de la plage ne peuvent pas former un seul clip (formats vidéo différents ou inconnus).</translation>
    </message>
    <message>
        <source>The clip could not be written to the chosen folder; nothing was left there.</source>
        <translation>Le clip n’a pas pu être écrit dans le dossier choisi ; rien n’y a été laissé.</translation>
    </message>
    <message>
        <source>The disk is full: the clip could not be written, and nothing was left behind.</source>
        <translation>Le disque est plein : le clip n’a pas pu être écrit, et rien n’a été laissé.</translation>
    </message>
    <message>
        <source>The key that signs exported clips is unavailable; nothing was exported.</source>
        <translation>La clé qui signe les clips exportés est indisponible ; rien n’a été exporté.</translation>
    </message>
    <message>
        <source>Video clips (*.mp4 *.mkv)</source>
        <translation>Clips vidéo (*.mp4 *.mkv)</translation>
    </message>
    <message>
        <source>Matroska video (*.mkv)</source>
        <translation>Vidéo Matroska (*.mkv)</translation>
    </message>
    <message>
        <source>MP4 video (*.mp4)</source>
        <translation>Vidéo MP4 (*.mp4)</translation>
    </message>
    <message>
        <source>Export clip</source>
        <translation>Exporter le clip</translation>
    </message>
    <message>
        <source>Information</source>
        <translation>Information</translation>
    </message>
    <message>
        <source>Set an in mark and an out mark first, or choose several recordings in the list.</source>
        <translation>Placez d’abord une marque de début et une de fin, ou choisissez plusieurs enregistrements dans la liste.</translation>
    </message>
    <message>
        <source>No recording of this camera holds the marked range.</source>
        <translation>Aucun enregistrement de cette caméra ne contient la plage marquée.</translation>
    </message>
    <message>
        <source>From the card</source>
        <translation>Depuis la carte</translation>
    </message>
    <message>
        <source>The camera stopped sending its recording (the link dropped or it refused); nothing was kept.</source>
        <translation>La caméra a cessé d’envoyer son enregistrement (liaison perdue ou refus) ; rien n’a été conservé.</translation>
    </message>
    <message>
        <source>The camera is not connected; its card cannot be read.</source>
        <translation>La caméra n’est pas connectée ; sa carte ne peut pas être lue.</translation>
    </message>
    <message>
        <source>Set an in mark and an out mark first.</source>
        <translation>Placez d’abord une marque de début et une de fin.</translation>
    </message>
    <message>
        <source>Folder for the clips of every camera</source>
        <translation>Dossier pour les clips de chaque caméra</translation>
    </message>
    <message>
        <source>The clip was exported with its signed manifest:
%1</source>
        <translation>Le clip a été exporté avec son manifeste signé :
%1</translation>
    </message>
    <message>
        <source>%1 clips were exported with their signed manifests into
%2</source>
        <translation>%1 clips ont été exportés avec leurs manifestes signés dans
%2</translation>
    </message>
</context>
<context>
    <name>ClipMarksBar</name>
    <message>
        <source>In</source>
        <translation>Début</translation>
    </message>
    <message>
        <source>Set the in mark at the playing position (I)</source>
        <translation>Placer la marque de début à la position de lecture (I)</translation>
    </message>
    <message>
        <source>Out</source>
        <translation>Fin</translation>
    </message>
    <message>
        <source>Set the out mark at the playing position (O)</source>
        <translation>Placer la marque de fin à la position de lecture (O)</translation>
    </message>
    <message>
        <source>Clear</source>
        <translation>Effacer</translation>
    </message>
    <message>
        <source>Remove both marks</source>
        <translation>Retirer les deux marques</translation>
    </message>
    <message>
        <source>Export clip…</source>
        <translation>Exporter le clip…</translation>
    </message>
    <message>
        <source>Export the marked range, or the recordings chosen in the list, as one file</source>
        <translation>Exporter la plage marquée, ou les enregistrements choisis dans la liste, en un seul fichier</translation>
    </message>
    <message>
        <source>From every camera…</source>
        <translation>De chaque caméra…</translation>
    </message>
    <message>
        <source>Export the marked range of every camera into one folder</source>
        <translation>Exporter la plage marquée de chaque caméra dans un dossier</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annuler</translation>
    </message>
    <message>
        <source>Stop the export; nothing is kept</source>
        <translation>Arrêter l’export ; rien n’est conservé</translation>
    </message>
    <message>
        <source>yyyy-mm-dd hh:mm:ss</source>
        <translation>aaaa-mm-jj hh:mm:ss</translation>
    </message>
    <message>
        <source>Type the date and time to the second, then Enter</source>
        <translation>Saisir la date et l’heure à la seconde près, puis Entrée</translation>
    </message>
    <message>
        <source>%1 %p%</source>
        <translation>%1 %p %</translation>
    </message>
    <message>
        <source>In mark</source>
        <translation>Marque de début</translation>
    </message>
    <message>
        <source>Out mark</source>
        <translation>Marque de fin</translation>
    </message>
</context>
<context>
    <name>DetectArea</name>
    <message>
        <source>Area %1: top left corner</source>
        <translation>Zone %1 : coin supérieur gauche</translation>
    </message>
    <message>
        <source>Area %1: bottom right corner</source>
        <translation>Zone %1 : coin inférieur droit</translation>
    </message>
</context>
<context>
    <name>DetectSetWidget</name>
    <message>
        <source>Detection area setup(%)</source>
        <translation>Zones de détection (%)</translation>
    </message>
    <message>
        <source>Area 1:</source>
        <translation>Zone 1 :</translation>
    </message>
    <message>
        <source>Area 2:</source>
        <translation>Zone 2 :</translation>
    </message>
    <message>
        <source>Area 3:</source>
        <translation>Zone 3 :</translation>
    </message>
    <message>
        <source>Area 4:</source>
        <translation>Zone 4 :</translation>
    </message>
</context>
<context>
    <name>DeviceListDlg</name>
    <message>
        <source>NERITH Camera</source>
        <translation>Caméra NERITH</translation>
    </message>
    <message>
        <source>Event list</source>
        <translation>Liste des événements</translation>
    </message>
    <message>
        <source>Refresh</source>
        <translation>Actualiser</translation>
    </message>
    <message>
        <source>Add device</source>
        <translation>Ajouter un appareil</translation>
    </message>
    <message>
        <source>Search device</source>
        <translation>Rechercher des appareils</translation>
    </message>
    <message>
        <source>Video playback</source>
        <translation>Lecture des enregistrements</translation>
    </message>
    <message>
        <source>SW setup</source>
        <translation>Paramètres du logiciel</translation>
    </message>
    <message>
        <source>Open the main window</source>
        <translation>Ouvrir la fenêtre principale</translation>
    </message>
    <message>
        <source>Exit</source>
        <translation>Quitter</translation>
    </message>
    <message>
        <source>Information</source>
        <translation>Information</translation>
    </message>
    <message>
        <source>The device has been added.</source>
        <translation>Cet appareil a déjà été ajouté.</translation>
    </message>
    <message>
        <source>The device name had been existed.</source>
        <translation>Ce nom d'appareil est déjà utilisé.</translation>
    </message>
    <message>
        <source>Device is already open, cannot be deleted or changed.</source>
        <translation>L'appareil est ouvert et ne peut être ni supprimé ni modifié.</translation>
    </message>
    <message>
        <source>Are you sure you want to delete the device?</source>
        <translation>Voulez-vous vraiment supprimer cet appareil ?</translation>
    </message>
    <message>
        <source>The device dose not exist.</source>
        <translation>Cet appareil n'existe pas.</translation>
    </message>
    <message>
        <source>Failed deleting the device.</source>
        <translation>Échec de la suppression de l'appareil.</translation>
    </message>
    <message>
        <source>The device is not connected.</source>
        <translation>L'appareil n'est pas connecté.</translation>
    </message>
    <message>
        <source>Are you sure you want to exit?</source>
        <translation>Voulez-vous vraiment quitter ?</translation>
    </message>
    <message>
        <source>The camera accepted its new password, but the account server could not store it. Modify the device and enter the new password, or the camera cannot be reached after the next login.</source>
        <translation>La caméra a accepté son nouveau mot de passe, mais le serveur de comptes n'a pas pu l'enregistrer. Modifiez l'appareil et saisissez le nouveau mot de passe, sinon la caméra sera injoignable après la prochaine connexion.</translation>
    </message>
    <message>
        <source>The camera accepted its new password, but it could not be saved on this computer. Modify the device and enter the new password, or the camera cannot be reached after the next login.</source>
        <translation>La caméra a accepté son nouveau mot de passe, mais il n'a pas pu être enregistré sur cet ordinateur. Modifiez l'appareil et saisissez le nouveau mot de passe, sinon la caméra sera injoignable après la prochaine connexion.</translation>
    </message>
</context>
<context>
    <name>DeviceListWidget</name>
    <message>
        <source>Do not disturb</source>
        <translation>Ne pas déranger</translation>
    </message>
    <message>
        <source>Open</source>
        <translation>Ouvrir</translation>
    </message>
    <message>
        <source>Modify</source>
        <translation>Modifier</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Supprimer</translation>
    </message>
</context>
<context>
    <name>DeviceSetDlg</name>
    <message>
        <source>Device status</source>
        <translation>État de l'appareil</translation>
    </message>
    <message>
        <source>Video setup</source>
        <translation>Vidéo</translation>
    </message>
    <message>
        <source>Alarm setup</source>
        <translation>Alarme</translation>
    </message>
    <message>
        <source>Detect setup</source>
        <translation>Zones de détection</translation>
    </message>
    <message>
        <source>WIFI setup</source>
        <translation>Wi-Fi</translation>
    </message>
    <message>
        <source>Net setup</source>
        <translation>Réseau</translation>
    </message>
    <message>
        <source>Maintenance</source>
        <translation>Maintenance</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annuler</translation>
    </message>
    <message>
        <source>Apply</source>
        <translation>Appliquer</translation>
    </message>
    <message>
        <source>Information</source>
        <translation>Information</translation>
    </message>
    <message>
        <source>Error opening upgrade file, %1.</source>
        <translation>Impossible d'ouvrir le fichier de mise à jour : %1.</translation>
    </message>
    <message>
        <source>Authorization failed.</source>
        <translation>L'autorisation a échoué.</translation>
    </message>
    <message>
        <source>After successfully connecting, click ok.</source>
        <translation>Une fois l'accès autorisé dans le navigateur, cliquez sur « Oui ».</translation>
    </message>
    <message>
        <source>%1 is not a valid address; the network settings were not sent.</source>
        <translation>%1 n’est pas une adresse valide ; les réglages réseau n’ont pas été envoyés.</translation>
    </message>
    <message>
        <source>The new camera password may only contain Latin letters, digits and Western European characters; the password was not changed.</source>
        <translation>Le nouveau mot de passe de la caméra ne peut contenir que des lettres latines, des chiffres et des caractères d’Europe occidentale ; le mot de passe n’a pas été modifié.</translation>
    </message>
    <message>
        <source>The camera already has the whole file; it installs it and restarts.</source>
        <translation>La caméra a déjà reçu tout le fichier ; elle l’installe et redémarre.</translation>
    </message>
    <message>
        <source>The upload was cancelled after the camera had taken %1 of %2 KB of the file; the rest was not sent.</source>
        <translation>L’envoi a été annulé après que la caméra a reçu %1 Ko sur %2 Ko du fichier ; le reste n’a pas été envoyé.</translation>
    </message>
    <message>
        <source>The camera is not connected, so nothing of the file was sent. Upgrade again once the camera is back.</source>
        <translation>La caméra n’est pas connectée : rien du fichier n’a été envoyé. Relancez la mise à jour quand la caméra sera de retour.</translation>
    </message>
    <message>
        <source>The connection to the camera was lost during the upload. The camera had confirmed %1 of %2 KB of the file; upgrade again once the camera is back.</source>
        <translation>La connexion à la caméra a été perdue pendant l’envoi. La caméra avait confirmé %1 Ko sur %2 Ko du fichier ; relancez la mise à jour quand la caméra sera de retour.</translation>
    </message>
    <message>
        <source>Cloud storage is not configured for this program.</source>
        <translation>Le stockage en ligne n’est pas configuré pour ce programme.</translation>
    </message>
    <message>
        <source>The cloud storage provider must be reached over https; nothing was sent.</source>
        <translation>Le fournisseur de stockage en ligne doit être joint en https ; rien n’a été envoyé.</translation>
    </message>
    <message>
        <source>Record schedule</source>
        <translation>Planning d'enregistrement</translation>
    </message>
    <message>
        <source>Device property(%1)</source>
        <translation>Propriétés de l'appareil (%1)</translation>
    </message>
    <message>
        <source>The settings could not be sent to the camera. Please check that it is online and try again. (%1)</source>
        <translation>Les réglages n’ont pas pu être envoyés à la caméra. Vérifiez qu’elle est en ligne et réessayez. (%1)</translation>
    </message>
    <message>
        <source>The settings could not be sent to the camera. Please check that it is online and try again.</source>
        <translation>Les réglages n’ont pas pu être envoyés à la caméra. Vérifiez qu’elle est en ligne et réessayez.</translation>
    </message>
</context>
<context>
    <name>DeviceWidget</name>
    <message>
        <source>Online</source>
        <translation>En ligne</translation>
    </message>
    <message>
        <source>Offline</source>
        <translation>Hors ligne</translation>
    </message>
    <message>
        <source>Connecting</source>
        <translation>Connexion en cours</translation>
    </message>
    <message>
        <source>Invalid UID</source>
        <translation>UID non valide</translation>
    </message>
    <message>
        <source>Invalid password</source>
        <translation>Mot de passe incorrect</translation>
    </message>
</context>
<context>
    <name>EmailSetDlg</name>
    <message>
        <source>E-mail setup</source>
        <translation>Réglages e-mail</translation>
    </message>
    <message>
        <source>Sender:</source>
        <translation>Expéditeur :</translation>
    </message>
    <message>
        <source>Receiver:</source>
        <translation>Destinataire :</translation>
    </message>
    <message>
        <source>SMTP server:</source>
        <translation>Serveur SMTP :</translation>
    </message>
    <message>
        <source>SMTP port:</source>
        <translation>Port SMTP :</translation>
    </message>
    <message>
        <source>Security mode:</source>
        <translation>Sécurité :</translation>
    </message>
    <message>
        <source>None</source>
        <translation>Aucune</translation>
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
        <translation>Authentification :</translation>
    </message>
    <message>
        <source>User name:</source>
        <translation>Nom d'utilisateur :</translation>
    </message>
    <message>
        <source>Password:</source>
        <translation>Mot de passe :</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annuler</translation>
    </message>
</context>
<context>
    <name>EventWidget</name>
    <message>
        <source>recording</source>
        <translation>enregistrement</translation>
    </message>
    <message>
        <source>repairing…</source>
        <translation>réparation…</translation>
    </message>
    <message>
        <source>Interrupted recording, being repaired</source>
        <translation>Enregistrement interrompu, réparation en cours</translation>
    </message>
    <message>
        <source>Being recorded now</source>
        <translation>En cours d'enregistrement</translation>
    </message>
</context>
<context>
    <name>FileBrowseDlg</name>
    <message>
        <source>Video playback</source>
        <translation>Lecture des enregistrements</translation>
    </message>
    <message>
        <source>All videos</source>
        <translation>Toutes les vidéos</translation>
    </message>
    <message>
        <source>Local videos</source>
        <translation>Vidéos locales</translation>
    </message>
    <message>
        <source>Remote videos</source>
        <translation>Vidéos de la caméra</translation>
    </message>
    <message>
        <source>Query</source>
        <translation>Rechercher</translation>
    </message>
    <message>
        <source>All date</source>
        <translation>Tous les jours</translation>
    </message>
    <message>
        <source>Open the file location</source>
        <translation>Ouvrir l'emplacement du fichier</translation>
    </message>
    <message>
        <source>Information</source>
        <translation>Information</translation>
    </message>
    <message>
        <source>Playback Rate: %1 times, Press the R key to restore.</source>
        <translation>Vitesse de lecture : ×%1. Appuyez sur R pour revenir à la normale.</translation>
    </message>
    <message>
        <source>The camera did not answer the query.</source>
        <translation>La caméra n'a pas répondu à la requête.</translation>
    </message>
    <message>
        <source>This recording cannot be played.</source>
        <translation>Cet enregistrement ne peut pas être lu.</translation>
    </message>
    <message>
        <source>The recording is in the folder %1</source>
        <translation>L'enregistrement se trouve dans le dossier %1</translation>
    </message>
    <message>
        <source>The camera's card is being read for a clip; play it once the export is done.</source>
        <translation>La carte de la caméra est lue pour un clip ; lisez-la une fois l’export terminé.</translation>
    </message>
    <message>
        <source>Slower</source>
        <translation>Plus lent</translation>
    </message>
    <message>
        <source>Stop</source>
        <translation>Arrêter</translation>
    </message>
    <message>
        <source>Previous recording</source>
        <translation>Enregistrement précédent</translation>
    </message>
    <message>
        <source>Play or pause</source>
        <translation>Lecture ou pause</translation>
    </message>
    <message>
        <source>Next recording</source>
        <translation>Enregistrement suivant</translation>
    </message>
    <message>
        <source>Faster</source>
        <translation>Plus rapide</translation>
    </message>
</context>
<context>
    <name>KeyboardShortcuts</name>
    <message>
        <source>Mark where the clip to export starts</source>
        <translation>Marquer le début du clip à exporter</translation>
    </message>
    <message>
        <source>Mark where the clip to export ends</source>
        <translation>Marquer la fin du clip à exporter</translation>
    </message>
    <message>
        <source>Arrow keys</source>
        <translation>Touches fléchées</translation>
    </message>
    <message>
        <source>Full screen on and off</source>
        <translation>Plein écran activé ou désactivé</translation>
    </message>
    <message>
        <source>Leave full screen</source>
        <translation>Quitter le plein écran</translation>
    </message>
    <message>
        <source>One camera</source>
        <translation>Une caméra</translation>
    </message>
    <message>
        <source>Four cameras</source>
        <translation>Quatre caméras</translation>
    </message>
    <message>
        <source>Nine cameras</source>
        <translation>Neuf caméras</translation>
    </message>
    <message>
        <source>Snapshot of the current camera</source>
        <translation>Capture de la caméra active</translation>
    </message>
    <message>
        <source>Start or stop recording the current camera</source>
        <translation>Démarrer ou arrêter l'enregistrement de la caméra active</translation>
    </message>
    <message>
        <source>Pan and tilt while a picture has the focus</source>
        <translation>Orienter la caméra quand une image a le focus</translation>
    </message>
    <message>
        <source>Show or hide the connection figures</source>
        <translation>Afficher ou masquer les chiffres de connexion</translation>
    </message>
    <message>
        <source>Open the chosen camera</source>
        <translation>Ouvrir la caméra choisie</translation>
    </message>
    <message>
        <source>Play the chosen recording</source>
        <translation>Lire l'enregistrement choisi</translation>
    </message>
    <message>
        <source>Pause or go on playing</source>
        <translation>Mettre en pause ou reprendre la lecture</translation>
    </message>
    <message>
        <source>Back to normal speed</source>
        <translation>Revenir à la vitesse normale</translation>
    </message>
    <message>
        <source>One picture back, paused</source>
        <translation>Une image en arrière, en pause</translation>
    </message>
    <message>
        <source>One picture on, paused</source>
        <translation>Une image en avant, en pause</translation>
    </message>
    <message>
        <source>Ten seconds back</source>
        <translation>Dix secondes en arrière</translation>
    </message>
    <message>
        <source>Ten seconds on</source>
        <translation>Dix secondes en avant</translation>
    </message>
    <message>
        <source>One minute back</source>
        <translation>Une minute en arrière</translation>
    </message>
    <message>
        <source>One minute on</source>
        <translation>Une minute en avant</translation>
    </message>
    <message>
        <source>Half the recorded speed</source>
        <translation>La moitié de la vitesse enregistrée</translation>
    </message>
    <message>
        <source>The recorded speed</source>
        <translation>La vitesse enregistrée</translation>
    </message>
    <message>
        <source>Twice the recorded speed</source>
        <translation>Deux fois la vitesse enregistrée</translation>
    </message>
    <message>
        <source>Four times the recorded speed</source>
        <translation>Quatre fois la vitesse enregistrée</translation>
    </message>
</context>
<context>
    <name>LoginDlg</name>
    <message>
        <source>NERITH Camera</source>
        <translation>Caméra NERITH</translation>
    </message>
    <message>
        <source>Network camera system</source>
        <translation>Système de caméras réseau</translation>
    </message>
    <message>
        <source>Register</source>
        <translation>S'inscrire</translation>
    </message>
    <message>
        <source>Forgot password</source>
        <translation>Mot de passe oublié</translation>
    </message>
    <message>
        <source>Remember me</source>
        <translation>Se souvenir de moi</translation>
    </message>
    <message>
        <source>Auto login</source>
        <translation>Connexion automatique</translation>
    </message>
    <message>
        <source>Local mode</source>
        <translation>Mode local</translation>
    </message>
    <message>
        <source>Login</source>
        <translation>Se connecter</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Fermer</translation>
    </message>
    <message>
        <source>Information</source>
        <translation>Information</translation>
    </message>
    <message>
        <source>Please enter the user name.</source>
        <translation>Veuillez saisir le nom d'utilisateur.</translation>
    </message>
    <message>
        <source>Please enter the password.</source>
        <translation>Veuillez saisir le mot de passe.</translation>
    </message>
    <message>
        <source>Connection to the server failed.</source>
        <translation>La connexion au serveur a échoué.</translation>
    </message>
    <message>
        <source>User name or password error.</source>
        <translation>Nom d'utilisateur ou mot de passe incorrect.</translation>
    </message>
    <message>
        <source>Registration successful.</source>
        <translation>Inscription réussie.</translation>
    </message>
    <message>
        <source>The account already exists.</source>
        <translation>Ce compte existe déjà.</translation>
    </message>
    <message>
        <source>The email already exists.</source>
        <translation>Cette adresse e-mail est déjà utilisée.</translation>
    </message>
    <message>
        <source>Registration failed.</source>
        <translation>L'inscription a échoué.</translation>
    </message>
    <message>
        <source>If this address has an account, a mail with further instructions is on its way.</source>
        <translation>Si un compte existe pour cette adresse, un e-mail contenant la suite des instructions est en route.</translation>
    </message>
    <message>
        <source>Too many attempts. Please try again later.</source>
        <translation>Trop de tentatives. Veuillez réessayer plus tard.</translation>
    </message>
    <message>
        <source>No account with that e-mail address exists.</source>
        <translation>Aucun compte n'est associé à cette adresse e-mail.</translation>
    </message>
    <message>
        <source>Failed to find Password.</source>
        <translation>Impossible de récupérer le mot de passe.</translation>
    </message>
    <message>
        <source>The user name and password can only hold Western European (Latin-1) characters.</source>
        <translation>Le nom d'utilisateur et le mot de passe ne peuvent contenir que des caractères d'Europe occidentale (Latin-1).</translation>
    </message>
    <message>
        <source>User name</source>
        <translation>Nom d'utilisateur</translation>
    </message>
    <message>
        <source>Password</source>
        <translation>Mot de passe</translation>
    </message>
</context>
<context>
    <name>MaintenanceWidget</name>
    <message>
        <source>None</source>
        <translation>Aucun</translation>
    </message>
    <message>
        <source>Browse</source>
        <translation>Parcourir</translation>
    </message>
    <message>
        <source>Update</source>
        <translation>Mettre à jour</translation>
    </message>
    <message>
        <source>Choose firmware</source>
        <translation>Choisir le micrologiciel</translation>
    </message>
    <message>
        <source>Upgrade files(*.csf);;All files (*.*)</source>
        <translation>Fichiers de mise à jour (*.csf);;Tous les fichiers (*.*)</translation>
    </message>
    <message>
        <source>Please select upgrade file.</source>
        <translation>Veuillez sélectionner un fichier de mise à jour.</translation>
    </message>
    <message>
        <source>Information</source>
        <translation>Information</translation>
    </message>
    <message>
        <source>Update process: please do not turn off or unplug the device during the process. It may damage the device if interrupted. Do you wish to continue?</source>
        <translation>Pendant la mise à jour, n'éteignez pas et ne débranchez pas l'appareil : une interruption risque de l'endommager. Voulez-vous continuer ?</translation>
    </message>
    <message>
        <source>Restore to Factory settings</source>
        <translation>Réglages d'usine</translation>
    </message>
    <message>
        <source>Are you sure you want to factory reset, and restart the device?</source>
        <translation>Voulez-vous vraiment rétablir les réglages d'usine et redémarrer l'appareil ?</translation>
    </message>
    <message>
        <source>Reboot</source>
        <translation>Redémarrer</translation>
    </message>
    <message>
        <source>Are you sure you want to restart the device?</source>
        <translation>Voulez-vous vraiment redémarrer l'appareil ?</translation>
    </message>
    <message>
        <source>Open</source>
        <translation>Activé</translation>
    </message>
    <message>
        <source>Off</source>
        <translation>Désactivé</translation>
    </message>
    <message>
        <source>Do you want to link the camera to DROPBOX ?</source>
        <translation>Voulez-vous associer la caméra à Dropbox ?</translation>
    </message>
    <message>
        <source>Do you want to Un-link the camera from DROPBOX ?</source>
        <translation>Voulez-vous dissocier la caméra de Dropbox ?</translation>
    </message>
    <message>
        <source>Software is upgrading, please wait.</source>
        <translation>Mise à jour en cours, veuillez patienter.</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annuler</translation>
    </message>
    <message>
        <source>System is rebooting, please wait.</source>
        <translation>Redémarrage du système, veuillez patienter.</translation>
    </message>
    <message>
        <source>Upgrade failed, please check if the update file is correct.</source>
        <translation>La mise à jour a échoué. Vérifiez le fichier de mise à jour.</translation>
    </message>
    <message>
        <source>Software is upgrading, are you sure you want to cancel?</source>
        <translation>La mise à jour est en cours. Voulez-vous vraiment l'annuler ?</translation>
    </message>
    <message>
        <source>Upgrade system firmware</source>
        <translation>Mise à jour du micrologiciel</translation>
    </message>
    <message>
        <source>Modify password</source>
        <translation>Modifier le mot de passe</translation>
    </message>
    <message>
        <source>Old password:</source>
        <translation>Ancien mot de passe :</translation>
    </message>
    <message>
        <source>New password:</source>
        <translation>Nouveau mot de passe :</translation>
    </message>
    <message>
        <source>Network disk</source>
        <translation>Stockage en ligne</translation>
    </message>
    <message>
        <source>DropBox:</source>
        <translation>Dropbox :</translation>
    </message>
    <message>
        <source>Account:</source>
        <translation>Compte :</translation>
    </message>
    <message>
        <source>The upgrade file is empty.</source>
        <translation>Le fichier de mise à jour est vide.</translation>
    </message>
    <message>
        <source>The upgrade file is larger than the camera can take (%1 bytes at most).</source>
        <translation>Le fichier de mise à jour est plus grand que ce que la caméra accepte (%1 octets au maximum).</translation>
    </message>
</context>
<context>
    <name>NetSetWidget</name>
    <message>
        <source>Auto mode</source>
        <translation>Automatique (DHCP)</translation>
    </message>
    <message>
        <source>Manual mode</source>
        <translation>Manuel</translation>
    </message>
    <message>
        <source>IP Address</source>
        <translation>Adresse IP</translation>
    </message>
    <message>
        <source>IP Address:</source>
        <translation>Adresse IP :</translation>
    </message>
    <message>
        <source>Subnet Mask:</source>
        <translation>Masque de sous-réseau :</translation>
    </message>
    <message>
        <source>Default Gateway:</source>
        <translation>Passerelle par défaut :</translation>
    </message>
    <message>
        <source>DNS Server</source>
        <translation>Serveurs DNS</translation>
    </message>
    <message>
        <source>Preferred DNS:</source>
        <translation>DNS préféré :</translation>
    </message>
    <message>
        <source>Alternate DNS:</source>
        <translation>DNS auxiliaire :</translation>
    </message>
</context>
<context>
    <name>PlaybackMoveBar</name>
    <message>
        <source>-1 min</source>
        <translation>-1 min</translation>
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
        <translation>+1 min</translation>
    </message>
    <message>
        <source>One minute back (%1)</source>
        <translation>Une minute en arrière (%1)</translation>
    </message>
    <message>
        <source>Ten seconds back (%1)</source>
        <translation>Dix secondes en arrière (%1)</translation>
    </message>
    <message>
        <source>Previous picture, paused (%1)</source>
        <translation>Image précédente, en pause (%1)</translation>
    </message>
    <message>
        <source>Next picture, paused (%1)</source>
        <translation>Image suivante, en pause (%1)</translation>
    </message>
    <message>
        <source>Ten seconds on (%1)</source>
        <translation>Dix secondes en avant (%1)</translation>
    </message>
    <message>
        <source>One minute on (%1)</source>
        <translation>Une minute en avant (%1)</translation>
    </message>
    <message>
        <source>Play at %1 the recorded speed (%2)</source>
        <translation>Lire à %1 la vitesse enregistrée (%2)</translation>
    </message>
    <message>
        <source>A card recording plays only forward: the camera cannot step or jump in it.</source>
        <translation>Un enregistrement de la carte ne se lit qu’en avant : la caméra ne peut pas y avancer image par image ni sauter.</translation>
    </message>
</context>
<context>
    <name>PlaybackWidget</name>
    <message>
        <source>Scale stretch display</source>
        <translation>Ajuster à la fenêtre</translation>
    </message>
    <message>
        <source>Actual size display</source>
        <translation>Taille réelle</translation>
    </message>
</context>
<context>
    <name>PresetPointWidget</name>
    <message>
        <source>Setup the pre-point</source>
        <translation>Enregistrer le préréglage</translation>
    </message>
    <message>
        <source>Clear the pre-point</source>
        <translation>Effacer le préréglage</translation>
    </message>
</context>
<context>
    <name>RecordModeDlg</name>
    <message>
        <source>Record mode</source>
        <translation>Mode d'enregistrement</translation>
    </message>
    <message>
        <source>Local mode</source>
        <translation>Sur l'ordinateur</translation>
    </message>
    <message>
        <source>Remote mode</source>
        <translation>Sur la carte SD de la caméra</translation>
    </message>
    <message>
        <source>Submit</source>
        <translation>Valider</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annuler</translation>
    </message>
</context>
<context>
    <name>RegisterAccountDlg</name>
    <message>
        <source>Register account</source>
        <translation>Créer un compte</translation>
    </message>
    <message>
        <source>E-mail:</source>
        <translation>E-mail :</translation>
    </message>
    <message>
        <source>Password:</source>
        <translation>Mot de passe :</translation>
    </message>
    <message>
        <source>Confirm password:</source>
        <translation>Confirmer le mot de passe :</translation>
    </message>
    <message>
        <source>Submit</source>
        <translation>Envoyer</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annuler</translation>
    </message>
    <message>
        <source>Information</source>
        <translation>Information</translation>
    </message>
    <message>
        <source>Please fill in registered password.</source>
        <translation>Veuillez saisir un mot de passe pour le compte.</translation>
    </message>
    <message>
        <source>Password too short(6~16 characters).</source>
        <translation>Mot de passe trop court (6 à 16 caractères).</translation>
    </message>
    <message>
        <source>The two passwords are different, please check and fill the details again.</source>
        <translation>Les deux mots de passe ne correspondent pas. Veuillez vérifier votre saisie.</translation>
    </message>
    <message>
        <source>Please fill in the registered email.</source>
        <translation>Veuillez saisir une adresse e-mail pour le compte.</translation>
    </message>
    <message>
        <source>Invalid email.</source>
        <translation>Adresse e-mail non valide.</translation>
    </message>
    <message>
        <source>The password can only hold Western European (Latin-1) characters.</source>
        <translation>Le mot de passe ne peut contenir que des caractères d'Europe occidentale (Latin-1).</translation>
    </message>
</context>
<context>
    <name>RetrievePasswordDlg</name>
    <message>
        <source>Find the password</source>
        <translation>Récupérer le mot de passe</translation>
    </message>
    <message>
        <source>Enter your email address to reset your password. </source>
        <translation>Saisissez votre adresse e-mail pour réinitialiser votre mot de passe. </translation>
    </message>
    <message>
        <source>E-mail:</source>
        <translation>E-mail :</translation>
    </message>
    <message>
        <source>Submit</source>
        <translation>Envoyer</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annuler</translation>
    </message>
    <message>
        <source>Information</source>
        <translation>Information</translation>
    </message>
    <message>
        <source>Invalid email.</source>
        <translation>Adresse e-mail non valide.</translation>
    </message>
</context>
<context>
    <name>ScheduleSetWidget</name>
    <message>
        <source>Week schedule</source>
        <translation>Planning hebdomadaire</translation>
    </message>
    <message>
        <source>Sunday</source>
        <translation>Dimanche</translation>
    </message>
    <message>
        <source>Monday</source>
        <translation>Lundi</translation>
    </message>
    <message>
        <source>Tuesday</source>
        <translation>Mardi</translation>
    </message>
    <message>
        <source>Wednesday</source>
        <translation>Mercredi</translation>
    </message>
    <message>
        <source>Thursday</source>
        <translation>Jeudi</translation>
    </message>
    <message>
        <source>Friday</source>
        <translation>Vendredi</translation>
    </message>
    <message>
        <source>Saturday</source>
        <translation>Samedi</translation>
    </message>
    <message>
        <source>Date</source>
        <translation>Date</translation>
    </message>
    <message>
        <source>Holiday</source>
        <translation>Jour férié</translation>
    </message>
    <message>
        <source>Add</source>
        <translation>Ajouter</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Supprimer</translation>
    </message>
    <message>
        <source>Delete all</source>
        <translation>Tout supprimer</translation>
    </message>
    <message>
        <source>Import</source>
        <translation>Importer</translation>
    </message>
    <message>
        <source>Export</source>
        <translation>Exporter</translation>
    </message>
    <message>
        <source>Import File</source>
        <translation>Importer un fichier</translation>
    </message>
    <message>
        <source>Export File</source>
        <translation>Exporter un fichier</translation>
    </message>
    <message>
        <source>Schedule Files (*.dat)</source>
        <translation>Fichiers de planning (*.dat)</translation>
    </message>
    <message>
        <source>Information</source>
        <translation>Information</translation>
    </message>
    <message>
        <source>A schedule holds at most 60 dates; delete one before adding another.</source>
        <translation>Un planning contient au plus 60 dates ; supprimez-en une avant d’en ajouter une autre.</translation>
    </message>
    <message>
        <source>The file is not a schedule file.</source>
        <translation>Ce fichier n’est pas un fichier de planning.</translation>
    </message>
    <message>
        <source>The schedule could not be saved: %1</source>
        <translation>Le planning n’a pas pu être enregistré : %1</translation>
    </message>
</context>
<context>
    <name>ScheduleWidget</name>
    <message>
        <source>Local schedule</source>
        <translation>Enregistrement local</translation>
    </message>
    <message>
        <source>Remote schedule</source>
        <translation>Enregistrement sur la caméra</translation>
    </message>
</context>
<context>
    <name>SearchDeviceDlg</name>
    <message>
        <source>Search device</source>
        <translation>Rechercher des appareils</translation>
    </message>
    <message>
        <source>Search</source>
        <translation>Rechercher</translation>
    </message>
    <message>
        <source>Add</source>
        <translation>Ajouter</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Fermer</translation>
    </message>
    <message>
        <source>ID</source>
        <translation>N°</translation>
    </message>
    <message>
        <source>IP address</source>
        <translation>Adresse IP</translation>
    </message>
    <message>
        <source>Device UID</source>
        <translation>UID de l'appareil</translation>
    </message>
    <message>
        <source>Information</source>
        <translation>Information</translation>
    </message>
    <message>
        <source>Please select the device.</source>
        <translation>Veuillez sélectionner un appareil.</translation>
    </message>
    <message>
        <source>Did not find any devices, please check your connections again and search?</source>
        <translation>Aucun appareil trouvé. Vérifiez vos connexions. Relancer la recherche ?</translation>
    </message>
</context>
<context>
    <name>StatusWidget</name>
    <message>
        <source>Name:</source>
        <translation>Nom :</translation>
    </message>
    <message>
        <source>UID:</source>
        <translation>UID :</translation>
    </message>
    <message>
        <source>Device type:</source>
        <translation>Modèle :</translation>
    </message>
    <message>
        <source>Version:</source>
        <translation>Version :</translation>
    </message>
    <message>
        <source>Manufacturer:</source>
        <translation>Fabricant :</translation>
    </message>
    <message>
        <source>Device time:</source>
        <translation>Heure de l'appareil :</translation>
    </message>
    <message>
        <source>SD card:</source>
        <translation>Carte SD :</translation>
    </message>
    <message>
        <source>Setup</source>
        <translation>Régler</translation>
    </message>
    <message>
        <source>Format</source>
        <translation>Formater</translation>
    </message>
    <message>
        <source>None</source>
        <translation>Aucune</translation>
    </message>
    <message>
        <source>Information</source>
        <translation>Information</translation>
    </message>
    <message>
        <source>Are you sure you want to format the SD Card?</source>
        <translation>Voulez-vous vraiment formater la carte SD ?</translation>
    </message>
    <message>
        <source>SD card successfully formatted.</source>
        <translation>La carte SD a été formatée.</translation>
    </message>
    <message>
        <source>SD card format failed.</source>
        <translation>Échec du formatage de la carte SD.</translation>
    </message>
    <message>
        <source>%1/%2 MBytes</source>
        <translation>%1/%2 Mo</translation>
    </message>
</context>
<context>
    <name>SystemSetDlg</name>
    <message>
        <source>Password setup</source>
        <translation>Mot de passe</translation>
    </message>
    <message>
        <source>System setup</source>
        <translation>Système</translation>
    </message>
    <message>
        <source>Version</source>
        <translation>Version</translation>
    </message>
    <message>
        <source>Submit</source>
        <translation>Enregistrer</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annuler</translation>
    </message>
    <message>
        <source>Information</source>
        <translation>Information</translation>
    </message>
    <message>
        <source>The password cannot be empty.</source>
        <translation>Le mot de passe ne peut pas être vide.</translation>
    </message>
    <message>
        <source>The two passwords are different.</source>
        <translation>Les deux mots de passe ne correspondent pas.</translation>
    </message>
    <message>
        <source>Changing the password failed.</source>
        <translation>Échec de la modification du mot de passe.</translation>
    </message>
    <message>
        <source>The old password validation failed.</source>
        <translation>L'ancien mot de passe est incorrect.</translation>
    </message>
    <message>
        <source>Disconnected.</source>
        <translation>Connexion perdue.</translation>
    </message>
    <message>
        <source>The recording path is not a folder.</source>
        <translation>Le chemin d'enregistrement n'est pas un dossier.</translation>
    </message>
    <message>
        <source>The recording path cannot be written to.</source>
        <translation>Impossible d'écrire dans le chemin d'enregistrement.</translation>
    </message>
    <message>
        <source>The settings could not be saved.</source>
        <translation>Les paramètres n'ont pas pu être enregistrés.</translation>
    </message>
</context>
<context>
    <name>SystemSetWidget</name>
    <message>
        <source>Login automatically at start.</source>
        <translation>Se connecter automatiquement au démarrage</translation>
    </message>
    <message>
        <source>Recording path (if the disk space is below 1GB, stop recording.)</source>
        <translation>Dossier d'enregistrement (l'enregistrement s'arrête sous 1 Go d'espace libre)</translation>
    </message>
    <message>
        <source>Browse</source>
        <translation>Parcourir</translation>
    </message>
    <message>
        <source>Pictures and video recording directory:</source>
        <translation>Dossier des photos et des vidéos :</translation>
    </message>
</context>
<context>
    <name>TimeSetDlg</name>
    <message>
        <source>Time setup</source>
        <translation>Réglage de l'heure</translation>
    </message>
    <message>
        <source>NTP server</source>
        <translation>Serveur NTP</translation>
    </message>
    <message>
        <source>Manual configuration</source>
        <translation>Réglage manuel</translation>
    </message>
    <message>
        <source>Time zone:</source>
        <translation>Fuseau horaire :</translation>
    </message>
    <message>
        <source>Date:</source>
        <translation>Date :</translation>
    </message>
    <message>
        <source>Time:</source>
        <translation>Heure :</translation>
    </message>
    <message>
        <source>Submit</source>
        <translation>Valider</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annuler</translation>
    </message>
</context>
<context>
    <name>UserInfoWidget</name>
    <message>
        <source>Old password:</source>
        <translation>Ancien mot de passe :</translation>
    </message>
    <message>
        <source>New password:</source>
        <translation>Nouveau mot de passe :</translation>
    </message>
    <message>
        <source>Confirm new password:</source>
        <translation>Confirmer le nouveau mot de passe :</translation>
    </message>
    <message>
        <source>E-mail:</source>
        <translation>E-mail :</translation>
    </message>
</context>
<context>
    <name>VideoPtzWidget</name>
    <message>
        <source>Leftwards</source>
        <translation>Vers la gauche</translation>
    </message>
    <message>
        <source>Rightwards</source>
        <translation>Vers la droite</translation>
    </message>
    <message>
        <source>Upwards</source>
        <translation>Vers le haut</translation>
    </message>
    <message>
        <source>Downwards</source>
        <translation>Vers le bas</translation>
    </message>
    <message>
        <source>Adjust</source>
        <translation>Recentrer</translation>
    </message>
</context>
<context>
    <name>VideoSessionDlg</name>
    <message>
        <source>Snap (the whole picture, also while zoomed)</source>
        <translation>Capture (l’image entière, même avec le zoom)</translation>
    </message>
    <message>
        <source>Layouts</source>
        <translation>Dispositions</translation>
    </message>
    <message>
        <source>Save, restore and tour layouts of the live view</source>
        <translation>Enregistrer, rétablir et parcourir les dispositions de la vue en direct</translation>
    </message>
    <message>
        <source>The layout &quot;%1&quot; shows cameras that are no longer in the list: %2. Their tiles stay empty.</source>
        <translation>La disposition « %1 » montre des caméras qui ne sont plus dans la liste : %2. Leurs cases restent vides.</translation>
    </message>
    <message>
        <source>The video surveillance window</source>
        <translation>Vidéosurveillance</translation>
    </message>
    <message>
        <source>One-channel</source>
        <translation>Vue unique</translation>
    </message>
    <message>
        <source>Four-channel</source>
        <translation>Vue à 4 canaux</translation>
    </message>
    <message>
        <source>Nine-channel</source>
        <translation>Vue à 9 canaux</translation>
    </message>
    <message>
        <source>Full screen</source>
        <translation>Plein écran</translation>
    </message>
    <message>
        <source>Play</source>
        <translation>Lire</translation>
    </message>
    <message>
        <source>Stop playing</source>
        <translation>Arrêter la lecture</translation>
    </message>
    <message>
        <source>Snap</source>
        <translation>Capture</translation>
    </message>
    <message>
        <source>Record</source>
        <translation>Enregistrer</translation>
    </message>
    <message>
        <source>Stop recording</source>
        <translation>Arrêter l'enregistrement</translation>
    </message>
    <message>
        <source>Listen</source>
        <translation>Écouter</translation>
    </message>
    <message>
        <source>Stop listening</source>
        <translation>Arrêter l'écoute</translation>
    </message>
    <message>
        <source>Talk</source>
        <translation>Parler</translation>
    </message>
    <message>
        <source>Stop talking</source>
        <translation>Arrêter de parler</translation>
    </message>
    <message>
        <source>Definition</source>
        <translation>Netteté</translation>
    </message>
    <message>
        <source>Fluency</source>
        <translation>Fluidité</translation>
    </message>
    <message>
        <source>Reset video options</source>
        <translation>Réinitialiser l'image</translation>
    </message>
    <message>
        <source>Device properties</source>
        <translation>Propriétés de l'appareil</translation>
    </message>
    <message>
        <source>Connected</source>
        <translation>Connecté</translation>
    </message>
    <message>
        <source>Preparing to play...</source>
        <translation>Préparation de la lecture…</translation>
    </message>
    <message>
        <source>Disconnection</source>
        <translation>Déconnecté</translation>
    </message>
    <message>
        <source>Connecting</source>
        <translation>Connexion en cours</translation>
    </message>
    <message>
        <source>The device is not connected, do you want to connect it?</source>
        <translation>L'appareil n'est pas connecté. Voulez-vous le connecter ?</translation>
    </message>
    <message>
        <source>There is no device added.</source>
        <translation>Aucun appareil n'a été ajouté.</translation>
    </message>
    <message>
        <source>Information</source>
        <translation>Information</translation>
    </message>
    <message>
        <source>The device hadn't been connected</source>
        <translation>L'appareil n'est pas connecté</translation>
    </message>
    <message>
        <source>The video has not been played</source>
        <translation>La vidéo n'est pas en cours de lecture</translation>
    </message>
    <message>
        <source>Record failed</source>
        <translation>Échec de l'enregistrement</translation>
    </message>
    <message>
        <source>The remaining disk space is insufficient.</source>
        <translation>L'espace disque restant est insuffisant.</translation>
    </message>
    <message>
        <source>The remaining disk space is low, recording stopped.</source>
        <translation>Espace disque insuffisant, l'enregistrement a été arrêté.</translation>
    </message>
    <message>
        <source>Failed saving the file</source>
        <translation>Impossible d'enregistrer le fichier</translation>
    </message>
    <message>
        <source>Brightness</source>
        <translation>Luminosité</translation>
    </message>
    <message>
        <source>Contrast</source>
        <translation>Contraste</translation>
    </message>
    <message>
        <source>Hue</source>
        <translation>Teinte</translation>
    </message>
    <message>
        <source>Saturation</source>
        <translation>Saturation</translation>
    </message>
    <message>
        <source>Sharpness</source>
        <translation>Netteté</translation>
    </message>
    <message>
        <source>Password Change successful.</source>
        <translation>Le mot de passe a été modifié.</translation>
    </message>
    <message>
        <source>Password Change failed.</source>
        <translation>Échec de la modification du mot de passe.</translation>
    </message>
    <message>
        <source>Loading data, please wait.</source>
        <translation>Chargement des données, veuillez patienter.</translation>
    </message>
    <message>
        <source>The device is already open, cannot connect again.</source>
        <translation>L'appareil est déjà ouvert, impossible de le connecter une seconde fois.</translation>
    </message>
    <message>
        <source>The device already exists, are you sure you want to add it again ?</source>
        <translation>Un appareil est déjà affiché ici. Voulez-vous vraiment le remplacer ?</translation>
    </message>
    <message>
        <source>Are you sure you want to close the video window?</source>
        <translation>Voulez-vous vraiment fermer la fenêtre vidéo ?</translation>
    </message>
    <message>
        <source>No sound output device: listening is not possible.</source>
        <translation>Aucun périphérique de sortie audio : l'écoute est impossible.</translation>
    </message>
    <message>
        <source>No sound input device: talking is not possible.</source>
        <translation>Aucun périphérique d'entrée audio : la parole est impossible.</translation>
    </message>
    <message>
        <source>Save to disk: %1</source>
        <translation>Enregistré sous : %1</translation>
    </message>
    <message>
        <source>Pre-point %1</source>
        <translation>Préréglage %1</translation>
    </message>
    <message>
        <source>Pre-point</source>
        <translation>Préréglage</translation>
    </message>
    <message>
        <source>Picture quality</source>
        <translation>Qualité de l'image</translation>
    </message>
</context>
<context>
    <name>VideoSetWidget</name>
    <message>
        <source>Display date/time stamp</source>
        <translation>Afficher la date et l'heure</translation>
    </message>
    <message>
        <source>China</source>
        <translation>Chine</translation>
    </message>
    <message>
        <source>America</source>
        <translation>États-Unis</translation>
    </message>
    <message>
        <source>Europe</source>
        <translation>Europe</translation>
    </message>
    <message>
        <source>Turn off IR LED</source>
        <translation>Éteindre les LED infrarouges</translation>
    </message>
    <message>
        <source>Video mode:</source>
        <translation>Orientation de l'image :</translation>
    </message>
    <message>
        <source>Normal mode</source>
        <translation>Normale</translation>
    </message>
    <message>
        <source>Flip mode</source>
        <translation>Retournement vertical</translation>
    </message>
    <message>
        <source>Mirror mode</source>
        <translation>Miroir horizontal</translation>
    </message>
    <message>
        <source>Flip/Mirror mode</source>
        <translation>Retournement et miroir</translation>
    </message>
    <message>
        <source>Environment mode:</source>
        <translation>Environnement :</translation>
    </message>
    <message>
        <source>Outdoor mode</source>
        <translation>Extérieur</translation>
    </message>
</context>
<context>
    <name>VideoWidget</name>
    <message>
        <source>Snap (the whole picture, also while zoomed)</source>
        <translation>Capture (l’image entière, même avec le zoom)</translation>
    </message>
    <message>
        <source>Scale stretch display</source>
        <translation>Ajuster à la fenêtre</translation>
    </message>
    <message>
        <source>Actual size display</source>
        <translation>Taille réelle</translation>
    </message>
    <message>
        <source>Upwards</source>
        <translation>Vers le haut</translation>
    </message>
    <message>
        <source>Leftwards</source>
        <translation>Vers la gauche</translation>
    </message>
    <message>
        <source>Rightwards</source>
        <translation>Vers la droite</translation>
    </message>
    <message>
        <source>Downwards</source>
        <translation>Vers le bas</translation>
    </message>
    <message>
        <source>Snap</source>
        <translation>Capture</translation>
    </message>
    <message>
        <source>Network delay</source>
        <translation>Latence réseau</translation>
    </message>
    <message>
        <source>Disconnection</source>
        <translation>Déconnecté</translation>
    </message>
    <message>
        <source>Time:%1 Size:%2MBytes </source>
        <translation>Durée : %1 Taille : %2 Mo </translation>
    </message>
    <message>
        <source>No connection</source>
        <translation>Pas de connexion</translation>
    </message>
    <message>
        <source>LAN</source>
        <translation>Réseau local</translation>
    </message>
    <message>
        <source>Relay</source>
        <translation>Relais</translation>
    </message>
    <message>
        <source>%1  %2 fps  %3 kbit/s</source>
        <translation>%1  %2 i/s  %3 kbit/s</translation>
    </message>
    <message>
        <source>Decoding %1 ms a picture</source>
        <translation>Décodage %1 ms par image</translation>
    </message>
    <message>
        <source>Dropped: %1 queue full, %2 too large, %3 by the camera</source>
        <translation>Rejetées : %1 file pleine, %2 trop grandes, %3 par la caméra</translation>
    </message>
    <message>
        <source>Dropped: %1 incomplete, %2 display behind</source>
        <translation>Rejetées : %1 incomplètes, %2 affichage en retard</translation>
    </message>
</context>
<context>
    <name>WifiSetDlg</name>
    <message>
        <source>Wifi configuration</source>
        <translation>Configuration Wi-Fi</translation>
    </message>
    <message>
        <source>Wireless settings will take effect after the network cable is unplugged.
</source>
        <translation>Les réglages Wi-Fi prennent effet une fois le câble réseau débranché.
</translation>
    </message>
    <message>
        <source>WIFI router list:</source>
        <translation>Réseaux Wi-Fi :</translation>
    </message>
    <message>
        <source>Search</source>
        <translation>Rechercher</translation>
    </message>
    <message>
        <source>SSID:</source>
        <translation>SSID :</translation>
    </message>
    <message>
        <source>WIFI type:</source>
        <translation>Type de réseau :</translation>
    </message>
    <message>
        <source>Validation type:</source>
        <translation>Authentification :</translation>
    </message>
    <message>
        <source>Encryption type:</source>
        <translation>Chiffrement :</translation>
    </message>
    <message>
        <source>Shared password:</source>
        <translation>Clé de sécurité :</translation>
    </message>
    <message>
        <source>NONE</source>
        <translation>Aucune</translation>
    </message>
    <message>
        <source>Null</source>
        <translation>Aucun</translation>
    </message>
    <message>
        <source>Infra</source>
        <translation>Infrastructure</translation>
    </message>
    <message>
        <source>Adhoc</source>
        <translation>Ad hoc</translation>
    </message>
    <message>
        <source>Submit</source>
        <translation>Valider</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annuler</translation>
    </message>
</context>
<context>
    <name>WifiSetWidget</name>
    <message>
        <source>Wireless settings will take effect after the network cable is unplugged.</source>
        <translation>Les réglages Wi-Fi prennent effet une fois le câble réseau débranché.</translation>
    </message>
    <message>
        <source>WIFI router list:</source>
        <translation>Réseaux Wi-Fi :</translation>
    </message>
    <message>
        <source>Search</source>
        <translation>Rechercher</translation>
    </message>
    <message>
        <source>SSID:</source>
        <translation>SSID :</translation>
    </message>
    <message>
        <source>WIFI type:</source>
        <translation>Type de réseau :</translation>
    </message>
    <message>
        <source>Validation type:</source>
        <translation>Authentification :</translation>
    </message>
    <message>
        <source>Encryption type:</source>
        <translation>Chiffrement :</translation>
    </message>
    <message>
        <source>Shared password:</source>
        <translation>Clé de sécurité :</translation>
    </message>
    <message>
        <source>NONE</source>
        <translation>Aucune</translation>
    </message>
    <message>
        <source>Null</source>
        <translation>Aucun</translation>
    </message>
    <message>
        <source>Infra</source>
        <translation>Infrastructure</translation>
    </message>
    <message>
        <source>Adhoc</source>
        <translation>Ad hoc</translation>
    </message>
</context>
<context>
    <name>TabVideoWidget</name>
    <message>
        <source>Split view</source>
        <translation>Vue en mosaïque</translation>
    </message>
</context>
<context>
    <name>WindowBase</name>
    <message>
        <source>Minimize</source>
        <translation>Réduire</translation>
    </message>
    <message>
        <source>Maximize</source>
        <translation>Agrandir</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Fermer</translation>
    </message>
</context>
<context>
    <name>DateRangeBar</name>
    <message>
        <source>Date:</source>
        <translation>Date :</translation>
    </message>
    <message>
        <source>Information</source>
        <translation>Information</translation>
    </message>
    <message>
        <source>The query range: 1~7 days.</source>
        <translation>Période de recherche : 1 à 7 jours.</translation>
    </message>
    <message>
        <source>End date</source>
        <translation>Date de fin</translation>
    </message>
</context>
<context>
    <name>AlarmEventText</name>
    <message>
        <source>Trigger motion alarm.</source>
        <translation>Alarme de mouvement déclenchée.</translation>
    </message>
    <message>
        <source>Video lost alarm.</source>
        <translation>Alarme de perte vidéo.</translation>
    </message>
    <message>
        <source>Trigger I/O alarm.</source>
        <translation>Alarme E/S déclenchée.</translation>
    </message>
    <message>
        <source>End motion detection.</source>
        <translation>Fin de la détection de mouvement.</translation>
    </message>
    <message>
        <source>Resume video.</source>
        <translation>Vidéo rétablie.</translation>
    </message>
    <message>
        <source>IO alarm end.</source>
        <translation>Fin de l'alarme E/S.</translation>
    </message>
    <message>
        <source>The system stopped unexpectedly.</source>
        <translation>Le système s'est arrêté de manière inattendue.</translation>
    </message>
    <message>
        <source>SD Card problem. Please check if the SD card is damager or plugged in the right way.</source>
        <translation>Problème de carte SD. Vérifiez que la carte SD n'est pas endommagée et qu'elle est correctement insérée.</translation>
    </message>
    <message>
        <source>Trigger audio alarm.</source>
        <translation>Alarme sonore déclenchée.</translation>
    </message>
    <message>
        <source>Other.</source>
        <translation>Autre.</translation>
    </message>
</context>
<context>
    <name>liveview::LayoutMenu</name>
    <message>
        <source>Save layout...</source>
        <translation>Enregistrer la disposition...</translation>
    </message>
    <message>
        <source>Delete layout</source>
        <translation>Supprimer la disposition</translation>
    </message>
    <message>
        <source>The layout could not be deleted: the settings file cannot be written.</source>
        <translation>La disposition n’a pas pu être supprimée : le fichier de réglages ne peut pas être écrit.</translation>
    </message>
    <message>
        <source>Tour of the saved layouts</source>
        <translation>Tour des dispositions enregistrées</translation>
    </message>
    <message>
        <source>Tour of the cameras</source>
        <translation>Tour des caméras</translation>
    </message>
    <message>
        <source>Tour interval (%1 s)...</source>
        <translation>Intervalle du tour (%1 s)...</translation>
    </message>
    <message>
        <source>Save layout</source>
        <translation>Enregistrer la disposition</translation>
    </message>
    <message>
        <source>Name of the layout:</source>
        <translation>Nom de la disposition :</translation>
    </message>
    <message>
        <source>Tour interval</source>
        <translation>Intervalle du tour</translation>
    </message>
    <message>
        <source>Seconds on each layout or camera:</source>
        <translation>Secondes par disposition ou caméra :</translation>
    </message>
    <message>
        <source>The interval could not be kept: the settings file cannot be written.</source>
        <translation>L’intervalle n’a pas pu être conservé : le fichier de réglages ne peut pas être écrit.</translation>
    </message>
    <message>
        <source>A layout needs a name of 1 to %1 characters.</source>
        <translation>Une disposition doit avoir un nom de 1 à %1 caractères.</translation>
    </message>
    <message>
        <source>The layout could not be saved: the settings file cannot be written.</source>
        <translation>La disposition n’a pas pu être enregistrée : le fichier de réglages ne peut pas être écrit.</translation>
    </message>
    <message>
        <source>Layouts</source>
        <translation>Dispositions</translation>
    </message>
</context>
<context>
    <name>DesktopNotifier</name>
    <message>
        <source>Open the live view</source>
        <translation>Ouvrir la vue en direct</translation>
    </message>
</context>
</TS>
