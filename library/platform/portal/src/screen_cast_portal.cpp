/*
 * Runs a desktop screen share over D-Bus, from the check of what the portal offers to the PipeWire
 * descriptor and the input sent back to the shared stream. start() opens a private bus connection,
 * probes it, then sends the portal's requests one after another, each waiting in its own main-loop
 * iterations for a Response signal. The finished cast owns the connection, the session handle and
 * the descriptor until close(). Two mutexes split its state: mMutex covers the connection and
 * descriptor, mSignalMutex the context that the end-of-session signals arrive on. Where both are
 * needed, mMutex is taken first.
 */
#include "desktop_portal/screen_cast_portal.h"

#include <gio/gio.h>
#include <gio/gunixfdlist.h>
#include <unistd.h>

#include <chrono>
#include <optional>

namespace SenderPlatform {

namespace {

constexpr const char* kPortalName = "org.freedesktop.portal.Desktop";
constexpr const char* kPortalPath = "/org/freedesktop/portal/desktop";
constexpr const char* kScreenCast = "org.freedesktop.portal.ScreenCast";
constexpr const char* kRemoteDesktop = "org.freedesktop.portal.RemoteDesktop";
constexpr const char* kRequest = "org.freedesktop.portal.Request";
constexpr const char* kSession = "org.freedesktop.portal.Session";
// A plain D-Bus call that the portal answers at once (not a dialog).
constexpr int kCallTimeoutMs = 25000;
// The portal's cursor modes: embedded draws the pointer into the picture.
constexpr uint32_t kCursorHidden = 1;
constexpr uint32_t kCursorEmbedded = 2;
constexpr uint32_t kPersistUntilRevoked = 2;

// Consumes the error: it is freed here, so the caller must not touch it afterwards. Null gives an
// empty string, which lets callers append the result without a check of their own.
std::string takeError(GError* error) {
    if (!error) return "";
    std::string text = error->message ? error->message : "unknown error";
    g_error_free(error);
    return text;
}

// Returns a connection the caller must close and unref, or null with *why set; *why is left alone
// on success. The message-bus flag makes GDBus register with the bus while connecting, which gives
// the connection the unique name PortalRequests builds its paths from.
GDBusConnection* openSessionBus(std::string* why) {
    GError* error = nullptr;
    gchar* address = g_dbus_address_get_for_bus_sync(G_BUS_TYPE_SESSION, nullptr, &error);
    if (!address) {
        *why = "no session bus: " + takeError(error);
        return nullptr;
    }
    // A connection of its own: its signals are served by the thread that waits on them, and closing
    // it ends every portal session it made.
    GDBusConnection* connection = g_dbus_connection_new_for_address_sync(
        address,
        static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                          G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
        nullptr, nullptr, &error);
    g_free(address);
    if (!connection) *why = "cannot reach the session bus: " + takeError(error);
    return connection;
}

// Gives a new reference to the bare value, or null with *why set. The Properties interface wraps
// its answer in a variant, so the reply and the value inside it are separate references: the reply
// is dropped here, the value is the caller's to release.
GVariant* readProperty(GDBusConnection* connection, const char* interface, const char* name, std::string* why) {
    GError* error = nullptr;
    GVariant* reply = g_dbus_connection_call_sync(connection, kPortalName, kPortalPath, "org.freedesktop.DBus.Properties",
                                                  "Get", g_variant_new("(ss)", interface, name), G_VARIANT_TYPE("(v)"),
                                                  G_DBUS_CALL_FLAGS_NONE, kCallTimeoutMs, nullptr, &error);
    if (!reply) {
        *why = takeError(error);
        return nullptr;
    }
    GVariant* value = nullptr;
    g_variant_get(reply, "(v)", &value);
    g_variant_unref(reply);
    return value;
}

// Zero can mean a failed call, a property of another type or a true zero. Only the failed call
// writes *why, so a caller that must tell them apart starts with an empty string and tests it
// afterwards.
uint32_t readUint(GDBusConnection* connection, const char* interface, const char* name, std::string* why) {
    GVariant* value = readProperty(connection, interface, name, why);
    if (!value) return 0;
    uint32_t number = g_variant_is_of_type(value, G_VARIANT_TYPE_UINT32) ? g_variant_get_uint32(value) : 0;
    g_variant_unref(value);
    return number;
}

PortalAvailability probeOn(GDBusConnection* connection) {
    PortalAvailability availability;
    std::string why;
    availability.version = readUint(connection, kScreenCast, "version", &why);
    // Stops at the first failure: with no portal to answer, each further read could block for the
    // full call timeout again.
    if (!why.empty()) {
        availability.error = why;
        return availability;
    }
    availability.sourceTypes = readUint(connection, kScreenCast, "AvailableSourceTypes", &why);
    availability.cursorModes = readUint(connection, kScreenCast, "AvailableCursorModes", &why);
    // Both reads share one string, so a failure of either turns screenCast off, even when the
    // source types themselves were read.
    availability.screenCast = why.empty() && availability.sourceTypes != 0;
    if (!why.empty()) availability.error = why;
    else if (availability.sourceTypes == 0) availability.error = "the portal offers no source to share";
    // Kept apart from the string above, so that a desktop without the RemoteDesktop portal still
    // counts as able to share its screen.
    std::string remoteWhy;
    availability.remoteVersion = readUint(connection, kRemoteDesktop, "version", &remoteWhy);
    if (remoteWhy.empty()) availability.remoteDeviceTypes = readUint(connection, kRemoteDesktop, "AvailableDeviceTypes", &remoteWhy);
    // A half-read answer is dropped whole: a version without its device types would otherwise look
    // like a usable portal.
    if (!remoteWhy.empty()) availability.remoteDeviceTypes = availability.remoteVersion = 0;
    return availability;
}

// One portal request (a method whose answer comes as the Response signal of a request object):
// subscribes to the answer before the call, then serves this thread's context until it arrives.
class PortalRequests {
public:
    // Must run on the thread that later makes the calls, with its context already pushed: GDBus
    // delivers a subscription's signals to the context that is the thread's default at the time of
    // subscribing. The raw pointer to this object goes into the subscription, which is why the
    // destructor has to remove it.
    PortalRequests(GDBusConnection* connection, const std::atomic<bool>* cancel,
                   std::chrono::steady_clock::time_point deadline)
        : mConnection(connection), mCancel(cancel), mDeadline(deadline) {
        // ":1.42" gives "1_42" in the request path the portal makes from our token.
        std::string sender = g_dbus_connection_get_unique_name(connection) + 1;
        for (char& c : sender)
            if (c == '.') c = '_';
        mSender = sender;
        // The well-known name is passed as the first-argument match, so changes of other names on
        // the bus do not arrive here.
        mOwnerWatch = g_dbus_connection_signal_subscribe(connection, "org.freedesktop.DBus", "org.freedesktop.DBus",
                                                         "NameOwnerChanged", "/org/freedesktop/DBus", kPortalName,
                                                         G_DBUS_SIGNAL_FLAGS_NONE, &PortalRequests::onOwnerChanged, this,
                                                         nullptr);
    }
    ~PortalRequests() { g_dbus_connection_signal_unsubscribe(mConnection, mOwnerWatch); }

