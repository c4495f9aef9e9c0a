<?xml version="1.0" encoding="utf-8"?>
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
    <message id="str_check_internet">
        <source>No internet connection. Check your network and start the updater again.</source>
        <translation>No internet connection. Check your network and start the updater again.</translation>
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
</context>
</TS>
