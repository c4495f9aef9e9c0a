<?xml version="1.0" encoding="utf-8"?>
<!-- SPDX-License-Identifier: GPL-3.0-or-later -->
<!DOCTYPE TS>
<TS version="2.1" language="en_US" sourcelanguage="en_US">
<context>
    <name></name>
    <message id="str_ready_upper">
        <source>Ready to update your detector</source>
        <translation>Ready to update your detector</translation>
    </message>
    <message id="str_ready_under">
        <source>Plug the detector into a USB port of this computer, then press Connect.</source>
        <translation>Plug the detector into a USB port of this computer, then press Connect.</translation>
    </message>
    <message id="str_searching_device">
        <source>Looking for your detector…</source>
        <translation>Looking for your detector…</translation>
    </message>
    <message id="str_empty">
        <source> </source>
        <translation> </translation>
    </message>
    <message id="str_connect_server">
        <source>Connecting to the update server…</source>
        <translation>Connecting to the update server…</translation>
    </message>
    <message id="str_read_update_file">
        <source>Reading the update file…</source>
        <translation>Reading the update file…</translation>
    </message>
    <message id="str_check_internet">
        <source>No internet connection.</source>
        <translation>No internet connection.</translation>
    </message>
    <message id="str_clickDownload">
        <source>Your detector is ready. Press Download to update it.</source>
        <translation>Your detector is ready. Press Download to update it.</translation>
    </message>
    <message id="str_FW_downloading_coment_RD">
        <source>Updating the radar detector firmware…</source>
        <translation>Updating the radar detector firmware…</translation>
    </message>
    <message id="str_FW_downloading_coment_GPS">
        <source>Updating the GPS firmware…</source>
        <translation>Updating the GPS firmware…</translation>
    </message>
    <message id="str_FW_downloading_coment_DB">
        <source>Loading the speed camera database…</source>
        <translation>Loading the speed camera database…</translation>
    </message>
    <message id="str_FW_downloading_coment_Audio">
        <source>Loading the voice alerts…</source>
        <translation>Loading the voice alerts…</translation>
    </message>
    <message id="str_FW_downloading_coment_Image">
        <source>Loading the display graphics…</source>
        <translation>Loading the display graphics…</translation>
    </message>
    <message id="str_download_success">
        <source>Update complete</source>
        <translation>Update complete</translation>
    </message>
    <message id="str_finish_coment">
        <source>You can unplug your detector now. Have a safe trip!</source>
        <translation>You can unplug your detector now. Have a safe trip!</translation>
    </message>
    <message id="str_download_fail">
        <source>Update failed</source>
        <translation>Update failed</translation>
    </message>
    <message id="ui_connect">
        <source>Connect</source>
        <translation>Connect</translation>
    </message>
    <message id="ui_download">
        <source>Download</source>
        <translation>Download</translation>
    </message>
    <message id="ui_sheet_heading">
        <source>Choose the countries to load into your detector</source>
        <translation>Choose the countries to load into your detector</translation>
    </message>
    <message id="ui_sheet_country">
        <source>Country</source>
        <translation>Country</translation>
    </message>
    <message id="ui_sheet_mark">
        <source>Load</source>
        <translation>Load</translation>
    </message>
    <message id="ui_sheet_no_strelka">
        <source>Without Strelka cameras</source>
        <translation>Without Strelka cameras</translation>
    </message>
    <message id="ui_sheet_no_fake">
        <source>Without dummy cameras</source>
        <translation>Without dummy cameras</translation>
    </message>
    <message id="ui_sheet_select">
        <source>Load selection</source>
        <translation>Load selection</translation>
    </message>
    <message id="ui_sheet_total">
        <source>Cameras selected: %1 of %2</source>
        <translation>Cameras selected: %1 of %2</translation>
    </message>
    <message id="ui_database_heading">
        <source>Camera database</source>
        <translation>Camera database</translation>
    </message>
    <message id="core_error">
        <source>Error</source>
        <translation>Error</translation>
    </message>
    <message id="core_update_failed">
        <source>Update Failed</source>
        <translation>Update Failed</translation>
    </message>
    <message id="core_gui_audio">
        <source>GUI AUDIO</source>
        <translation>GUI AUDIO</translation>
    </message>
    <message id="core_strelka">
        <source>STRELKA</source>
        <translation>STRELKA</translation>
    </message>
    <message id="core_rd_error">
        <source>RD Firmware Error</source>
        <translation>RD Firmware Error</translation>
    </message>
    <message id="core_gps_error">
        <source>GPS Firmware Error</source>
        <translation>GPS Firmware Error</translation>
    </message>
    <message id="core_db_error">
        <source>DB Firmware Error</source>
        <translation>DB Firmware Error</translation>
    </message>
    <message id="core_audio_error">
        <source>Audio Firmware Error</source>
        <translation>Audio Firmware Error</translation>
    </message>
    <message id="core_image_error">
        <source>Image Firmware Error</source>
        <translation>Image Firmware Error</translation>
    </message>
    <message id="core_error_701">
        <source>Error - 701</source>
        <translation>Error - 701</translation>
    </message>
    <message id="core_not_error">
        <source>Not Error</source>
        <translation>Not Error</translation>
    </message>
    <message id="core_gps_no_version">
        <source>the GPS firmware from the server carries no version</source>
        <translation>the GPS firmware from the server carries no version</translation>
    </message>
    <message id="core_rd_no_version">
        <source>the RD firmware from the server carries no version</source>
        <translation>the RD firmware from the server carries no version</translation>
    </message>
    <message id="core_dongle_no_version">
        <source>the firmware address from the server carries no version</source>
        <translation>the firmware address from the server carries no version</translation>
    </message>
    <message id="core_unknown_update_type">
        <source>the update type from the server is not one this updater knows</source>
        <translation>the update type from the server is not one this updater knows</translation>
    </message>
    <message id="core_wrong_interface">
        <source>the device's interface is not the expected one</source>
        <translation>The device attached does not answer as a detector: check that it is a ZPX detector, then plug it in again.</translation>
    </message>
    <message id="core_no_permission">
        <source>no permission to open the device: install the udev rule</source>
        <translation>No permission to open the detector: install the udev rule of the program's package, then plug the detector in again.</translation>
    </message>
    <message id="core_usb_unavailable">
        <source>USB is not available</source>
        <translation>USB is not available on this computer: check that the program may use USB, then start it again.</translation>
    </message>
    <message id="core_cannot_open">
        <source>the device could not be opened</source>
        <translation>The detector could not be opened: unplug it and plug it in again.</translation>
    </message>
    <message id="core_several_detectors">
        <source>Several detectors are attached: %1. Unplug all but one.</source>
        <translation>Several detectors are attached: %1. Unplug all but one.</translation>
    </message>
    <message id="cli_core_several_detectors">
        <source>Several detectors are attached: %1. Choose one with --device (see --list-devices), or unplug all but one.</source>
        <translation>Several detectors are attached: %1. Choose one with --device (see --list-devices), or unplug all but one.</translation>
    </message>
    <message id="ui_demo_server_failed">
        <source>the demo's update server could not start: %1</source>
        <translation>the demo's update server could not start: %1</translation>
    </message>
    <message id="ui_demo_failed">
        <source>the demo could not start</source>
        <translation>the demo could not start</translation>
    </message>
    <message id="ui_sheet_title">
        <source>Choose countries</source>
        <translation>Choose countries</translation>
    </message>
    <message id="ui_sheet_filter">
        <source>Find a country</source>
        <translation>Find a country</translation>
    </message>
    <message id="ui_sheet_all">
        <source>Select all</source>
        <translation>Select all</translation>
    </message>
    <message id="ui_sheet_none">
        <source>Select none</source>
        <translation>Select none</translation>
    </message>
    <message id="ui_sheet_cameras">
        <source>Cameras</source>
        <translation>Cameras</translation>
    </message>
    <message id="ui_sheet_refused">
        <source>%1 was not added: this would make %2 cameras; the detector holds %3.</source>
        <translation>%1 was not added: this would make %2 cameras; the detector holds %3.</translation>
    </message>
    <message id="ui_sheet_refused_counts">
        <source>%1 was not added: its camera counts do not add up.</source>
        <translation>%1 was not added: its camera counts do not add up.</translation>
    </message>
    <message id="ui_sheet_some_refused">
        <source>Not every country fits: the detector holds %1 cameras.</source>
        <translation>Not every country fits: the detector holds %1 cameras.</translation>
    </message>
    <message id="ui_sheet_cleared">
        <source>The choice was cleared: with these categories it no longer fits the detector (%1 cameras at most).</source>
        <translation>The choice was cleared: with these categories it no longer fits the detector (%1 cameras at most).</translation>
    </message>
    <message id="ui_window_title">
        <source>ZPX Updater</source>
        <translation>ZPX Updater</translation>
    </message>
    <message id="ui_help_usage">
        <source>Usage:</source>
        <translation>Usage:</translation>
    </message>
    <message id="ui_help_summary">
        <source>Updates a ZPX detector connected over USB.</source>
        <translation>Updates a ZPX detector connected over USB.</translation>
    </message>
    <message id="ui_help_demo">
        <source>run against a simulated detector and a built-in update server</source>
        <translation>run against a simulated detector and a built-in update server</translation>
    </message>
    <message id="ui_help_model">
        <source>detector model of the demo (default: the first listed)</source>
        <translation>detector model of the demo (default: the first listed)</translation>
    </message>
    <message id="ui_help_list_models">
        <source>print the demo models, one per line, and exit</source>
        <translation>print the demo models, one per line, and exit</translation>
    </message>
    <message id="ui_help_pace">
        <source>scale of the demo's pauses (1 = real time, 0 = none)</source>
        <translation>scale of the demo's pauses (1 = real time, 0 = none)</translation>
    </message>
    <message id="ui_help_server">
        <source>use another update server</source>
        <translation>use another update server</translation>
    </message>
    <message id="ui_help_probe_url">
        <source>use another page to check the internet connection</source>
        <translation>use another page to check the internet connection</translation>
    </message>
    <message id="ui_help_no_cache">
        <source>fetch every answer anew for each detector (by default the
answers for a model are reused for an hour while the
window is open)</source>
        <translation>fetch every answer anew for each detector (by default the
answers for a model are reused for an hour while the
window is open)</translation>
    </message>
    <message id="ui_help_help">
        <source>show this text and exit</source>
        <translation>show this text and exit</translation>
    </message>
    <message id="ui_help_version">
        <source>show the version and exit</source>
        <translation>show the version and exit</translation>
    </message>
    <message id="ui_option_needs_value">
        <source>%1 needs a value</source>
        <translation>%1 needs a value</translation>
    </message>
    <message id="ui_option_takes_no_value">
        <source>%1 takes no value</source>
        <translation>%1 takes no value</translation>
    </message>
    <message id="ui_option_unknown">
        <source>unknown option %1</source>
        <translation>unknown option %1</translation>
    </message>
    <message id="ui_option_pace_number">
        <source>--pace needs a number of 0 or more, e.g. 0.2</source>
        <translation>--pace needs a number of 0 or more, e.g. 0.2</translation>
    </message>
    <message id="ui_option_model_needs_demo">
        <source>--model needs --demo</source>
        <translation>--model needs --demo</translation>
    </message>
    <message id="ui_option_autorun_failure_needs">
        <source>--autorun-failure needs --demo --autorun</source>
        <translation>--autorun-failure needs --demo --autorun</translation>
    </message>
    <message id="ui_option_pace_needs_demo">
        <source>--pace needs --demo: a real detector always gets the pauses it needs</source>
        <translation>--pace needs --demo: a real detector always gets the pauses it needs</translation>
    </message>
    <message id="core_address_blank">
        <source>%1 "%2" cannot be used: it holds a blank or a control character</source>
        <translation>%1 "%2" cannot be used: it holds a blank or a control character</translation>
    </message>
    <message id="core_address_no_scheme">
        <source>%1 "%2" cannot be used: it does not start with http:// or https://</source>
        <translation>%1 "%2" cannot be used: it does not start with http:// or https://</translation>
    </message>
    <message id="core_address_scheme">
        <source>%1 "%2" cannot be used: its scheme "%3" is neither http nor https</source>
        <translation>%1 "%2" cannot be used: its scheme "%3" is neither http nor https</translation>
    </message>
    <message id="core_address_no_host">
        <source>%1 "%2" cannot be used: it names no host</source>
        <translation>%1 "%2" cannot be used: it names no host</translation>
    </message>
    <message id="ui_option_no_demo_model">
        <source>no demo model "%1"; the models are:</source>
        <translation>no demo model "%1"; the models are:</translation>
    </message>
    <message id="ui_details">
        <source>Details…</source>
        <translation>Details…</translation>
    </message>
    <message id="ui_details_title">
        <source>What went wrong</source>
        <translation>What went wrong</translation>
    </message>
    <message id="ui_details_heading">
        <source>Copy this and send it to support if the problem stays.</source>
        <translation>Copy this and send it to support if the problem stays.</translation>
    </message>
    <message id="ui_details_copy">
        <source>Copy</source>
        <translation>Copy</translation>
    </message>
    <message id="ui_close">
        <source>Close</source>
        <translation>Close</translation>
    </message>
    <message id="ui_details_model">
        <source>Model: %1</source>
        <translation>Model: %1</translation>
    </message>
    <message id="ui_details_edition">
        <source>Edition: %1</source>
        <translation>Edition: %1</translation>
    </message>
    <message id="ui_details_versions">
        <source>Versions on the detector: GPS %1, radar %2</source>
        <translation>Versions on the detector: GPS %1, radar %2</translation>
    </message>
    <message id="ui_details_targets">
        <source>Versions to write: GPS %1, radar %2</source>
        <translation>Versions to write: GPS %1, radar %2</translation>
    </message>
    <message id="ui_details_server">
        <source>Update server: %1</source>
        <translation>Update server: %1</translation>
    </message>
    <message id="ui_details_stage_connect">
        <source>Failed while connecting</source>
        <translation>Failed while connecting</translation>
    </message>
    <message id="ui_details_stage_download">
        <source>Failed while writing the update</source>
        <translation>Failed while writing the update</translation>
    </message>
    <message id="ui_details_error">
        <source>Error: %1</source>
        <translation>Error: %1</translation>
    </message>
    <message id="ui_details_error_value">
        <source>Error code: %1</source>
        <translation>Error code: %1</translation>
    </message>
    <message id="ui_details_category">
        <source>Kind of failure: %1</source>
        <translation>Kind of failure: %1</translation>
    </message>
    <message id="ui_details_cause">
        <source>Cause: %1</source>
        <translation>Cause: %1</translation>
    </message>
    <message id="ui_details_history">
        <source>Last entries of the update history:</source>
        <translation>Last entries of the update history:</translation>
    </message>
    <message id="ui_menu_help">
        <source>&amp;Help</source>
        <translation>&amp;Help</translation>
    </message>
    <message id="ui_menu_about">
        <source>&amp;About ZPX Updater</source>
        <translation>&amp;About ZPX Updater</translation>
    </message>
    <message id="ui_about_title">
        <source>About ZPX Updater</source>
        <translation>About ZPX Updater</translation>
    </message>
    <message id="ui_about_version">
        <source>Version %1</source>
        <translation>Version %1</translation>
    </message>
    <message id="ui_about_purpose">
        <source>Updates the firmware and the speed camera database of ZPX detectors.</source>
        <translation>Updates the firmware and the speed camera database of ZPX detectors.</translation>
    </message>
    <message id="ui_about_server">
        <source>Update server: %1</source>
        <translation>Update server: %1</translation>
    </message>
    <message id="ui_about_licence">
        <source>ZPX Updater is free software: you can redistribute it and/or modify it under the terms of the GNU General Public License, version 3 or (at your option) any later version. It comes with NO WARRANTY, to the extent permitted by law.</source>
        <translation>ZPX Updater is free software: you can redistribute it and/or modify it under the terms of the GNU General Public License, version 3 or (at your option) any later version. It comes with NO WARRANTY, to the extent permitted by law.</translation>
    </message>
    <message id="ui_component_rd">
        <source>Radar firmware</source>
        <translation>Radar firmware</translation>
    </message>
    <message id="ui_component_gps">
        <source>GPS firmware</source>
        <translation>GPS firmware</translation>
    </message>
    <message id="ui_component_database">
        <source>Camera database</source>
        <translation>Camera database</translation>
    </message>
    <message id="ui_component_audio">
        <source>Voice alerts</source>
        <translation>Voice alerts</translation>
    </message>
    <message id="ui_component_image">
        <source>Display graphics</source>
        <translation>Display graphics</translation>
    </message>
    <message id="ui_plan_heading">
        <source>This update writes</source>
        <translation>This update writes</translation>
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
        <translation>will be written</translation>
    </message>
    <message id="ui_plan_without_strelka">
        <source>without Strelka cameras</source>
        <translation>without Strelka cameras</translation>
    </message>
    <message id="ui_plan_needs_box">
        <source>not chosen (tick the box below)</source>
        <translation>not chosen (tick the box below)</translation>
    </message>
    <message id="ui_plan_up_to_date">
        <source>up to date</source>
        <translation>up to date</translation>
    </message>
    <message id="ui_plan_up_to_date_at">
        <source>up to date (%1)</source>
        <translation>up to date (%1)</translation>
    </message>
    <message id="ui_plan_no_write">
        <source>nothing to write</source>
        <translation>nothing to write</translation>
    </message>
    <message id="ui_plan_nothing">
        <source>Nothing will be written: the detector is up to date.</source>
        <translation>Nothing will be written: the detector is up to date.</translation>
    </message>
    <message id="ui_plan_duration">
        <source>The update takes about %1.</source>
        <translation>The update takes about %1.</translation>
    </message>
    <message id="ui_duration_seconds">
        <source>%1 s</source>
        <translation>%1 s</translation>
    </message>
    <message id="ui_duration_minutes">
        <source>%1 min</source>
        <translation>%1 min</translation>
    </message>
    <message id="ui_duration_minutes_seconds">
        <source>%1 min %2 s</source>
        <translation>%1 min %2 s</translation>
    </message>
    <message id="ui_time_left">
        <source>about %1 left</source>
        <translation>about %1 left</translation>
    </message>
    <message id="ui_time_left_almost">
        <source>almost done</source>
        <translation>almost done</translation>
    </message>
    <message id="ui_size_bytes">
        <source>%1 bytes</source>
        <translation>%1 bytes</translation>
    </message>
    <message id="ui_size_kb">
        <source>%1 KB</source>
        <translation>%1 KB</translation>
    </message>
    <message id="ui_size_mb">
        <source>%1 MB</source>
        <translation>%1 MB</translation>
    </message>
    <message id="ui_answer_firmware">
        <source>Firmware</source>
        <translation>Firmware</translation>
    </message>
    <message id="ui_received_of">
        <source>%1: %2 of %3 received</source>
        <translation>%1: %2 of %3 received</translation>
    </message>
    <message id="ui_received">
        <source>%1: %2 received</source>
        <translation>%1: %2 received</translation>
    </message>
    <message id="ui_guard_do_not_unplug">
        <source>Do not unplug the detector</source>
        <translation>Do not unplug the detector</translation>
    </message>
    <message id="ui_guard_close_question">
        <source>The detector is being written. If you close now it may not work until it is updated again.</source>
        <translation>The detector is being written. If you close now it may not work until it is updated again.</translation>
    </message>
    <message id="ui_guard_close_anyway">
        <source>Close anyway</source>
        <translation>Close anyway</translation>
    </message>
    <message id="ui_guard_keep_updating">
        <source>Keep updating</source>
        <translation>Keep updating</translation>
    </message>
