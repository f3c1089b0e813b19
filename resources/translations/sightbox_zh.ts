<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN" sourcelanguage="en_US">
<context>
    <name>AboutWidget</name>
    <message>
        <source>Software version: %1</source>
        <translation>软件版本：%1</translation>
    </message>
    <message>
        <source>Copyright © 2025 Sightbox. All rights reserved.</source>
        <translation>版权所有 © 2025 Sightbox。保留所有权利。</translation>
    </message>
    <message>
        <source>Key that signs exported clips: %1</source>
        <translation>导出片段的签名密钥：%1</translation>
    </message>
    <message>
        <source>Key that signs exported clips: unavailable</source>
        <translation>导出片段的签名密钥：不可用</translation>
    </message>
    <message>
        <source>Keyboard shortcuts</source>
        <translation>键盘快捷键</translation>
    </message>
</context>
<context>
    <name>AddDeviceDlg</name>
    <message>
        <source>P2P camera</source>
        <translation>P2P 摄像机</translation>
    </message>
    <message>
        <source>RTSP camera</source>
        <translation>RTSP 摄像机</translation>
    </message>
    <message>
        <source>Camera kind:</source>
        <translation>摄像机类型：</translation>
    </message>
    <message>
        <source>RTSP address:</source>
        <translation>RTSP 地址：</translation>
    </message>
    <message>
        <source>User:</source>
        <translation>用户：</translation>
    </message>
    <message>
        <source>Password:</source>
        <translation>密码：</translation>
    </message>
    <message>
        <source>Please enter the camera's RTSP address.</source>
        <translation>请输入摄像机的 RTSP 地址。</translation>
    </message>
    <message>
        <source>The address must begin with rtsp:// or rtsps://, for example rtsp://192.0.2.10:554/stream1.</source>
        <translation>地址必须以 rtsp:// 或 rtsps:// 开头，例如 rtsp://192.0.2.10:554/stream1。</translation>
    </message>
    <message>
        <source>The address names no camera: use rtsp://host[:port]/path.</source>
        <translation>地址中没有摄像机：请使用 rtsp://主机[:端口]/路径。</translation>
    </message>
    <message>
        <source>The port in the address is not valid.</source>
        <translation>地址中的端口无效。</translation>
    </message>
    <message>
        <source>Enter the user and the password in their own fields, not in the address.</source>
        <translation>请在各自的字段中输入用户和密码，不要写在地址中。</translation>
    </message>
    <message>
        <source>Modify device</source>
        <translation>修改设备</translation>
    </message>
    <message>
        <source>Add device</source>
        <translation>添加设备</translation>
    </message>
    <message>
        <source>Device name:</source>
        <translation>设备名称：</translation>
    </message>
    <message>
        <source>Device UID:</source>
        <translation>设备 UID：</translation>
    </message>
    <message>
        <source>UID password:</source>
        <translation>设备密码：</translation>
    </message>
    <message>
        <source>Wifi configuration</source>
        <translation>配置 Wi-Fi</translation>
    </message>
    <message>
        <source>Submit</source>
        <translation>确定</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>Information</source>
        <translation>提示</translation>
    </message>
    <message>
        <source>Please enter the device name.</source>
        <translation>请输入设备名称。</translation>
    </message>
    <message>
        <source>Please enter UID.</source>
        <translation>请输入 UID。</translation>
    </message>
    <message>
        <source>The device has been added.</source>
        <translation>该设备已添加。</translation>
    </message>
    <message>
        <source>Adding device failed.</source>
        <translation>添加设备失败。</translation>
    </message>
    <message>
        <source>The device dose not exist.</source>
        <translation>该设备不存在。</translation>
    </message>
    <message>
        <source>Modifying the device failed.</source>
        <translation>修改设备失败。</translation>
    </message>
    <message>
        <source>The password may only contain Latin letters, digits and symbols.</source>
        <translation>密码只能包含拉丁字母、数字和符号。</translation>
    </message>
</context>
<context>
    <name>AdjustColorComboBox</name>
    <message>
        <source>Adjust Colors</source>
        <translation>图像调节</translation>
    </message>
</context>
<context>
    <name>AlarmMsgDlg</name>
    <message>
        <source>Not shown on the desktop: %1</source>
        <translation>未在桌面上提示：%1</translation>
    </message>
    <message>
        <source>Event list</source>
        <translation>事件列表</translation>
    </message>
    <message>
        <source>Query</source>
        <translation>查询</translation>
    </message>
    <message>
        <source>%1: %2</source>
        <translation>%1：%2</translation>
    </message>
    <message>
        <source>First page</source>
        <translation>首页</translation>
    </message>
    <message>
        <source>Previous page</source>
        <translation>上一页</translation>
    </message>
    <message>
        <source>Next page</source>
        <translation>下一页</translation>
    </message>
    <message>
        <source>Last page</source>
        <translation>末页</translation>
    </message>
    <message>
        <source>Page</source>
        <translation>页码</translation>
    </message>
</context>
<context>
    <name>AlarmSetWidget</name>
    <message>
        <source>I/O alarm input:</source>
        <translation>I/O 报警输入：</translation>
    </message>
    <message>
        <source>On</source>
        <translation>开</translation>
    </message>
    <message>
        <source>Off</source>
        <translation>关</translation>
    </message>
    <message>
        <source>Normally Open</source>
        <translation>常开</translation>
    </message>
    <message>
        <source>Normally Closed</source>
        <translation>常闭</translation>
    </message>
    <message>
        <source>Output to I/O:</source>
        <translation>I/O 报警输出：</translation>
    </message>
    <message>
        <source>Record to SD card:</source>
        <translation>录像到 SD 卡：</translation>
    </message>
    <message>
        <source>Snap to SD card:</source>
        <translation>抓拍到 SD 卡：</translation>
    </message>
    <message>
        <source>Snap to email:</source>
        <translation>抓拍并发送邮件：</translation>
    </message>
    <message>
        <source>Alarm detection</source>
        <translation>报警侦测</translation>
    </message>
    <message>
        <source>Motion</source>
        <translation>移动侦测</translation>
    </message>
    <message>
        <source>Audio</source>
        <translation>声音侦测</translation>
    </message>
    <message>
        <source>Alarm Options</source>
        <translation>报警联动</translation>
    </message>
    <message>
        <source>Setup</source>
        <translation>设置</translation>
    </message>
    <message>
        <source>Test</source>
        <translation>测试</translation>
    </message>
    <message>
        <source>Lowest</source>
        <translation>最低</translation>
    </message>
    <message>
        <source>Low</source>
        <translation>低</translation>
    </message>
    <message>
        <source>Normal</source>
        <translation>中</translation>
    </message>
    <message>
        <source>High</source>
        <translation>高</translation>
    </message>
    <message>
        <source>Highest</source>
        <translation>最高</translation>
    </message>
    <message>
        <source>Unknown</source>
        <translation>未知</translation>
    </message>
    <message>
        <source>Information</source>
        <translation>提示</translation>
    </message>
    <message>
        <source>The test is successful.</source>
        <translation>测试成功。</translation>
    </message>
    <message>
        <source>Test failed, please check if email settings are correct.</source>
        <translation>测试失败，请检查邮件设置是否正确。</translation>
    </message>
