// Feeds arbitrary bytes to the JSON-RPC parser, the credential mask and the checked readers:
// nothing may crash, hang or escape as anything but the parser's own exceptions.
#include <cstddef>
#include <cstdint>
#include <string>

#include "jsonrpc/jsonrpc.h"
#include "protocol/json_access.h"
#include "protocol/log_mask.h"

namespace wcp = wirelesscollaborationprotocol;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const char* text = reinterpret_cast<const char*>(data);
    (void)wcp::maskCredentials(std::string_view(text, size));
    try {
        jsonrpcpp::entity_ptr entity = jsonrpcpp::Parser::parse(text, size);
        std::string again = entity->to_json().dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
        (void)wcp::maskCredentials(again);
        if (auto request = std::dynamic_pointer_cast<jsonrpcpp::Request>(entity)) {
            for (const char* key : {"ClientID", "SessionID", "IsAccept", "x"}) {
                (void)wcp::json::getString(request->params(), key);
                (void)wcp::json::getBool(request->params(), key);
                (void)wcp::json::getInt32(request->params(), key);
                (void)wcp::json::getNumber(request->params(), key);
                if (auto s = wcp::json::getString(request->params(), key)) (void)wcp::json::parseDecimal(*s);
            }
        }
    } catch (const jsonrpcpp::ParseErrorException&) {
    } catch (const jsonrpcpp::RequestException&) {
    }
    return 0;
}