</context>
<context>
    <name>terminal</name>
    <message id="cli_str_ready_under">
        <source>Connect the detector by USB.</source>
        <translation>Connect the detector by USB.</translation>
    </message>
    <message id="cli_str_clickDownload">
        <source>Ready to update.</source>
        <translation>Ready to update.</translation>
    </message>
    <message id="cli_str_check_internet">
        <source>No internet connection.</source>
        <translation>No internet connection.</translation>
    </message>
    <message id="cli_detector">
        <source>Detector %1</source>
        <translation>Detector %1</translation>
    </message>
    <message id="cli_version_on_detector">
        <source>(on the detector)</source>
        <translation>(on the detector)</translation>
    </message>
    <message id="cli_version_being_written">
        <source>(being written)</source>
        <translation>(being written)</translation>
    </message>
    <message id="cli_version_written">
        <source>(written)</source>
        <translation>(written)</translation>
    </message>
    <message id="cli_database_caption">
        <source>Camera database %1</source>
        <translation>Camera database %1</translation>
    </message>
    <message id="cli_option_box">
        <source>Option "%1": %2</source>
        <translation>Option "%1": %2</translation>
    </message>
    <message id="cli_box_ticked_by_option">
        <source>ticked (--checkbox)</source>
        <translation>ticked (--checkbox)</translation>
    </message>
    <message id="cli_box_fixed_ticked">
        <source>ticked (fixed for this update)</source>
        <translation>ticked (fixed for this update)</translation>
    </message>
    <message id="cli_box_fixed_unticked">
        <source>not ticked (fixed for this update)</source>
        <translation>not ticked (fixed for this update)</translation>
    </message>
    <message id="cli_box_ticked">
        <source>ticked</source>
        <translation>ticked</translation>
    </message>
    <message id="cli_box_unticked">
        <source>not ticked (tick it with --checkbox)</source>
        <translation>not ticked (tick it with --checkbox)</translation>
    </message>
    <message id="cli_progress">
        <source>progress %1</source>
        <translation>progress %1</translation>
    </message>
    <message id="cli_sheet_heading">
        <source>Camera database by country:</source>
        <translation>Camera database by country:</translation>
    </message>
    <message id="cli_column_country">
        <source>Country</source>
        <translation>Country</translation>
    </message>
    <message id="cli_column_cameras">
        <source>Cameras</source>
        <translation>Cameras</translation>
    </message>
    <message id="cli_column_strelka">
        <source>Strelka</source>
        <translation>Strelka</translation>
    </message>
    <message id="cli_column_fake">
        <source>Fake</source>
        <translation>Fake</translation>
    </message>
    <message id="cli_ask_countries">
        <source>Countries to write (names or numbers, separated by commas; empty for all): </source>
        <translation>Countries to write (names or numbers, separated by commas; empty for all): </translation>
    </message>
    <message id="cli_taking_all">
        <source>No countries chosen (--countries): taking all of them.</source>
        <translation>No countries chosen (--countries): taking all of them.</translation>
    </message>
    <message id="cli_country_list_empty">
        <source>The server's country list is unusable: it names no country, so there is nothing to write.</source>
        <translation>The server's country list is unusable: it names no country, so there is nothing to write.</translation>
    </message>
    <message id="cli_country_list_without_cameras">
        <source>The server's country list is unusable: none of its countries has a camera, so there is nothing to write.</source>
        <translation>The server's country list is unusable: none of its countries has a camera, so there is nothing to write.</translation>
    </message>
    <message id="cli_chosen" numerus="yes">
        <source>Chosen: %n cameras.</source>
        <translation>
            <numerusform>Chosen: %n camera.</numerusform>
            <numerusform>Chosen: %n cameras.</numerusform>
        </translation>
    </message>
    <message id="cli_no_country_chosen">
        <source>No country chosen: choose some with --countries NAME,... or take all with --all-countries.</source>
        <translation>No country chosen: choose some with --countries NAME,... or take all with --all-countries.</translation>
    </message>
    <message id="cli_choice_without_cameras">
        <source>The choice holds no cameras: there is nothing to write.</source>
        <translation>The choice holds no cameras: there is nothing to write.</translation>
    </message>
    <message id="cli_choice_over_limit">
        <source>The choice holds %1 cameras, more than the %2 the device takes. Choose fewer countries, or leave out Strelka or Fake cameras (--exclude-strelka, --exclude-fake).</source>
        <translation>The choice holds %1 cameras, more than the %2 the device takes. Choose fewer countries, or leave out Strelka or Fake cameras (--exclude-strelka, --exclude-fake).</translation>
    </message>
    <message id="cli_choice_refused">
        <source>The choice of %1 cameras was refused: the server's counts for these countries do not stay within the %2-camera limit as the sheet adds them up.</source>
        <translation>The choice of %1 cameras was refused: the server's counts for these countries do not stay within the %2-camera limit as the sheet adds them up.</translation>
    </message>
    <message id="cli_unknown_country">
        <source>No country "%1" in the database.</source>
        <translation>No country "%1" in the database.</translation>
    </message>
    <message id="cli_ambiguous_country">
        <source>"%1" matches several countries: %2.</source>
        <translation>"%1" matches several countries: %2.</translation>
    </message>
    <message id="cli_did_you_mean">
        <source>Did you mean: %1?</source>
        <translation>Did you mean: %1?</translation>
    </message>
    <message id="cli_countries_are">
        <source>Countries: %1</source>
        <translation>Countries: %1</translation>
    </message>
    <message id="cli_no_countries">
        <source>none</source>
        <translation>none</translation>
    </message>
    <message id="cli_ask_again">
        <source>Try again.</source>
        <translation>Try again.</translation>
    </message>
    <message id="cli_demo_builtin_server">
        <source>Demo: a simulated %1 and the built-in update server %2</source>
        <translation>Demo: a simulated %1 and the built-in update server %2</translation>
    </message>
    <message id="cli_demo_server">
        <source>Demo: a simulated %1 and the update server %2</source>
        <translation>Demo: a simulated %1 and the update server %2</translation>
    </message>
    <message id="cli_no_demo_model">
        <source>no demo model "%1"; the models are:</source>
        <translation>no demo model "%1"; the models are:</translation>
    </message>
    <message id="cli_demo_server_failed">
        <source>the demo's update server could not start: %1</source>
        <translation>the demo's update server could not start: %1</translation>
    </message>
    <message id="cli_report_not_sent">
        <source>The update is complete; its report to the update server was not sent.</source>
        <translation>The update is complete; its report to the update server was not sent.</translation>
    </message>
    <message id="cli_interrupted">
        <source>interrupted</source>
        <translation>interrupted</translation>
    </message>
    <message id="cli_write_warning">
        <source>Writing the detector: stopping now may leave it unusable until it is updated again. Press Ctrl-C again to stop.</source>
        <translation>Writing the detector: stopping now may leave it unusable until it is updated again. Press Ctrl-C again to stop.</translation>
    </message>
    <message id="cli_warning">
        <source>warning: %1</source>
        <translation>warning: %1</translation>
    </message>
    <message id="cli_warn_no_country_choice">
        <source>%1 does not apply: this detector has no country choice; ignored</source>
        <translation>%1 does not apply: this detector has no country choice; ignored</translation>
    </message>
    <message id="cli_warn_no_box">
        <source>--checkbox does not apply: this update offers no optional part; ignored</source>
        <translation>--checkbox does not apply: this update offers no optional part; ignored</translation>
    </message>
    <message id="cli_warn_box_fixed">
        <source>--checkbox does not apply: the optional part is fixed for this update; ignored</source>
        <translation>--checkbox does not apply: the optional part is fixed for this update; ignored</translation>
    </message>
    <message id="cli_component_rd">
        <source>radar firmware</source>
        <translation>radar firmware</translation>
    </message>
    <message id="cli_component_gps">
        <source>GPS firmware</source>
        <translation>GPS firmware</translation>
    </message>
    <message id="cli_component_database">
        <source>camera database</source>
        <translation>camera database</translation>
    </message>
    <message id="cli_component_audio">
        <source>voice audio</source>
        <translation>voice audio</translation>
    </message>
    <message id="cli_component_image">
        <source>display image</source>
        <translation>display image</translation>
    </message>
    <message id="cli_plan_heading">
        <source>What an update of the %1 would write:</source>
        <translation>What an update of the %1 would write:</translation>
    </message>
    <message id="cli_plan_heading_run">
        <source>The update of the %1 writes (about %2 min):</source>
        <translation>The update of the %1 writes (about %2 min):</translation>
    </message>
    <message id="cli_plan_versions">
        <source>%1 → %2</source>
        <translation>%1 → %2</translation>
    </message>
    <message id="cli_plan_pages" numerus="yes">
        <source>%n pages</source>
        <translation>
            <numerusform>%n page</numerusform>
            <numerusform>%n pages</numerusform>
        </translation>
    </message>
    <message id="cli_plan_up_to_date">
        <source>up to date</source>
        <translation>up to date</translation>
    </message>
    <message id="cli_plan_needs_box">
        <source>left out (tick it with --checkbox)</source>
        <translation>left out (tick it with --checkbox)</translation>
    </message>
    <message id="cli_plan_no_write">
        <source>nothing to write</source>
        <translation>nothing to write</translation>
    </message>
    <message id="cli_plan_not_offered">
        <source>not offered</source>
        <translation>not offered</translation>
    </message>
    <message id="cli_plan_result_up_to_date">
        <source>The detector is up to date.</source>
        <translation>The detector is up to date.</translation>
    </message>
    <message id="cli_plan_result_update">
        <source>Update available: %1 (about %2 min).</source>
        <translation>Update available: %1 (about %2 min).</translation>
    </message>
    <message id="cli_station_completed">
        <source>completed</source>
        <translation>completed</translation>
    </message>
    <message id="cli_station_failed">
        <source>failed: %1</source>
        <translation>failed: %1</translation>
    </message>
    <message id="cli_station_stopped">
        <source>stopped</source>
        <translation>stopped</translation>
    </message>
    <message id="cli_station_unknown_model">
        <source>model unknown</source>
        <translation>model unknown</translation>
    </message>
    <message id="cli_station_no_versions">
        <source>no versions read</source>
        <translation>no versions read</translation>
    </message>
    <message id="cli_station_session">
        <source>Session ended: %1 completed, %2 failed.</source>
        <translation>Session ended: %1 completed, %2 failed.</translation>
    </message>
    <message id="cli_station_next">
        <source>Unplug the detector, then plug in the next one (Ctrl-C ends the session).</source>
        <translation>Unplug the detector, then plug in the next one (Ctrl-C ends the session).</translation>
    </message>
    <message id="cli_devices_none">
        <source>No detector attached (USB id 0483:5720).</source>
        <translation>No detector attached (USB id 0483:5720).</translation>
    </message>
    <message id="cli_devices_failed">
        <source>USB devices cannot be listed: %1</source>
        <translation>USB devices cannot be listed: %1</translation>
    </message>
    <message id="cli_device_line">
        <source>%1  release %2  %3  %4</source>
        <translation>%1  release %2  %3  %4</translation>
    </message>
    <message id="cli_device_may_open">
        <source>can be opened</source>
        <translation>can be opened</translation>
    </message>
    <message id="cli_device_no_permission">
        <source>no permission to open it (install the udev rule)</source>
        <translation>no permission to open it (install the udev rule)</translation>
    </message>
    <message id="cli_device_open_problem">
        <source>cannot be opened: %1</source>
        <translation>cannot be opened: %1</translation>
    </message>
    <message id="cli_device_updatable">
        <source>updated by this program</source>
        <translation>updated by this program</translation>
    </message>
    <message id="cli_device_other_release">
        <source>another release: not updated by this program</source>
        <translation>another release: not updated by this program</translation>
    </message>
    <message id="cli_option_needs_value">
        <source>%1 needs a value</source>
        <translation>%1 needs a value</translation>
    </message>
    <message id="cli_option_takes_no_value">
        <source>%1 takes no value</source>
        <translation>%1 takes no value</translation>
    </message>
    <message id="cli_option_unknown">
        <source>unknown option %1</source>
        <translation>unknown option %1</translation>
    </message>
    <message id="cli_option_no_model_name">
        <source>--model needs a model name</source>
        <translation>--model needs a model name</translation>
    </message>
    <message id="cli_option_pace_value">
        <source>--pace needs a number of 0 or more (1 = pauses as the device needs them)</source>
        <translation>--pace needs a number of 0 or more (1 = pauses as the device needs them)</translation>
    </message>
    <message id="cli_option_no_country">
        <source>--countries needs at least one country</source>
        <translation>--countries needs at least one country</translation>
    </message>
    <message id="cli_option_count_value">
        <source>--count needs a whole number of 1 or more</source>
        <translation>--count needs a whole number of 1 or more</translation>
    </message>
    <message id="cli_option_device_value">
        <source>--device needs a bus and port path such as 1-4.2 (see --list-devices)</source>
        <translation>--device needs a bus and port path such as 1-4.2 (see --list-devices)</translation>
    </message>
    <message id="cli_option_either">
        <source>choose either %1 or %2</source>
        <translation>choose either %1 or %2</translation>
    </message>
    <message id="cli_option_needs">
        <source>%1 needs %2</source>
        <translation>%1 needs %2</translation>
    </message>
    <message id="cli_option_several_models">
        <source>several models need --loop</source>
        <translation>several models need --loop</translation>
    </message>
    <message id="cli_option_list_devices_demo">
        <source>--list-devices lists real detectors: not with --demo</source>
        <translation>--list-devices lists real detectors: not with --demo</translation>
    </message>
    <message id="cli_option_device_demo">
        <source>--device chooses a real detector: not with --demo</source>
        <translation>--device chooses a real detector: not with --demo</translation>
    </message>
    <message id="cli_option_save_update_alone">
        <source>--save-update writes a file: not with --loop or --check</source>
        <translation>--save-update writes a file: not with --loop or --check</translation>
    </message>
    <message id="cli_option_pace_demo">
        <source>--pace needs --demo: a real detector always gets the pauses it needs</source>
        <translation>--pace needs --demo: a real detector always gets the pauses it needs</translation>
    </message>
    <message id="cli_see_help">
        <source>See zpx-update --help.</source>
        <translation>See zpx-update --help.</translation>
    </message>
    <message id="cli_help_usage">
        <source>Usage: zpx-update [options]
       zpx-update --loop [--count N] [options]
       zpx-update --list-devices
       zpx-update --demo [--model NAME[,NAME...]] [--pace FACTOR] [options]
       zpx-update --demo --list-models</source>
        <translation>Usage: zpx-update [options]
       zpx-update --loop [--count N] [options]
       zpx-update --list-devices
       zpx-update --demo [--model NAME[,NAME...]] [--pace FACTOR] [options]
       zpx-update --demo --list-models</translation>
    </message>
    <message id="cli_help_about">
        <source>Brings a ZPX speed-camera detector up to date over USB: identifies the