</context>
<context>
    <name>ClipExportControl</name>
    <message>
        <source>No recording holds pictures between the marks.</source>
        <translation>没有录像包含标记之间的画面。</translation>
    </message>
    <message>
        <source>A recording of the range cannot be read; nothing was exported.</source>
        <translation>范围内的一个录像无法读取；未导出任何内容。</translation>
    </message>
    <message>
        <source>The recordings of the range cannot be put into one clip (their video formats differ or are unknown).</source>
        <translation>范围内的录像无法合成一个片段（视频格式不同或未知）。</translation>
    </message>
    <message>
        <source>The clip could not be written to the chosen folder; nothing was left there.</source>
        <translation>无法将片段写入所选文件夹；其中未留下任何内容。</translation>
    </message>
    <message>
        <source>The disk is full: the clip could not be written, and nothing was left behind.</source>
        <translation>磁盘已满：无法写入片段，未留下任何内容。</translation>
    </message>
    <message>
        <source>The key that signs exported clips is unavailable; nothing was exported.</source>
        <translation>导出片段的签名密钥不可用；未导出任何内容。</translation>
    </message>
    <message>
        <source>Video clips (*.mp4 *.mkv)</source>
        <translation>视频片段 (*.mp4 *.mkv)</translation>
    </message>
    <message>
        <source>Matroska video (*.mkv)</source>
        <translation>Matroska 视频 (*.mkv)</translation>
    </message>
    <message>
        <source>MP4 video (*.mp4)</source>
        <translation>MP4 视频 (*.mp4)</translation>
    </message>
    <message>
        <source>Export clip</source>
        <translation>导出片段</translation>
    </message>
    <message>
        <source>Information</source>
        <translation>提示</translation>
    </message>
    <message>
        <source>Set an in mark and an out mark first, or choose several recordings in the list.</source>
        <translation>请先设置入点和出点，或在列表中选择多个录像。</translation>
    </message>
    <message>
        <source>No recording of this camera holds the marked range.</source>
        <translation>此摄像机没有录像包含标记的范围。</translation>
    </message>
    <message>
        <source>From the card</source>
        <translation>从存储卡</translation>
    </message>
    <message>
        <source>The camera stopped sending its recording (the link dropped or it refused); nothing was kept.</source>
        <translation>摄像机停止发送录像（连接中断或被拒绝）；未保留任何内容。</translation>
    </message>
    <message>
        <source>The camera is not connected; its card cannot be read.</source>
        <translation>摄像机未连接；无法读取其存储卡。</translation>
    </message>
    <message>
        <source>Set an in mark and an out mark first.</source>
        <translation>请先设置入点和出点。</translation>
    </message>
    <message>
        <source>Folder for the clips of every camera</source>
        <translation>存放所有摄像机片段的文件夹</translation>
    </message>
    <message>
        <source>The clip was exported with its signed manifest:
%1</source>
        <translation>片段已连同签名清单导出：
%1</translation>
    </message>
    <message>
        <source>%1 clips were exported with their signed manifests into
%2</source>
        <translation>%1 个片段已连同签名清单导出到
%2</translation>
    </message>
</context>
<context>
    <name>ClipMarksBar</name>
    <message>
        <source>In</source>
        <translation>入点</translation>
    </message>
    <message>
        <source>Set the in mark at the playing position (I)</source>
        <translation>在播放位置设置入点 (I)</translation>
    </message>
    <message>
        <source>Out</source>
        <translation>出点</translation>
    </message>
    <message>
        <source>Set the out mark at the playing position (O)</source>
        <translation>在播放位置设置出点 (O)</translation>
    </message>
    <message>
        <source>Clear</source>
        <translation>清除</translation>
    </message>
    <message>
        <source>Remove both marks</source>
        <translation>移除两个标记</translation>
    </message>
    <message>
        <source>Export clip…</source>
        <translation>导出片段…</translation>
    </message>
    <message>
        <source>Export the marked range, or the recordings chosen in the list, as one file</source>
        <translation>将标记的范围或列表中选中的录像导出为一个文件</translation>
    </message>
    <message>
        <source>From every camera…</source>
        <translation>所有摄像机…</translation>
    </message>
    <message>
        <source>Export the marked range of every camera into one folder</source>
        <translation>将每台摄像机的标记范围导出到一个文件夹</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>Stop the export; nothing is kept</source>
        <translation>停止导出；不保留任何内容</translation>
    </message>
    <message>
        <source>yyyy-mm-dd hh:mm:ss</source>
        <translation>yyyy-mm-dd hh:mm:ss</translation>
    </message>
    <message>
        <source>Type the date and time to the second, then Enter</source>
        <translation>输入精确到秒的日期和时间，然后按回车</translation>
    </message>
    <message>
        <source>%1 %p%</source>
        <translation>%1 %p%</translation>
    </message>
    <message>
        <source>In mark</source>
        <translation>入点标记</translation>
    </message>
    <message>
        <source>Out mark</source>
        <translation>出点标记</translation>
    </message>
</context>
<context>
    <name>DetectArea</name>
    <message>
        <source>Area %1: top left corner</source>
        <translation>区域 %1：左上角</translation>
    </message>
    <message>
        <source>Area %1: bottom right corner</source>
        <translation>区域 %1：右下角</translation>
    </message>
</context>
<context>
    <name>DetectSetWidget</name>
    <message>
        <source>Detection area setup(%)</source>
        <translation>侦测区域设置（%）</translation>
    </message>
    <message>
        <source>Area 1:</source>
        <translation>区域 1：</translation>
    </message>
    <message>
        <source>Area 2:</source>
        <translation>区域 2：</translation>
    </message>
    <message>
        <source>Area 3:</source>
        <translation>区域 3：</translation>
    </message>
    <message>
        <source>Area 4:</source>
        <translation>区域 4：</translation>
    </message>
</context>
<context>
    <name>DeviceListDlg</name>
    <message>
        <source>NERITH Camera</source>
        <translation>NERITH 摄像机</translation>
    </message>
    <message>
        <source>Event list</source>
        <translation>事件列表</translation>
    </message>
    <message>
        <source>Refresh</source>
        <translation>刷新</translation>
    </message>
    <message>
        <source>Add device</source>
        <translation>添加设备</translation>
    </message>
    <message>
        <source>Search device</source>
        <translation>搜索设备</translation>
    </message>
    <message>
        <source>Video playback</source>
        <translation>录像回放</translation>
    </message>
    <message>
        <source>SW setup</source>
        <translation>软件设置</translation>
    </message>
    <message>
        <source>Open the main window</source>
        <translation>打开主窗口</translation>
    </message>
    <message>
        <source>Exit</source>
        <translation>退出</translation>
    </message>
    <message>
        <source>Information</source>
        <translation>提示</translation>
    </message>
    <message>
        <source>The device has been added.</source>
        <translation>该设备已添加。</translation>
    </message>
    <message>
        <source>The device name had been existed.</source>
        <translation>设备名称已存在。</translation>
    </message>
    <message>
        <source>Device is already open, cannot be deleted or changed.</source>
        <translation>设备已打开，无法删除或修改。</translation>
    </message>
    <message>
        <source>Are you sure you want to delete the device?</source>
        <translation>确定要删除该设备吗？</translation>
    </message>
    <message>
        <source>The device dose not exist.</source>
        <translation>该设备不存在。</translation>
    </message>
    <message>
        <source>Failed deleting the device.</source>
        <translation>删除设备失败。</translation>
    </message>
    <message>
        <source>The device is not connected.</source>
        <translation>设备未连接。</translation>
    </message>
    <message>
        <source>Are you sure you want to exit?</source>
        <translation>确定要退出吗？</translation>
    </message>
    <message>
        <source>The camera accepted its new password, but the account server could not store it. Modify the device and enter the new password, or the camera cannot be reached after the next login.</source>
        <translation>摄像机已接受新密码，但账户服务器未能保存该密码。请修改设备并输入新密码，否则下次登录后将无法连接该摄像机。</translation>
    </message>
    <message>
        <source>The camera accepted its new password, but it could not be saved on this computer. Modify the device and enter the new password, or the camera cannot be reached after the next login.</source>
        <translation>摄像机已接受新密码，但未能保存在本计算机上。请修改设备并输入新密码，否则下次登录后将无法连接该摄像机。</translation>
    </message>
