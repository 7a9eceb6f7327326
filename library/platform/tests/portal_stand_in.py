#!/usr/bin/python3
"""A stand-in for the desktop's xdg-desktop-portal on a test's private session bus: the ScreenCast
interface (and, with --remote, the RemoteDesktop one) with their properties, their request objects
answering through Response signals as the real portal does, and a log of what was asked and of
every input event.

  portal_stand_in.py LOG [--source-types N] [--remote]

Prints "ready" when it owns org.freedesktop.portal.Desktop. The stream it hands out is node 77,
1920x1080; OpenPipeWireRemote gives a descriptor of /dev/null (no PipeWire here). SIGUSR1 closes
every session it made as the desktop's own stop control does (their Closed signal), and logs
"closed by the desktop"."""
import argparse
import os
import signal
import sys

from gi.repository import Gio, GLib

PATH = "/org/freedesktop/portal/desktop"
XML = """<node>
<interface name="org.freedesktop.portal.ScreenCast">
  <method name="CreateSession"><arg type="a{sv}" direction="in"/><arg type="o" direction="out"/></method>
  <method name="SelectSources"><arg type="o" direction="in"/><arg type="a{sv}" direction="in"/><arg type="o" direction="out"/></method>
  <method name="Start"><arg type="o" direction="in"/><arg type="s" direction="in"/><arg type="a{sv}" direction="in"/><arg type="o" direction="out"/></method>
  <method name="OpenPipeWireRemote"><arg type="o" direction="in"/><arg type="a{sv}" direction="in"/><arg type="h" direction="out"/></method>
  <property name="AvailableSourceTypes" type="u" access="read"/>
  <property name="AvailableCursorModes" type="u" access="read"/>
  <property name="version" type="u" access="read"/>
</interface>
<interface name="org.freedesktop.portal.RemoteDesktop">
  <method name="CreateSession"><arg type="a{sv}" direction="in"/><arg type="o" direction="out"/></method>
  <method name="SelectDevices"><arg type="o" direction="in"/><arg type="a{sv}" direction="in"/><arg type="o" direction="out"/></method>
  <method name="Start"><arg type="o" direction="in"/><arg type="s" direction="in"/><arg type="a{sv}" direction="in"/><arg type="o" direction="out"/></method>
  <method name="NotifyPointerMotionAbsolute"><arg type="o" direction="in"/><arg type="a{sv}" direction="in"/><arg type="u" direction="in"/><arg type="d" direction="in"/><arg type="d" direction="in"/></method>
  <method name="NotifyPointerButton"><arg type="o" direction="in"/><arg type="a{sv}" direction="in"/><arg type="i" direction="in"/><arg type="u" direction="in"/></method>
  <method name="NotifyKeyboardKeysym"><arg type="o" direction="in"/><arg type="a{sv}" direction="in"/><arg type="i" direction="in"/><arg type="u" direction="in"/></method>
  <property name="AvailableDeviceTypes" type="u" access="read"/>
  <property name="version" type="u" access="read"/>
</interface>
</node>"""

NODE = 77


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("log")
    parser.add_argument("--source-types", type=int, default=1)
    parser.add_argument("--remote", action="store_true")
    args = parser.parse_args()
    log = open(args.log, "a", buffering=1)
    bus = Gio.bus_get_sync(Gio.BusType.SESSION, None)
    info = Gio.DBusNodeInfo.new_for_xml(XML)
    properties = {
        "org.freedesktop.portal.ScreenCast": {"AvailableSourceTypes": args.source_types, "AvailableCursorModes": 3,
                                              "version": 4},
        "org.freedesktop.portal.RemoteDesktop": {"AvailableDeviceTypes": 3, "version": 2},
    }
    remote_sessions = set()
    sessions = []  # (sender, path) of every session made

    def close_sessions():
        for sender, path in sessions:
            bus.emit_signal(sender, path, "org.freedesktop.portal.Session", "Closed", GLib.Variant("(a{sv})", ({},)))
        log.write("closed by the desktop\n")
        return True

    GLib.unix_signal_add(GLib.PRIORITY_DEFAULT, signal.SIGUSR1, close_sessions)

    def respond(sender, token, results):
        path = "%s/request/%s/%s" % (PATH, sender[1:].replace(".", "_"), token)
        # After the method's own reply, as the portal answers once the user has chosen.
        GLib.idle_add(lambda: bus.emit_signal(sender, path, "org.freedesktop.portal.Request", "Response",
                                              GLib.Variant("(ua{sv})", (0, results))) and False)
        return GLib.Variant("(o)", (path,))

    def call(connection, sender, path, interface, method, parameters, invocation):
        short = interface.rsplit(".", 1)[1]
        values = parameters.unpack()
        if method.startswith("Notify"):
            numbers = " ".join(str(v) for v in values[2:])
            log.write("%s %s\n" % (method, numbers))
            invocation.return_value(None)
            return
        log.write("%s.%s\n" % (short, method))
        if method == "OpenPipeWireRemote":
            fds = Gio.UnixFDList.new()
            fds.append(os.open("/dev/null", os.O_RDONLY))
            invocation.return_value_with_unix_fd_list(GLib.Variant("(h)", (0,)), fds)
            return
        options = values[-1]
        token = options.get("handle_token", "t")
        if method == "CreateSession":
            session = "%s/session/%s/%s" % (PATH, sender[1:].replace(".", "_"), options["session_handle_token"])
            if short == "RemoteDesktop":
                remote_sessions.add(session)
            sessions.append((sender, session))
            invocation.return_value(respond(sender, token, {"session_handle": GLib.Variant("s", session)}))
        elif method == "Start":
            results = {"streams": GLib.Variant("a(ua{sv})", [(NODE, {"size": GLib.Variant("(ii)", (1920, 1080))})])}
            if values[0] in remote_sessions:
                results["devices"] = GLib.Variant("u", 3)
            invocation.return_value(respond(sender, token, results))
        else:
            invocation.return_value(respond(sender, token, {}))

    def get(connection, sender, path, interface, name):
        return GLib.Variant("u", properties[interface][name])

    for interface in info.interfaces:
        if interface.name.endswith("RemoteDesktop") and not args.remote:
            continue
        bus.register_object(PATH, interface, call, get, None)
    Gio.bus_own_name_on_connection(bus, "org.freedesktop.portal.Desktop", 0,
                                   lambda *a: print("ready", flush=True), None)
    GLib.MainLoop().run()


if __name__ == "__main__":
    sys.exit(main())
