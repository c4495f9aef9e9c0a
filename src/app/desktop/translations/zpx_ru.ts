<?xml version="1.0" encoding="utf-8"?>
<!-- SPDX-License-Identifier: GPL-3.0-or-later -->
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
    <message id="str_read_update_file">
        <source>Reading the update file…</source>
        <translation>Чтение файла обновления…</translation>
    </message>
    <message id="str_check_internet">
        <source>No internet connection.</source>
        <translation>Нет подключения к интернету.</translation>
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
        <translation>Запись базы камер в детектор…</translation>
    </message>
    <message id="str_FW_downloading_coment_Audio">
        <source>Loading the voice alerts…</source>
        <translation>Запись голосовых оповещений в детектор…</translation>
    </message>
    <message id="str_FW_downloading_coment_Image">
        <source>Loading the display graphics…</source>
        <translation>Запись графики дисплея в детектор…</translation>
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
    <message id="core_error">
        <source>Error</source>
        <translation>Ошибка</translation>
    </message>
    <message id="core_update_failed">
        <source>Update Failed</source>
        <translation>Не обновлено</translation>
    </message>
    <message id="core_gui_audio">
        <source>GUI AUDIO</source>
        <translation>Голос и графика</translation>
    </message>
    <message id="core_strelka">
        <source>STRELKA</source>
        <translation>Камеры «Стрелка»</translation>
    </message>
    <message id="core_rd_error">
        <source>RD Firmware Error</source>
        <translation>Ошибка записи прошивки радар-детектора</translation>
    </message>
    <message id="core_gps_error">
        <source>GPS Firmware Error</source>
        <translation>Ошибка записи прошивки GPS</translation>
    </message>
    <message id="core_db_error">
        <source>DB Firmware Error</source>
        <translation>Ошибка записи базы камер</translation>
    </message>
    <message id="core_audio_error">
        <source>Audio Firmware Error</source>
        <translation>Ошибка записи голосовых оповещений</translation>
    </message>
    <message id="core_image_error">
        <source>Image Firmware Error</source>
        <translation>Ошибка записи графики дисплея</translation>
    </message>
    <message id="core_error_701">
        <source>Error - 701</source>
        <translation>Ошибка 701: база камер не собрана из выбранных стран</translation>
    </message>
    <message id="core_not_error">
        <source>Not Error</source>
        <translation>Причина не сообщается</translation>
    </message>
    <message id="core_gps_no_version">
        <source>the GPS firmware from the server carries no version</source>
        <translation>В прошивке GPS с сервера не указана версия</translation>
    </message>
    <message id="core_rd_no_version">
        <source>the RD firmware from the server carries no version</source>
        <translation>В прошивке радар-детектора с сервера не указана версия</translation>
    </message>
    <message id="core_dongle_no_version">
        <source>the firmware address from the server carries no version</source>
        <translation>В адресе прошивки с сервера не указана версия</translation>
    </message>
    <message id="core_unknown_update_type">
        <source>the update type from the server is not one this updater knows</source>
        <translation>Сервер указал тип обновления, неизвестный этой программе</translation>
    </message>
    <message id="core_wrong_interface">
        <source>the device's interface is not the expected one</source>
        <translation>Подключённое устройство отвечает не так, как детектор: проверьте, что это детектор ZPX, и подключите его снова.</translation>
    </message>
    <message id="core_no_permission">
        <source>no permission to open the device: install the udev rule</source>
        <translation>Нет прав на доступ к детектору: установите правило доступа из пакета программы и переподключите детектор.</translation>
    </message>
    <message id="core_usb_unavailable">
        <source>USB is not available</source>
        <translation>USB на этом компьютере недоступен: проверьте, что программе разрешено работать с USB, и запустите её снова.</translation>
    </message>
    <message id="core_cannot_open">
        <source>the device could not be opened</source>
        <translation>Не удалось открыть детектор: отключите его и подключите снова.</translation>
    </message>
    <message id="core_several_detectors">
        <source>Several detectors are attached: %1. Unplug all but one.</source>
        <translation>Подключено несколько детекторов: %1. Отключите все, кроме одного.</translation>
    </message>
    <message id="cli_core_several_detectors">
        <source>Several detectors are attached: %1. Choose one with --device (see --list-devices), or unplug all but one.</source>
        <translation>Подключено несколько детекторов: %1. Выберите один параметром --device (см. --list-devices) или отключите лишние.</translation>
    </message>
    <message id="ui_demo_server_failed">
        <source>the demo's update server could not start: %1</source>
        <translation>встроенный сервер обновлений не запустился: %1</translation>
    </message>
    <message id="ui_demo_failed">
        <source>the demo could not start</source>
        <translation>демонстрация не запустилась</translation>
    </message>
    <message id="ui_sheet_title">
        <source>Choose countries</source>
        <translation>Выбор стран</translation>
    </message>
    <message id="ui_sheet_filter">
        <source>Find a country</source>
        <translation>Найти страну</translation>
    </message>
    <message id="ui_sheet_all">
        <source>Select all</source>
        <translation>Выбрать все</translation>
    </message>
    <message id="ui_sheet_none">
        <source>Select none</source>
        <translation>Снять все</translation>
    </message>
    <message id="ui_sheet_cameras">
        <source>Cameras</source>
        <translation>Камеры</translation>
    </message>
    <message id="ui_sheet_refused">
        <source>%1 was not added: this would make %2 cameras; the detector holds %3.</source>
        <translation>Страна «%1» не добавлена: камер стало бы %2, а детектор вмещает %3.</translation>
    </message>
    <message id="ui_sheet_refused_counts">
        <source>%1 was not added: its camera counts do not add up.</source>
        <translation>Страна «%1» не добавлена: её числа камер не сходятся.</translation>
    </message>
    <message id="ui_sheet_some_refused">
        <source>Not every country fits: the detector holds %1 cameras.</source>
        <translation>Поместились не все страны: детектор вмещает %1 камер.</translation>
    </message>
    <message id="ui_sheet_cleared">
        <source>The choice was cleared: with these categories it no longer fits the detector (%1 cameras at most).</source>
        <translation>Выбор сброшен: с этими категориями он не помещается в детектор (не больше %1 камер).</translation>
    </message>
    <message id="ui_window_title">
        <source>ZPX Updater</source>
        <translation>Обновление ZPX</translation>
    </message>
    <message id="ui_help_usage">
        <source>Usage:</source>
        <translation>Использование:</translation>
    </message>
    <message id="ui_help_summary">
        <source>Updates a ZPX detector connected over USB.</source>
        <translation>Обновляет детектор ZPX, подключённый по USB.</translation>
    </message>
    <message id="ui_help_demo">
        <source>run against a simulated detector and a built-in update server</source>
        <translation>работать с имитацией детектора и встроенным сервером
обновлений</translation>
    </message>
    <message id="ui_help_model">
        <source>detector model of the demo (default: the first listed)</source>
        <translation>модель детектора для демонстрации (по умолчанию первая
в списке)</translation>
    </message>
    <message id="ui_help_list_models">
        <source>print the demo models, one per line, and exit</source>
        <translation>вывести модели для демонстрации по одной в строке и выйти</translation>
    </message>
    <message id="ui_help_pace">
        <source>scale of the demo's pauses (1 = real time, 0 = none)</source>
        <translation>множитель пауз в демонстрации (1 — обычные паузы,
0 — без пауз)</translation>
    </message>
    <message id="ui_help_server">
        <source>use another update server</source>
        <translation>использовать другой сервер обновлений</translation>
    </message>
    <message id="ui_help_probe_url">
        <source>use another page to check the internet connection</source>
        <translation>проверять подключение к интернету по другой странице</translation>
    </message>
    <message id="ui_help_no_cache">
        <source>fetch every answer anew for each detector (by default the
answers for a model are reused for an hour while the
window is open)</source>
        <translation>запрашивать все ответы заново для каждого детектора