</context>
<context>
    <name>DeviceListWidget</name>
    <message>
        <source>Do not disturb</source>
        <translation>免打扰</translation>
    </message>
    <message>
        <source>Open</source>
        <translation>打开</translation>
    </message>
    <message>
        <source>Modify</source>
        <translation>修改</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>删除</translation>
    </message>
</context>
<context>
    <name>DeviceSetDlg</name>
    <message>
        <source>Device status</source>
        <translation>设备状态</translation>
    </message>
    <message>
        <source>Video setup</source>
        <translation>视频设置</translation>
    </message>
    <message>
        <source>Alarm setup</source>
        <translation>报警设置</translation>
    </message>
    <message>
        <source>Detect setup</source>
        <translation>侦测区域</translation>
    </message>
    <message>
        <source>WIFI setup</source>
        <translation>Wi-Fi 设置</translation>
    </message>
    <message>
        <source>Net setup</source>
        <translation>网络设置</translation>
    </message>
    <message>
        <source>Maintenance</source>
        <translation>系统维护</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>确定</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>Apply</source>
        <translation>应用</translation>
    </message>
    <message>
        <source>Information</source>
        <translation>提示</translation>
    </message>
    <message>
        <source>Error opening upgrade file, %1.</source>
        <translation>无法打开升级文件：%1。</translation>
    </message>
    <message>
        <source>Authorization failed.</source>
        <translation>授权失败。</translation>
    </message>
    <message>
        <source>After successfully connecting, click ok.</source>
        <translation>在浏览器中授权成功后，请点击“是”。</translation>
    </message>
    <message>
        <source>%1 is not a valid address; the network settings were not sent.</source>
        <translation>%1 不是有效的地址；网络设置未发送。</translation>
    </message>
    <message>
        <source>The new camera password may only contain Latin letters, digits and Western European characters; the password was not changed.</source>
        <translation>摄像机新密码只能包含拉丁字母、数字和西欧字符；密码未修改。</translation>
    </message>
    <message>
        <source>The camera already has the whole file; it installs it and restarts.</source>
        <translation>摄像机已收到完整文件，将进行安装并重启。</translation>
    </message>
    <message>
        <source>The upload was cancelled after the camera had taken %1 of %2 KB of the file; the rest was not sent.</source>
        <translation>上传已取消，摄像机已接收文件的 %1 KB（共 %2 KB），其余部分未发送。</translation>
    </message>
    <message>
        <source>The camera is not connected, so nothing of the file was sent. Upgrade again once the camera is back.</source>
        <translation>摄像机未连接，文件未发送任何内容。请在摄像机恢复连接后重新升级。</translation>
    </message>
    <message>
        <source>The connection to the camera was lost during the upload. The camera had confirmed %1 of %2 KB of the file; upgrade again once the camera is back.</source>
        <translation>上传过程中与摄像机的连接已断开。摄像机已确认接收文件的 %1 KB（共 %2 KB）；请在摄像机恢复连接后重新升级。</translation>
    </message>
    <message>
        <source>Cloud storage is not configured for this program.</source>
        <translation>本程序未配置云存储。</translation>
    </message>
    <message>
        <source>The cloud storage provider must be reached over https; nothing was sent.</source>
        <translation>必须通过 https 连接云存储服务商；未发送任何内容。</translation>
    </message>
    <message>
        <source>Record schedule</source>
        <translation>录像计划</translation>
    </message>
    <message>
        <source>Device property(%1)</source>
        <translation>设备属性（%1）</translation>
    </message>
    <message>
        <source>The settings could not be sent to the camera. Please check that it is online and try again. (%1)</source>
        <translation>无法将设置发送到摄像机。请检查摄像机是否在线，然后重试。（%1）</translation>
    </message>
    <message>
        <source>The settings could not be sent to the camera. Please check that it is online and try again.</source>
        <translation>无法将设置发送到摄像机。请检查摄像机是否在线，然后重试。</translation>
    </message>
</context>
<context>
    <name>DeviceWidget</name>
    <message>
        <source>Online</source>
        <translation>在线</translation>
    </message>
    <message>
        <source>Offline</source>
        <translation>离线</translation>
    </message>
    <message>
        <source>Connecting</source>
        <translation>正在连接</translation>
    </message>
    <message>
        <source>Invalid UID</source>
        <translation>UID 无效</translation>
    </message>
    <message>
        <source>Invalid password</source>
        <translation>密码错误</translation>
    </message>
</context>
<context>
    <name>EmailSetDlg</name>
    <message>
        <source>E-mail setup</source>
        <translation>邮件设置</translation>
    </message>
    <message>
        <source>Sender:</source>
        <translation>发件人：</translation>
    </message>
    <message>
        <source>Receiver:</source>
        <translation>收件人：</translation>
    </message>
    <message>
        <source>SMTP server:</source>
        <translation>SMTP 服务器：</translation>
    </message>
    <message>
        <source>SMTP port:</source>
        <translation>SMTP 端口：</translation>
    </message>
    <message>
        <source>Security mode:</source>
        <translation>加密方式：</translation>
    </message>
    <message>
        <source>None</source>
        <translation>无</translation>
    </message>
    <message>
        <source>SSL protocol</source>
        <translation>SSL 协议</translation>
    </message>
    <message>
        <source>TLS protocol</source>
        <translation>TLS 协议</translation>
    </message>
    <message>
        <source>Validation:</source>
        <translation>需要身份验证：</translation>
    </message>
    <message>
        <source>User name:</source>
        <translation>用户名：</translation>
    </message>
    <message>
        <source>Password:</source>
        <translation>密码：</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>确定</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
</context>
<context>
    <name>EventWidget</name>
    <message>
        <source>recording</source>
        <translation>录制中</translation>
    </message>
    <message>
        <source>repairing…</source>
        <translation>修复中…</translation>
    </message>
    <message>
        <source>Interrupted recording, being repaired</source>
        <translation>中断的录像，正在修复</translation>
    </message>
    <message>
        <source>Being recorded now</source>
        <translation>正在录制</translation>
    </message>
</context>
<context>
    <name>FileBrowseDlg</name>
    <message>
        <source>Video playback</source>
        <translation>录像回放</translation>
    </message>
    <message>
        <source>All videos</source>
        <translation>全部录像</translation>
    </message>
    <message>
        <source>Local videos</source>
        <translation>本地录像</translation>
    </message>
    <message>
        <source>Remote videos</source>
        <translation>设备录像</translation>
    </message>
    <message>
        <source>Query</source>
        <translation>查询</translation>
    </message>
    <message>
        <source>All date</source>
        <translation>全部日期</translation>
    </message>
    <message>
        <source>Open the file location</source>
        <translation>打开文件所在位置</translation>
    </message>
    <message>
        <source>Information</source>
        <translation>提示</translation>
    </message>
    <message>
        <source>Playback Rate: %1 times, Press the R key to restore.</source>
        <translation>播放速度：%1 倍，按 R 键恢复正常速度。</translation>
    </message>
    <message>
        <source>The camera did not answer the query.</source>
        <translation>摄像机没有响应查询。</translation>
    </message>
    <message>
        <source>This recording cannot be played.</source>
        <translation>无法播放此录像。</translation>
    </message>
    <message>
        <source>The recording is in the folder %1</source>
        <translation>录像位于文件夹 %1</translation>
    </message>
    <message>
        <source>The camera's card is being read for a clip; play it once the export is done.</source>
        <translation>正在为片段读取摄像机的存储卡；请在导出完成后再播放。</translation>
    </message>
    <message>
        <source>Slower</source>
        <translation>减速</translation>
    </message>
    <message>
        <source>Stop</source>
        <translation>停止</translation>
    </message>
    <message>
        <source>Previous recording</source>
        <translation>上一个录像</translation>
    </message>
    <message>
        <source>Play or pause</source>
        <translation>播放或暂停</translation>
    </message>
    <message>
        <source>Next recording</source>
        <translation>下一个录像</translation>
    </message>
    <message>
        <source>Faster</source>
        <translation>加速</translation>
    </message>
