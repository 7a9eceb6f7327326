/*
 * Builds each error-reply exception from a request or a bare id, serialises it and compares the
 * result with the exact JSON text a peer would receive. The codes run from -32000 to -32007,
 * inside the range JSON-RPC leaves to servers. Comparing whole strings works because the keys come
 * out in alphabetical order and without spaces.
 */
#include "protocol/error_exceptions.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct ErrorClassCase {
    std::string json;
    std::string expected;
};

// Shared by all the cases; only its id, 12, shows up in the replies, never the method.
const jsonrpcpp::Request kRequest(jsonrpcpp::Id(12), "Streaming.Open");

TEST(ErrorReplies, EachClassSerialisesExactly) {
    const ErrorClassCase cases[] = {
        {InvalidModuleException(kRequest).to_json().dump(),
         R"({"error":{"code":-32000,"message":"Invalid module"},"id":12,"jsonrpc":"2.0"})"},
        {InvalidAuthenticationParamsException(kRequest).to_json().dump(),
         R"({"error":{"code":-32001,"message":"Invalid authentication params"},"id":12,"jsonrpc":"2.0"})"},
        {NotCompleteAuthenticationException(kRequest).to_json().dump(),
         R"({"error":{"code":-32002,"message":"Not complete authentication"},"id":12,"jsonrpc":"2.0"})"},
        {InvalidSessionException(kRequest).to_json().dump(),
         R"({"error":{"code":-32003,"message":"Invalid session"},"id":12,"jsonrpc":"2.0"})"},
        {ModuleNotSetupException(kRequest).to_json().dump(),
         R"({"error":{"code":-32004,"message":"Module not setup"},"id":12,"jsonrpc":"2.0"})"},
        {ModuleNotInitialException(kRequest).to_json().dump(),
         R"({"error":{"code":-32005,"message":"Module not initial"},"id":12,"jsonrpc":"2.0"})"},
        {InvalidModuleRequestException(kRequest).to_json().dump(),
         R"({"error":{"code":-32006,"message":"Invalid Module Request"},"id":12,"jsonrpc":"2.0"})"},
        {TheSameRequestInProgressException(kRequest).to_json().dump(),
         R"({"error":{"code":-32007,"message":"The Same Request In Progress"},"id":12,"jsonrpc":"2.0"})"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.json, c.expected);
}

// A text id stays quoted, and an empty Id is written as null rather than left out.
TEST(ErrorReplies, KeepTheIdAsItCame) {
    EXPECT_EQ(InvalidSessionException(jsonrpcpp::Request(jsonrpcpp::Id("abc"), "m")).to_json().dump(),
              R"({"error":{"code":-32003,"message":"Invalid session"},"id":"abc","jsonrpc":"2.0"})");
    EXPECT_EQ(InvalidSessionException(jsonrpcpp::Id()).to_json().dump(),
              R"({"error":{"code":-32003,"message":"Invalid session"},"id":null,"jsonrpc":"2.0"})");
    // The text given to the constructor goes into "data"; "message" keeps the fixed wording of the
    // class.
    EXPECT_EQ(InvalidSessionException("detail", jsonrpcpp::Id(1)).to_json().dump(),
              R"({"error":{"code":-32003,"data":"detail","message":"Invalid session"},"id":1,"jsonrpc":"2.0"})");
}

}  // namespace