(по умолчанию, пока окно открыто, ответы для модели
используются повторно в течение часа)</translation>
    </message>
    <message id="ui_help_help">
        <source>show this text and exit</source>
        <translation>показать эту справку и выйти</translation>
    </message>
    <message id="ui_help_version">
        <source>show the version and exit</source>
        <translation>показать версию и выйти</translation>
    </message>
    <message id="ui_option_needs_value">
        <source>%1 needs a value</source>
        <translation>для %1 нужно указать значение</translation>
    </message>
    <message id="ui_option_takes_no_value">
        <source>%1 takes no value</source>
        <translation>%1 указывается без значения</translation>
    </message>
    <message id="ui_option_unknown">
        <source>unknown option %1</source>
        <translation>неизвестный параметр %1</translation>
    </message>
    <message id="ui_option_pace_number">
        <source>--pace needs a number of 0 or more, e.g. 0.2</source>
        <translation>для --pace нужно число не меньше 0, например 0.2</translation>
    </message>
    <message id="ui_option_model_needs_demo">
        <source>--model needs --demo</source>
        <translation>--model действует только вместе с --demo</translation>
    </message>
    <message id="ui_option_autorun_failure_needs">
        <source>--autorun-failure needs --demo --autorun</source>
        <translation>--autorun-failure действует только вместе с --demo --autorun</translation>
    </message>
    <message id="ui_option_pace_needs_demo">
        <source>--pace needs --demo: a real detector always gets the pauses it needs</source>
        <translation>--pace действует только вместе с --demo: настоящему детектору всегда нужны его обычные паузы</translation>
    </message>
    <message id="core_address_blank">
        <source>%1 "%2" cannot be used: it holds a blank or a control character</source>
        <translation>адрес «%2» для %1 не подходит: в нём есть пробел или управляющий символ</translation>
    </message>
    <message id="core_address_no_scheme">
        <source>%1 "%2" cannot be used: it does not start with http:// or https://</source>
        <translation>адрес «%2» для %1 не подходит: он не начинается с http:// или https://</translation>
    </message>
    <message id="core_address_scheme">
        <source>%1 "%2" cannot be used: its scheme "%3" is neither http nor https</source>
        <translation>адрес «%2» для %1 не подходит: его схема «%3» — не http и не https</translation>
    </message>
    <message id="core_address_no_host">
        <source>%1 "%2" cannot be used: it names no host</source>
        <translation>адрес «%2» для %1 не подходит: в нём не указан хост</translation>
    </message>
    <message id="ui_option_no_demo_model">
        <source>no demo model "%1"; the models are:</source>
        <translation>для демонстрации нет модели «%1»; есть такие модели:</translation>
    </message>
    <message id="ui_details">
        <source>Details…</source>
        <translation>Подробности…</translation>
    </message>
    <message id="ui_details_title">
        <source>What went wrong</source>
        <translation>Что пошло не так</translation>
    </message>
    <message id="ui_details_heading">
        <source>Copy this and send it to support if the problem stays.</source>
        <translation>Скопируйте этот текст и отправьте в поддержку, если ошибка повторяется.</translation>
    </message>
    <message id="ui_details_copy">
        <source>Copy</source>
        <translation>Копировать</translation>
    </message>
    <message id="ui_close">
        <source>Close</source>
        <translation>Закрыть</translation>
    </message>
    <message id="ui_details_model">
        <source>Model: %1</source>
        <translation>Модель: %1</translation>
    </message>
    <message id="ui_details_edition">
        <source>Edition: %1</source>
        <translation>Исполнение: %1</translation>
    </message>
    <message id="ui_details_versions">
        <source>Versions on the detector: GPS %1, radar %2</source>
        <translation>Версии в детекторе: GPS %1, радар %2</translation>
    </message>
    <message id="ui_details_targets">
        <source>Versions to write: GPS %1, radar %2</source>
        <translation>Версии для записи: GPS %1, радар %2</translation>
    </message>
    <message id="ui_details_server">
        <source>Update server: %1</source>
        <translation>Сервер обновлений: %1</translation>
    </message>
    <message id="ui_details_stage_connect">
        <source>Failed while connecting</source>
        <translation>Ошибка при подключении</translation>
    </message>
    <message id="ui_details_stage_download">
        <source>Failed while writing the update</source>
        <translation>Ошибка при записи обновления</translation>
    </message>
    <message id="ui_details_error">
        <source>Error: %1</source>
        <translation>Ошибка: %1</translation>
    </message>
    <message id="ui_details_error_value">
        <source>Error code: %1</source>
        <translation>Код ошибки: %1</translation>
    </message>
    <message id="ui_details_category">
        <source>Kind of failure: %1</source>
        <translation>Вид ошибки: %1</translation>
    </message>
    <message id="ui_details_cause">
        <source>Cause: %1</source>
        <translation>Причина: %1</translation>
    </message>
    <message id="ui_details_history">
        <source>Last entries of the update history:</source>
        <translation>Последние записи журнала обновлений:</translation>
    </message>
    <message id="ui_menu_help">
        <source>&amp;Help</source>
        <translation>&amp;Справка</translation>
    </message>
    <message id="ui_menu_about">
        <source>&amp;About ZPX Updater</source>
        <translation>&amp;О программе «Обновление ZPX»</translation>
    </message>
    <message id="ui_about_title">
        <source>About ZPX Updater</source>
        <translation>О программе «Обновление ZPX»</translation>
    </message>
    <message id="ui_about_version">
        <source>Version %1</source>
        <translation>Версия %1</translation>
    </message>
    <message id="ui_about_purpose">
        <source>Updates the firmware and the speed camera database of ZPX detectors.</source>
        <translation>Обновляет прошивку и базу камер детекторов ZPX.</translation>
    </message>
    <message id="ui_about_server">
        <source>Update server: %1</source>
        <translation>Сервер обновлений: %1</translation>
    </message>
    <message id="ui_about_licence">
        <source>ZPX Updater is free software: you can redistribute it and/or modify it under the terms of the GNU General Public License, version 3 or (at your option) any later version. It comes with NO WARRANTY, to the extent permitted by law.</source>
        <translation>«Обновление ZPX» — свободная программа: её можно распространять и изменять на условиях Универсальной общественной лицензии GNU версии 3 или (по вашему выбору) любой более поздней версии. Программа распространяется БЕЗ КАКИХ-ЛИБО ГАРАНТИЙ в пределах, допускаемых законом.</translation>
    </message>
    <message id="ui_component_rd">
        <source>Radar firmware</source>
        <translation>Прошивка радара</translation>
    </message>
    <message id="ui_component_gps">
        <source>GPS firmware</source>
        <translation>Прошивка GPS</translation>
    </message>
    <message id="ui_component_database">
        <source>Camera database</source>
        <translation>База камер</translation>
    </message>
    <message id="ui_component_audio">
        <source>Voice alerts</source>
        <translation>Голосовые оповещения</translation>
    </message>
    <message id="ui_component_image">
        <source>Display graphics</source>
        <translation>Графика дисплея</translation>
    </message>
    <message id="ui_plan_heading">
        <source>This update writes</source>
        <translation>Обновление запишет</translation>
    </message>
    <message id="ui_plan_versions">
        <source>%1 → %2</source>
        <translation>%1 → %2</translation>
    </message>
    <message id="ui_plan_new_version">
        <source>→ %1</source>
        <translation>→ %1</translation>
    </message>
    <message id="ui_plan_written">
        <source>will be written</source>
        <translation>к записи</translation>
    </message>
    <message id="ui_plan_without_strelka">
        <source>without Strelka cameras</source>
        <translation>без камер «Стрелка»</translation>
    </message>
    <message id="ui_plan_needs_box">
        <source>not chosen (tick the box below)</source>
        <translation>вне обновления (отметьте флажок внизу)</translation>
    </message>
    <message id="ui_plan_up_to_date">
        <source>up to date</source>
        <translation>обновлять не нужно</translation>
    </message>
    <message id="ui_plan_up_to_date_at">
        <source>up to date (%1)</source>
        <translation>обновлять не нужно (%1)</translation>
    </message>
    <message id="ui_plan_no_write">
        <source>nothing to write</source>
        <translation>записывать нечего</translation>
    </message>
    <message id="ui_plan_nothing">
        <source>Nothing will be written: the detector is up to date.</source>
        <translation>Записывать нечего: в детекторе всё самое новое.</translation>
    </message>
    <message id="ui_plan_duration">
        <source>The update takes about %1.</source>
        <translation>Обновление займёт около %1.</translation>
    </message>
    <message id="ui_duration_seconds">
        <source>%1 s</source>
        <translation>%1 с</translation>
    </message>
    <message id="ui_duration_minutes">
        <source>%1 min</source>
        <translation>%1 мин</translation>
    </message>
    <message id="ui_duration_minutes_seconds">
        <source>%1 min %2 s</source>
        <translation>%1 мин %2 с</translation>
    </message>
    <message id="ui_time_left">
        <source>about %1 left</source>
        <translation>осталось около %1</translation>
    </message>
    <message id="ui_time_left_almost">
        <source>almost done</source>
        <translation>почти готово</translation>
    </message>
    <message id="ui_size_bytes">
        <source>%1 bytes</source>
        <translation>%1 байт</translation>
    </message>
    <message id="ui_size_kb">
        <source>%1 KB</source>
        <translation>%1 КБ</translation>
    </message>
    <message id="ui_size_mb">
        <source>%1 MB</source>
        <translation>%1 МБ</translation>
    </message>
    <message id="ui_answer_firmware">
        <source>Firmware</source>
        <translation>Прошивка</translation>
    </message>
    <message id="ui_received_of">
        <source>%1: %2 of %3 received</source>
        <translation>%1: получено %2 из %3</translation>
    </message>
    <message id="ui_received">
        <source>%1: %2 received</source>
        <translation>%1: получено %2</translation>
    </message>
    <message id="ui_guard_do_not_unplug">
        <source>Do not unplug the detector</source>
        <translation>Не отключайте детектор</translation>
    </message>
    <message id="ui_guard_close_question">
        <source>The detector is being written. If you close now it may not work until it is updated again.</source>
        <translation>Идёт запись в детектор. Если закрыть программу сейчас, детектор может не работать, пока его не обновят снова.</translation>
    </message>
    <message id="ui_guard_close_anyway">
        <source>Close anyway</source>
        <translation>Всё равно закрыть</translation>
    </message>
    <message id="ui_guard_keep_updating">
        <source>Keep updating</source>
        <translation>Продолжить обновление</translation>
    </message>