    // Results are set with Success alone; call() releases them for each other kind. A caller that
    // got Success must unref them once it has copied out what it needs.
    struct Answer {
        enum Kind { Success, Cancelled, Failed, Gone } kind = Failed;
        GVariant* results = nullptr;  // owned by the caller (a{sv}), with Success
        std::string detail;
    };

    // `build` makes the method's arguments around its options dictionary, which already holds the
    // handle token the request path is made from.
    template <typename Build>
    Answer call(const char* method, Build build) {
        // Shorthand for the ScreenCast interface; the overload below does the work.
        return call(kScreenCast, method, build);
    }
    template <typename Build>
    Answer call(const char* interface, const char* method, Build build) {
        // The counter keeps the paths of successive requests apart. For a connection named ":1.42"
        // the first call listens on ".../request/1_42/" followed by a token ending in 1, the
        // second on one ending in 2, so a late answer to one is not taken for the other's.
        const std::string token = "lumenweave" + std::to_string(++mCounter);
        const std::string path = std::string(kPortalPath) + "/request/" + mSender + "/" + token;
        // mGone is not reset with these two: once the portal has left the bus its sessions are
        // lost, and a later call on this object ends as Gone instead of waiting.
        mAnswered = false;
        mAnswer = Answer();
        // Subscribed before the call: the answer can come before the call returns. Matched by our
        // own request path, which nobody else can answer on.
        const guint subscription =
            g_dbus_connection_signal_subscribe(mConnection, nullptr, kRequest, "Response", path.c_str(), nullptr,
                                               G_DBUS_SIGNAL_FLAGS_NONE, &PortalRequests::onResponse, this, nullptr);
        GVariantBuilder options;
        g_variant_builder_init(&options, G_VARIANT_TYPE_VARDICT);
        // The new string is a floating reference that the builder takes over. The same holds for
        // the arguments made by build(), which the call below consumes, so neither is released
        // here.
        g_variant_builder_add(&options, "{sv}", "handle_token", g_variant_new_string(token.c_str()));
        GError* error = nullptr;
        // This only waits for the request's object path, not for the user. A Response that arrives
        // meanwhile stays queued on the thread's context, since the callbacks run only when the
        // loop below iterates it.
        GVariant* reply = g_dbus_connection_call_sync(mConnection, kPortalName, kPortalPath, interface, method,
                                                      build(&options), G_VARIANT_TYPE("(o)"), G_DBUS_CALL_FLAGS_NONE,
                                                      kCallTimeoutMs, nullptr, &error);
        // The method itself was refused or timed out, so there is no request to wait for and the
        // subscription goes at once.
        if (!reply) {
            g_dbus_connection_signal_unsubscribe(mConnection, subscription);
            Answer failed;
            failed.kind = Answer::Failed;
            failed.detail = std::string(method) + ": " + takeError(error);
            return failed;
        }
        g_variant_unref(reply);
        // The answer is tested before the cancel flag and the deadline, so one that has been
        // served counts even when the user took until the last moment.
        while (!mAnswered && !mGone) {
            if (mCancel && mCancel->load()) {
                mAnswer.kind = Answer::Cancelled;
                mAnswer.detail = std::string(method) + ": given up by the application";
                break;
            }
            if (std::chrono::steady_clock::now() >= mDeadline) {
                mAnswer.kind = Answer::Failed;
                mAnswer.detail = std::string(method) + ": the desktop did not answer in time";
                break;
            }
            // Wakes for the answer or every 200 ms for the checks above.
            GSource* tick = g_timeout_source_new(200);
            // The callback has nothing to do: the timer exists only to make the blocking iteration
            // return. Without it a set cancel flag or a passed deadline would go unseen until some
            // signal arrived.
            g_source_set_callback(tick, [](gpointer) -> gboolean { return G_SOURCE_REMOVE; }, nullptr, nullptr);
            g_source_attach(tick, g_main_context_get_thread_default());
            g_main_context_iteration(g_main_context_get_thread_default(), TRUE);
            // When a signal ended the iteration first, the timer is still attached; destroying it
            // keeps timers from piling up on the context with each turn. After it has fired this
            // does nothing.
            g_source_destroy(tick);
            g_source_unref(tick);
        }
        // If the answer and the portal's exit were both served, the answer wins.
        if (mGone && !mAnswered) {
            mAnswer.kind = Answer::Gone;
            mAnswer.detail = std::string(method) + ": the portal left the bus";
        }
        g_dbus_connection_signal_unsubscribe(mConnection, subscription);
        // The copy takes the results pointer with it, and the member is cleared below so that one
        // holder is left.
        Answer answer = mAnswer;
        if (answer.kind != Answer::Success && answer.results) {
            g_variant_unref(answer.results);
            answer.results = nullptr;
        }
        mAnswer = Answer();
        return answer;
    }

private:
    static void onResponse(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar*,
                           GVariant* parameters, gpointer self) {
        auto* requests = static_cast<PortalRequests*>(self);
        // A malformed signal is ignored and does not count as an answer, so the wait goes on until
        // a proper one, the deadline or a cancel.
        if (!g_variant_is_of_type(parameters, G_VARIANT_TYPE("(ua{sv})"))) return;
        guint32 code = 2;
        GVariant* results = nullptr;
        // "@a{sv}" hands out a new reference to the dictionary, which outlives the signal's own
        // parameters. It is taken for each code, so call() has to drop it again for the
        // unsuccessful ones.
        g_variant_get(parameters, "(u@a{sv})", &code, &results);
        // The portal's response code: 0 is success, 1 is the user's cancel, and anything else
        // counts as a failure.
        requests->mAnswer.kind = code == 0 ? Answer::Success : code == 1 ? Answer::Cancelled : Answer::Failed;
        requests->mAnswer.results = results;
        requests->mAnswer.detail = code == 0 ? "" : code == 1 ? "cancelled on the desktop" : "the desktop refused it";
        requests->mAnswered = true;
    }
    // The signal carries the name, its old owner and its new one. An empty new owner means the
    // name is free, so the portal has gone; a first start or a handover has a non-empty one and
    // changes nothing. The "&s" strings are borrowed from the parameters and must not be freed.
    static void onOwnerChanged(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar*,
                               GVariant* parameters, gpointer self) {
        const gchar *name = nullptr, *before = nullptr, *after = nullptr;
        g_variant_get(parameters, "(&s&s&s)", &name, &before, &after);
        if (after && *after == '\0') static_cast<PortalRequests*>(self)->mGone = true;
    }