</context>
<context>
    <name>KeyboardShortcuts</name>
    <message>
        <source>Mark where the clip to export starts</source>
        <translation>标记要导出片段的起点</translation>
    </message>
    <message>
        <source>Mark where the clip to export ends</source>
        <translation>标记要导出片段的终点</translation>
    </message>
    <message>
        <source>Arrow keys</source>
        <translation>方向键</translation>
    </message>
    <message>
        <source>Full screen on and off</source>
        <translation>打开或关闭全屏</translation>
    </message>
    <message>
        <source>Leave full screen</source>
        <translation>退出全屏</translation>
    </message>
    <message>
        <source>One camera</source>
        <translation>单画面</translation>
    </message>
    <message>
        <source>Four cameras</source>
        <translation>四画面</translation>
    </message>
    <message>
        <source>Nine cameras</source>
        <translation>九画面</translation>
    </message>
    <message>
        <source>Snapshot of the current camera</source>
        <translation>当前摄像机抓拍</translation>
    </message>
    <message>
        <source>Start or stop recording the current camera</source>
        <translation>开始或停止当前摄像机录像</translation>
    </message>
    <message>
        <source>Pan and tilt while a picture has the focus</source>
        <translation>画面获得焦点时转动云台</translation>
    </message>
    <message>
        <source>Show or hide the connection figures</source>
        <translation>显示或隐藏连接数据</translation>
    </message>
    <message>
        <source>Open the chosen camera</source>
        <translation>打开所选摄像机</translation>
    </message>
    <message>
        <source>Play the chosen recording</source>
        <translation>播放所选录像</translation>
    </message>
    <message>
        <source>Pause or go on playing</source>
        <translation>暂停或继续播放</translation>
    </message>
    <message>
        <source>Back to normal speed</source>
        <translation>恢复正常速度</translation>
    </message>
    <message>
        <source>One picture back, paused</source>
        <translation>后退一帧，暂停</translation>
    </message>
    <message>
        <source>One picture on, paused</source>
        <translation>前进一帧，暂停</translation>
    </message>
    <message>
        <source>Ten seconds back</source>
        <translation>后退十秒</translation>
    </message>
    <message>
        <source>Ten seconds on</source>
        <translation>前进十秒</translation>
    </message>
    <message>
        <source>One minute back</source>
        <translation>后退一分钟</translation>
    </message>
    <message>
        <source>One minute on</source>
        <translation>前进一分钟</translation>
    </message>
    <message>
        <source>Half the recorded speed</source>
        <translation>录制速度的一半</translation>
    </message>
    <message>
        <source>The recorded speed</source>
        <translation>录制速度</translation>
    </message>
    <message>
        <source>Twice the recorded speed</source>
        <translation>录制速度的两倍</translation>
    </message>
    <message>
        <source>Four times the recorded speed</source>
        <translation>录制速度的四倍</translation>
    </message>
</context>
<context>
    <name>LoginDlg</name>
    <message>
        <source>NERITH Camera</source>
        <translation>NERITH 摄像机</translation>
    </message>
    <message>
        <source>Network camera system</source>
        <translation>网络摄像机系统</translation>
    </message>
    <message>
        <source>Register</source>
        <translation>注册</translation>
    </message>
    <message>
        <source>Forgot password</source>
        <translation>忘记密码</translation>
    </message>
    <message>
        <source>Remember me</source>
        <translation>记住密码</translation>
    </message>
    <message>
        <source>Auto login</source>
        <translation>自动登录</translation>
    </message>
    <message>
        <source>Local mode</source>
        <translation>本地模式</translation>
    </message>
    <message>
        <source>Login</source>
        <translation>登录</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>关闭</translation>
    </message>
    <message>
        <source>Information</source>
        <translation>提示</translation>
    </message>
    <message>
        <source>Please enter the user name.</source>
        <translation>请输入用户名。</translation>
    </message>
    <message>
        <source>Please enter the password.</source>
        <translation>请输入密码。</translation>
    </message>
    <message>
        <source>Connection to the server failed.</source>
        <translation>连接服务器失败。</translation>
    </message>
    <message>
        <source>User name or password error.</source>
        <translation>用户名或密码错误。</translation>
    </message>
    <message>
        <source>Registration successful.</source>
        <translation>注册成功。</translation>
    </message>
    <message>
        <source>The account already exists.</source>
        <translation>该账号已存在。</translation>
    </message>
    <message>
        <source>The email already exists.</source>
        <translation>该邮箱已被注册。</translation>
    </message>
    <message>
        <source>Registration failed.</source>
        <translation>注册失败。</translation>
    </message>
    <message>
        <source>If this address has an account, a mail with further instructions is on its way.</source>
        <translation>如果该地址有对应的账户，包含后续说明的邮件正在发送中。</translation>
    </message>
    <message>
        <source>Too many attempts. Please try again later.</source>
        <translation>尝试次数过多，请稍后再试。</translation>
    </message>
    <message>
        <source>No account with that e-mail address exists.</source>
        <translation>不存在使用该邮箱地址的账号。</translation>
    </message>
    <message>
        <source>Failed to find Password.</source>
        <translation>找回密码失败。</translation>
    </message>
    <message>
        <source>The user name and password can only hold Western European (Latin-1) characters.</source>
        <translation>用户名和密码只能包含西欧（Latin-1）字符。</translation>
    </message>
    <message>
        <source>User name</source>
        <translation>用户名</translation>
    </message>
    <message>
        <source>Password</source>
        <translation>密码</translation>
    </message>