</context>
<context>
    <name>terminal</name>
    <message id="cli_str_ready_under">
        <source>Connect the detector by USB.</source>
        <translation>Подключите детектор к USB-порту компьютера.</translation>
    </message>
    <message id="cli_str_clickDownload">
        <source>Ready to update.</source>
        <translation>Детектор готов к обновлению.</translation>
    </message>
    <message id="cli_str_check_internet">
        <source>No internet connection.</source>
        <translation>Нет подключения к интернету.</translation>
    </message>
    <message id="cli_detector">
        <source>Detector %1</source>
        <translation>Детектор %1</translation>
    </message>
    <message id="cli_version_on_detector">
        <source>(on the detector)</source>
        <translation>(в детекторе)</translation>
    </message>
    <message id="cli_version_being_written">
        <source>(being written)</source>
        <translation>(записывается)</translation>
    </message>
    <message id="cli_version_written">
        <source>(written)</source>
        <translation>(записано)</translation>
    </message>
    <message id="cli_database_caption">
        <source>Camera database %1</source>
        <translation>База камер %1</translation>
    </message>
    <message id="cli_option_box">
        <source>Option "%1": %2</source>
        <translation>Дополнительно «%1»: %2</translation>
    </message>
    <message id="cli_box_ticked_by_option">
        <source>ticked (--checkbox)</source>
        <translation>отмечено (--checkbox)</translation>
    </message>
    <message id="cli_box_fixed_ticked">
        <source>ticked (fixed for this update)</source>
        <translation>отмечено (не меняется для этого обновления)</translation>
    </message>
    <message id="cli_box_fixed_unticked">
        <source>not ticked (fixed for this update)</source>
        <translation>не отмечено (не меняется для этого обновления)</translation>
    </message>
    <message id="cli_box_ticked">
        <source>ticked</source>
        <translation>отмечено</translation>
    </message>
    <message id="cli_box_unticked">
        <source>not ticked (tick it with --checkbox)</source>
        <translation>не отмечено (отметить: --checkbox)</translation>
    </message>
    <message id="cli_progress">
        <source>progress %1</source>
        <translation>выполнено %1</translation>
    </message>
    <message id="cli_sheet_heading">
        <source>Camera database by country:</source>
        <translation>База камер по странам:</translation>
    </message>
    <message id="cli_column_country">
        <source>Country</source>
        <translation>Страна</translation>
    </message>
    <message id="cli_column_cameras">
        <source>Cameras</source>
        <translation>Камеры</translation>
    </message>
    <message id="cli_column_strelka">
        <source>Strelka</source>
        <translation>Стрелка</translation>
    </message>
    <message id="cli_column_fake">
        <source>Fake</source>
        <translation>Муляжи</translation>
    </message>
    <message id="cli_ask_countries">
        <source>Countries to write (names or numbers, separated by commas; empty for all): </source>
        <translation>Страны для записи (названия или номера через запятую; пусто — все): </translation>
    </message>
    <message id="cli_taking_all">
        <source>No countries chosen (--countries): taking all of them.</source>
        <translation>Страны не выбраны (--countries): записываются все.</translation>
    </message>
    <message id="cli_country_list_empty">
        <source>The server's country list is unusable: it names no country, so there is nothing to write.</source>
        <translation>Список стран с сервера непригоден: в нём нет ни одной страны, записывать нечего.</translation>
    </message>
    <message id="cli_country_list_without_cameras">
        <source>The server's country list is unusable: none of its countries has a camera, so there is nothing to write.</source>
        <translation>Список стран с сервера непригоден: ни в одной его стране нет камер, записывать нечего.</translation>
    </message>
    <message id="cli_chosen" numerus="yes">
        <source>Chosen: %n cameras.</source>
        <translation>
            <numerusform>Выбрана %n камера.</numerusform>
            <numerusform>Выбрано %n камеры.</numerusform>
            <numerusform>Выбрано %n камер.</numerusform>
        </translation>
    </message>
    <message id="cli_no_country_chosen">
        <source>No country chosen: choose some with --countries NAME,... or take all with --all-countries.</source>
        <translation>Не выбрана ни одна страна: укажите страны в --countries НАЗВАНИЕ,... или возьмите все с --all-countries.</translation>
    </message>
    <message id="cli_choice_without_cameras">
        <source>The choice holds no cameras: there is nothing to write.</source>
        <translation>В выбранных странах нет камер: записывать нечего.</translation>
    </message>
    <message id="cli_choice_over_limit">
        <source>The choice holds %1 cameras, more than the %2 the device takes. Choose fewer countries, or leave out Strelka or Fake cameras (--exclude-strelka, --exclude-fake).</source>
        <translation>В выборе %1 камер, больше, чем %2, которые вмещает детектор. Выберите меньше стран или исключите камеры «Стрелка» или муляжи (--exclude-strelka, --exclude-fake).</translation>
    </message>
    <message id="cli_choice_refused">
        <source>The choice of %1 cameras was refused: the server's counts for these countries do not stay within the %2-camera limit as the sheet adds them up.</source>
        <translation>Выбор из %1 камер отклонён: по данным сервера камеры этих стран при подсчёте не укладываются в предел %2 камер.</translation>
    </message>
    <message id="cli_unknown_country">
        <source>No country "%1" in the database.</source>
        <translation>Страны «%1» нет в базе.</translation>
    </message>
    <message id="cli_ambiguous_country">
        <source>"%1" matches several countries: %2.</source>
        <translation>«%1» подходит к нескольким странам: %2.</translation>
    </message>
    <message id="cli_did_you_mean">
        <source>Did you mean: %1?</source>
        <translation>Возможно, имелось в виду: %1?</translation>
    </message>
    <message id="cli_countries_are">
        <source>Countries: %1</source>
        <translation>Страны: %1</translation>
    </message>
    <message id="cli_no_countries">
        <source>none</source>
        <translation>нет</translation>
    </message>
    <message id="cli_ask_again">
        <source>Try again.</source>
        <translation>Попробуйте ещё раз.</translation>
    </message>
    <message id="cli_demo_builtin_server">
        <source>Demo: a simulated %1 and the built-in update server %2</source>
        <translation>Демонстрация: имитация детектора %1 и встроенный сервер обновлений %2</translation>
    </message>
    <message id="cli_demo_server">
        <source>Demo: a simulated %1 and the update server %2</source>
        <translation>Демонстрация: имитация детектора %1 и сервер обновлений %2</translation>
    </message>
    <message id="cli_no_demo_model">
        <source>no demo model "%1"; the models are:</source>
        <translation>нет демонстрационной модели «%1»; модели:</translation>
    </message>
    <message id="cli_demo_server_failed">
        <source>the demo's update server could not start: %1</source>
        <translation>встроенный сервер обновлений не запустился: %1</translation>
    </message>
    <message id="cli_report_not_sent">
        <source>The update is complete; its report to the update server was not sent.</source>
        <translation>Обновление завершено; отчёт о нём на сервер обновлений не отправлен.</translation>
    </message>
    <message id="cli_interrupted">
        <source>interrupted</source>
        <translation>прервано</translation>
    </message>
    <message id="cli_write_warning">
        <source>Writing the detector: stopping now may leave it unusable until it is updated again. Press Ctrl-C again to stop.</source>
        <translation>Идёт запись в детектор: если остановить сейчас, он может не работать до следующего обновления. Нажмите Ctrl-C ещё раз, чтобы остановить.</translation>
    </message>
    <message id="cli_warning">
        <source>warning: %1</source>
        <translation>предупреждение: %1</translation>
    </message>
    <message id="cli_warn_no_country_choice">
        <source>%1 does not apply: this detector has no country choice; ignored</source>
        <translation>%1 не применяется: у этого детектора нет выбора стран; параметр пропущен</translation>
    </message>
    <message id="cli_warn_no_box">
        <source>--checkbox does not apply: this update offers no optional part; ignored</source>
        <translation>--checkbox не применяется: в этом обновлении нет дополнительной части; параметр пропущен</translation>
    </message>
    <message id="cli_warn_box_fixed">
        <source>--checkbox does not apply: the optional part is fixed for this update; ignored</source>
        <translation>--checkbox не применяется: дополнительная часть в этом обновлении не меняется; параметр пропущен</translation>
    </message>
    <message id="cli_component_rd">
        <source>radar firmware</source>
        <translation>прошивка радара</translation>
    </message>
    <message id="cli_component_gps">
        <source>GPS firmware</source>
        <translation>прошивка GPS</translation>
    </message>
    <message id="cli_component_database">
        <source>camera database</source>
        <translation>база камер</translation>
    </message>
    <message id="cli_component_audio">
        <source>voice audio</source>
        <translation>голосовые оповещения</translation>
    </message>
    <message id="cli_component_image">
        <source>display image</source>
        <translation>графика дисплея</translation>
    </message>
    <message id="cli_plan_heading">
        <source>What an update of the %1 would write:</source>
        <translation>Что запишет обновление %1:</translation>
    </message>
    <message id="cli_plan_heading_run">
        <source>The update of the %1 writes (about %2 min):</source>
        <translation>Обновление %1 запишет (около %2 мин.):</translation>
    </message>
    <message id="cli_plan_versions">
        <source>%1 → %2</source>
        <translation>%1 → %2</translation>
    </message>
    <message id="cli_plan_pages" numerus="yes">
        <source>%n pages</source>
        <translation>
            <numerusform>%n страница</numerusform>
            <numerusform>%n страницы</numerusform>
            <numerusform>%n страниц</numerusform>
        </translation>
    </message>
    <message id="cli_plan_up_to_date">
        <source>up to date</source>
        <translation>обновлять не нужно</translation>
    </message>
    <message id="cli_plan_needs_box">
        <source>left out (tick it with --checkbox)</source>
        <translation>вне обновления (добавить: --checkbox)</translation>
    </message>
    <message id="cli_plan_no_write">
        <source>nothing to write</source>
        <translation>записывать нечего</translation>
    </message>
    <message id="cli_plan_not_offered">
        <source>not offered</source>
        <translation>не предлагается</translation>
    </message>
    <message id="cli_plan_result_up_to_date">
        <source>The detector is up to date.</source>
        <translation>Детектор не нуждается в обновлении.</translation>
    </message>
    <message id="cli_plan_result_update">
        <source>Update available: %1 (about %2 min).</source>
        <translation>Доступно обновление: %1 (около %2 мин.).</translation>
    </message>
    <message id="cli_station_completed">
        <source>completed</source>
        <translation>обновлён</translation>
    </message>
    <message id="cli_station_failed">
        <source>failed: %1</source>
        <translation>ошибка: %1</translation>
    </message>
    <message id="cli_station_stopped">
        <source>stopped</source>
        <translation>остановлен</translation>
    </message>
    <message id="cli_station_unknown_model">
        <source>model unknown</source>
        <translation>модель не определена</translation>
    </message>
    <message id="cli_station_no_versions">
        <source>no versions read</source>
        <translation>версии не прочитаны</translation>
    </message>
    <message id="cli_station_session">
        <source>Session ended: %1 completed, %2 failed.</source>
        <translation>Сеанс завершён: обновлено %1, с ошибкой %2.</translation>
    </message>
    <message id="cli_station_next">
        <source>Unplug the detector, then plug in the next one (Ctrl-C ends the session).</source>
        <translation>Отключите детектор, затем подключите следующий (Ctrl-C завершает сеанс).</translation>
    </message>
    <message id="cli_devices_none">
        <source>No detector attached (USB id 0483:5720).</source>
        <translation>Детекторы не подключены (USB 0483:5720).</translation>
    </message>
    <message id="cli_devices_failed">
        <source>USB devices cannot be listed: %1</source>
        <translation>Не удалось получить список устройств USB: %1</translation>
    </message>
    <message id="cli_device_line">
        <source>%1  release %2  %3  %4</source>
        <translation>%1  версия %2  %3  %4</translation>
    </message>
    <message id="cli_device_may_open">
        <source>can be opened</source>
        <translation>доступ есть</translation>
    </message>
    <message id="cli_device_no_permission">
        <source>no permission to open it (install the udev rule)</source>
        <translation>нет прав на открытие (установите правило udev)</translation>
    </message>
    <message id="cli_device_open_problem">
        <source>cannot be opened: %1</source>
        <translation>не открывается: %1</translation>
    </message>
    <message id="cli_device_updatable">
        <source>updated by this program</source>
        <translation>обновляется этой программой</translation>
    </message>
    <message id="cli_device_other_release">
        <source>another release: not updated by this program</source>
        <translation>другая версия: эта программа её не обновляет</translation>
    </message>
    <message id="cli_option_needs_value">
        <source>%1 needs a value</source>
        <translation>у параметра %1 не указано значение</translation>
    </message>
    <message id="cli_option_takes_no_value">
        <source>%1 takes no value</source>
        <translation>параметр %1 указывается без значения</translation>
    </message>
    <message id="cli_option_unknown">
        <source>unknown option %1</source>
        <translation>неизвестный параметр %1</translation>
    </message>
    <message id="cli_option_no_model_name">
        <source>--model needs a model name</source>
        <translation>в --model не указано название модели</translation>
    </message>
    <message id="cli_option_pace_value">
        <source>--pace needs a number of 0 or more (1 = pauses as the device needs them)</source>
        <translation>значение --pace должно быть числом не меньше 0 (1 — паузы такие, какие нужны устройству)</translation>
    </message>
    <message id="cli_option_no_country">
        <source>--countries needs at least one country</source>
        <translation>в --countries не указано ни одной страны</translation>
    </message>
    <message id="cli_option_count_value">
        <source>--count needs a whole number of 1 or more</source>
        <translation>значение --count должно быть целым числом не меньше 1</translation>
    </message>
    <message id="cli_option_device_value">
        <source>--device needs a bus and port path such as 1-4.2 (see --list-devices)</source>
        <translation>значение --device должно быть путём шины и порта, например 1-4.2 (см. --list-devices)</translation>
    </message>
    <message id="cli_option_either">
        <source>choose either %1 or %2</source>
        <translation>укажите что-то одно: %1 или %2</translation>
    </message>
    <message id="cli_option_needs">
        <source>%1 needs %2</source>
        <translation>%1 указывается только вместе с %2</translation>
    </message>
    <message id="cli_option_several_models">
        <source>several models need --loop</source>
        <translation>несколько моделей указываются только вместе с --loop</translation>
    </message>
    <message id="cli_option_list_devices_demo">
        <source>--list-devices lists real detectors: not with --demo</source>
        <translation>--list-devices перечисляет настоящие детекторы: вместе с --demo не указывается</translation>
    </message>
    <message id="cli_option_device_demo">
        <source>--device chooses a real detector: not with --demo</source>
        <translation>--device выбирает настоящий детектор: вместе с --demo не указывается</translation>
    </message>
    <message id="cli_option_save_update_alone">
        <source>--save-update writes a file: not with --loop or --check</source>
        <translation>--save-update сохраняет файл: вместе с --loop или --check не указывается</translation>
    </message>
    <message id="cli_option_pace_demo">
        <source>--pace needs --demo: a real detector always gets the pauses it needs</source>
        <translation>--pace указывается только вместе с --demo: настоящий детектор всегда получает нужные ему паузы</translation>
    </message>
    <message id="cli_see_help">
        <source>See zpx-update --help.</source>
        <translation>Справка: zpx-update --help.</translation>
    </message>
    <message id="cli_help_usage">
        <source>Usage: zpx-update [options]
       zpx-update --loop [--count N] [options]
       zpx-update --list-devices
       zpx-update --demo [--model NAME[,NAME...]] [--pace FACTOR] [options]
       zpx-update --demo --list-models</source>
        <translation>Запуск: zpx-update [параметры]
        zpx-update --loop [--count N] [параметры]
        zpx-update --list-devices
        zpx-update --demo [--model NAME[,NAME...]] [--pace FACTOR] [параметры]
        zpx-update --demo --list-models</translation>
    </message>
    <message id="cli_help_about">
        <source>Brings a ZPX speed-camera detector up to date over USB: identifies the
