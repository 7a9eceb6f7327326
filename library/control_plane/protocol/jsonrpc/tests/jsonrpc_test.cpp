/*
 * Checks the JSON-RPC parser and the JSON that its entities and exceptions produce. Parser inputs
 * go through classify, which reduces either the kind of the returned entity or the exception
 * thrown to one Outcome, so a table row can name what it expects. The serialisation tests compare
 * whole dumped strings, so key order and spacing are part of each expected result. The remaining
 * tests cover parameter lookup and the range and equality of ids. The data shared between tests is
 * constant, so no test depends on another having run first.
 */
#include "jsonrpc/jsonrpc.h"

#include <gtest/gtest.h>

#include <string>

using namespace jsonrpcpp;

namespace {

// The first five values are kinds of parsed entity; the last two stand for the exception the
// parser threw instead of returning one.
enum class Outcome { Request, Notification, Response, Error, Batch, ParseError, InvalidRequest };

// The text is a std::string because some rows hold a NUL byte in the middle, where a plain C
// string would end.
struct ParseCase {
    const char* name;
    std::string text;
    Outcome outcome;
};

// Asks the entity for its kind one predicate at a time and returns on the first match. Just two
// exception types are turned into an Outcome; another type leaves the function and fails the test
// that called it.
Outcome classify(const std::string& text) {
    try {
        entity_ptr entity = Parser::parse(text);
        EXPECT_NE(entity, nullptr);
        if (entity->is_request()) return Outcome::Request;
        if (entity->is_notification()) return Outcome::Notification;
        if (entity->is_response()) return Outcome::Response;
        if (entity->is_error()) return Outcome::Error;
        if (entity->is_batch()) return Outcome::Batch;
        ADD_FAILURE() << "unexpected kind " << entity->type_str();
    } catch (const ParseErrorException&) {
        return Outcome::ParseError;
    } catch (const InvalidRequestException&) {
        return Outcome::InvalidRequest;
    }
    // Reached only after the failure recorded above, so a row that expects ParseError still fails
    // when the parser returns an entity of an unexpected kind.
    return Outcome::ParseError;
}

// A notification whose params hold `levels` objects one inside the other (params itself is the
// second level), with a number at the bottom.
std::string nestedParams(int levels) {
    std::string open, close;
    // Starts at 1 because the message object is already the first level. With levels = 3 the loop
    // runs twice and params becomes {"a":{"a":1}}, which makes three objects in all.
    for (int i = 1; i < levels; ++i) {
        open += R"({"a":)";
        close += "}";
    }
    return R"({"jsonrpc":"2.0","method":"m","params":)" + open + "1" + close + "}";
}

// GoogleTest finds this overload through the argument's namespace and prints the row's name;
// otherwise it would dump the bytes of the struct.
void PrintTo(const ParseCase& c, std::ostream* os) { *os << c.name; }

class ParserTable : public ::testing::TestWithParam<ParseCase> {};

TEST_P(ParserTable, ClassifiesInput) {
    const ParseCase& c = GetParam();
    EXPECT_EQ(classify(c.text), c.outcome) << c.text;
}

// Row names become part of the test names, so they must be unique and use only letters, digits and
// underscores. The depth rows pin the limit from both sides: 64 levels parse, 65 are a parse
// error. Text after a NUL is ignored, while a NUL at the start leaves nothing to parse. The id
// 4294967296 is 2^32 and does not fit 32 bits, and 1e999 does not fit a double. The brackets row
// has an escaped quote inside its first string, so a depth count that took it for the end of the
// string would go wrong.
const ParseCase kParseCases[] = {
    {"request", R"({"jsonrpc":"2.0","id":1,"method":"Basic.Open","params":{"a":1}})", Outcome::Request},
    {"request_without_params", R"({"jsonrpc":"2.0","id":1,"method":"Basic.Open"})", Outcome::Request},
    {"request_string_id", R"({"jsonrpc":"2.0","id":"abc","method":"m"})", Outcome::Request},
    {"request_null_id", R"({"jsonrpc":"2.0","id":null,"method":"m"})", Outcome::Request},
    {"request_array_params", R"({"jsonrpc":"2.0","id":1,"method":"m","params":[1,2]})", Outcome::Request},
    {"params_string", R"({"jsonrpc":"2.0","method":"keepalive","params":"x"})", Outcome::InvalidRequest},
    {"notification_object", R"({"jsonrpc":"2.0","method":"Voice.StateNotify","params":{}})", Outcome::Notification},
    {"response", R"({"jsonrpc":"2.0","id":3,"result":"OK"})", Outcome::Response},
    {"response_null_result", R"({"jsonrpc":"2.0","id":3,"result":null})", Outcome::Response},
    {"error_reply", R"({"jsonrpc":"2.0","id":3,"error":{"code":-32601,"message":"Method not found"}})", Outcome::Error},
    {"error_reply_null_id", R"({"jsonrpc":"2.0","id":null,"error":{"code":-32700,"message":"Parse error"}})",
     Outcome::Error},
    {"error_reply_bad_error", R"({"jsonrpc":"2.0","id":3,"error":"boom"})", Outcome::InvalidRequest},
    {"result_and_error", R"({"jsonrpc":"2.0","id":3,"result":1,"error":{"code":1,"message":"x"}})",
     Outcome::InvalidRequest},
    {"batch", R"([{"jsonrpc":"2.0","id":1,"method":"m"},{"jsonrpc":"2.0","method":"n"}])", Outcome::Batch},
    {"empty_batch", "[]", Outcome::InvalidRequest},
    {"empty_object", "{}", Outcome::InvalidRequest},
    {"wrong_version", R"({"jsonrpc":"1.0","id":1,"method":"m"})", Outcome::InvalidRequest},
    {"version_as_number", R"({"jsonrpc":2.0,"id":1,"method":"m"})", Outcome::InvalidRequest},
    {"method_not_string", R"({"jsonrpc":"2.0","id":1,"method":5})", Outcome::InvalidRequest},
    {"float_id", R"({"jsonrpc":"2.0","id":1.5,"method":"m"})", Outcome::InvalidRequest},
    {"object_id", R"({"jsonrpc":"2.0","id":{"a":1},"method":"m"})", Outcome::InvalidRequest},
    {"bool_id", R"({"jsonrpc":"2.0","id":true,"method":"m"})", Outcome::InvalidRequest},
    {"huge_id", R"({"jsonrpc":"2.0","id":4294967296,"method":"m"})", Outcome::InvalidRequest},
    {"scalar", "42", Outcome::InvalidRequest},
    {"invalid_json", R"({"jsonrpc":"2.0",)", Outcome::ParseError},
    {"empty_text", "", Outcome::ParseError},
    {"text_then_nul", std::string(R"({"jsonrpc":"2.0","method":"keepalive"})") + '\0', Outcome::Notification},
    {"nul_then_garbage", std::string(R"({"jsonrpc":"2.0","id":2,"result":1})") + '\0' + "garbage",
     Outcome::Response},
    {"nul_first", std::string(1, '\0') + R"({"jsonrpc":"2.0","id":2,"result":1})", Outcome::ParseError},
    {"too_deep", std::string(200, '[') + std::string(200, ']'), Outcome::ParseError},
    {"deepest_allowed", nestedParams(64), Outcome::Notification},
    {"one_level_too_deep", nestedParams(65), Outcome::ParseError},
    {"too_deep_unclosed", std::string(100, '{'), Outcome::ParseError},
    {"brackets_in_strings_do_not_nest",
     R"({"jsonrpc":"2.0","method":"m","params":[")" + std::string(100, '[') + R"(\"", ")" + std::string(100, '{') + R"("]})",
     Outcome::Notification},
    {"number_out_of_range", R"({"jsonrpc":"2.0","method":"a","params":{"x":1e999}})", Outcome::ParseError},
};