</context>
<context>
    <name>MaintenanceWidget</name>
    <message>
        <source>None</source>
        <translation>无</translation>
    </message>
    <message>
        <source>Browse</source>
        <translation>浏览</translation>
    </message>
    <message>
        <source>Update</source>
        <translation>升级</translation>
    </message>
    <message>
        <source>Choose firmware</source>
        <translation>选择固件</translation>
    </message>
    <message>
        <source>Upgrade files(*.csf);;All files (*.*)</source>
        <translation>升级文件 (*.csf);;所有文件 (*.*)</translation>
    </message>
    <message>
        <source>Please select upgrade file.</source>
        <translation>请选择升级文件。</translation>
    </message>
    <message>
        <source>Information</source>
        <translation>提示</translation>
    </message>
    <message>
        <source>Update process: please do not turn off or unplug the device during the process. It may damage the device if interrupted. Do you wish to continue?</source>
        <translation>升级过程中请勿关闭或拔掉设备电源，升级中断可能会损坏设备。是否继续？</translation>
    </message>
    <message>
        <source>Restore to Factory settings</source>
        <translation>恢复出厂设置</translation>
    </message>
    <message>
        <source>Are you sure you want to factory reset, and restart the device?</source>
        <translation>确定要恢复出厂设置并重启设备吗？</translation>
    </message>
    <message>
        <source>Reboot</source>
        <translation>重启</translation>
    </message>
    <message>
        <source>Are you sure you want to restart the device?</source>
        <translation>确定要重启设备吗？</translation>
    </message>
    <message>
        <source>Open</source>
        <translation>开启</translation>
    </message>
    <message>
        <source>Off</source>
        <translation>关闭</translation>
    </message>
    <message>
        <source>Do you want to link the camera to DROPBOX ?</source>
        <translation>是否将摄像机关联到 Dropbox？</translation>
    </message>
    <message>
        <source>Do you want to Un-link the camera from DROPBOX ?</source>
        <translation>是否解除摄像机与 Dropbox 的关联？</translation>
    </message>
    <message>
        <source>Software is upgrading, please wait.</source>
        <translation>正在升级，请稍候。</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>System is rebooting, please wait.</source>
        <translation>系统正在重启，请稍候。</translation>
    </message>
    <message>
        <source>Upgrade failed, please check if the update file is correct.</source>
        <translation>升级失败，请检查升级文件是否正确。</translation>
    </message>
    <message>
        <source>Software is upgrading, are you sure you want to cancel?</source>
        <translation>正在升级，确定要取消吗？</translation>
    </message>
    <message>
        <source>Upgrade system firmware</source>
        <translation>升级固件</translation>
    </message>
    <message>
        <source>Modify password</source>
        <translation>修改密码</translation>
    </message>
    <message>
        <source>Old password:</source>
        <translation>旧密码：</translation>
    </message>
    <message>
        <source>New password:</source>
        <translation>新密码：</translation>
    </message>
    <message>
        <source>Network disk</source>
        <translation>网盘</translation>
    </message>
    <message>
        <source>DropBox:</source>
        <translation>Dropbox：</translation>
    </message>
    <message>
        <source>Account:</source>
        <translation>账号：</translation>
    </message>
    <message>
        <source>The upgrade file is empty.</source>
        <translation>升级文件为空。</translation>
    </message>
    <message>
        <source>The upgrade file is larger than the camera can take (%1 bytes at most).</source>
        <translation>升级文件超过了摄像机可接收的大小（最多 %1 字节）。</translation>
    </message>
</context>
<context>
    <name>NetSetWidget</name>
    <message>
        <source>Auto mode</source>
        <translation>自动获取</translation>
    </message>
    <message>
        <source>Manual mode</source>
        <translation>手动设置</translation>
    </message>
    <message>
        <source>IP Address</source>
        <translation>IP 地址</translation>
    </message>
    <message>
        <source>IP Address:</source>
        <translation>IP 地址：</translation>
    </message>
    <message>
        <source>Subnet Mask:</source>
        <translation>子网掩码：</translation>
    </message>
    <message>
        <source>Default Gateway:</source>
        <translation>默认网关：</translation>
    </message>
    <message>
        <source>DNS Server</source>
        <translation>DNS 服务器</translation>
    </message>
    <message>
        <source>Preferred DNS:</source>
        <translation>首选 DNS：</translation>
    </message>
    <message>
        <source>Alternate DNS:</source>
        <translation>备用 DNS：</translation>
    </message>
</context>
<context>
    <name>PlaybackMoveBar</name>
    <message>
        <source>-1 min</source>
        <translation>-1 分钟</translation>
    </message>
    <message>
        <source>-10 s</source>
        <translation>-10 秒</translation>
    </message>
    <message>
        <source>+10 s</source>
        <translation>+10 秒</translation>
    </message>
    <message>
        <source>+1 min</source>
        <translation>+1 分钟</translation>
    </message>
    <message>
        <source>One minute back (%1)</source>
        <translation>后退一分钟 (%1)</translation>
    </message>
    <message>
        <source>Ten seconds back (%1)</source>
        <translation>后退十秒 (%1)</translation>
    </message>
    <message>
        <source>Previous picture, paused (%1)</source>
        <translation>上一帧，暂停 (%1)</translation>
    </message>
    <message>
        <source>Next picture, paused (%1)</source>
        <translation>下一帧，暂停 (%1)</translation>
    </message>
    <message>
        <source>Ten seconds on (%1)</source>
        <translation>前进十秒 (%1)</translation>
    </message>
    <message>
        <source>One minute on (%1)</source>
        <translation>前进一分钟 (%1)</translation>
    </message>
    <message>
        <source>Play at %1 the recorded speed (%2)</source>
        <translation>以录制速度的 %1 播放 (%2)</translation>
    </message>
    <message>
        <source>A card recording plays only forward: the camera cannot step or jump in it.</source>
        <translation>存储卡录像只能向前播放：摄像机无法在其中逐帧或跳转。</translation>
    </message>
</context>
<context>
    <name>PlaybackWidget</name>
    <message>
        <source>Scale stretch display</source>
        <translation>拉伸显示</translation>
    </message>
    <message>
        <source>Actual size display</source>
        <translation>原始大小显示</translation>
    </message>
</context>
<context>
    <name>PresetPointWidget</name>
    <message>
        <source>Setup the pre-point</source>
        <translation>设置预置点</translation>
    </message>
    <message>
        <source>Clear the pre-point</source>
        <translation>清除预置点</translation>
    </message>
</context>
<context>
    <name>RecordModeDlg</name>
    <message>
        <source>Record mode</source>
        <translation>录像方式</translation>
    </message>
    <message>
        <source>Local mode</source>
        <translation>录像到本机</translation>
    </message>
    <message>
        <source>Remote mode</source>
        <translation>录像到设备 SD 卡</translation>
    </message>
    <message>
        <source>Submit</source>
        <translation>确定</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
</context>
<context>
    <name>RegisterAccountDlg</name>
    <message>
        <source>Register account</source>
        <translation>注册账号</translation>
    </message>
    <message>
        <source>E-mail:</source>
        <translation>邮箱：</translation>
    </message>
    <message>
        <source>Password:</source>
        <translation>密码：</translation>
    </message>
    <message>
        <source>Confirm password:</source>
        <translation>确认密码：</translation>
    </message>
    <message>
        <source>Submit</source>
        <translation>提交</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>Information</source>
        <translation>提示</translation>
    </message>
    <message>
        <source>Please fill in registered password.</source>
        <translation>请填写注册密码。</translation>
    </message>
    <message>
        <source>Password too short(6~16 characters).</source>
        <translation>密码太短（6~16 个字符）。</translation>
    </message>
    <message>
        <source>The two passwords are different, please check and fill the details again.</source>
        <translation>两次输入的密码不一致，请检查后重新填写。</translation>
    </message>
    <message>
        <source>Please fill in the registered email.</source>
        <translation>请填写注册邮箱。</translation>
    </message>
    <message>
        <source>Invalid email.</source>
        <translation>邮箱地址无效。</translation>
    </message>
    <message>
        <source>The password can only hold Western European (Latin-1) characters.</source>
        <translation>密码只能包含西欧（Latin-1）字符。</translation>
    </message>
</context>
<context>
    <name>RetrievePasswordDlg</name>
    <message>
        <source>Find the password</source>
        <translation>找回密码</translation>
    </message>
    <message>
        <source>Enter your email address to reset your password. </source>
        <translation>请输入您的邮箱地址以重置密码。 </translation>
    </message>
    <message>
        <source>E-mail:</source>
        <translation>邮箱：</translation>
    </message>
    <message>
        <source>Submit</source>
        <translation>提交</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>Information</source>
        <translation>提示</translation>
    </message>
    <message>
        <source>Invalid email.</source>
        <translation>邮箱地址无效。</translation>
    </message>