detector, asks the update server what is new, then writes the firmware, the
camera database, voice audio and display image into it, page by page with
read-back. Progress is shown as lines (a progress bar on a terminal).</source>
        <translation>Обновляет радар-детектор ZPX через USB: определяет детектор, узнаёт у сервера
обновлений, что нового, затем записывает в детектор прошивку, базу камер,
голосовые оповещения и графику дисплея, страницу за страницей, с контрольным
чтением. Ход работы выводится строками (на терминале — полосой прогресса).</translation>
    </message>
    <message id="cli_help_device">
        <source>Device and server:
  --list-devices       list every attached device with the detector's USB id
                       (0483:5720): bus and port path, release number, whether
                       it may be opened, whether it is the release this program
                       updates (0200); then exit (1 when there is none)
  --device BUS-PORT    update the detector at this bus and port path only (as
                       --list-devices, sysfs and "lsusb -t" write it, e.g.
                       1-4.2). Without it, with several detectors attached,
                       they are named and none is taken until one is left
  --server URL         update server to use (scheme and host, e.g.
                       http://127.0.0.1:8080); default: $ZPX_SERVER_URL or the
                       maker's server
  --probe-url URL      page fetched to check the internet connection; default:
                       $ZPX_PROBE_URL or a well-known public page</source>
        <translation>Устройство и сервер:
  --list-devices       перечислить все подключённые устройства с
                       USB-идентификатором детектора (0483:5720): путь шины и
                       порта, номер версии устройства, можно ли его открыть,
                       та ли это версия, которую обновляет программа (0200);
                       затем завершиться (с кодом 1, если устройств нет)
  --device BUS-PORT    обновить только детектор с этим путём шины и порта (так
                       его пишут --list-devices, sysfs и «lsusb -t», например
                       1-4.2). Без этого параметра, если подключено несколько
                       детекторов, программа перечисляет их и не берёт ни
                       одного, пока не останется один
  --server URL         сервер обновлений (схема и хост, например
                       http://127.0.0.1:8080); по умолчанию — $ZPX_SERVER_URL
                       или сервер производителя
  --probe-url URL      страница для проверки подключения к интернету; по
                       умолчанию — $ZPX_PROBE_URL или известная общедоступная
                       страница</translation>
    </message>
    <message id="cli_help_database">
        <source>Camera database (models that let you choose countries):
  --countries A,B,...  write the cameras of these countries only (names as
                       listed when the choice is shown, in any case, or the
                       start of one name; or their numbers)
  --all-countries      write the cameras of every country
  --exclude-strelka    leave out Strelka cameras
  --exclude-fake       leave out Fake cameras
                       A choice may hold at most 9300 cameras; a larger one is
                       refused, naming how many cameras it holds. With neither
                       --countries nor --all-countries you are asked on a
                       terminal; otherwise every country is taken.
  --checkbox           tick the optional part when the detector offers it
                       ("GUI AUDIO": voice audio and display image; "STRELKA":
                       the database with Strelka cameras)</source>
        <translation>База камер (для моделей, в которых можно выбрать страны):
  --countries A,B,...  записать камеры только этих стран (названия — как в
                       списке, который показывается при выборе, в любом
                       регистре, или начало названия; либо их номера)
  --all-countries      записать камеры всех стран
  --exclude-strelka    не записывать камеры «Стрелка»
  --exclude-fake       не записывать муляжи
                       В выборе может быть не больше 9300 камер; больший выбор
                       отклоняется с указанием числа камер в нём. Если не
                       указан ни --countries, ни --all-countries, на терминале
                       задаётся вопрос; иначе берутся все страны.
  --checkbox           отметить дополнительную часть, если детектор её
                       предлагает («Голос и графика»: голосовые оповещения и
                       графика дисплея; «Камеры „Стрелка“»: база с камерами
                       «Стрелка»)</translation>
    </message>
    <message id="cli_help_station">
        <source>Station (one detector after another):
  --loop               after each update, completed or failed, wait for the
                       detector to be unplugged, then for the next one, and
                       update it with the same options; one summary line per
                       detector (time, model, versions before -&gt; after,
                       duration, result). Ctrl-C between two detectors ends
                       the session with its counts (exit status 0 when every
                       detector completed, else 1)
  --count N            with --loop: end the session after N detectors</source>
        <translation>Поточное обновление (один детектор за другим):
  --loop               после каждого обновления, успешного или нет, ждать
                       отключения детектора, затем подключения следующего и
                       обновлять его с теми же параметрами; по одной итоговой
                       строке на детектор (время, модель, версии до -&gt; после,
                       длительность, результат). Ctrl-C между двумя
                       детекторами завершает сеанс с его итогами (код выхода 0,
                       если все детекторы обновлены, иначе 1)
  --count N            с --loop: завершить сеанс после N детекторов</translation>
    </message>
    <message id="cli_help_files">
        <source>Session cache, update files, changed images:
  --no-cache           fetch every answer anew for each detector; by default
                       the answers for a model (firmware, camera database, ...)
                       are fetched once per session and reused for the next
                       detector of that model for up to an hour (the plan says
                       which). The report to the update server is always sent
  --save-update FILE   fetch every answer an update of the model needs and
                       write them into FILE (a tar archive with a manifest),
                       then exit; the model is the attached detector's (with
                       --demo the simulated one) or --model-keyword's
  --model-keyword KEYWORD
                       with --save-update: the model as the update server
                       knows it (as --check and the history log show it),
                       no detector needed
  --from-update FILE   update from the answers in FILE instead of the network:
                       the internet check is skipped and no report is sent to
                       the update server. A file for another model, or one
                       whose answer does not match its SHA-256, is refused
                       before anything is written
  --accept-changed-image
                       write a firmware image even when an image of the same
                       model and version written before had other bytes
                       (without it such an update is refused; see the history
                       log for both SHA-256 sums)</source>
        <translation>Кэш сеанса, файлы обновления, изменённые образы:
  --no-cache           загружать все ответы заново для каждого детектора; по
                       умолчанию ответы для модели (прошивка, база камер, ...)
                       загружаются один раз за сеанс и до часа используются
                       для следующих детекторов этой модели (план обновления
                       показывает, какие). Отчёт на сервер обновлений
                       отправляется всегда
  --save-update FILE   загрузить все ответы, нужные для обновления модели, и
                       сохранить их в FILE (архив tar с описью), затем
                       завершиться; модель берётся у подключённого детектора
                       (с --demo — у имитации) или из --model-keyword
  --model-keyword KEYWORD
                       с --save-update: модель в том виде, в каком её знает
                       сервер обновлений (как её показывают --check и журнал
                       обновлений); детектор не нужен
  --from-update FILE   обновить по ответам из FILE вместо сети: проверка
                       интернета пропускается, отчёт на сервер обновлений не
                       отправляется. Файл для другой модели или файл, в котором
                       ответ не совпадает со своей суммой SHA-256, отклоняется
                       ещё до начала записи
  --accept-changed-image
                       записать образ прошивки, даже если образ той же модели
                       и версии, записанный раньше, был другим (без этого
                       параметра такое обновление отклоняется; обе суммы
                       SHA-256 есть в журнале обновлений)</translation>
    </message>
    <message id="cli_help_checking">
        <source>Checking:
  --check              only connect: identify the detector, read its versions,
                       fetch what the update needs and show what it would
                       write; nothing is written. Exit status 10 when the
                       server has a newer version of a firmware the detector
                       reports a version for, 0 when it has none (even though
                       an update would still rewrite the database and, for
                       some models, the GPS firmware), 1 on failure</source>
        <translation>Проверка:
  --check              только подключиться: определить детектор, прочитать его
                       версии, загрузить то, что нужно для обновления, и
                       показать, что оно запишет; запись не выполняется. Код
                       выхода 10, если на сервере есть более новая версия
                       прошивки, версию которой сообщает детектор, 0, если её
                       нет (хотя обновление всё равно перезапишет базу камер,
                       а у некоторых моделей и прошивку GPS), 1 при ошибке</translation>
    </message>
    <message id="cli_help_output">
        <source>Output:
  -q, --quiet          print only the final result line and errors
  --json               print the update's events as JSON, one object per line,
                       and nothing else on the standard output (see
                       json-events.md in the documentation)
                       Progress and results go to the standard output;
                       warnings, diagnostics and errors to the standard error.
                       Texts are in Russian when the locale is Russian.</source>
        <translation>Вывод:
  -q, --quiet          выводить только итоговую строку и ошибки
  --json               выводить события обновления в формате JSON, по одному
                       объекту на строку; больше ничего в стандартный вывод не
                       идёт (см. json-events.md в документации)
                       Ход работы и результаты идут в стандартный вывод;
                       предупреждения, диагностика и ошибки — в стандартный
                       поток ошибок. Тексты выводятся на русском языке, если
                       локаль русская.</translation>
    </message>
    <message id="cli_help_demo">
        <source>Demo (a simulated detector and an update server inside this program):
  --demo               update a simulated detector instead of a real one
  --model NAME[,NAME...]
                       the simulated model (default: the first listed); with
                       --loop the detectors plugged in turn take these models
  --list-models        print the demo models, one per line, and exit
  --pace FACTOR        scale the pauses between device steps: 1 as a real
                       detector needs them (default), 0 none, 0.1 ten times
                       faster; only with --demo
                       With --loop the demo unplugs each detector once it is
                       done and plugs in the next (--count N of them, else
                       until Ctrl-C).
  --server URL         with --demo: keep the simulated detector but talk to
                       this update server instead of the built-in one</source>
        <translation>Демонстрация (имитация детектора и сервер обновлений внутри программы):
  --demo               обновить имитацию детектора вместо настоящего
  --model NAME[,NAME...]
                       модель имитации (по умолчанию — первая в списке); с
                       --loop детекторы, подключаемые по очереди, получают эти
                       модели
  --list-models        вывести демонстрационные модели, по одной на строку, и
                       завершиться
  --pace FACTOR        масштаб пауз между шагами работы с устройством: 1 — как
                       нужно настоящему детектору (по умолчанию), 0 — без пауз,
                       0.1 — в десять раз быстрее; только с --demo
                       С --loop демонстрация отключает каждый детектор после
                       обновления и подключает следующий (всего N при
                       --count N, иначе до Ctrl-C).
  --server URL         с --demo: оставить имитацию детектора, но работать с
                       этим сервером обновлений вместо встроенного</translation>
    </message>
    <message id="cli_help_general">
        <source>  -h, --help           show this text and exit
      --version        show the version and exit</source>
        <translation>  -h, --help           показать эту справку и завершиться
      --version        показать версию и завершиться</translation>
    </message>
    <message id="cli_help_interrupt">
        <source>Ctrl-C stops at once (a second Ctrl-C does not wait for the device). While
the detector is being written the first Ctrl-C only warns that stopping may
leave it unusable; a second one stops. SIGTERM and SIGHUP (the terminal
closed) stop at once. An update cut short is told on the next start until
the detector is updated again.</source>
        <translation>Ctrl-C останавливает программу сразу (после второго нажатия она не ждёт
устройства). Пока идёт запись в детектор, первое нажатие Ctrl-C только
предупреждает, что после остановки детектор может не работать; второе
останавливает. SIGTERM и SIGHUP (терминал закрыт) останавливают программу
сразу. О прерванном обновлении программа сообщает при каждом запуске, пока
детектор не обновят снова.</translation>
    </message>
    <message id="cli_help_exit_status">
        <source>Exit status:
  0    the update completed (with --check: nothing newer on the server;
       with --loop: every detector of the session completed)
  1    it failed (the reason is shown); with --loop: a detector failed;
       with --list-devices: no device found or USB unreadable
  2    bad command line, unknown model or country
  3    the country choice was refused
  10   with --check: the server has a newer firmware version
  130  interrupted</source>
        <translation>Коды выхода:
  0    обновление завершено (с --check: на сервере нет ничего новее;
       с --loop: все детекторы сеанса обновлены)
  1    ошибка (причина выводится); с --loop: ошибка на одном из детекторов;
       с --list-devices: устройства не найдены или USB недоступен
  2    неверная командная строка, неизвестная модель или страна
  3    выбор стран отклонён
  10   с --check: на сервере есть более новая версия прошивки
  130  прервано</translation>
    </message>
    <message id="journal_interrupted">
        <source>The update of the %1 was interrupted on %2 at %3 while writing %4. The detector may not work until it is updated again: connect it and update it.</source>
        <translation>Обновление %1 было прервано %2 в %3 во время записи %4. Детектор может не работать, пока его не обновят снова: подключите его и обновите.</translation>
    </message>
    <message id="journal_cut_page">
        <source>%1 (page %2 of %3)</source>
        <translation>%1 (страница %2 из %3)</translation>
    </message>
    <message id="journal_component_rd">
        <source>the RD firmware</source>
        <translation>прошивки радара</translation>
    </message>
    <message id="journal_component_gps">
        <source>the GPS firmware</source>
        <translation>прошивки GPS</translation>
    </message>
    <message id="journal_component_database">
        <source>the camera database</source>
        <translation>базы камер</translation>
    </message>
    <message id="journal_component_audio">
        <source>the voice audio</source>
        <translation>голосовых сообщений</translation>
    </message>
    <message id="journal_component_image">
        <source>the display image</source>
        <translation>заставки</translation>
    </message>
    <message id="journal_month_1">
        <source>January</source>
        <translation>января</translation>
    </message>
    <message id="journal_month_2">
        <source>February</source>
        <translation>февраля</translation>
    </message>
    <message id="journal_month_3">
        <source>March</source>
        <translation>марта</translation>
    </message>
    <message id="journal_month_4">
        <source>April</source>
        <translation>апреля</translation>
    </message>
    <message id="journal_month_5">
        <source>May</source>
        <translation>мая</translation>
    </message>
    <message id="journal_month_6">
        <source>June</source>
        <translation>июня</translation>
    </message>
    <message id="journal_month_7">
        <source>July</source>
        <translation>июля</translation>
    </message>
    <message id="journal_month_8">
        <source>August</source>
        <translation>августа</translation>
    </message>
    <message id="journal_month_9">
        <source>September</source>
        <translation>сентября</translation>
    </message>
    <message id="journal_month_10">
        <source>October</source>
        <translation>октября</translation>
    </message>
    <message id="journal_month_11">
        <source>November</source>
        <translation>ноября</translation>
    </message>
    <message id="journal_month_12">
        <source>December</source>
        <translation>декабря</translation>
    </message>
    <message id="journal_date">
        <source>%2 %1</source>
        <translation>%2 %1</translation>
    </message>
    <message id="cli_interrupted_cut">
        <source>stopped while writing %1. The detector may not work until it is updated again: connect it and run zpx-update again.</source>
        <translation>остановлено во время записи %1. Детектор может не работать, пока его не обновят снова: подключите его и снова запустите zpx-update.</translation>
    </message>
    <message id="cli_no_sleep_inhibitor">
        <source>the system is not kept from sleeping during the write: %1</source>
        <translation>система не защищена от перехода в сон во время записи: %1</translation>
    </message>
    <message id="fail_no_internet">
        <source>This computer is not connected to the internet.</source>
        <translation>Компьютер не подключён к интернету.</translation>
    </message>
    <message id="fail_no_internet_advice">
        <source>Connect it to the internet, then unplug the detector to start again.</source>
        <translation>Подключите его к интернету, затем отсоедините детектор, чтобы начать заново.</translation>
    </message>
    <message id="cli_fail_no_internet_advice">
        <source>Connect it to the internet and run zpx-update again.</source>
        <translation>Подключите его к интернету и снова запустите zpx-update.</translation>
    </message>
    <message id="fail_server_unreachable">
        <source>The update server cannot be reached.</source>
        <translation>Сервер обновлений недоступен.</translation>
    </message>
    <message id="fail_server_unreachable_advice">
        <source>Try again later: unplug the detector to start again.</source>
        <translation>Повторите попытку позже: отсоедините детектор, чтобы начать заново.</translation>
    </message>
    <message id="cli_fail_server_unreachable_advice">
        <source>Try again later: run zpx-update again.</source>
        <translation>Повторите попытку позже: снова запустите zpx-update.</translation>
    </message>
    <message id="fail_server_name_not_resolved">
        <source>The address of the update server could not be found.</source>
        <translation>Не удалось найти адрес сервера обновлений.</translation>
    </message>
    <message id="fail_server_name_not_resolved_advice">
        <source>Check the network settings of this computer, then unplug the detector to start again.</source>
        <translation>Проверьте сетевые настройки компьютера, затем отсоедините детектор, чтобы начать заново.</translation>
    </message>
    <message id="cli_fail_server_name_not_resolved_advice">
        <source>Check the network settings of this computer and run zpx-update again.</source>
        <translation>Проверьте сетевые настройки компьютера и снова запустите zpx-update.</translation>
    </message>
    <message id="fail_server_refused">
        <source>The update server refused the connection.</source>
        <translation>Сервер обновлений отклонил соединение.</translation>
    </message>
    <message id="fail_server_refused_advice">
        <source>Try again later: unplug the detector to start again.</source>
        <translation>Повторите попытку позже: отсоедините детектор, чтобы начать заново.</translation>
    </message>
    <message id="cli_fail_server_refused_advice">
        <source>Try again later: run zpx-update again.</source>
        <translation>Повторите попытку позже: снова запустите zpx-update.</translation>
    </message>
    <message id="fail_tls_untrusted">
        <source>This computer does not trust the certificate of the update server.</source>
        <translation>Компьютер не доверяет сертификату сервера обновлений.</translation>
    </message>
    <message id="fail_tls_untrusted_advice">
        <source>If your network inspects secure connections, name its certificate file in SSL_CERT_FILE, then unplug the detector to start again.</source>
        <translation>Если ваша сеть проверяет защищённые соединения, укажите файл её сертификата в переменной SSL_CERT_FILE, затем отсоедините детектор, чтобы начать заново.</translation>
    </message>
    <message id="cli_fail_tls_untrusted_advice">
        <source>If your network inspects secure connections, name its certificate file in SSL_CERT_FILE and run zpx-update again.</source>
        <translation>Если ваша сеть проверяет защищённые соединения, укажите файл её сертификата в переменной SSL_CERT_FILE и снова запустите zpx-update.</translation>
    </message>
    <message id="fail_tls_name_mismatch">
        <source>The certificate of the update server was issued for another name.</source>
        <translation>Сертификат сервера обновлений выдан на другое имя.</translation>
    </message>
    <message id="fail_tls_name_mismatch_advice">
        <source>Try again from another network: unplug the detector to start again.</source>
        <translation>Повторите попытку из другой сети: отсоедините детектор, чтобы начать заново.</translation>
    </message>
    <message id="cli_fail_tls_name_mismatch_advice">
        <source>Try again from another network: run zpx-update again.</source>
        <translation>Повторите попытку из другой сети: снова запустите zpx-update.</translation>
    </message>
    <message id="fail_tls_expired">
        <source>The certificate of the update server has expired or is not valid yet.</source>
        <translation>Срок действия сертификата сервера обновлений истёк или ещё не начался.</translation>
    </message>
    <message id="fail_tls_expired_advice">
        <source>Check the date and time of this computer, then unplug the detector to start again.</source>
        <translation>Проверьте дату и время на компьютере, затем отсоедините детектор, чтобы начать заново.</translation>
    </message>
    <message id="cli_fail_tls_expired_advice">
        <source>Check the date and time of this computer and run zpx-update again.</source>
        <translation>Проверьте дату и время на компьютере и снова запустите zpx-update.</translation>
    </message>
    <message id="fail_server_timed_out">
        <source>The update server did not answer in time.</source>
        <translation>Сервер обновлений не ответил вовремя.</translation>
    </message>
    <message id="fail_server_timed_out_advice">
        <source>Try again later: unplug the detector to start again.</source>
        <translation>Повторите попытку позже: отсоедините детектор, чтобы начать заново.</translation>
    </message>
    <message id="cli_fail_server_timed_out_advice">
        <source>Try again later: run zpx-update again.</source>
        <translation>Повторите попытку позже: снова запустите zpx-update.</translation>
    </message>
    <message id="fail_server_stalled">
        <source>The update server stopped sending data.</source>
        <translation>Сервер обновлений перестал передавать данные.</translation>
    </message>
    <message id="fail_server_stalled_advice">
        <source>Check the network connection, then unplug the detector to start again.</source>
        <translation>Проверьте подключение к сети, затем отсоедините детектор, чтобы начать заново.</translation>
    </message>
    <message id="cli_fail_server_stalled_advice">
        <source>Check the network connection and run zpx-update again.</source>
        <translation>Проверьте подключение к сети и снова запустите zpx-update.</translation>
    </message>
    <message id="fail_server_http_status">
        <source>The update server answered with error %1.</source>
        <translation>Сервер обновлений ответил ошибкой %1.</translation>
    </message>
    <message id="fail_server_http_status_advice">
        <source>Try again later: unplug the detector to start again.</source>
        <translation>Повторите попытку позже: отсоедините детектор, чтобы начать заново.</translation>
    </message>
    <message id="cli_fail_server_http_status_advice">
        <source>Try again later: run zpx-update again.</source>
        <translation>Повторите попытку позже: снова запустите zpx-update.</translation>
    </message>
    <message id="fail_server_broken_off">
        <source>The connection to the update server broke off.</source>
        <translation>Соединение с сервером обновлений прервалось.</translation>
    </message>
    <message id="fail_server_broken_off_advice">
        <source>Check the network connection, then unplug the detector to start again.</source>
        <translation>Проверьте подключение к сети, затем отсоедините детектор, чтобы начать заново.</translation>
    </message>
    <message id="cli_fail_server_broken_off_advice">
        <source>Check the network connection and run zpx-update again.</source>
        <translation>Проверьте подключение к сети и снова запустите zpx-update.</translation>
    </message>
    <message id="fail_server_answer_unusable">
        <source>The update server sent an answer the updater cannot use.</source>
        <translation>Сервер обновлений прислал ответ, который программа не может использовать.</translation>
    </message>
    <message id="fail_server_answer_unusable_advice">
        <source>Try again later: unplug the detector to start again.</source>
        <translation>Повторите попытку позже: отсоедините детектор, чтобы начать заново.</translation>
    </message>
    <message id="cli_fail_server_answer_unusable_advice">
        <source>Try again later: run zpx-update again.</source>
        <translation>Повторите попытку позже: снова запустите zpx-update.</translation>
    </message>
    <message id="fail_device_disconnected">
        <source>The detector was disconnected.</source>
        <translation>Детектор отключился.</translation>
    </message>
    <message id="fail_device_disconnected_advice">
        <source>Plug it in and press Connect.</source>
        <translation>Подключите его и нажмите «Подключить».</translation>
    </message>
    <message id="cli_fail_device_disconnected_advice">
        <source>Plug it in and run zpx-update again.</source>
        <translation>Подключите его и снова запустите zpx-update.</translation>
    </message>
    <message id="fail_device_not_recognized">
        <source>The device did not answer as a ZPX detector.</source>
        <translation>Устройство не отвечает как детектор ZPX.</translation>
    </message>
    <message id="fail_device_not_recognized_advice">
        <source>Unplug it and plug in the detector again.</source>
        <translation>Отсоедините его и подключите детектор заново.</translation>
    </message>
    <message id="cli_fail_device_not_recognized_advice">
        <source>Unplug it, plug in the detector and run zpx-update again.</source>
        <translation>Отсоедините его, подключите детектор и снова запустите zpx-update.</translation>
    </message>
    <message id="fail_write_rejected">
        <source>The detector did not keep what was written into it.</source>
        <translation>Детектор не сохранил записанные данные.</translation>
    </message>
    <message id="fail_write_rejected_advice">
        <source>Unplug the detector, plug it in again and press Connect.</source>
        <translation>Отсоедините детектор, подключите его снова и нажмите «Подключить».</translation>
    </message>
    <message id="cli_fail_write_rejected_advice">
        <source>Unplug the detector, plug it in again and run zpx-update again.</source>
        <translation>Отсоедините детектор, подключите его заново и снова запустите zpx-update.</translation>
    </message>
    <message id="fail_no_permission">
        <source>This user may not open the detector.</source>
        <translation>Нет прав на доступ к детектору.</translation>
    </message>
    <message id="fail_no_permission_advice">
        <source>Install the package's udev rule, then unplug the detector and plug it in again.</source>
        <translation>Установите правило udev из пакета, затем отсоедините детектор и подключите его снова.</translation>
    </message>
    <message id="cli_fail_no_permission_advice">
        <source>Install the package's udev rule, plug the detector in again and run zpx-update again.</source>
        <translation>Установите правило udev из пакета, подключите детектор заново и снова запустите zpx-update.</translation>
    </message>
    <message id="fail_selection_rejected">
        <source>The chosen countries could not be prepared for the detector.</source>
        <translation>Выбранные страны не удалось подготовить для детектора.</translation>
    </message>
    <message id="fail_selection_rejected_advice">
        <source>Unplug the detector to start again, and choose fewer countries.</source>
        <translation>Отсоедините детектор, чтобы начать заново, и выберите меньше стран.</translation>
    </message>
    <message id="cli_fail_selection_rejected_advice">
        <source>Run zpx-update again and choose fewer countries.</source>
        <translation>Снова запустите zpx-update и выберите меньше стран.</translation>
    </message>
    <message id="fail_stopped">
        <source>The update was stopped.</source>
        <translation>Обновление остановлено.</translation>
    </message>
    <message id="fail_stopped_advice">
        <source>Start the updater again to finish it.</source>
        <translation>Запустите программу обновления снова, чтобы завершить его.</translation>
    </message>
    <message id="cli_fail_stopped_advice">
        <source>Run zpx-update again to finish it.</source>
        <translation>Снова запустите zpx-update, чтобы завершить его.</translation>
    </message>
    <message id="fail_internal">
        <source>The update stopped because of an error in the updater.</source>
        <translation>Обновление остановлено из-за ошибки в программе.</translation>
    </message>
    <message id="fail_internal_advice">
        <source>Unplug the detector to start again.</source>
        <translation>Отсоедините детектор, чтобы начать заново.</translation>
    </message>
    <message id="cli_fail_internal_advice">
        <source>Run zpx-update again.</source>
        <translation>Снова запустите zpx-update.</translation>
    </message>
    <message id="fail_download_advice">
        <source>The detector may not work until it is updated again: unplug it, plug it in again and press Connect.</source>
        <translation>Детектор может не работать, пока его не обновят заново: отсоедините его, подключите снова и нажмите «Подключить».</translation>
    </message>
    <message id="cli_fail_download_advice">
        <source>The detector may not work until it is updated again: keep it plugged in and run zpx-update again.</source>
        <translation>Детектор может не работать, пока его не обновят заново: не отсоединяйте его и снова запустите zpx-update.</translation>
    </message>
    <message id="cli_failure_detail">
        <source>Details: %1</source>
        <translation>Подробности: %1</translation>
    </message>
    <message id="ui_details_happened">
        <source>What happened: %1</source>
        <translation>Что произошло: %1</translation>
    </message>
    <message id="fail_detector_busy">
        <source>Another program is writing this detector.</source>
        <translation>Другая программа уже записывает этот детектор.</translation>
    </message>
    <message id="fail_detector_busy_advice">
        <source>Wait until it has finished, then unplug the detector and connect it again.</source>
        <translation>Дождитесь окончания, затем отключите детектор и подключите его снова.</translation>
    </message>
    <message id="cli_fail_detector_busy_advice">
        <source>Wait until it has finished, then run zpx-update again.</source>
        <translation>Дождитесь окончания и снова запустите zpx-update.</translation>
    </message>
    <message id="cli_no_system_bus">
        <source>no system bus (%1)</source>
        <translation>нет системной шины (%1)</translation>
    </message>
    <message id="cli_no_logind">
        <source>logind refused or is missing (%1)</source>
        <translation>logind отказал или недоступен (%1)</translation>
    </message>
    <message id="cli_no_inhibitor_lock">
        <source>logind's answer held no lock</source>
        <translation>ответ logind не содержит блокировки</translation>
    </message>
    <message id="cli_panel_rd">
        <source>RD %1</source>
        <translation>радар %1</translation>
    </message>
    <message id="ui_plan_refused">
        <source>not possible: the server's layout is unusable (%1)</source>
        <translation>невозможно: схема памяти с сервера непригодна (%1)</translation>
    </message>
    <message id="ui_plan_refused_summary">
        <source>The update is not possible: the server describes %1 in a way that cannot be written safely. Nothing will be written.</source>
        <translation>Обновление невозможно: сервер описывает компонент «%1» так, что его нельзя безопасно записать. Ничего записано не будет.</translation>
    </message>
    <message id="cli_plan_refused">
        <source>not possible: the server's layout is unusable (%1)</source>
        <translation>невозможно: схема памяти с сервера непригодна (%1)</translation>
    </message>
    <message id="cli_plan_result_refused">
        <source>Update not possible: the server describes %1 in a way that cannot be written safely; nothing will be written.</source>
        <translation>Обновление невозможно: сервер описывает компонент «%1» так, что его нельзя безопасно записать; ничего записано не будет.</translation>
    </message>
    <message id="cli_answer_device_information">
        <source>device information</source>
        <translation>сведения о модели</translation>
    </message>
    <message id="cli_answer_firmware_index">
        <source>firmware list</source>
        <translation>список прошивок</translation>
    </message>
    <message id="cli_answer_database_identifier">
        <source>database identifier</source>
        <translation>идентификатор базы</translation>
    </message>
    <message id="cli_answer_country_list">
        <source>country list</source>
        <translation>список стран</translation>
    </message>
    <message id="cli_answer_camera_database">
        <source>camera database</source>
        <translation>база камер</translation>
    </message>
    <message id="cli_origin_cache">
        <source>From this session's cache (fetched up to %1 min ago, not downloaded again): %2</source>
        <translation>Из кэша этого сеанса (загружено не более %1 мин. назад, повторно не скачивалось): %2</translation>
    </message>
    <message id="cli_origin_update_file">
        <source>From the update file %1 (answers fetched %2): the internet check is skipped and no report goes to the update server.</source>
        <translation>Из файла обновления %1 (ответы получены %2): проверка интернета пропущена, отчёт на сервер обновлений не отправляется.</translation>
    </message>
    <message id="cli_update_file_saved">
        <source>Saved the update file %1: model %2, %3 answers, fetched %4.</source>
        <translation>Файл обновления %1 сохранён: модель %2, ответов: %3, получены %4.</translation>
    </message>
    <message id="cli_update_file_fetch_failed">
        <source>The answers for the model %1 could not be fetched: %2</source>
        <translation>Не удалось получить ответы для модели %1: %2</translation>
    </message>
    <message id="cli_update_file_refused">
        <source>The update file is refused, nothing was written: %1</source>
        <translation>Файл обновления отклонён, ничего не записано: %1</translation>
    </message>
    <message id="cli_changed_image">
        <source>WARNING: the %1 %2 from the server is not the image written before under the same version: its bytes changed (SHA-256 then %3, now %4).</source>
        <translation>ВНИМАНИЕ: %1 %2 с сервера не совпадает с образом, записанным ранее под той же версией: его содержимое изменилось (SHA-256 тогда %3, сейчас %4).</translation>
    </message>
    <message id="cli_changed_image_refused">
        <source>Nothing was written: a firmware image changed under the same version. Write it anyway only if you trust the server: --accept-changed-image.</source>
        <translation>Ничего не записано: образ прошивки изменился под той же версией. Записать его всё же можно, только если вы доверяете серверу: --accept-changed-image.</translation>
    </message>
    <message id="ui_menu_file">
        <source>File</source>
        <translation>Файл</translation>
    </message>
    <message id="ui_menu_update_from_file">
        <source>Update from a file...</source>
        <translation>Обновить из файла...</translation>
    </message>
    <message id="ui_menu_update_from_network">
        <source>Update from the network</source>
        <translation>Обновлять через сеть</translation>
    </message>
    <message id="ui_update_file_filter">
        <source>Update files (*.zpxupdate *.tar);;All files (*)</source>
        <translation>Файлы обновления (*.zpxupdate *.tar);;Все файлы (*)</translation>
    </message>
    <message id="ui_update_file_refused">
        <source>The update file is refused, nothing was written:
%1</source>
        <translation>Файл обновления отклонён, ничего не записано:
%1</translation>
    </message>
    <message id="ui_changed_image_question">
        <source>A firmware image from the server is not the one written before under the same version: its bytes changed. Write it anyway?</source>
        <translation>Образ прошивки с сервера не совпадает с записанным ранее под той же версией: его содержимое изменилось. Всё равно записать?</translation>
    </message>
    <message id="ui_changed_image_line">
        <source>%1 %2: SHA-256 then %3, now %4</source>
        <translation>%1 %2: SHA-256 тогда %3, сейчас %4</translation>
    </message>
    <message id="ui_a11y_progress_idle">
        <source>Update progress</source>
        <translation>Ход обновления</translation>
    </message>
    <message id="ui_a11y_progress_connect">
        <source>Connecting to the detector and the update server</source>
        <translation>Подключение к детектору и серверу обновлений</translation>
    </message>
    <message id="ui_a11y_progress_writing">
        <source>Writing: %1</source>
        <translation>Запись: %1</translation>
    </message>
    <message id="ui_a11y_detector_removed">
        <source>The detector was unplugged.</source>
        <translation>Детектор отключён.</translation>
    </message>
    <message id="ui_a11y_plan_row">
        <source>%1: %2</source>
        <translation>%1: %2</translation>
    </message>
    <message id="ui_a11y_connect_description">
        <source>Finds the detector and asks the update server what is new</source>
        <translation>Находит детектор и узнаёт у сервера обновлений, что нового</translation>
    </message>
    <message id="ui_a11y_download_description">
        <source>Writes the update into the detector</source>
        <translation>Записывает обновление в детектор</translation>
    </message>
    <message id="ui_a11y_busy">
        <source>Working</source>
        <translation>Выполняется</translation>
    </message>
    <message id="ui_a11y_device_picture">
        <source>Detector</source>
        <translation>Детектор</translation>
    </message>
    <message id="ui_a11y_sheet_filter">
        <source>Find a country by name</source>
        <translation>Поиск страны по названию</translation>
    </message>
    <message id="ui_a11y_sheet_table">
        <source>Countries</source>
        <translation>Страны</translation>
    </message>
    <message id="ui_a11y_sheet_table_description">
        <source>Space chooses the current country or leaves it out; Return loads the chosen ones</source>
        <translation>Пробел выбирает текущую страну или снимает выбор; Enter загружает выбранные</translation>
    </message>
    <message id="ui_a11y_details_text">
        <source>Details of the failure</source>
        <translation>Подробности сбоя</translation>
    </message>
    <message id="ui_a11y_writing">
        <source>Writing %2 of %3: %1</source>
        <translation>Запись %2 из %3: %1</translation>
    </message>
</context>
</TS>
