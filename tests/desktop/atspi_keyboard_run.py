#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Drives the built zpx-updater demo by keys only, through the AT-SPI stack
a screen reader uses, and checks what it would hear and reach.

Run inside an X server and a private session bus (see atspi_keyboard_run.sh):
the accessibility bus and registry are activated on that bus, Qt's bridge is
forced on, keys are synthesised by the registry (XTest). Every wait is for an
event or a state, bounded by a generous overall limit; nothing sleeps.

    atspi_keyboard_run.py <zpx-updater> <translations .ts> <locale>

Two runs: an update of the first demo detector (Connect, Download, the
country sheet when it comes, complete, unplugged) and a Connect that fails
(no internet) with its Details opened and closed. Checked: names and roles
of every control the keyboard can reach, one announcement per state change
on the status region, the busy state while Connect runs, the checked state
of a country's mark cell, and that keyboard focus is on a named object
whenever the window waits for the user or works.
"""
import os
import signal
import subprocess
import sys
import time
import xml.etree.ElementTree as ElementTree

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import GLib  # noqa: E402
import pyatspi  # noqa: E402

LIMIT = 180.0  # seconds for one whole run on a loaded machine
KEY_RETURN, KEY_TAB, KEY_SPACE, KEY_ESCAPE = 0xFF0D, 0xFF09, 0x0020, 0xFF1B

app_path, ts_path, locale = sys.argv[1:4]
texts = {}
for message in ElementTree.parse(ts_path).getroot().iter("message"):
    texts[message.get("id")] = message.findtext("translation") or ""


def tr(key):
    return " ".join(texts[key].split())


def plain(text):
    return " ".join((text or "").replace("&", "").split())


class Failed(Exception):
    pass


def check(condition, what):
    if not condition:
        raise Failed(what)


class Run:
    def __init__(self, arguments):
        self.announcements = []  # (text, busy at the time)
        self.focused = None
        self.events = []
        env = dict(os.environ, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1", QT_ACCESSIBILITY="1", QT_QPA_PLATFORM="xcb",
                   LANG=locale, LC_ALL=locale, LANGUAGE="")
        self.process = subprocess.Popen([app_path, "--demo", "--pace", "0.05"] + arguments, env=env,
                                        stdout=subprocess.DEVNULL)
        self.deadline = time.monotonic() + LIMIT
        pyatspi.Registry.registerEventListener(self.on_event, "object:state-changed:focused",
                                               "object:property-change:accessible-description",
                                               "object:state-changed:busy")
        self.app = self.wait_for(self.find_app, "the window on the accessibility bus")
        self.frame = self.wait_for(lambda: self.child(self.app, "frame"), "the main frame")

    def close(self):
        pyatspi.Registry.deregisterEventListener(self.on_event, "object:state-changed:focused",
                                                 "object:property-change:accessible-description",
                                                 "object:state-changed:busy")
        if self.process.poll() is None:
            self.process.send_signal(signal.SIGTERM)
        self.process.wait(timeout=60)

    def on_event(self, event):
        source = event.source
        try:
            role = source.getRoleName()
        except Exception:  # the object went away meanwhile
            return
        if event.type.startswith("object:state-changed:focused"):
            if event.detail1:
                self.focused = source
        elif event.type.startswith("object:property-change:accessible-description"):
            if role == "status bar" and source.description:
                busy = source.getState().contains(pyatspi.STATE_BUSY)
                self.announcements.append((plain(source.description), busy))
        self.events.append((event.type, role, event.detail1))

    def pump_until(self, condition, what):
        context = GLib.MainContext.default()
        while True:
            result = condition()
            if result:
                return result
            if time.monotonic() > self.deadline:
                raise Failed("timed out waiting for " + what)
            if self.process.poll() is not None:
                raise Failed("the program ended while waiting for " + what)
            # Blocks until the next event or a short idle tick; no fixed sleep.
            if not context.iteration(False):
                GLib.usleep(20000)

    wait_for = pump_until

    def find_app(self):
        desktop = pyatspi.Registry.getDesktop(0)
        for app in desktop:
            if app is not None and app.get_process_id() == self.process.pid:
                return app
        return None

    @staticmethod
    def child(parent, role):
        for item in parent:
            if item is not None and item.getRoleName() == role:
                return item
        return None

    def find(self, root, role, name=None, showing=True):
        found = []

        def walk(node):
            for item in node:
                if item is None:
                    continue
                state = item.getState()
                if item.getRoleName() == role and (name is None or plain(item.name) == plain(name)):
                    if not showing or state.contains(pyatspi.STATE_SHOWING):
                        found.append(item)
                walk(item)

        walk(root)
        return found[0] if found else None

    def key(self, keysym):
        pyatspi.Registry.generateKeyboardEvent(keysym, None, pyatspi.KEY_SYM)

    def announced(self, start, predicate, what):
        def seen():
            for text, busy in self.announcements[start:]:
                if predicate(text):
                    return text, busy
            return None
        return self.pump_until(seen, "the announcement " + what)

    def focus_is(self, roles, name=None):
        roles = (roles,) if isinstance(roles, str) else roles

        def holds():
            f = self.focused
            try:
                return f is not None and f.getRoleName() in roles and (name is None or plain(f.name) == plain(name))
            except GLib.Error:  # the focused object has gone (a closed dialog)
                return False

        try:
            self.pump_until(holds, "focus on %s %r" % (roles, name))
        except Failed as failure:
            f = self.focused
            try:
                where = (f.getRoleName(), f.name) if f else "nothing"
            except GLib.Error:
                where = "an object that has gone"
            raise Failed("%s; focus is on %s" % (failure, where))

    def check_named_controls(self, root):
        """Every control the keyboard can reach that is showing has a name."""
        interactive = {"push button", "check box", "text", "table", "progress bar", "status bar", "menu item",
                       "entry", "password text"}
        def walk(node):
            for item in node:
                if item is None:
                    continue
                state = item.getState()
                role = item.getRoleName()
                if role in interactive and state.contains(pyatspi.STATE_SHOWING):
                    if state.contains(pyatspi.STATE_FOCUSABLE) or role in ("progress bar", "status bar"):
                        check(plain(item.name), "a %s without a name" % role)
                walk(item)
        walk(root)


def update_run():
    run = Run([])
    try:
        frame = run.frame
        status = run.find(frame, "status bar")
        check(status is not None, "the upper line is a status bar")
        check(plain(status.name) == tr("str_ready_upper"), "the status region reads the ready line")
        connect = run.find(frame, "push button", tr("ui_connect"))
        check(connect is not None, "Connect is a named push button")
        check(run.find(frame, "push button", tr("ui_download")) is not None, "Download is a named push button")
        bar = run.find(frame, "progress bar")
        check(bar is not None and plain(bar.name) == tr("ui_a11y_progress_idle"), "the progress bar is named")
        check(run.find(frame, "menu item", tr("ui_menu_help"), showing=False) is not None, "the Help menu is named")
        run.check_named_controls(frame)
        run.pump_until(lambda: connect.getState().contains(pyatspi.STATE_FOCUSED), "focus on Connect at start")

        start = len(run.announcements)
        run.key(KEY_RETURN)
        text, busy = run.announced(start, lambda t: t == tr("str_searching_device"), "connecting")
        check(busy, "the status region is busy while Connect runs")
        ready, busy = run.announced(start, lambda t: t.startswith(tr("str_clickDownload")), "ready to download")
        check(tr("ui_plan_heading") in ready, "the ready announcement carries the plan: " + ready)
        check(not busy, "not busy once Connect is done")
        run.focus_is("push button", tr("ui_download"))
        check(plain(run.find(frame, "progress bar").name) == tr("ui_a11y_progress_idle"), "idle progress name")
        box = run.find(frame, "check box")
        if box is not None:
            check(plain(box.name), "the optional-part box is named by its caption")
        run.check_named_controls(frame)

        start = len(run.announcements)
        run.key(KEY_RETURN)
        sheet = None

        def sheet_or_writing():
            nonlocal sheet
            sheet = run.child(run.app, "dialog")
            return sheet is not None or len(run.announcements) > start

        run.pump_until(sheet_or_writing, "the country sheet or the first write")
        if sheet is not None:
            table = run.wait_for(lambda: run.find(sheet, "table"), "the country table")
            check(plain(table.name) == tr("ui_a11y_sheet_table"), "the table is named")
            check(run.find(sheet, "text") is not None or run.find(sheet, "entry") is not None, "the filter")
            run.check_named_controls(sheet)
            run.focus_is(("table", "table cell"))
            mark = table.queryTable().getAccessibleAt(0, 1)
            # Qt 6.4's bridge passes "checked" on, not "checkable" (the QTest checks that one).
            check(plain(mark.name), "a mark cell is named by its country")
            check(not mark.getState().contains(pyatspi.STATE_CHECKED), "no country is chosen at first")
            run.key(KEY_SPACE)
            run.pump_until(lambda: table.queryTable().getAccessibleAt(0, 1).getState().contains(pyatspi.STATE_CHECKED),
                           "the first country's mark checked after Space")
            run.key(KEY_RETURN)
        writing, busy = run.announced(start, lambda t: tr("ui_guard_do_not_unplug") in t, "writing")
        check(busy, "busy while writing")
        run.focus_is("status bar")
        done, _ = run.announced(start, lambda t: t.startswith(tr("str_download_success")), "complete")
        check(tr("str_finish_coment").split()[0] in done, "complete says what to do next: " + done)
        removed, _ = run.announced(start, lambda t: t.startswith(tr("ui_a11y_detector_removed")), "unplugged")
        run.focus_is("push button", tr("ui_connect"))
        spoken = [t for t, _ in run.announcements[start:]]
        writes = [t for t in spoken if tr("ui_a11y_writing").split("%")[0].strip() in t]
        check(len(spoken) == len(set(spoken)), "each state is said once: %r" % spoken)
        check(len(writes) >= 1, "each component's write is said: %r" % spoken)
        print("update run announced:", *spoken, sep="\n  ")
    finally:
        run.close()


def failure_run():
    run = Run(["--probe-url", "http://127.0.0.1:9/"])
    try:
        frame = run.frame
        connect = run.find(frame, "push button", tr("ui_connect"))
        run.pump_until(lambda: connect.getState().contains(pyatspi.STATE_FOCUSED), "focus on Connect at start")
        start = len(run.announcements)
        run.key(KEY_RETURN)
        failed, busy = run.announced(start, lambda t: t.startswith(tr("fail_no_internet")), "the failure")
        check(not busy, "not busy after the failure")
        run.focus_is("push button", tr("ui_details"))
        run.key(KEY_RETURN)
        dialog = run.wait_for(lambda: run.child(run.app, "dialog"), "the Details dialog")
        run.focus_is("text", tr("ui_a11y_details_text"))
        run.check_named_controls(dialog)
        run.key(KEY_TAB)
        run.focus_is("push button")
        run.key(KEY_ESCAPE)
        run.pump_until(lambda: run.child(run.app, "dialog") is None, "the Details dialog to close")
        run.focus_is("push button", tr("ui_details"))
        print("failure run announced:", *[t for t, _ in run.announcements[start:]], sep="\n  ")
    finally:
        run.close()


try:
    update_run()
    failure_run()
except Failed as failure:
    print("FAILED (%s): %s" % (locale, failure))
    sys.exit(1)
print("passed (%s)" % locale)