    // Borrowed, without a reference: the connection has to outlive this object. In start() it
    // does, because the cast that closes it is declared earlier and so destroyed later.
    GDBusConnection* mConnection;
    // May be null, for a caller that never cancels.
    const std::atomic<bool>* mCancel;
    // One point in time for all the calls made through this object, so a slow answer to one leaves
    // less time for the next.
    std::chrono::steady_clock::time_point mDeadline;
    std::string mSender;
    guint mOwnerWatch = 0;
    int mCounter = 0;
    // A plain bool is enough here and below: the callbacks run inside call()'s own iterations, on
    // the same thread.
    bool mAnswered = false;
    bool mGone = false;
    Answer mAnswer;
};

// An absent key and a value that is not a string both give nullopt. The text is borrowed from the
// dictionary, so it is copied before the caller releases the results.
std::optional<std::string> lookupString(GVariant* results, const char* key) {
    const gchar* text = nullptr;
    if (results && g_variant_lookup(results, key, "&s", &text) && text) return std::string(text);
    return std::nullopt;
}

// A PipeWire connection restricted to the session's streams; -1 with *why when there is none.
int openPipeWireRemoteOn(GDBusConnection* connection, const std::string& session, std::string* why) {
    GVariantBuilder none;
    g_variant_builder_init(&none, G_VARIANT_TYPE_VARDICT);
    GUnixFDList* fds = nullptr;
    GError* error = nullptr;
    GVariant* reply = g_dbus_connection_call_with_unix_fd_list_sync(
        connection, kPortalName, kPortalPath, kScreenCast, "OpenPipeWireRemote",
        g_variant_new("(oa{sv})", session.c_str(), &none), G_VARIANT_TYPE("(h)"), G_DBUS_CALL_FLAGS_NONE,
        kCallTimeoutMs, nullptr, &fds, nullptr, &error);
    if (!reply) {
        *why = takeError(error);
        return -1;
    }
    // D-Bus passes descriptors beside the message: the "h" in the reply is an index into the list,
    // not a descriptor.
    gint32 index = -1;
    g_variant_get(reply, "(h)", &index);
    g_variant_unref(reply);
    // Getting an entry duplicates it, so the descriptor stays open after the list, which closes
    // its own copies, is released. The caller has to close it.
    const int fd = fds ? g_unix_fd_list_get(fds, index, &error) : -1;
    if (fds) g_object_unref(fds);
    if (fd < 0) *why = "no descriptor: " + takeError(error);
    return fd;
}

// Serves one GMainContext as this thread's default for as long as it lives.
struct ThreadContext {
    // Made before the constructor's body runs, so it is ready to be pushed there. Pushing and
    // popping must happen on one thread, so this belongs on the stack, ahead of whatever
    // subscribes on it.
    GMainContext* context = g_main_context_new();
    ThreadContext() { g_main_context_push_thread_default(context); }
    ~ThreadContext() {
        // Serves what is still queued, without waiting, so that nothing is left pending on the
        // context when it is released.
        while (g_main_context_iteration(context, FALSE)) {
        }
        g_main_context_pop_thread_default(context);
        g_main_context_unref(context);
    }
};

}  // namespace

// Uses a short-lived connection of its own, so it can run beside an active share without touching
// that share's session.
PortalAvailability probeScreenCastPortal() {
    ThreadContext thread;
    std::string why;
    GDBusConnection* connection = openSessionBus(&why);
    if (!connection) {
        PortalAvailability none;
        none.error = why;
        return none;
    }
    PortalAvailability availability = probeOn(connection);
    g_dbus_connection_close_sync(connection, nullptr, nullptr);
    g_object_unref(connection);
    return availability;
}

const char* portalOutcomeName(PortalScreenCast::Outcome outcome) {
    switch (outcome) {
        case PortalScreenCast::Outcome::Started: return "started";
        case PortalScreenCast::Outcome::Cancelled: return "cancelled";
        case PortalScreenCast::Outcome::Failed: return "failed";
        case PortalScreenCast::Outcome::NoPortal: return "no portal";
    }
    // Reached only by a value outside the enumerators, such as one cast from an integer.
    return "?";
}

// The order is fixed by the portal: CreateSession, SelectDevices (with remote input only),
// SelectSources, Start, then OpenPipeWireRemote. A failed step just returns: dropping the cast
// runs its destructor, which closes whatever session and connection exist by then. The outcome
// starts as Failed, so some of those returns set only the detail.
PortalScreenCast::Result PortalScreenCast::start(const Request& request, int timeoutSeconds,
                                                 const std::atomic<bool>* cancel) {
    Result result;
    // Declared before the cast and the requests, so it is destroyed after them and the context is
    // still there while they unsubscribe and close.
    ThreadContext thread;
    std::string why;
    GDBusConnection* connection = openSessionBus(&why);
    if (!connection) {
        result.outcome = Outcome::NoPortal;
        result.detail = why;
        return result;
    }
    std::shared_ptr<PortalScreenCast> cast(new PortalScreenCast());
    cast->mConnection = connection;  // closed by the cast from here on
    cast->mSourceType = request.sourceType;

    const PortalAvailability availability = probeOn(connection);
    if (!availability.screenCast) {
        result.outcome = Outcome::NoPortal;
        result.detail = "no screen-cast portal: " + availability.error;
        return result;
    }
    // The types are bits: a portal that offers only monitors (1), asked for a window (2), gives 1
    // & 2 = 0 and is turned down here, before a session is made.
    if ((availability.sourceTypes & request.sourceType) == 0) {
        result.outcome = Outcome::Failed;
        result.detail = "the portal cannot share this kind of source (it offers " +
                        std::to_string(availability.sourceTypes) + ")";
        return result;
    }
    const std::string asked = "portal version " + std::to_string(availability.version) + ", source types " +
                              std::to_string(availability.sourceTypes) + ", asked for type " +
                              std::to_string(request.sourceType) +
                              (request.restoreToken.empty() ? "" : " with the last share's restore token");

    PortalRequests requests(connection, cancel,
                            std::chrono::steady_clock::now() + std::chrono::seconds(timeoutSeconds));
    // Cancelled covers both the user's refusal in the dialog and the caller's cancel flag; the
    // detail tells them apart.
    auto fail = [&](const PortalRequests::Answer& answer) {
        result.outcome = answer.kind == PortalRequests::Answer::Cancelled ? Outcome::Cancelled
                         : answer.kind == PortalRequests::Answer::Gone    ? Outcome::NoPortal
                                                                          : Outcome::Failed;
        result.detail = answer.detail;
        return result;
    };

    // The receiver's input needs a remote-desktop session, which carries the screen cast too.
    const uint32_t remoteDevices = availability.remoteDeviceTypes & (PORTAL_DEVICE_KEYBOARD | PORTAL_DEVICE_POINTER);
    const bool remote = request.remoteInput && remoteDevices != 0;
    // CreateSession and Start must go to the same interface, as it decides the kind of session.
    // SelectSources goes to ScreenCast in both cases.
    const char* sessionInterface = remote ? kRemoteDesktop : kScreenCast;
    auto created = requests.call(sessionInterface, "CreateSession", [](GVariantBuilder* options) {
        g_variant_builder_add(options, "{sv}", "session_handle_token", g_variant_new_string("lumenweave"));
        return g_variant_new("(a{sv})", options);
    });
    if (created.kind != PortalRequests::Answer::Success) return fail(created);
    std::optional<std::string> session = lookupString(created.results, "session_handle");
    g_variant_unref(created.results);
    if (!session) {
        result.detail = "CreateSession: no session handle";
        return result;
    }
    // Stored at once, so that a failure in any later step closes this session by its handle.
    cast->mSessionHandle = *session;

    // The choice is kept until the user revokes it, and the last one's token offered back.
    auto persist = [&](GVariantBuilder* options) {
        g_variant_builder_add(options, "{sv}", "persist_mode", g_variant_new_uint32(kPersistUntilRevoked));
        if (!request.restoreToken.empty())
            g_variant_builder_add(options, "{sv}", "restore_token", g_variant_new_string(request.restoreToken.c_str()));
    };
    if (remote) {
        // A remote-desktop session keeps its restore token with its devices, not its sources.
        auto devices = requests.call(kRemoteDesktop, "SelectDevices", [&](GVariantBuilder* options) {
            g_variant_builder_add(options, "{sv}", "types", g_variant_new_uint32(remoteDevices));
            if (availability.remoteVersion >= 2) persist(options);
            return g_variant_new("(oa{sv})", cast->mSessionHandle.c_str(), options);
        });
        if (devices.kind != PortalRequests::Answer::Success) return fail(devices);
        g_variant_unref(devices.results);
    }
    // Modes of 3 give embedded (3 & 2 = 2); modes of 1 or 5 lack that bit and fall back to hidden.
    // When the portal reported no modes at all, the option is left out further down.
    const uint32_t cursorMode = (availability.cursorModes & kCursorEmbedded) ? kCursorEmbedded : kCursorHidden;
    // Off for a remote session, whose token already went with SelectDevices.
    const bool restorable = !remote && availability.version >= 4;
    auto selected = requests.call("SelectSources", [&](GVariantBuilder* options) {
        g_variant_builder_add(options, "{sv}", "types", g_variant_new_uint32(request.sourceType));
        // One source at most, which is why only the first stream is read after Start.
        g_variant_builder_add(options, "{sv}", "multiple", g_variant_new_boolean(FALSE));
        if (availability.cursorModes) g_variant_builder_add(options, "{sv}", "cursor_mode", g_variant_new_uint32(cursorMode));
        if (restorable) persist(options);
        return g_variant_new("(oa{sv})", cast->mSessionHandle.c_str(), options);
    });
    if (selected.kind != PortalRequests::Answer::Success) return fail(selected);
    g_variant_unref(selected.results);

    auto started = requests.call(sessionInterface, "Start", [&](GVariantBuilder* options) {
        return g_variant_new("(osa{sv})", cast->mSessionHandle.c_str(), "", options);
    });
    if (started.kind != PortalRequests::Answer::Success) return fail(started);
    // The user may grant less than was asked. With 3 asked and 2 granted, 2 & 3 = 2: the pointer
    // works and pressKeysym() returns false. If the key is missing, the cast keeps 0 and takes no
    // input.
    guint32 granted = 0;
    if (remote && g_variant_lookup(started.results, "devices", "u", &granted)) cast->mRemoteDevices = granted & remoteDevices;
    GVariant* streams = g_variant_lookup_value(started.results, "streams", G_VARIANT_TYPE("a(ua{sv})"));
    if (streams && g_variant_n_children(streams) > 0) {
        GVariant* properties = nullptr;
        g_variant_get_child(streams, 0, "(u@a{sv})", &cast->mNodeId, &properties);
        gint32 width = 0, height = 0;
        // The size is optional in the answer; without it width and height stay 0.
        if (properties && g_variant_lookup(properties, "size", "(ii)", &width, &height)) {
            cast->mWidth = width;
            cast->mHeight = height;
        }
        if (properties) g_variant_unref(properties);
    }
    if (streams) g_variant_unref(streams);
    cast->mRestoreToken = lookupString(started.results, "restore_token").value_or("");
    g_variant_unref(started.results);
    // The node id starts at 0 and is written only from a stream, so 0 stands for an empty or
    // missing list.
    if (cast->mNodeId == 0) {
        result.detail = "Start: the desktop gave no stream";
        return result;
    }

    // The descriptor belongs to the cast until takePipeWireFd() hands it over; otherwise close()
    // closes it.
    cast->mPipeWireFd = openPipeWireRemoteOn(connection, cast->mSessionHandle, &why);
    if (cast->mPipeWireFd < 0) {
        result.detail = "OpenPipeWireRemote: " + why;
        return result;
    }
    result.detail = asked + ": stream node " + std::to_string(cast->mNodeId) + ", " + std::to_string(cast->mWidth) +
                    "x" + std::to_string(cast->mHeight) +
                    (cast->mRestoreToken.empty() ? ", no restore token" : ", a new restore token") +
                    (remote ? ", remote devices " + std::to_string(cast->mRemoteDevices) : "");
    // Comes last because it needs the session handle, and because the context used for the
    // requests ends with this function: signals after that need one that lives as long as the
    // cast.
    cast->watchSession();
    result.outcome = Outcome::Started;
    result.cast = std::move(cast);
    return result;
}

// The desktop ends a share by closing its session (the portal's Closed signal: its stop control,
// or the source gone) or by leaving the bus altogether. The subscriptions belong to a context of
// the cast's own, served by endedByDesktop() on whichever thread asks.
void PortalScreenCast::watchSession() {
    std::lock_guard lock(mSignalMutex);
    mSignals = g_main_context_new();
    // Pushed only while subscribing, which ties both subscriptions to this context. The calling
    // thread then gets its former default back, and nothing runs until endedByDesktop() iterates
    // the context.
    g_main_context_push_thread_default(mSignals);
    // Matched by the session's path, which holds our own name: only the portal answers on it.
    mClosedWatch = g_dbus_connection_signal_subscribe(mConnection, nullptr, kSession, "Closed", mSessionHandle.c_str(),
                                                      nullptr, G_DBUS_SIGNAL_FLAGS_NONE, &PortalScreenCast::onSessionEnded,
                                                      this, nullptr);
    mOwnerWatch = g_dbus_connection_signal_subscribe(mConnection, "org.freedesktop.DBus", "org.freedesktop.DBus",
                                                     "NameOwnerChanged", "/org/freedesktop/DBus", kPortalName,
                                                     G_DBUS_SIGNAL_FLAGS_NONE, &PortalScreenCast::onSessionEnded, this,
                                                     nullptr);
    g_main_context_pop_thread_default(mSignals);
}

// Serves both subscriptions. Closed needs no look at its parameters; a change of owner counts only
// when the new owner is empty. It runs while endedByDesktop() holds mSignalMutex, so it must not
// lock that mutex or call close().
void PortalScreenCast::onSessionEnded(GDBusConnection*, const char*, const char*, const char*, const char* signal,
                                      GVariant* parameters, void* self) {
    if (g_strcmp0(signal, "NameOwnerChanged") == 0) {
        const gchar *name = nullptr, *before = nullptr, *after = nullptr;
        if (!g_variant_is_of_type(parameters, G_VARIANT_TYPE("(sss)"))) return;
        g_variant_get(parameters, "(&s&s&s)", &name, &before, &after);
        if (!after || *after != '\0') return;
    }
    // Atomic because the input methods read it under mMutex, while this write happens under the
    // other lock. It is not set back: an ended session stays ended.
    static_cast<PortalScreenCast*>(self)->mEnded = true;
}

// Has to be called regularly, as nothing else serves these signals: until then mEnded stays false
// and the input methods go on calling the portal. After close() the context is null and the last
// known state is returned; closing from this side does not set it.
bool PortalScreenCast::endedByDesktop() {
    std::lock_guard lock(mSignalMutex);
    if (mSignals) {
        while (g_main_context_iteration(mSignals, FALSE)) {
        }
    }
    return mEnded;
}

// Needs the connection still open, so close() calls it before releasing that. A null context means
// the watch was never set up or is already gone, which makes repeated calls harmless.
void PortalScreenCast::unwatchSession() {
    std::lock_guard lock(mSignalMutex);
    if (!mSignals) return;
    if (mClosedWatch) g_dbus_connection_signal_unsubscribe(mConnection, mClosedWatch);
    if (mOwnerWatch) g_dbus_connection_signal_unsubscribe(mConnection, mOwnerWatch);
    mClosedWatch = mOwnerWatch = 0;
    // Whatever was still queued for the subscriptions goes with the context.
    while (g_main_context_iteration(mSignals, FALSE)) {
    }
    g_main_context_unref(mSignals);
    mSignals = nullptr;
}

// Holds the lock through the D-Bus call, so close() on another thread cannot release the
// connection under it, but has to wait for the reply.
int PortalScreenCast::openPipeWireRemote() {
    std::lock_guard lock(mMutex);
    if (!mConnection || mSessionHandle.empty()) return -1;
    std::string why;
    return openPipeWireRemoteOn(mConnection, mSessionHandle, &why);
}

// Setting the member to -1 is what passes the ownership on: close() then leaves the descriptor
// alone, and a second call gets -1.
int PortalScreenCast::takePipeWireFd() {
    std::lock_guard lock(mMutex);
    const int fd = mPipeWireFd;
    mPipeWireFd = -1;
    return fd;
}

void PortalScreenCast::close() {
    std::lock_guard lock(mMutex);
    unwatchSession();
    if (mPipeWireFd >= 0) {
        ::close(mPipeWireFd);
        mPipeWireFd = -1;
    }
    if (!mConnection) return;
    // Empty when start() gave up before it had a session; then there is just the connection to
    // close.
    if (!mSessionHandle.empty()) {
        g_dbus_connection_call_sync(mConnection, kPortalName, mSessionHandle.c_str(), kSession, "Close", nullptr,
                                    nullptr, G_DBUS_CALL_FLAGS_NONE, kCallTimeoutMs, nullptr, nullptr);
    }
    // Leaving the bus ends whatever the portal still holds for this connection.
    g_dbus_connection_close_sync(mConnection, nullptr, nullptr);
    g_object_unref(mConnection);
    // Null is the mark of a closed cast: the input methods and openPipeWireRemote() test it, and a
    // second close() returns early on it.
    mConnection = nullptr;
}

PortalScreenCast::~PortalScreenCast() { close(); }

namespace {

// Waits for the portal's reply, so false means the call was refused or failed, not merely that it
// was sent. The callers hold mMutex, which sends the events one at a time and keeps the connection
// alive meanwhile.
bool notify(GDBusConnection* connection, const char* method, GVariant* parameters) {
    GError* error = nullptr;
    GVariant* reply = g_dbus_connection_call_sync(connection, kPortalName, kPortalPath, kRemoteDesktop, method, parameters,
                                                  nullptr, G_DBUS_CALL_FLAGS_NONE, kCallTimeoutMs, nullptr, &error);
    if (!reply) {
        if (error) g_error_free(error);
        return false;
    }
    g_variant_unref(reply);
    return true;
}

// A fresh, floating empty dictionary for each call: the "@a{sv}" in the caller's format takes it
// over, so one instance could not be shared.
GVariant* noOptions() { return g_variant_new_array(G_VARIANT_TYPE("{sv}"), nullptr, 0); }

std::mutex gInputMutex;
// Weak, so that this registration does not keep a session running after its owner has dropped it.
std::weak_ptr<PortalScreenCast> gInputCast;

}  // namespace

// The node id names the stream that x and y refer to. A missing pointer grant returns false here,
// without a D-Bus call.
bool PortalScreenCast::movePointer(double x, double y) {
    std::lock_guard lock(mMutex);
    if (!mConnection || mEnded || !(mRemoteDevices & PORTAL_DEVICE_POINTER)) return false;
    return notify(mConnection, "NotifyPointerMotionAbsolute",
                  g_variant_new("(o@a{sv}udd)", mSessionHandle.c_str(), noOptions(), mNodeId, x, y));
}

// A click takes two calls, one with pressed true and one with false. The button is an evdev code
// passed on unchanged, such as 272 for the left one (BTN_LEFT).
bool PortalScreenCast::pressButton(int evdevButton, bool pressed) {
    std::lock_guard lock(mMutex);
    if (!mConnection || mEnded || !(mRemoteDevices & PORTAL_DEVICE_POINTER)) return false;
    return notify(mConnection, "NotifyPointerButton",
                  g_variant_new("(o@a{sv}iu)", mSessionHandle.c_str(), noOptions(), evdevButton, pressed ? 1u : 0u));
}

// Checks the keyboard bit, not the pointer's: with mRemoteDevices at 2, 2 & 1 = 0 and the key is
// refused while pointer calls still work. Like a button, a key needs its own release call.
bool PortalScreenCast::pressKeysym(int keysym, bool pressed) {
    std::lock_guard lock(mMutex);
    if (!mConnection || mEnded || !(mRemoteDevices & PORTAL_DEVICE_KEYBOARD)) return false;
    return notify(mConnection, "NotifyKeyboardKeysym",
                  g_variant_new("(o@a{sv}iu)", mSessionHandle.c_str(), noOptions(), keysym, pressed ? 1u : 0u));
}

// A later cast replaces the earlier one, and a null pointer clears the entry.
void setRemoteInputCast(const std::shared_ptr<PortalScreenCast>& cast) {
    std::lock_guard lock(gInputMutex);
    gInputCast = cast;
}

// The returned pointer keeps the cast alive while the caller uses it; null means none was set or
// it has been destroyed. A cast that was closed but is still held elsewhere is returned too, and
// its input methods then give false.
std::shared_ptr<PortalScreenCast> remoteInputCast() {
    std::lock_guard lock(gInputMutex);
    return gInputCast.lock();
}

}  // namespace SenderPlatform