detector, asks the update server what is new, then writes the firmware, the
camera database, voice audio and display image into it, page by page with
read-back. Progress is shown as lines (a progress bar on a terminal).</source>
        <translation>Brings a ZPX speed-camera detector up to date over USB: identifies the
detector, asks the update server what is new, then writes the firmware, the
camera database, voice audio and display image into it, page by page with
read-back. Progress is shown as lines (a progress bar on a terminal).</translation>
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
        <translation>Device and server:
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
                       $ZPX_PROBE_URL or a well-known public page</translation>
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
        <translation>Camera database (models that let you choose countries):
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
                       the database with Strelka cameras)</translation>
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
        <translation>Station (one detector after another):
  --loop               after each update, completed or failed, wait for the
                       detector to be unplugged, then for the next one, and
                       update it with the same options; one summary line per
                       detector (time, model, versions before -&gt; after,
                       duration, result). Ctrl-C between two detectors ends
                       the session with its counts (exit status 0 when every
                       detector completed, else 1)
  --count N            with --loop: end the session after N detectors</translation>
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
        <translation>Session cache, update files, changed images:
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
                       log for both SHA-256 sums)</translation>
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
        <translation>Checking:
  --check              only connect: identify the detector, read its versions,
                       fetch what the update needs and show what it would
                       write; nothing is written. Exit status 10 when the
                       server has a newer version of a firmware the detector
                       reports a version for, 0 when it has none (even though
                       an update would still rewrite the database and, for
                       some models, the GPS firmware), 1 on failure</translation>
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
        <translation>Output:
  -q, --quiet          print only the final result line and errors
  --json               print the update's events as JSON, one object per line,
                       and nothing else on the standard output (see
                       json-events.md in the documentation)
                       Progress and results go to the standard output;
                       warnings, diagnostics and errors to the standard error.
                       Texts are in Russian when the locale is Russian.</translation>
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
        <translation>Demo (a simulated detector and an update server inside this program):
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
                       this update server instead of the built-in one</translation>
    </message>
    <message id="cli_help_general">
        <source>  -h, --help           show this text and exit
      --version        show the version and exit</source>
        <translation>  -h, --help           show this text and exit
      --version        show the version and exit</translation>
    </message>
    <message id="cli_help_interrupt">
        <source>Ctrl-C stops at once (a second Ctrl-C does not wait for the device). While