</context>
<context>
    <name>ScheduleSetWidget</name>
    <message>
        <source>Week schedule</source>
        <translation>每周计划</translation>
    </message>
    <message>
        <source>Sunday</source>
        <translation>星期日</translation>
    </message>
    <message>
        <source>Monday</source>
        <translation>星期一</translation>
    </message>
    <message>
        <source>Tuesday</source>
        <translation>星期二</translation>
    </message>
    <message>
        <source>Wednesday</source>
        <translation>星期三</translation>
    </message>
    <message>
        <source>Thursday</source>
        <translation>星期四</translation>
    </message>
    <message>
        <source>Friday</source>
        <translation>星期五</translation>
    </message>
    <message>
        <source>Saturday</source>
        <translation>星期六</translation>
    </message>
    <message>
        <source>Date</source>
        <translation>日期</translation>
    </message>
    <message>
        <source>Holiday</source>
        <translation>节假日</translation>
    </message>
    <message>
        <source>Add</source>
        <translation>添加</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>删除</translation>
    </message>
    <message>
        <source>Delete all</source>
        <translation>全部删除</translation>
    </message>
    <message>
        <source>Import</source>
        <translation>导入</translation>
    </message>
    <message>
        <source>Export</source>
        <translation>导出</translation>
    </message>
    <message>
        <source>Import File</source>
        <translation>导入文件</translation>
    </message>
    <message>
        <source>Export File</source>
        <translation>导出文件</translation>
    </message>
    <message>
        <source>Schedule Files (*.dat)</source>
        <translation>计划文件 (*.dat)</translation>
    </message>
    <message>
        <source>Information</source>
        <translation>提示</translation>
    </message>
    <message>
        <source>A schedule holds at most 60 dates; delete one before adding another.</source>
        <translation>一个计划最多保存 60 个日期；请先删除一个再添加。</translation>
    </message>
    <message>
        <source>The file is not a schedule file.</source>
        <translation>该文件不是计划文件。</translation>
    </message>
    <message>
        <source>The schedule could not be saved: %1</source>
        <translation>无法保存计划：%1</translation>
    </message>
</context>
<context>
    <name>ScheduleWidget</name>
    <message>
        <source>Local schedule</source>
        <translation>本地录像计划</translation>
    </message>
    <message>
        <source>Remote schedule</source>
        <translation>设备录像计划</translation>
    </message>
</context>
<context>
    <name>SearchDeviceDlg</name>
    <message>
        <source>Search device</source>
        <translation>搜索设备</translation>
    </message>
    <message>
        <source>Search</source>
        <translation>搜索</translation>
    </message>
    <message>
        <source>Add</source>
        <translation>添加</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>关闭</translation>
    </message>
    <message>
        <source>ID</source>
        <translation>序号</translation>
    </message>
    <message>
        <source>IP address</source>
        <translation>IP 地址</translation>
    </message>
    <message>
        <source>Device UID</source>
        <translation>设备 UID</translation>
    </message>
    <message>
        <source>Information</source>
        <translation>提示</translation>
    </message>
    <message>
        <source>Please select the device.</source>
        <translation>请选择设备。</translation>
    </message>
    <message>
        <source>Did not find any devices, please check your connections again and search?</source>
        <translation>未找到任何设备，请检查网络连接。是否重新搜索？</translation>
    </message>
</context>
<context>
    <name>StatusWidget</name>
    <message>
        <source>Name:</source>
        <translation>名称：</translation>
    </message>
    <message>
        <source>UID:</source>
        <translation>UID：</translation>
    </message>
    <message>
        <source>Device type:</source>
        <translation>设备型号：</translation>
    </message>
    <message>
        <source>Version:</source>
        <translation>固件版本：</translation>
    </message>
    <message>
        <source>Manufacturer:</source>
        <translation>制造商：</translation>
    </message>
    <message>
        <source>Device time:</source>
        <translation>设备时间：</translation>
    </message>
    <message>
        <source>SD card:</source>
        <translation>SD 卡：</translation>
    </message>
    <message>
        <source>Setup</source>
        <translation>设置</translation>
    </message>
    <message>
        <source>Format</source>
        <translation>格式化</translation>
    </message>
    <message>
        <source>None</source>
        <translation>无</translation>
    </message>
    <message>
        <source>Information</source>
        <translation>提示</translation>
    </message>
    <message>
        <source>Are you sure you want to format the SD Card?</source>
        <translation>确定要格式化 SD 卡吗？</translation>
    </message>
    <message>
        <source>SD card successfully formatted.</source>
        <translation>SD 卡格式化成功。</translation>
    </message>
    <message>
        <source>SD card format failed.</source>
        <translation>SD 卡格式化失败。</translation>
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
        <translation>密码设置</translation>
    </message>
    <message>
        <source>System setup</source>
        <translation>系统设置</translation>
    </message>
    <message>
        <source>Version</source>
        <translation>版本信息</translation>
    </message>
    <message>
        <source>Submit</source>
        <translation>确定</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>Information</source>
        <translation>提示</translation>
    </message>
    <message>
        <source>The password cannot be empty.</source>
        <translation>密码不能为空。</translation>
    </message>
    <message>
        <source>The two passwords are different.</source>
        <translation>两次输入的密码不一致。</translation>
    </message>
    <message>
        <source>Changing the password failed.</source>
        <translation>修改密码失败。</translation>
    </message>
    <message>
        <source>The old password validation failed.</source>
        <translation>旧密码验证失败。</translation>
    </message>
    <message>
        <source>Disconnected.</source>
        <translation>连接已断开。</translation>
    </message>
    <message>
        <source>The recording path is not a folder.</source>
        <translation>录像路径不是文件夹。</translation>
    </message>
    <message>
        <source>The recording path cannot be written to.</source>
        <translation>无法写入录像路径。</translation>
    </message>
    <message>
        <source>The settings could not be saved.</source>
        <translation>无法保存设置。</translation>
    </message>
</context>
<context>
    <name>SystemSetWidget</name>
    <message>
        <source>Login automatically at start.</source>
        <translation>启动时自动登录</translation>
    </message>
    <message>
        <source>Recording path (if the disk space is below 1GB, stop recording.)</source>
        <translation>录像保存路径（磁盘剩余空间低于 1GB 时停止录像）</translation>
    </message>
    <message>
        <source>Browse</source>
        <translation>浏览</translation>
    </message>
    <message>
        <source>Pictures and video recording directory:</source>
        <translation>图片和录像保存目录：</translation>
    </message>
</context>
<context>
    <name>TimeSetDlg</name>
    <message>
        <source>Time setup</source>
        <translation>时间设置</translation>
    </message>
    <message>
        <source>NTP server</source>
        <translation>NTP 服务器同步</translation>
    </message>
    <message>
        <source>Manual configuration</source>
        <translation>手动设置</translation>
    </message>
    <message>
        <source>Time zone:</source>
        <translation>时区：</translation>
    </message>
    <message>
        <source>Date:</source>
        <translation>日期：</translation>
    </message>
    <message>
        <source>Time:</source>
        <translation>时间：</translation>
    </message>
    <message>
        <source>Submit</source>
        <translation>确定</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
</context>
<context>
    <name>UserInfoWidget</name>
    <message>
        <source>Old password:</source>
        <translation>旧密码：</translation>
    </message>
    <message>
        <source>New password:</source>
        <translation>新密码：</translation>
    </message>
    <message>
        <source>Confirm new password:</source>
        <translation>确认新密码：</translation>
    </message>
    <message>
        <source>E-mail:</source>
        <translation>邮箱：</translation>
    </message>
</context>
<context>
    <name>VideoPtzWidget</name>
    <message>
        <source>Leftwards</source>
        <translation>向左</translation>
    </message>
    <message>
        <source>Rightwards</source>
        <translation>向右</translation>
    </message>
    <message>
        <source>Upwards</source>
        <translation>向上</translation>
    </message>
    <message>
        <source>Downwards</source>
        <translation>向下</translation>
    </message>
    <message>
        <source>Adjust</source>
        <translation>居中</translation>
    </message>
