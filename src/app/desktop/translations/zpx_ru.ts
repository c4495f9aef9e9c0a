<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru_RU" sourcelanguage="en_US">
<context>
    <name></name>
    <message id="str_ready_upper">
        <source>Ready to update your detector</source>
        <translation>Всё готово к обновлению детектора</translation>
    </message>
    <message id="str_ready_under">
        <source>Plug the detector into a USB port of this computer, then press Connect.</source>
        <translation>Подключите детектор к USB-порту компьютера и нажмите «Подключить».</translation>
    </message>
    <message id="str_searching_device">
        <source>Looking for your detector…</source>
        <translation>Поиск детектора…</translation>
    </message>
    <message id="str_empty">
        <source> </source>
        <translation> </translation>
    </message>
    <message id="str_connect_server">
        <source>Connecting to the update server…</source>
        <translation>Подключение к серверу обновлений…</translation>
    </message>
    <message id="str_check_internet">
        <source>No internet connection. Check your network and start the updater again.</source>
        <translation>Нет подключения к интернету. Проверьте сеть и запустите программу снова.</translation>
    </message>
    <message id="str_clickDownload">
        <source>Your detector is ready. Press Download to update it.</source>
        <translation>Детектор готов. Нажмите «Загрузить», чтобы обновить его.</translation>
    </message>
    <message id="str_FW_downloading_coment_RD">
        <source>Updating the radar detector firmware…</source>
        <translation>Обновление прошивки радар-детектора…</translation>
    </message>
    <message id="str_FW_downloading_coment_GPS">
        <source>Updating the GPS firmware…</source>
        <translation>Обновление прошивки GPS…</translation>
    </message>
    <message id="str_FW_downloading_coment_DB">
        <source>Loading the speed camera database…</source>
        <translation>Загрузка базы камер…</translation>
    </message>
    <message id="str_FW_downloading_coment_Audio">
        <source>Loading the voice alerts…</source>
        <translation>Загрузка голосовых оповещений…</translation>
    </message>
    <message id="str_FW_downloading_coment_Image">
        <source>Loading the display graphics…</source>
        <translation>Загрузка графики дисплея…</translation>
    </message>
    <message id="str_download_success">
        <source>Update complete</source>
        <translation>Обновление завершено</translation>
    </message>
    <message id="str_finish_coment">
        <source>You can unplug your detector now. Have a safe trip!</source>
        <translation>Теперь детектор можно отключить. Счастливого пути!</translation>
    </message>
    <message id="str_download_fail">
        <source>Update failed</source>
        <translation>Не удалось обновить детектор</translation>
    </message>
    <message id="ui_connect">
        <source>Connect</source>
        <translation>Подключить</translation>
    </message>
    <message id="ui_download">
        <source>Download</source>
        <translation>Загрузить</translation>
    </message>
    <message id="ui_sheet_heading">
        <source>Choose the countries to load into your detector</source>
        <translation>Выберите страны для загрузки в детектор</translation>
    </message>
    <message id="ui_sheet_country">
        <source>Country</source>
        <translation>Страна</translation>
    </message>
    <message id="ui_sheet_mark">
        <source>Load</source>
        <translation>Загрузить</translation>
    </message>
    <message id="ui_sheet_no_strelka">
        <source>Without Strelka cameras</source>
        <translation>Без камер «Стрелка»</translation>
    </message>
    <message id="ui_sheet_no_fake">
        <source>Without dummy cameras</source>
        <translation>Без муляжей</translation>
    </message>
    <message id="ui_sheet_select">
        <source>Load selection</source>
        <translation>Загрузить выбранное</translation>
    </message>
    <message id="ui_sheet_total">
        <source>Cameras selected: %1 of %2</source>
        <translation>Выбрано камер: %1 из %2</translation>
    </message>
    <message id="ui_database_heading">
        <source>Camera database</source>
        <translation>База камер</translation>
    </message>
</context>
</TS>