the detector is being written the first Ctrl-C only warns that stopping may
leave it unusable; a second one stops. SIGTERM and SIGHUP (the terminal
closed) stop at once. An update cut short is told on the next start until
the detector is updated again.</source>
        <translation>Ctrl-C stops at once (a second Ctrl-C does not wait for the device). While
the detector is being written the first Ctrl-C only warns that stopping may
leave it unusable; a second one stops. SIGTERM and SIGHUP (the terminal
closed) stop at once. An update cut short is told on the next start until
the detector is updated again.</translation>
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
        <translation>Exit status:
  0    the update completed (with --check: nothing newer on the server;
       with --loop: every detector of the session completed)
  1    it failed (the reason is shown); with --loop: a detector failed;
       with --list-devices: no device found or USB unreadable
  2    bad command line, unknown model or country
  3    the country choice was refused
  10   with --check: the server has a newer firmware version
  130  interrupted</translation>
    </message>
    <message id="journal_interrupted">
        <source>The update of the %1 was interrupted on %2 at %3 while writing %4. The detector may not work until it is updated again: connect it and update it.</source>
        <translation>The update of the %1 was interrupted on %2 at %3 while writing %4. The detector may not work until it is updated again: connect it and update it.</translation>
    </message>
    <message id="journal_cut_page">
        <source>%1 (page %2 of %3)</source>
        <translation>%1 (page %2 of %3)</translation>
    </message>
    <message id="journal_component_rd">
        <source>the RD firmware</source>
        <translation>the RD firmware</translation>
    </message>
    <message id="journal_component_gps">
        <source>the GPS firmware</source>
        <translation>the GPS firmware</translation>
    </message>
    <message id="journal_component_database">
        <source>the camera database</source>
        <translation>the camera database</translation>
    </message>
    <message id="journal_component_audio">
        <source>the voice audio</source>
        <translation>the voice audio</translation>
    </message>
    <message id="journal_component_image">
        <source>the display image</source>
        <translation>the display image</translation>
    </message>
    <message id="journal_month_1">
        <source>January</source>
        <translation>January</translation>
    </message>
    <message id="journal_month_2">
        <source>February</source>
        <translation>February</translation>
    </message>
    <message id="journal_month_3">
        <source>March</source>
        <translation>March</translation>
    </message>
    <message id="journal_month_4">
        <source>April</source>
        <translation>April</translation>
    </message>
    <message id="journal_month_5">
        <source>May</source>
        <translation>May</translation>
    </message>
    <message id="journal_month_6">
        <source>June</source>
        <translation>June</translation>
    </message>
    <message id="journal_month_7">
        <source>July</source>
        <translation>July</translation>
    </message>
    <message id="journal_month_8">
        <source>August</source>
        <translation>August</translation>
    </message>
    <message id="journal_month_9">
        <source>September</source>
        <translation>September</translation>
    </message>
    <message id="journal_month_10">
        <source>October</source>
        <translation>October</translation>
    </message>
    <message id="journal_month_11">
        <source>November</source>
        <translation>November</translation>
    </message>
    <message id="journal_month_12">
        <source>December</source>
        <translation>December</translation>
    </message>
    <message id="journal_date">
        <source>%2 %1</source>
        <translation>%2 %1</translation>
    </message>
    <message id="cli_interrupted_cut">
        <source>stopped while writing %1. The detector may not work until it is updated again: connect it and run zpx-update again.</source>
        <translation>stopped while writing %1. The detector may not work until it is updated again: connect it and run zpx-update again.</translation>
    </message>
    <message id="cli_no_sleep_inhibitor">
        <source>the system is not kept from sleeping during the write: %1</source>
        <translation>the system is not kept from sleeping during the write: %1</translation>
    </message>
    <message id="fail_no_internet">
        <source>This computer is not connected to the internet.</source>
        <translation>This computer is not connected to the internet.</translation>
    </message>
    <message id="fail_no_internet_advice">
        <source>Connect it to the internet, then unplug the detector to start again.</source>
        <translation>Connect it to the internet, then unplug the detector to start again.</translation>
    </message>
    <message id="cli_fail_no_internet_advice">
        <source>Connect it to the internet and run zpx-update again.</source>
        <translation>Connect it to the internet and run zpx-update again.</translation>
    </message>
    <message id="fail_server_unreachable">
        <source>The update server cannot be reached.</source>
        <translation>The update server cannot be reached.</translation>
    </message>
    <message id="fail_server_unreachable_advice">
        <source>Try again later: unplug the detector to start again.</source>
        <translation>Try again later: unplug the detector to start again.</translation>
    </message>
    <message id="cli_fail_server_unreachable_advice">
        <source>Try again later: run zpx-update again.</source>
        <translation>Try again later: run zpx-update again.</translation>
    </message>
    <message id="fail_server_name_not_resolved">
        <source>The address of the update server could not be found.</source>
        <translation>The address of the update server could not be found.</translation>
    </message>
    <message id="fail_server_name_not_resolved_advice">
        <source>Check the network settings of this computer, then unplug the detector to start again.</source>
        <translation>Check the network settings of this computer, then unplug the detector to start again.</translation>
    </message>
    <message id="cli_fail_server_name_not_resolved_advice">
        <source>Check the network settings of this computer and run zpx-update again.</source>
        <translation>Check the network settings of this computer and run zpx-update again.</translation>
    </message>
    <message id="fail_server_refused">
        <source>The update server refused the connection.</source>
        <translation>The update server refused the connection.</translation>
    </message>
    <message id="fail_server_refused_advice">
        <source>Try again later: unplug the detector to start again.</source>
        <translation>Try again later: unplug the detector to start again.</translation>
    </message>
    <message id="cli_fail_server_refused_advice">
        <source>Try again later: run zpx-update again.</source>
        <translation>Try again later: run zpx-update again.</translation>
    </message>
    <message id="fail_tls_untrusted">
        <source>This computer does not trust the certificate of the update server.</source>
        <translation>This computer does not trust the certificate of the update server.</translation>
    </message>
    <message id="fail_tls_untrusted_advice">
        <source>If your network inspects secure connections, name its certificate file in SSL_CERT_FILE, then unplug the detector to start again.</source>
        <translation>If your network inspects secure connections, name its certificate file in SSL_CERT_FILE, then unplug the detector to start again.</translation>
    </message>
    <message id="cli_fail_tls_untrusted_advice">
        <source>If your network inspects secure connections, name its certificate file in SSL_CERT_FILE and run zpx-update again.</source>
        <translation>If your network inspects secure connections, name its certificate file in SSL_CERT_FILE and run zpx-update again.</translation>
    </message>
    <message id="fail_tls_name_mismatch">
        <source>The certificate of the update server was issued for another name.</source>
        <translation>The certificate of the update server was issued for another name.</translation>
    </message>
    <message id="fail_tls_name_mismatch_advice">
        <source>Try again from another network: unplug the detector to start again.</source>
        <translation>Try again from another network: unplug the detector to start again.</translation>
    </message>
    <message id="cli_fail_tls_name_mismatch_advice">
        <source>Try again from another network: run zpx-update again.</source>
        <translation>Try again from another network: run zpx-update again.</translation>
    </message>
    <message id="fail_tls_expired">
        <source>The certificate of the update server has expired or is not valid yet.</source>
        <translation>The certificate of the update server has expired or is not valid yet.</translation>
    </message>
    <message id="fail_tls_expired_advice">
        <source>Check the date and time of this computer, then unplug the detector to start again.</source>
        <translation>Check the date and time of this computer, then unplug the detector to start again.</translation>
    </message>
    <message id="cli_fail_tls_expired_advice">
        <source>Check the date and time of this computer and run zpx-update again.</source>
        <translation>Check the date and time of this computer and run zpx-update again.</translation>
    </message>
    <message id="fail_server_timed_out">
        <source>The update server did not answer in time.</source>
        <translation>The update server did not answer in time.</translation>
    </message>
    <message id="fail_server_timed_out_advice">
        <source>Try again later: unplug the detector to start again.</source>
        <translation>Try again later: unplug the detector to start again.</translation>
    </message>
    <message id="cli_fail_server_timed_out_advice">
        <source>Try again later: run zpx-update again.</source>
        <translation>Try again later: run zpx-update again.</translation>
    </message>
    <message id="fail_server_stalled">
        <source>The update server stopped sending data.</source>
        <translation>The update server stopped sending data.</translation>
    </message>
    <message id="fail_server_stalled_advice">
        <source>Check the network connection, then unplug the detector to start again.</source>
        <translation>Check the network connection, then unplug the detector to start again.</translation>
    </message>
    <message id="cli_fail_server_stalled_advice">
        <source>Check the network connection and run zpx-update again.</source>
        <translation>Check the network connection and run zpx-update again.</translation>
    </message>
    <message id="fail_server_http_status">
        <source>The update server answered with error %1.</source>
        <translation>The update server answered with error %1.</translation>
    </message>
    <message id="fail_server_http_status_advice">
        <source>Try again later: unplug the detector to start again.</source>
        <translation>Try again later: unplug the detector to start again.</translation>
    </message>
    <message id="cli_fail_server_http_status_advice">
        <source>Try again later: run zpx-update again.</source>
        <translation>Try again later: run zpx-update again.</translation>
    </message>
    <message id="fail_server_broken_off">
        <source>The connection to the update server broke off.</source>
        <translation>The connection to the update server broke off.</translation>
    </message>
    <message id="fail_server_broken_off_advice">
        <source>Check the network connection, then unplug the detector to start again.</source>
        <translation>Check the network connection, then unplug the detector to start again.</translation>
    </message>
    <message id="cli_fail_server_broken_off_advice">
        <source>Check the network connection and run zpx-update again.</source>
        <translation>Check the network connection and run zpx-update again.</translation>
    </message>
    <message id="fail_server_answer_unusable">
        <source>The update server sent an answer the updater cannot use.</source>
        <translation>The update server sent an answer the updater cannot use.</translation>
    </message>
    <message id="fail_server_answer_unusable_advice">
        <source>Try again later: unplug the detector to start again.</source>
        <translation>Try again later: unplug the detector to start again.</translation>
    </message>
    <message id="cli_fail_server_answer_unusable_advice">
        <source>Try again later: run zpx-update again.</source>
        <translation>Try again later: run zpx-update again.</translation>
    </message>
    <message id="fail_device_disconnected">
        <source>The detector was disconnected.</source>
        <translation>The detector was disconnected.</translation>
    </message>
    <message id="fail_device_disconnected_advice">
        <source>Plug it in and press Connect.</source>
        <translation>Plug it in and press Connect.</translation>
    </message>
    <message id="cli_fail_device_disconnected_advice">
        <source>Plug it in and run zpx-update again.</source>
        <translation>Plug it in and run zpx-update again.</translation>
    </message>
    <message id="fail_device_not_recognized">
        <source>The device did not answer as a ZPX detector.</source>
        <translation>The device did not answer as a ZPX detector.</translation>
    </message>
    <message id="fail_device_not_recognized_advice">
        <source>Unplug it and plug in the detector again.</source>
        <translation>Unplug it and plug in the detector again.</translation>
    </message>
    <message id="cli_fail_device_not_recognized_advice">
        <source>Unplug it, plug in the detector and run zpx-update again.</source>
        <translation>Unplug it, plug in the detector and run zpx-update again.</translation>
    </message>
    <message id="fail_write_rejected">
        <source>The detector did not keep what was written into it.</source>
        <translation>The detector did not keep what was written into it.</translation>
    </message>
    <message id="fail_write_rejected_advice">
        <source>Unplug the detector, plug it in again and press Connect.</source>
        <translation>Unplug the detector, plug it in again and press Connect.</translation>
    </message>
    <message id="cli_fail_write_rejected_advice">
        <source>Unplug the detector, plug it in again and run zpx-update again.</source>
        <translation>Unplug the detector, plug it in again and run zpx-update again.</translation>
    </message>
    <message id="fail_no_permission">
        <source>This user may not open the detector.</source>
        <translation>This user may not open the detector.</translation>
    </message>
    <message id="fail_no_permission_advice">
        <source>Install the package's udev rule, then unplug the detector and plug it in again.</source>
        <translation>Install the package's udev rule, then unplug the detector and plug it in again.</translation>
    </message>
    <message id="cli_fail_no_permission_advice">
        <source>Install the package's udev rule, plug the detector in again and run zpx-update again.</source>
        <translation>Install the package's udev rule, plug the detector in again and run zpx-update again.</translation>
    </message>
    <message id="fail_selection_rejected">
        <source>The chosen countries could not be prepared for the detector.</source>
        <translation>The chosen countries could not be prepared for the detector.</translation>
    </message>
    <message id="fail_selection_rejected_advice">
        <source>Unplug the detector to start again, and choose fewer countries.</source>
        <translation>Unplug the detector to start again, and choose fewer countries.</translation>
    </message>
    <message id="cli_fail_selection_rejected_advice">
        <source>Run zpx-update again and choose fewer countries.</source>
        <translation>Run zpx-update again and choose fewer countries.</translation>
    </message>
    <message id="fail_stopped">
        <source>The update was stopped.</source>
        <translation>The update was stopped.</translation>
    </message>
    <message id="fail_stopped_advice">
        <source>Start the updater again to finish it.</source>
        <translation>Start the updater again to finish it.</translation>
    </message>
    <message id="cli_fail_stopped_advice">
        <source>Run zpx-update again to finish it.</source>
        <translation>Run zpx-update again to finish it.</translation>
    </message>
    <message id="fail_internal">
        <source>The update stopped because of an error in the updater.</source>
        <translation>The update stopped because of an error in the updater.</translation>
    </message>
    <message id="fail_internal_advice">
        <source>Unplug the detector to start again.</source>
        <translation>Unplug the detector to start again.</translation>
    </message>
    <message id="cli_fail_internal_advice">
        <source>Run zpx-update again.</source>
        <translation>Run zpx-update again.</translation>
    </message>
    <message id="fail_download_advice">
        <source>The detector may not work until it is updated again: unplug it, plug it in again and press Connect.</source>
        <translation>The detector may not work until it is updated again: unplug it, plug it in again and press Connect.</translation>
    </message>
    <message id="cli_fail_download_advice">
        <source>The detector may not work until it is updated again: keep it plugged in and run zpx-update again.</source>
        <translation>The detector may not work until it is updated again: keep it plugged in and run zpx-update again.</translation>
    </message>
    <message id="cli_failure_detail">
        <source>Details: %1</source>
        <translation>Details: %1</translation>
    </message>
    <message id="ui_details_happened">
        <source>What happened: %1</source>
        <translation>What happened: %1</translation>
    </message>
    <message id="fail_detector_busy">
        <source>Another program is writing this detector.</source>
        <translation>Another program is writing this detector.</translation>
    </message>
    <message id="fail_detector_busy_advice">
        <source>Wait until it has finished, then unplug the detector and connect it again.</source>
        <translation>Wait until it has finished, then unplug the detector and connect it again.</translation>
    </message>
    <message id="cli_fail_detector_busy_advice">
        <source>Wait until it has finished, then run zpx-update again.</source>
        <translation>Wait until it has finished, then run zpx-update again.</translation>
    </message>
    <message id="cli_no_system_bus">
        <source>no system bus (%1)</source>
        <translation>no system bus (%1)</translation>
    </message>
    <message id="cli_no_logind">
        <source>logind refused or is missing (%1)</source>
        <translation>logind refused or is missing (%1)</translation>
    </message>
    <message id="cli_no_inhibitor_lock">
        <source>logind's answer held no lock</source>
        <translation>logind's answer held no lock</translation>
    </message>
    <message id="cli_panel_rd">
        <source>RD %1</source>
        <translation>RD %1</translation>
    </message>
    <message id="ui_plan_refused">
        <source>not possible: the server's layout is unusable (%1)</source>
        <translation>not possible: the server's layout is unusable (%1)</translation>
    </message>
    <message id="ui_plan_refused_summary">
        <source>The update is not possible: the server describes %1 in a way that cannot be written safely. Nothing will be written.</source>
        <translation>The update is not possible: the server describes %1 in a way that cannot be written safely. Nothing will be written.</translation>
    </message>
    <message id="cli_plan_refused">
        <source>not possible: the server's layout is unusable (%1)</source>
        <translation>not possible: the server's layout is unusable (%1)</translation>
    </message>
    <message id="cli_plan_result_refused">
        <source>Update not possible: the server describes %1 in a way that cannot be written safely; nothing will be written.</source>
        <translation>Update not possible: the server describes %1 in a way that cannot be written safely; nothing will be written.</translation>
    </message>
    <message id="cli_answer_device_information">
        <source>device information</source>
        <translation>device information</translation>
    </message>
    <message id="cli_answer_firmware_index">
        <source>firmware list</source>
        <translation>firmware list</translation>
    </message>
    <message id="cli_answer_database_identifier">
        <source>database identifier</source>
        <translation>database identifier</translation>
    </message>
    <message id="cli_answer_country_list">
        <source>country list</source>
        <translation>country list</translation>
    </message>
    <message id="cli_answer_camera_database">
        <source>camera database</source>
        <translation>camera database</translation>
    </message>
    <message id="cli_origin_cache">
        <source>From this session's cache (fetched up to %1 min ago, not downloaded again): %2</source>
        <translation>From this session's cache (fetched up to %1 min ago, not downloaded again): %2</translation>
    </message>
    <message id="cli_origin_update_file">
        <source>From the update file %1 (answers fetched %2): the internet check is skipped and no report goes to the update server.</source>
        <translation>From the update file %1 (answers fetched %2): the internet check is skipped and no report goes to the update server.</translation>
    </message>
    <message id="cli_update_file_saved">
        <source>Saved the update file %1: model %2, %3 answers, fetched %4.</source>
        <translation>Saved the update file %1: model %2, %3 answers, fetched %4.</translation>
    </message>
    <message id="cli_update_file_fetch_failed">
        <source>The answers for the model %1 could not be fetched: %2</source>
        <translation>The answers for the model %1 could not be fetched: %2</translation>
    </message>
    <message id="cli_update_file_refused">
        <source>The update file is refused, nothing was written: %1</source>
        <translation>The update file is refused, nothing was written: %1</translation>
    </message>
    <message id="cli_changed_image">
        <source>WARNING: the %1 %2 from the server is not the image written before under the same version: its bytes changed (SHA-256 then %3, now %4).</source>
        <translation>WARNING: the %1 %2 from the server is not the image written before under the same version: its bytes changed (SHA-256 then %3, now %4).</translation>
    </message>
    <message id="cli_changed_image_refused">
        <source>Nothing was written: a firmware image changed under the same version. Write it anyway only if you trust the server: --accept-changed-image.</source>
        <translation>Nothing was written: a firmware image changed under the same version. Write it anyway only if you trust the server: --accept-changed-image.</translation>
    </message>
    <message id="ui_menu_file">
        <source>File</source>
        <translation>File</translation>
    </message>
    <message id="ui_menu_update_from_file">
        <source>Update from a file...</source>
        <translation>Update from a file...</translation>
    </message>
    <message id="ui_menu_update_from_network">
        <source>Update from the network</source>
        <translation>Update from the network</translation>
    </message>
    <message id="ui_update_file_filter">
        <source>Update files (*.zpxupdate *.tar);;All files (*)</source>
        <translation>Update files (*.zpxupdate *.tar);;All files (*)</translation>
    </message>
    <message id="ui_update_file_refused">
        <source>The update file is refused, nothing was written:
%1</source>
        <translation>The update file is refused, nothing was written:
%1</translation>
    </message>
    <message id="ui_changed_image_question">
        <source>A firmware image from the server is not the one written before under the same version: its bytes changed. Write it anyway?</source>
        <translation>A firmware image from the server is not the one written before under the same version: its bytes changed. Write it anyway?</translation>
    </message>
    <message id="ui_changed_image_line">
        <source>%1 %2: SHA-256 then %3, now %4</source>
        <translation>%1 %2: SHA-256 then %3, now %4</translation>
    </message>
    <message id="ui_a11y_progress_idle">
        <source>Update progress</source>
        <translation>Update progress</translation>
    </message>
    <message id="ui_a11y_progress_connect">
        <source>Connecting to the detector and the update server</source>
        <translation>Connecting to the detector and the update server</translation>
    </message>
    <message id="ui_a11y_progress_writing">
        <source>Writing: %1</source>
        <translation>Writing: %1</translation>
    </message>
    <message id="ui_a11y_detector_removed">
        <source>The detector was unplugged.</source>
        <translation>The detector was unplugged.</translation>
    </message>
    <message id="ui_a11y_plan_row">
        <source>%1: %2</source>
        <translation>%1: %2</translation>
    </message>
    <message id="ui_a11y_connect_description">
        <source>Finds the detector and asks the update server what is new</source>
        <translation>Finds the detector and asks the update server what is new</translation>
    </message>
    <message id="ui_a11y_download_description">
        <source>Writes the update into the detector</source>
        <translation>Writes the update into the detector</translation>
    </message>
    <message id="ui_a11y_busy">
        <source>Working</source>
        <translation>Working</translation>
    </message>
    <message id="ui_a11y_device_picture">
        <source>Detector</source>
        <translation>Detector</translation>
    </message>
    <message id="ui_a11y_sheet_filter">
        <source>Find a country by name</source>
        <translation>Find a country by name</translation>
    </message>
    <message id="ui_a11y_sheet_table">
        <source>Countries</source>
        <translation>Countries</translation>
    </message>
    <message id="ui_a11y_sheet_table_description">
        <source>Space chooses the current country or leaves it out; Return loads the chosen ones</source>
        <translation>Space chooses the current country or leaves it out; Return loads the chosen ones</translation>
    </message>
    <message id="ui_a11y_details_text">
        <source>Details of the failure</source>
        <translation>Details of the failure</translation>
    </message>
    <message id="ui_a11y_writing">
        <source>Writing %2 of %3: %1</source>
        <translation>Writing %2 of %3: %1</translation>
    </message>
</context>
</TS>