</context>
<context>
    <name>VideoSessionDlg</name>
    <message>
        <source>Snap (the whole picture, also while zoomed)</source>
        <translation>抓拍（整幅画面，放大时也是）</translation>
    </message>
    <message>
        <source>Layouts</source>
        <translation>布局</translation>
    </message>
    <message>
        <source>Save, restore and tour layouts of the live view</source>
        <translation>保存、恢复和轮巡实时画面的布局</translation>
    </message>
    <message>
        <source>The layout &quot;%1&quot; shows cameras that are no longer in the list: %2. Their tiles stay empty.</source>
        <translation>布局“%1”中的摄像机已不在列表中：%2。它们的画面格保持空白。</translation>
    </message>
    <message>
        <source>The video surveillance window</source>
        <translation>视频监控</translation>
    </message>
    <message>
        <source>One-channel</source>
        <translation>单画面</translation>
    </message>
    <message>
        <source>Four-channel</source>
        <translation>四画面</translation>
    </message>
    <message>
        <source>Nine-channel</source>
        <translation>九画面</translation>
    </message>
    <message>
        <source>Full screen</source>
        <translation>全屏</translation>
    </message>
    <message>
        <source>Play</source>
        <translation>播放</translation>
    </message>
    <message>
        <source>Stop playing</source>
        <translation>停止播放</translation>
    </message>
    <message>
        <source>Snap</source>
        <translation>抓拍</translation>
    </message>
    <message>
        <source>Record</source>
        <translation>录像</translation>
    </message>
    <message>
        <source>Stop recording</source>
        <translation>停止录像</translation>
    </message>
    <message>
        <source>Listen</source>
        <translation>监听</translation>
    </message>
    <message>
        <source>Stop listening</source>
        <translation>停止监听</translation>
    </message>
    <message>
        <source>Talk</source>
        <translation>对讲</translation>
    </message>
    <message>
        <source>Stop talking</source>
        <translation>停止对讲</translation>
    </message>
    <message>
        <source>Definition</source>
        <translation>清晰</translation>
    </message>
    <message>
        <source>Fluency</source>
        <translation>流畅</translation>
    </message>
    <message>
        <source>Reset video options</source>
        <translation>恢复默认画面</translation>
    </message>
    <message>
        <source>Device properties</source>
        <translation>设备属性</translation>
    </message>
    <message>
        <source>Connected</source>
        <translation>已连接</translation>
    </message>
    <message>
        <source>Preparing to play...</source>
        <translation>正在准备播放…</translation>
    </message>
    <message>
        <source>Disconnection</source>
        <translation>连接已断开</translation>
    </message>
    <message>
        <source>Connecting</source>
        <translation>正在连接</translation>
    </message>
    <message>
        <source>The device is not connected, do you want to connect it?</source>
        <translation>设备未连接，是否立即连接？</translation>
    </message>
    <message>
        <source>There is no device added.</source>
        <translation>尚未添加设备。</translation>
    </message>
    <message>
        <source>Information</source>
        <translation>提示</translation>
    </message>
    <message>
        <source>The device hadn't been connected</source>
        <translation>设备未连接</translation>
    </message>
    <message>
        <source>The video has not been played</source>
        <translation>视频未在播放</translation>
    </message>
    <message>
        <source>Record failed</source>
        <translation>录像失败</translation>
    </message>
    <message>
        <source>The remaining disk space is insufficient.</source>
        <translation>磁盘剩余空间不足。</translation>
    </message>
    <message>
        <source>The remaining disk space is low, recording stopped.</source>
        <translation>磁盘剩余空间过低，录像已停止。</translation>
    </message>
    <message>
        <source>Failed saving the file</source>
        <translation>保存文件失败</translation>
    </message>
    <message>
        <source>Brightness</source>
        <translation>亮度</translation>
    </message>
    <message>
        <source>Contrast</source>
        <translation>对比度</translation>
    </message>
    <message>
        <source>Hue</source>
        <translation>色调</translation>
    </message>
    <message>
        <source>Saturation</source>
        <translation>饱和度</translation>
    </message>
    <message>
        <source>Sharpness</source>
        <translation>锐度</translation>
    </message>
    <message>
        <source>Password Change successful.</source>
        <translation>密码修改成功。</translation>
    </message>
    <message>
        <source>Password Change failed.</source>
        <translation>密码修改失败。</translation>
    </message>
    <message>
        <source>Loading data, please wait.</source>
        <translation>正在加载数据，请稍候。</translation>
    </message>
    <message>
        <source>The device is already open, cannot connect again.</source>
        <translation>设备已打开，不能重复连接。</translation>
    </message>
    <message>
        <source>The device already exists, are you sure you want to add it again ?</source>
        <translation>此处已有设备，确定要重新添加吗？</translation>
    </message>
    <message>
        <source>Are you sure you want to close the video window?</source>
        <translation>确定要关闭视频窗口吗？</translation>
    </message>
    <message>
        <source>No sound output device: listening is not possible.</source>
        <translation>没有声音输出设备：无法监听。</translation>
    </message>
    <message>
        <source>No sound input device: talking is not possible.</source>
        <translation>没有声音输入设备：无法对讲。</translation>
    </message>
    <message>
        <source>Save to disk: %1</source>
        <translation>已保存到：%1</translation>
    </message>
    <message>
        <source>Pre-point %1</source>
        <translation>预置点 %1</translation>
    </message>
    <message>
        <source>Pre-point</source>
        <translation>预置点</translation>
    </message>
    <message>
        <source>Picture quality</source>
        <translation>画面质量</translation>
    </message>
</context>
<context>
    <name>VideoSetWidget</name>
    <message>
        <source>Display date/time stamp</source>
        <translation>显示日期和时间</translation>
    </message>
    <message>
        <source>China</source>
        <translation>中国</translation>
    </message>
    <message>
        <source>America</source>
        <translation>美国</translation>
    </message>
    <message>
        <source>Europe</source>
        <translation>欧洲</translation>
    </message>
    <message>
        <source>Turn off IR LED</source>
        <translation>关闭红外灯</translation>
    </message>
    <message>
        <source>Video mode:</source>
        <translation>画面方向：</translation>
    </message>
    <message>
        <source>Normal mode</source>
        <translation>正常</translation>
    </message>
    <message>
        <source>Flip mode</source>
        <translation>垂直翻转</translation>
    </message>
    <message>
        <source>Mirror mode</source>
        <translation>水平镜像</translation>
    </message>
    <message>
        <source>Flip/Mirror mode</source>
        <translation>翻转并镜像</translation>
    </message>
    <message>
        <source>Environment mode:</source>
        <translation>环境模式：</translation>
    </message>
    <message>
        <source>Outdoor mode</source>
        <translation>室外</translation>
    </message>
</context>
<context>
    <name>VideoWidget</name>
    <message>
        <source>Snap (the whole picture, also while zoomed)</source>
        <translation>抓拍（整幅画面，放大时也是）</translation>
    </message>
    <message>
        <source>Scale stretch display</source>
        <translation>拉伸显示</translation>
    </message>
    <message>
        <source>Actual size display</source>
        <translation>原始大小显示</translation>
    </message>
    <message>
        <source>Upwards</source>
        <translation>向上</translation>
    </message>
    <message>
        <source>Leftwards</source>
        <translation>向左</translation>
    </message>
    <message>
        <source>Rightwards</source>
        <translation>向右</translation>
    </message>
    <message>
        <source>Downwards</source>
        <translation>向下</translation>
    </message>
    <message>
        <source>Snap</source>
        <translation>抓拍</translation>
    </message>
    <message>
        <source>Network delay</source>
        <translation>网络延迟</translation>
    </message>
    <message>
        <source>Disconnection</source>
        <translation>连接已断开</translation>
    </message>
    <message>
        <source>Time:%1 Size:%2MBytes </source>
        <translation>时长：%1 大小：%2 MB </translation>
    </message>
    <message>
        <source>No connection</source>
        <translation>未连接</translation>
    </message>
    <message>
        <source>LAN</source>
        <translation>局域网</translation>
    </message>
    <message>
        <source>Relay</source>
        <translation>中继</translation>
    </message>
    <message>
        <source>%1  %2 fps  %3 kbit/s</source>
        <translation>%1  %2 帧/秒  %3 kbit/s</translation>
    </message>
    <message>
        <source>Decoding %1 ms a picture</source>
        <translation>解码 每帧 %1 毫秒</translation>
    </message>
    <message>
        <source>Dropped: %1 queue full, %2 too large, %3 by the camera</source>
        <translation>丢弃：队列满 %1，过大 %2，摄像机跳过 %3</translation>
    </message>
    <message>
        <source>Dropped: %1 incomplete, %2 display behind</source>
        <translation>丢弃：不完整 %1，显示滞后 %2</translation>
    </message>
