// Feeds arbitrary parameters to the remote annotation, remote streaming and remote control modules
// of a sender and a receiver connection in the working state: as notifications, as requests and as
// replies to a request the sender really sent. Nothing may crash or escape a handler.
//
// Input: the first byte picks the module, the method and the message kind; the rest is the JSON
// text of the parameters (or of the reply's result).
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "protocol/remote_annotation_module.h"
#include "protocol/remote_control_module.h"
#include "protocol/remote_streaming_module.h"
#include "protocol_testing/connection.h"

namespace wcp = wirelesscollaborationprotocol;
using Json = nlohmann::json;

namespace {

// One row of the table the selector byte indexes: a module name and the method names that can be
// joined to it with a dot.
struct Target {
    const char* module;
    std::vector<std::string> methods;
};

// Row and method order are part of the input format: reordering or resizing the table changes
// which call a saved input makes. A new row also needs a branch in sendRequest, or its reply runs
// end at once, and a new divisor where the method is picked.
const std::vector<Target>& targets() {
    static const std::vector<Target> table{
        {"RemoteAnnotation",
         {"Open", "Close", "Setup", "VacancyCheck", "VacancyNotify", "StateNotify", "SetupNotify", "DrawNotify",
          "EraseNotify", "RequestStateNotify", "SLOpen", "SLClose", "SLSetup", "SLSourceSetupNotify",
          "SLDrawSetupNotify", "SLDrawNotify", "SLEraseNotify", "SLClearNotify", "SLUndoNotify", "SLRedoNotify"}},
        {"RemoteStreaming", {"Open", "Close", "Start", "Stop", "Control", "RequestControl", "StateNotify"}},
        {"RemoteControl", {"Open", "Close", "StateSync", "Setup", "Event", "StateNotify", "ControlAreaNotify"}},
    };
    return table;
}

// A connected pair that outlives single inputs. Whatever the modules remember carries over from
// one input to the next, since reset touches only queues, sent frames and logs.
struct World {
    World() {
        connection.connectAndPump();
        for (const auto& target : targets()) {
            connection.client->createOptionalModule(target.module, wcp::MODULE_SUPPORT_CLIENT);
            connection.server->createOptionalModule(target.module, wcp::MODULE_SUPPORT_SERVER);
        }
    }
    // Sends a real request of the module from the sender and returns its id (or -1).
    int sendRequest(const std::string& module, const std::string& method) {
        wcp::Module* m = connection.client->getOptionModule(module, wcp::CLIENT);
        int sent = 0;
        // The casts find the module's real type. A null module fails all three, and a method with
        // no line here, such as StateNotify, leaves sent at 0; both end in -1.
        if (auto* a = dynamic_cast<wcp::RemoteAnnotationModule*>(m)) {
            if (method == "Open") sent = a->open(3, 1);
            if (method == "Close") sent = a->close(3, 1);
            if (method == "Setup") sent = a->setup(3, 1);
            if (method == "VacancyCheck") sent = a->checkVacancy(3);
            if (method == "SLOpen") sent = a->openSL(3, 1);
            if (method == "SLClose") sent = a->closeSL(3, 1);
            if (method == "SLSetup") sent = a->setupSL(3, 1);
        } else if (auto* s = dynamic_cast<wcp::RemoteStreamingModule*>(m)) {
            if (method == "Open") sent = s->open(3);
            if (method == "Close") sent = s->close(3, 2);
            if (method == "Start") sent = s->start(3, 2);
            if (method == "Stop") sent = s->stop(3, 2);
            if (method == "Control") sent = s->control(3, 2, wcp::REMOTE_STREAMING_CONTROL_PAUSE);
        } else if (auto* c = dynamic_cast<wcp::RemoteControlModule*>(m)) {
            if (method == "Open") sent = c->open(3, 1);
            if (method == "Close") sent = c->close(3, 1);
            if (method == "StateSync") sent = c->stateSync(3);
            if (method == "Setup") sent = c->setup(3, 1, {wcp::REMOTE_CONTROL_MODULE_SIMULATOR_MOUSE});
        }
        auto& sentFrames = connection.channels.client().sent;
        // The request's id is read back from the newest sent frame, so back() needs a non-empty
        // list.
        if (sent != 1 || sentFrames.empty()) return -1;
        Json frame = Json::parse(wcptest::stripTimestamp(sentFrames.back()), nullptr, false);
        // The receiver must not answer the request itself; the fuzzed reply is to be the one that
        // meets it.
        connection.channels.dropQueued();
        // The checks run left to right: indexing a missing id would insert a null, and get<int> on
        // a string would throw.
        return frame.is_object() && frame.contains("id") && frame["id"].is_number_integer() ? frame["id"].get<int>() : -1;
    }
    // Clearing the sent lists also keeps sendRequest from taking an id out of an earlier input's
    // frame.
    void reset() {
        connection.channels.dropQueued();
        connection.channels.client().sent.clear();
        connection.channels.server().sent.clear();
        connection.clientPlatform.clearLogs();
        connection.serverPlatform.clearLogs();
    }
    wcptest::ConnectionPair connection;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static World world;
    if (size < 1) return 0;
    const uint8_t selector = data[0];
    const Target& target = targets()[selector % targets().size()];
    // Dividing by 3, the number of rows, makes the method vary independently of the module.
    // Selector 130 gives row 1 (RemoteStreaming), method 43 % 7 = 1 (Close) and kind 2, a reply.
    const std::string& method = target.methods[(selector / 3) % target.methods.size()];
    // Values from 192 up wrap round to notification.
    const int kind = (selector / 64) % 3;  // 0 notification, 1 request, 2 reply
    const std::string body(reinterpret_cast<const char*>(data + 1), size - 1);
    Json value = Json::parse(body, nullptr, false);
    // Text that is not JSON, an empty body included, ends the run before anything is sent.
    if (value.is_discarded()) return 0;
    const std::string fullMethod = std::string(target.module) + "." + method;

    Json frame{{"jsonrpc", "2.0"}};
    if (kind == 2) {
        const int id = world.sendRequest(target.module, method);
        // Methods the sender cannot request have no reply to fake.
        if (id < 0) return 0;
        frame["id"] = id;
        frame["result"] = value;
        world.connection.channels.inject(0, frame.dump(-1, ' ', false, Json::error_handler_t::replace));
    } else {
        frame["method"] = fullMethod;
        // A body of null stands for a message with no params member at all.
        if (!value.is_null()) frame["params"] = value;
        if (kind == 1) frame["id"] = 5;
        const std::string text = frame.dump(-1, ' ', false, Json::error_handler_t::replace);
        // Both ends get the same text, a request reaching the receiver first and a notification
        // the sender first, so handlers also meet messages meant for the other role.
        world.connection.channels.inject(kind == 1 ? 1 : 0, text);
        world.connection.channels.inject(kind == 1 ? 0 : 1, text);
    }
    world.reset();
    return 0;
}