// The generator has to return a std::string; the first row then runs as
// Inputs/ParserTable.ClassifiesInput/request, which can be used as a filter.
INSTANTIATE_TEST_SUITE_P(Inputs, ParserTable, ::testing::ValuesIn(kParseCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The casts give null when the parser built another kind, so each ASSERT stops the test before the
// pointer is used.
TEST(Parser, KeepsTheFieldsOfEachKind) {
    auto request = std::dynamic_pointer_cast<Request>(
        Parser::parse(R"({"jsonrpc":"2.0","id":7,"method":"Streaming.Open","params":{"SessionID":"1"}})"));
    ASSERT_NE(request, nullptr);
    EXPECT_EQ(request->id().type(), Id::value_t::integer);
    EXPECT_EQ(request->id().int_id(), 7);
    EXPECT_EQ(request->method(), "Streaming.Open");
    EXPECT_TRUE(request->params().is_map());
    EXPECT_EQ(request->params().get("SessionID"), "1");

    // Takes the other id type, a string, and an error with the optional data member, so all three
    // parts of the error object are compared.
    auto error = std::dynamic_pointer_cast<ErrorResponse>(
        Parser::parse(R"({"jsonrpc":"2.0","id":"x","error":{"code":-32007,"message":"m","data":[1]}})"));
    ASSERT_NE(error, nullptr);
    EXPECT_EQ(error->id(), Id("x"));
    EXPECT_EQ(error->error().code(), -32007);
    EXPECT_EQ(error->error().message(), "m");
    EXPECT_EQ(error->error().data(), Json::array({1}));
}

// A bad element does not sink the batch: 5 and {} stay at their positions as exception entities
// beside the good notification. An empty batch, by contrast, is refused as a whole in the table
// above.
TEST(Parser, BatchKeepsInvalidElementsAsExceptions) {
    auto batch = std::dynamic_pointer_cast<Batch>(Parser::parse(R"([{"jsonrpc":"2.0","method":"n"}, 5, {}])"));
    ASSERT_NE(batch, nullptr);
    // Has to be an ASSERT, since the lines below index the vector by position.
    ASSERT_EQ(batch->entities.size(), 3u);
    EXPECT_TRUE(batch->entities[0]->is_notification());
    EXPECT_TRUE(batch->entities[1]->is_exception());
    EXPECT_TRUE(batch->entities[2]->is_exception());
}

std::string batchOf(size_t length) {
    std::string text = "[";
    // The comma goes before every element but the first, so length 0 gives [] and length 2 gives
    // two notifications with one comma between them.
    for (size_t i = 0; i < length; ++i) text += std::string(i ? "," : "") + R"({"jsonrpc":"2.0","method":"n"})";
    return text + "]";
}

// The limit is inclusive: kMaxBatchLength elements are accepted and all kept, and one more turns
// the whole text into an invalid request instead of a shortened batch.
TEST(Parser, BatchLengthHasALimit) {
    auto longest = std::dynamic_pointer_cast<Batch>(Parser::parse(batchOf(Parser::kMaxBatchLength)));
    ASSERT_NE(longest, nullptr);
    EXPECT_EQ(longest->entities.size(), Parser::kMaxBatchLength);
    EXPECT_EQ(classify(batchOf(Parser::kMaxBatchLength + 1)), Outcome::InvalidRequest);
    EXPECT_EQ(classify(batchOf(10000)), Outcome::InvalidRequest);
}

// The method is wrong but the id 9 can be read, so the exception must carry it; an error reply
// built from the exception then reaches the right request.
TEST(Parser, InvalidRequestKeepsAReadableId) {
    try {
        Parser::parse(R"({"jsonrpc":"2.0","id":9,"method":17})");
        // Without this, a parser that accepted the text would let the test pass with nothing
        // checked.
        FAIL() << "no exception";
    } catch (const InvalidRequestException& e) {
        EXPECT_EQ(e.id(), Id(9));
        EXPECT_EQ(e.error().code(), -32600);
    }
}

// ---- serialisation, byte for byte

TEST(Serialise, RequestNotificationResponse) {
    // Assigning to a key turns the null value into an object. Its keys are kept sorted, so
    // ClientID comes out before SessionID although it was added second.
    Json params = nullptr;
    params["SessionID"] = "1";
    params["ClientID"] = "3";
    EXPECT_EQ(Request(Id(7), "Voice.Open", Parameter(params)).to_json().dump(),
              R"({"id":7,"jsonrpc":"2.0","method":"Voice.Open","params":{"ClientID":"3","SessionID":"1"}})");
    // A request without parameters leaves the params member out instead of writing null.
    EXPECT_EQ(Request(Id("a"), "Basic.Open").to_json().dump(), R"({"id":"a","jsonrpc":"2.0","method":"Basic.Open"})");
    EXPECT_EQ(Notification("LaserPointer.ControlNotify", Parameter(Json{{"y", 640}, {"x", 1200}})).to_json().dump(),
              R"({"jsonrpc":"2.0","method":"LaserPointer.ControlNotify","params":{"x":1200,"y":640}})");
    EXPECT_EQ(Response(Id(12), "OK").to_json().dump(), R"({"id":12,"jsonrpc":"2.0","result":"OK"})");
    EXPECT_EQ(Response(Id(1), Json{{"IsAccept", false}, {"ClientID", "2"}}).to_json().dump(),
              R"({"id":1,"jsonrpc":"2.0","result":{"ClientID":"2","IsAccept":false}})");
    // A null result is still written, because the result member is what marks the message as a
    // response; the response_null_result row reads the same shape back.
    EXPECT_EQ(Response(Id(1), nullptr).to_json().dump(), R"({"id":1,"jsonrpc":"2.0","result":null})");
}

// Holds text that has already been serialised, so one test body can compare exception classes that
// have different constructors.
struct ErrorCase {
    const char* name;
    std::string json;
    std::string expected;
};

void PrintTo(const ErrorCase& c, std::ostream* os) { *os << c.name; }

class ErrorSerialisation : public ::testing::TestWithParam<ErrorCase> {};

TEST_P(ErrorSerialisation, IsExact) { EXPECT_EQ(GetParam().json, GetParam().expected); }

// The exceptions built from this request take over its id, which is why their expected texts carry
// 12.
const Request kRequest(Id(12), "Streaming.Open");

// Pins the code and default message of each exception class. In with_data the string given to the
// constructor lands in data and leaves the message alone. An exception without an id, as in
// null_id and parse_error, writes id as null instead of dropping the member.
INSTANTIATE_TEST_SUITE_P(
    Classes, ErrorSerialisation,
    ::testing::Values(
        ErrorCase{"invalid_request", InvalidRequestException(kRequest).to_json().dump(),
                  R"({"error":{"code":-32600,"message":"Invalid request"},"id":12,"jsonrpc":"2.0"})"},
        ErrorCase{"method_not_found", MethodNotFoundException(kRequest).to_json().dump(),
                  R"({"error":{"code":-32601,"message":"Method not found"},"id":12,"jsonrpc":"2.0"})"},
        ErrorCase{"invalid_params", InvalidParamsException(kRequest).to_json().dump(),
                  R"({"error":{"code":-32602,"message":"Invalid params"},"id":12,"jsonrpc":"2.0"})"},
        ErrorCase{"internal_error", InternalErrorException(kRequest).to_json().dump(),
                  R"({"error":{"code":-32603,"message":"Internal error"},"id":12,"jsonrpc":"2.0"})"},
        ErrorCase{"with_data", MethodNotFoundException("why", Id("s")).to_json().dump(),
                  R"({"error":{"code":-32601,"data":"why","message":"Method not found"},"id":"s","jsonrpc":"2.0"})"},
        ErrorCase{"null_id", InternalErrorException(Id()).to_json().dump(),
                  R"({"error":{"code":-32603,"message":"Internal error"},"id":null,"jsonrpc":"2.0"})"},
        ErrorCase{"parse_error", ParseErrorException(Error("Parse error", -32700)).to_json().dump(),
                  R"({"error":{"code":-32700,"message":"Parse error"},"id":null,"jsonrpc":"2.0"})"},
        ErrorCase{"error_reply", ErrorResponse(Id(4), Error("x", -1)).to_json().dump(),
                  R"({"error":{"code":-1,"message":"x"},"id":4,"jsonrpc":"2.0"})"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Serialise, RoundTripThroughTheParser) {
    // The texts are written with sorted keys and no spaces, the form dump produces; any other
    // layout would fail the comparison even after a correct parse.
    const std::string texts[] = {
        R"({"id":7,"jsonrpc":"2.0","method":"Voice.Open","params":{"ClientID":"3"}})",
        R"({"jsonrpc":"2.0","method":"keepalive","params":{"string":"index = 1"}})",
        R"({"id":7,"jsonrpc":"2.0","result":{"IsAccept":true}})",
        R"({"error":{"code":-32003,"message":"Invalid session"},"id":7,"jsonrpc":"2.0"})",
    };
    for (const auto& text : texts) EXPECT_EQ(Parser::parse(text)->to_json().dump(), text);
}

// A message built only to be sent gives its parameters up to the JSON rather than copying them: the
// JSON is the one to_json gives, and the entity is left with none.
TEST(Serialise, ReleasedJsonIsTheMessageAndLeavesNoParameters) {
    const Json object = {{"ClientID", "3"}, {"X", 12}};
    const Json array = Json::array({"index = 1"});
    // Covers an object, an array and no parameters at all; in the last case there is nothing to
    // give up, yet the message must come out the same.
    for (const Json& params : {object, array, Json()}) {
        Request request(Id(9), "Voice.Open", Parameter(params));
        // Taken before release_json, because the release empties the parameters and a later
        // to_json would give a shorter message.
        const std::string expected = request.to_json().dump();
        EXPECT_EQ(request.release_json().dump(), expected);
        EXPECT_TRUE(request.params().is_null());

        Notification notification("keepalive", Parameter(Json(params)));
        const std::string expectedNotification = notification.to_json().dump();
        EXPECT_EQ(notification.release_json().dump(), expectedNotification);
        EXPECT_TRUE(notification.params().is_null());
        // The emptied entity can still be serialised, and then looks like a notification that
        // never had parameters.
        EXPECT_EQ(notification.to_json().dump(), R"({"jsonrpc":"2.0","method":"keepalive"})");
    }
}

// ---- parameters and ids

TEST(ParameterAccess, RefusesAbsentKeysAndArrays) {
    // The three lookups report an absent key differently: has gives false, find gives a null
    // pointer, and get throws the exception that becomes an invalid-params reply.
    Parameter map(Json{{"a", 1}});
    EXPECT_TRUE(map.has("a"));
    EXPECT_FALSE(map.has("b"));
    EXPECT_EQ(map.find("b"), nullptr);
    EXPECT_THROW(map.get("b"), InvalidParamsException);

    // Looking up a name in an array counts as absent, even though "a" is one of its elements.
    // Indexes start at 0, so with two elements 1 is the last valid one and get(2) throws.
    Parameter array(Json::array({"a", 2}));
    EXPECT_FALSE(array.has("a"));
    EXPECT_EQ(array.find("a"), nullptr);
    EXPECT_THROW(array.get("a"), InvalidParamsException);
    EXPECT_TRUE(array.has(1));
    EXPECT_EQ(array.get(1), 2);
    EXPECT_THROW(array.get(2), InvalidParamsException);

    Parameter none;
    EXPECT_TRUE(none.is_null());
    EXPECT_FALSE(none.has("a"));
    // A bare string cannot serve as parameters. The refusal is an invalid request, not invalid
    // params, in line with the params_string row.
    EXPECT_THROW(Parameter(Json("text")), InvalidRequestException);
}

// The type is part of the comparison, so a reply with id "1" does not match a request with id 1.
TEST(IdValues, CompareByTypeAndValue) {
    EXPECT_EQ(Id(1), Id(Json(1)));
    EXPECT_FALSE(Id(1) == Id("1"));
    EXPECT_EQ(Id(), Id(Json(nullptr)));
    // The lowest 32-bit value is accepted. The expected side is written as a subtraction because
    // the literal 2147483648 does not fit an int.
    EXPECT_EQ(Id(Json(-2147483648LL)).int_id(), -2147483647 - 1);
    // One above the highest 32-bit value, 2147483647: it must be refused, not wrapped round to a
    // negative id.
    EXPECT_THROW(Id(Json(2147483648LL)), InvalidRequestException);
    EXPECT_THROW(Id(Json(0.5)), InvalidRequestException);
}

}  // namespace