</context>
<context>
    <name>WifiSetDlg</name>
    <message>
        <source>Wifi configuration</source>
        <translation>Wi-Fi 配置</translation>
    </message>
    <message>
        <source>Wireless settings will take effect after the network cable is unplugged.
</source>
        <translation>拔掉网线后，无线设置才会生效。
</translation>
    </message>
    <message>
        <source>WIFI router list:</source>
        <translation>Wi-Fi 网络列表：</translation>
    </message>
    <message>
        <source>Search</source>
        <translation>搜索</translation>
    </message>
    <message>
        <source>SSID:</source>
        <translation>SSID：</translation>
    </message>
    <message>
        <source>WIFI type:</source>
        <translation>网络类型：</translation>
    </message>
    <message>
        <source>Validation type:</source>
        <translation>认证方式：</translation>
    </message>
    <message>
        <source>Encryption type:</source>
        <translation>加密方式：</translation>
    </message>
    <message>
        <source>Shared password:</source>
        <translation>Wi-Fi 密码：</translation>
    </message>
    <message>
        <source>NONE</source>
        <translation>无</translation>
    </message>
    <message>
        <source>Null</source>
        <translation>无</translation>
    </message>
    <message>
        <source>Infra</source>
        <translation>基础架构</translation>
    </message>
    <message>
        <source>Adhoc</source>
        <translation>点对点</translation>
    </message>
    <message>
        <source>Submit</source>
        <translation>确定</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
</context>
<context>
    <name>WifiSetWidget</name>
    <message>
        <source>Wireless settings will take effect after the network cable is unplugged.</source>
        <translation>拔掉网线后，无线设置才会生效。</translation>
    </message>
    <message>
        <source>WIFI router list:</source>
        <translation>Wi-Fi 网络列表：</translation>
    </message>
    <message>
        <source>Search</source>
        <translation>搜索</translation>
    </message>
    <message>
        <source>SSID:</source>
        <translation>SSID：</translation>
    </message>
    <message>
        <source>WIFI type:</source>
        <translation>网络类型：</translation>
    </message>
    <message>
        <source>Validation type:</source>
        <translation>认证方式：</translation>
    </message>
    <message>
        <source>Encryption type:</source>
        <translation>加密方式：</translation>
    </message>
    <message>
        <source>Shared password:</source>
        <translation>Wi-Fi 密码：</translation>
    </message>
    <message>
        <source>NONE</source>
        <translation>无</translation>
    </message>
    <message>
        <source>Null</source>
        <translation>无</translation>
    </message>
    <message>
        <source>Infra</source>
        <translation>基础架构</translation>
    </message>
    <message>
        <source>Adhoc</source>
        <translation>点对点</translation>
    </message>
</context>
<context>
    <name>TabVideoWidget</name>
    <message>
        <source>Split view</source>
        <translation>分屏视图</translation>
    </message>
</context>
<context>
    <name>WindowBase</name>
    <message>
        <source>Minimize</source>
        <translation>最小化</translation>
    </message>
    <message>
        <source>Maximize</source>
        <translation>最大化</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>关闭</translation>
    </message>
</context>
<context>
    <name>DateRangeBar</name>
    <message>
        <source>Date:</source>
        <translation>日期：</translation>
    </message>
    <message>
        <source>Information</source>
        <translation>提示</translation>
    </message>
    <message>
        <source>The query range: 1~7 days.</source>
        <translation>查询范围：1~7 天。</translation>
    </message>
    <message>
        <source>End date</source>
        <translation>结束日期</translation>
    </message>
</context>
<context>
    <name>AlarmEventText</name>
    <message>
        <source>Trigger motion alarm.</source>
        <translation>触发移动侦测报警。</translation>
    </message>
    <message>
        <source>Video lost alarm.</source>
        <translation>视频丢失报警。</translation>
    </message>
    <message>
        <source>Trigger I/O alarm.</source>
        <translation>触发 I/O 报警。</translation>
    </message>
    <message>
        <source>End motion detection.</source>
        <translation>移动侦测结束。</translation>
    </message>
    <message>
        <source>Resume video.</source>
        <translation>视频已恢复。</translation>
    </message>
    <message>
        <source>IO alarm end.</source>
        <translation>I/O 报警结束。</translation>
    </message>
    <message>
        <source>The system stopped unexpectedly.</source>
        <translation>系统意外停止。</translation>
    </message>
    <message>
        <source>SD Card problem. Please check if the SD card is damager or plugged in the right way.</source>
        <translation>SD 卡异常，请检查 SD 卡是否损坏或插入方式是否正确。</translation>
    </message>
    <message>
        <source>Trigger audio alarm.</source>
        <translation>触发声音报警。</translation>
    </message>
    <message>
        <source>Other.</source>
        <translation>其他。</translation>
    </message>
</context>
<context>
    <name>liveview::LayoutMenu</name>
    <message>
        <source>Save layout...</source>
        <translation>保存布局...</translation>
    </message>
    <message>
        <source>Delete layout</source>
        <translation>删除布局</translation>
    </message>
    <message>
        <source>The layout could not be deleted: the settings file cannot be written.</source>
        <translation>无法删除布局：无法写入设置文件。</translation>
    </message>
    <message>
        <source>Tour of the saved layouts</source>
        <translation>轮巡已保存的布局</translation>
    </message>
    <message>
        <source>Tour of the cameras</source>
        <translation>轮巡摄像机</translation>
    </message>
    <message>
        <source>Tour interval (%1 s)...</source>
        <translation>轮巡间隔（%1 秒）...</translation>
    </message>
    <message>
        <source>Save layout</source>
        <translation>保存布局</translation>
    </message>
    <message>
        <source>Name of the layout:</source>
        <translation>布局名称：</translation>
    </message>
    <message>
        <source>Tour interval</source>
        <translation>轮巡间隔</translation>
    </message>
    <message>
        <source>Seconds on each layout or camera:</source>
        <translation>每个布局或摄像机的秒数：</translation>
    </message>
    <message>
        <source>The interval could not be kept: the settings file cannot be written.</source>
        <translation>无法保存间隔：无法写入设置文件。</translation>
    </message>
    <message>
        <source>A layout needs a name of 1 to %1 characters.</source>
        <translation>布局名称须为 1 到 %1 个字符。</translation>
    </message>
    <message>
        <source>The layout could not be saved: the settings file cannot be written.</source>
        <translation>无法保存布局：无法写入设置文件。</translation>
    </message>
    <message>
        <source>Layouts</source>
        <translation>布局</translation>
    </message>
</context>
<context>
    <name>DesktopNotifier</name>
    <message>
        <source>Open the live view</source>
        <translation>打开实时画面</translation>
    </message>
</context>
</TS>
