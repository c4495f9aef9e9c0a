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
    <message id="core_no_permission">
        <source>no permission to open the device: install the udev rule</source>
        <translation>Нет прав на доступ к детектору: установите правило доступа из пакета программы и переподключите детектор</translation>
    </message>
    <message id="core_wrong_interface">
        <source>the device's interface is not the expected one</source>
        <translation>Подключённое устройство отвечает не так, как детектор</translation>
    </message>
    <message id="core_usb_unavailable">
        <source>USB is not available</source>
        <translation>USB недоступен</translation>
    </message>
    <message id="core_cannot_open">
        <source>the device could not be opened</source>
        <translation>Не удалось открыть детектор</translation>
    </message>
    <message id="core_error_code">
        <source>Error_Code_%1</source>
        <translation>Код ошибки %1</translation>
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
    <message id="ui_fail_no_internet">
        <source>No internet connection. Connect this computer to the internet, then unplug the detector to start again.</source>
        <translation>Нет подключения к интернету. Подключите компьютер к интернету, затем отключите детектор, чтобы начать заново.</translation>
    </message>
    <message id="ui_fail_server">
        <source>The update server does not answer. Try again later: unplug the detector to start again.</source>
        <translation>Сервер обновлений не отвечает. Попробуйте позже: отключите детектор, чтобы начать заново.</translation>
    </message>
    <message id="ui_fail_disconnected">
        <source>The detector was disconnected. Plug it in and press Connect.</source>
        <translation>Детектор был отключён. Подключите его и нажмите «Подключить».</translation>
    </message>
    <message id="ui_fail_not_recognized">
        <source>The device did not answer as a ZPX detector. Unplug it and plug in the detector again.</source>
        <translation>Устройство не ответило как детектор ZPX. Отключите его и подключите детектор снова.</translation>
    </message>
    <message id="ui_fail_write_rejected">
        <source>The detector did not accept the update. Unplug it, plug it in again and press Connect to retry.</source>
        <translation>Детектор не принял обновление. Отключите его, подключите снова и нажмите «Подключить», чтобы повторить.</translation>
    </message>
    <message id="ui_fail_no_permission">
        <source>No permission to open the detector. Install the package's udev rule, then unplug the detector and plug it in again.</source>
        <translation>Нет прав на доступ к детектору. Установите правило доступа к устройству из пакета программы, затем отключите и снова подключите детектор.</translation>
    </message>
    <message id="ui_fail_selection">
        <source>The chosen countries could not be prepared for the detector. Unplug it to start again and choose fewer.</source>
        <translation>Не удалось подготовить выбранные страны для детектора. Отключите его, чтобы начать заново, и выберите меньше стран.</translation>
    </message>
    <message id="ui_fail_internal">
        <source>The update stopped because of an error in the updater. Unplug the detector to start again.</source>
        <translation>Обновление прервано из-за ошибки в программе. Отключите детектор, чтобы начать заново.</translation>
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
        <source>This is proprietary software: all rights reserved.</source>
        <translation>Это проприетарная программа: все права защищены.</translation>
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
        <translation>будет записано</translation>
    </message>
    <message id="ui_plan_without_strelka">
        <source>without Strelka cameras</source>
        <translation>без камер «Стрелка»</translation>
    </message>
    <message id="ui_plan_needs_box">
        <source>not chosen (tick the box below)</source>
        <translation>не выбрано (отметьте флажок внизу)</translation>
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
        <source>No internet connection: check the network and try again.</source>
        <translation>Нет подключения к интернету: проверьте сеть и попробуйте снова.</translation>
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
    <message id="cli_chosen">
        <source>Chosen: %1 cameras.</source>
        <translation>Выбрано камер: %1.</translation>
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
        <translation>В выборе %1 камер, больше, чем %2, которые вмещает детектор. Выберите меньше стран или исключите камеры «Стрелка» или ложные (--exclude-strelka, --exclude-fake).</translation>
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
    <message id="cli_plan_pages">
        <source>%1 pages</source>
        <translation>страниц: %1</translation>
    </message>
    <message id="cli_plan_up_to_date">
        <source>up to date</source>
        <translation>обновлять не нужно</translation>
    </message>
    <message id="cli_plan_needs_box">
        <source>left out (tick it with --checkbox)</source>
        <translation>не записывается (отметить: --checkbox)</translation>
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
    <message id="cli_several_detectors">
        <source>Several detectors are attached: %1. Choose one with --device (see --list-devices), or unplug all but one.</source>
        <translation>Подключено несколько детекторов: %1. Выберите один параметром --device (см. --list-devices) или отключите лишние.</translation>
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
