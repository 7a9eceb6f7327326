/*
 * Turns JSON-RPC 2.0 text into typed message objects and those objects back into JSON. Text enters
 * through Parser::parse, which bounds and checks it before nlohmann::json reads it; parse_json
 * then picks a constructor by the members present, and that constructor does the validation.
 * Helpers shared by the constructors raise failures as exceptions that are entities too, so a
 * failure can be serialised as the error reply, with the sender's id where one could be read.
 * Outgoing requests and notifications both go through messageJson, which empties the parameters it
 * is given. Nothing is kept between calls.
 */
#include "jsonrpc/jsonrpc.h"

#include <climits>
#include <cstring>

namespace jsonrpcpp {

namespace {

constexpr const char* kVersion = "2.0";
// Deeper documents are refused at parse time: serialising and comparing JSON recurses per level, so an
// unbounded depth from the peer could exhaust the stack. No protocol message nests beyond a few levels.
constexpr int kMaxDepth = 64;

// True when more than kMaxDepth arrays and objects are open at once anywhere in the text. Brackets
// inside strings do not count. Counting up front lets the library's parser run without a per-token
// callback; text that is not JSON at all is left for the parser to refuse.
bool nestsTooDeep(const char* data, size_t size) {
    int depth = 0;
    bool inString = false;
    for (size_t i = 0; i < size; ++i) {
        const char c = data[i];
        if (inString) {
            if (c == '\\') {
                // Skips the escaped character, so the quote in \" does not end the string. A
                // backslash as the last byte just ends the loop.
                ++i;
            } else if (c == '"') {
                inString = false;
            }
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            // 64 open brackets pass; the 65th stops the scan at once.
            if (++depth > kMaxDepth) return true;
        } else if (c == ']' || c == '}') {
            // Unbalanced text can take this below zero. That does no harm to the count, because
            // the parser refuses such text at the first unmatched bracket.
            --depth;
        }
    }
    return false;
}

bool hasVersion(const Json& json) {
    auto it = json.find("jsonrpc");
    // The type test must come before get_ref, which throws on a type mismatch. The number 2.0 is
    // therefore refused; only the string matches.
    return it != json.end() && it->is_string() && it->get_ref<const std::string&>() == kVersion;
}

// The id of an object that failed validation, when it has a usable one; null otherwise.
Id readableId(const Json& json) {
    if (!json.is_object()) return Id();
    auto it = json.find("id");
    if (it == json.end()) return Id();
    // This runs while another error is being reported, so a bad id must not replace that error.
    // With "id": 1.5 the Id constructor throws, and the reply goes out with a null id and the
    // first reason.
    try {
        return Id(*it);
    } catch (const RpcException&) {
        return Id();
    }
}

// Reads the id from json, so callers must not have moved that member out before they call. Being
// noreturn, it can also end a function that returns a value.
[[noreturn]] void invalid(const Json& json, const std::string& why) {
    throw InvalidRequestException(why, readableId(json));
}

std::string readMethod(const Json& json) {
    auto it = json.find("method");
    if (it == json.end() || !it->is_string()) invalid(json, "method must be a string");
    return it->get<std::string>();
}

// The parameters of a request or a notification: moved out of json, which the caller owns and drops.
Parameter takeParams(Json& json) {
    auto it = json.find("params");
    if (it == json.end()) return Parameter();
    // Parameter's constructor makes the same test, but its exception has a null id. Testing here
    // first lets the error reply name the message it answers.
    if (!it->is_object() && !it->is_array() && !it->is_null()) invalid(json, "params must be an object or an array");
    return Parameter(std::move(*it));
}

// The message object of a request or notification, members in the order of the library's object.
Json messageJson(const std::string& method, Parameter& params, Json id, bool withId) {
    Json json(Json::value_t::object);
    // withId separates a request whose id is null, which is written as "id": null, from a
    // notification, which must have no such member.
    if (withId) json.emplace("id", std::move(id));
    json.emplace("jsonrpc", kVersion);
    json.emplace("method", method);
    // Null parameters are left out rather than written as null. release() empties the caller's
    // Parameter, so a caller that needs it afterwards must pass a copy.
    if (!params.is_null()) json.emplace("params", params.release());
    return json;
}

}  // namespace

std::string Entity::type_str() const {
    switch (mEntityType) {
        case entity_t::unknown: return "unknown";
        case entity_t::exception: return "exception";
        case entity_t::id: return "id";
        case entity_t::error: return "error";
        case entity_t::response: return "response";
        case entity_t::request: return "request";
        case entity_t::notification: return "notification";
        case entity_t::batch: return "batch";
    }
    return "unknown";
}

// ---- Id

Id::Id() : Entity(entity_t::id), mType(value_t::null) {}
Id::Id(int id) : Entity(entity_t::id), mType(value_t::integer), mIntId(id) {}
// A null pointer gives an empty string id, which is not equal to the null id.
Id::Id(const char* id) : Entity(entity_t::id), mType(value_t::string), mStringId(id ? id : "") {}
Id::Id(const std::string& id) : Entity(entity_t::id), mType(value_t::string), mStringId(id) {}

Id::Id(const Json& json) : Entity(entity_t::id), mType(value_t::null) {
    if (json.is_null()) return;
    if (json.is_string()) {
        mType = value_t::string;
        mStringId = json.get<std::string>();
        return;
    }
    // Must come before the is_number_integer test, which is true for unsigned values as well. Read
    // as int64_t, 18446744073709551615 would become -1 and pass the range check below.
    if (json.is_number_unsigned()) {
        auto value = json.get<uint64_t>();
        if (value > static_cast<uint64_t>(INT_MAX)) throw InvalidRequestException("id out of range");
        mType = value_t::integer;
        mIntId = static_cast<int>(value);
        return;
    }
    if (json.is_number_integer()) {
        auto value = json.get<int64_t>();
        // Reached for integers stored as signed, such as the negative ones the parser reads. Both
        // ends are checked so that the narrowing to int keeps the value.
        if (value < INT_MIN || value > INT_MAX) throw InvalidRequestException("id out of range");
        mType = value_t::integer;
        mIntId = static_cast<int>(value);
        return;
    }
    throw InvalidRequestException("id must be an integer, a string or null");
}

Json Id::to_json() const {
    switch (mType) {
        case value_t::integer: return mIntId;
        case value_t::string: return mStringId;
        case value_t::null: break;
    }
    return nullptr;
}

bool Id::operator==(const Id& other) const {
    // Types are compared first, so the integer 1 and the string "1" are different ids. Two null
    // ids are equal.
    if (mType != other.mType) return false;
    switch (mType) {
        case value_t::integer: return mIntId == other.mIntId;
        case value_t::string: return mStringId == other.mStringId;
        case value_t::null: break;
    }
    return true;
}

// ---- Parameter

Parameter::Parameter(std::nullptr_t) : Entity(entity_t::id), mKind(value_t::null) {}

Parameter::Parameter(const Json& json) : Parameter(Json(json)) {}

Parameter::Parameter(Json&& json) : Entity(entity_t::id), mKind(value_t::null) {
    if (json.is_object()) {
        mKind = value_t::map;
    } else if (json.is_array()) {
        mKind = value_t::array;
    } else if (!json.is_null()) {
        throw InvalidRequestException("params must be an object or an array");
    }
    // The kind is settled before the move, since the tests above read json. When they throw, the
    // caller's value has not been touched.
    mValue = std::move(json);
}

Json Parameter::release() {
    // Kind and value are reset together, because has, find and messageJson rely on the kind alone.
    // A second release returns null.
    mKind = value_t::null;
    Json value = std::move(mValue);
    mValue = nullptr;
    return value;
}

bool Parameter::has(const std::string& key) const { return find(key) != nullptr; }

bool Parameter::has(size_t index) const { return mKind == value_t::array && index < mValue.size(); }

const Json* Parameter::find(const std::string& key) const {
    // Looks up a key only in an object. The pointer returned refers into mValue, so it must not be
    // used after release() or after the Parameter is gone.
    if (mKind != value_t::map) return nullptr;
    auto it = mValue.find(key);
    return it == mValue.end() ? nullptr : &*it;
}

const Json& Parameter::get(const std::string& key) const {
    const Json* value = find(key);
    // The exception has a null id, as parameters do not know their request. The key travels in the
    // error's data.
    if (value == nullptr) throw InvalidParamsException("missing parameter: " + key);
    return *value;
}

const Json& Parameter::get(size_t index) const {
    if (!has(index)) throw InvalidParamsException("missing parameter at index " + std::to_string(index));
    return mValue[index];
}

// ---- Error

Error::Error(std::nullptr_t) : Entity(entity_t::error) {}

Error::Error(std::string message, int code, Json data)
    : Entity(entity_t::error), mIsNull(false), mCode(code), mMessage(std::move(message)), mData(std::move(data)) {}

Error::Error(const Json& json) : Entity(entity_t::error) {
    if (!json.is_object()) throw InvalidRequestException("error must be an object");
    auto code = json.find("code");
    auto message = json.find("message");
    if (code == json.end() || !code->is_number_integer()) throw InvalidRequestException("error code must be an integer");
    if (message == json.end() || !message->is_string()) throw InvalidRequestException("error message must be a string");
    // Unsigned codes are compared as uint64_t, for the same wrap-around reason as in Id. Once
    // either branch has passed, the code fits an int.
    if (code->is_number_unsigned() ? code->get<uint64_t>() > static_cast<uint64_t>(INT_MAX)
                                   : (code->get<int64_t>() < INT_MIN || code->get<int64_t>() > INT_MAX)) {
        throw InvalidRequestException("error code out of range");
    }
    mIsNull = false;
    mCode = static_cast<int>(code->get<int64_t>());
    mMessage = message->get<std::string>();
    auto data = json.find("data");
    // An explicit "data": null ends up the same as no data, and to_json then leaves the member
    // out.
    if (data != json.end()) mData = *data;
}

Json Error::to_json() const {
    if (mIsNull) return nullptr;
    Json json = {{"code", mCode}, {"message", mMessage}};
    if (!mData.is_null()) json["data"] = mData;
    return json;
}

// ---- Request

Request::Request(const Id& id, std::string method, Parameter params)
    : Entity(entity_t::request), mId(id), mMethod(std::move(method)), mParams(std::move(params)) {}

Request::Request(const Json& json) : Request(Json(json)) {}

Request::Request(Json&& json) : Entity(entity_t::request) {
    if (!json.is_object() || !hasVersion(json)) invalid(json, "not a JSON-RPC 2.0 object");
    auto id = json.find("id");
    if (id == json.end()) invalid(json, "a request needs an id");
    // A null id is accepted here, so only a missing one is refused. An id of a wrong type or range
    // throws from Id, and that error has a null id.
    mId = Id(*id);
    mMethod = readMethod(json);
    mParams = takeParams(json);
}

Json Request::to_json() const {
    // messageJson empties what it is given, so this const method passes a copy and the request can
    // be serialised again.
    Parameter params = mParams;
    return messageJson(mMethod, params, mId.to_json(), true);
}

// Only the parameters are given up; id and method stay. A second call would produce the message
// without its params.
Json Request::release_json() { return messageJson(mMethod, mParams, mId.to_json(), true); }

// ---- Notification

Notification::Notification(std::string method, Parameter params)
    : Entity(entity_t::notification), mMethod(std::move(method)), mParams(std::move(params)) {}

Notification::Notification(const char* method, Parameter params)
    : Notification(std::string(method ? method : ""), std::move(params)) {}

Notification::Notification(const Json& json) : Notification(Json(json)) {}

Notification::Notification(Json&& json) : Entity(entity_t::notification) {
    if (!json.is_object() || !hasVersion(json)) invalid(json, "not a JSON-RPC 2.0 object");
    // Presence alone counts, so even "id": null is refused.
    if (json.contains("id")) invalid(json, "a notification has no id");
    mMethod = readMethod(json);
    mParams = takeParams(json);
}

Json Notification::to_json() const {
    Parameter params = mParams;
    return messageJson(mMethod, params, nullptr, false);
}

Json Notification::release_json() { return messageJson(mMethod, mParams, nullptr, false); }

// ---- Response

Response::Response(const Id& id, Json result) : Entity(entity_t::response), mId(id), mResult(std::move(result)) {}

Response::Response(const Request& request, Json result) : Response(request.id(), std::move(result)) {}

Response::Response(const Json& json) : Response(Json(json)) {}

Response::Response(Json&& json) : Entity(entity_t::response) {
    if (!json.is_object() || !hasVersion(json)) invalid(json, "not a JSON-RPC 2.0 object");
    auto id = json.find("id");
    auto result = json.find("result");
    // Tests only that the members exist: a result of null is a valid answer.
    if (id == json.end() || result == json.end()) invalid(json, "a response needs an id and a result");
    // parse_json sends an object holding both members here, since it looks for "result" first;
    // this line is what refuses it.
    if (json.contains("error")) invalid(json, "a response has a result or an error, not both");
    mId = Id(*id);
    mResult = std::move(*result);
}

Json Response::to_json() const { return {{"jsonrpc", kVersion}, {"id", mId.to_json()}, {"result", mResult}}; }

// ---- ErrorResponse

ErrorResponse::ErrorResponse(const Id& id, const Error& error) : Entity(entity_t::error), mId(id), mError(error) {}

ErrorResponse::ErrorResponse(const Json& json) : Entity(entity_t::error) {
    if (!json.is_object() || !hasVersion(json)) invalid(json, "not a JSON-RPC 2.0 object");
    auto id = json.find("id");
    auto error = json.find("error");
    if (id == json.end() || error == json.end()) invalid(json, "an error reply needs an id and an error");
    mId = Id(*id);
    // A malformed error object throws from Error, with a null id even though the reply's own id
    // was readable.
    mError = Error(*error);
}

Json ErrorResponse::to_json() const {
    return {{"jsonrpc", kVersion}, {"error", mError.to_json()}, {"id", mId.to_json()}};
}

// ---- Batch

Json Batch::to_json() const {
    Json json = Json::array();
    // Elements that failed to parse are exception entities, so they are written as error replies
    // in their original positions.
    for (const auto& entity : entities) json.push_back(entity->to_json());
    return json;
}

// ---- Exceptions

RpcEntityException::RpcEntityException(const Error& error)
    : Entity(entity_t::exception),
      RpcException(error.data().is_string() ? error.message() + ": " + error.data().get<std::string>()
                                            : error.message()),
      mError(error) {}

// The text becomes the error's data, and what() joins the two: "Parse error: nesting too deep".
ParseErrorException::ParseErrorException(const std::string& data)
    : RpcEntityException(Error("Parse error", -32700, data)) {}

Json ParseErrorException::to_json() const {
    return {{"jsonrpc", kVersion}, {"error", error().to_json()}, {"id", nullptr}};
}

RequestException::RequestException(const Error& error, const Id& requestId)
    : RpcEntityException(error), mId(requestId) {}

Json RequestException::to_json() const {
    return {{"jsonrpc", kVersion}, {"error", error().to_json()}, {"id", mId.to_json()}};
}

// A literal argument picks the const char* constructor, so it is taken as data and not as an id.
// InvalidRequestException("empty batch") has the what() text "Invalid request: empty batch" and a
// null id.
JSONRPC_DEFINE_REQUEST_EXCEPTION(InvalidRequestException, -32600, "Invalid request")
JSONRPC_DEFINE_REQUEST_EXCEPTION(MethodNotFoundException, -32601, "Method not found")
JSONRPC_DEFINE_REQUEST_EXCEPTION(InvalidParamsException, -32602, "Invalid params")
JSONRPC_DEFINE_REQUEST_EXCEPTION(InternalErrorException, -32603, "Internal error")

// ---- Parser

entity_ptr Parser::parse(const std::string& text) { return parse(text.data(), text.size()); }

entity_ptr Parser::parse(const char* data, size_t size) {
    if (data == nullptr) size = 0;
    // The size test keeps a null pointer away from memchr.
    const void* nul = size ? std::memchr(data, '\0', size) : nullptr;
    if (nul != nullptr) size = static_cast<size_t>(static_cast<const char*>(nul) - data);

    // Runs after the cut at the NUL, so brackets behind it do not count, and before the parse, so
    // that a deep tree is never built.
    if (nestsTooDeep(data, size)) throw ParseErrorException("nesting too deep");
    Json json;
    try {
        json = Json::parse(data, data + size);
    } catch (const Json::parse_error& e) {
        // The library quotes the bytes it read last; they may hold a secret of the peer, so only the
        // position and the reason are kept.
        std::string reason = e.what();
        size_t quote = reason.find("; last read:");
        // Drops the marker and whatever follows it; a reason without the marker is kept whole.
        if (quote != std::string::npos) reason.erase(quote);
        throw ParseErrorException(reason);
    } catch (const Json::out_of_range&) {
        // A number beyond the range of a double ("1e999") is not JSON we can read either.
        throw ParseErrorException("number out of range");
    }
    return parse_json(std::move(json));
}

entity_ptr Parser::parse_json(const Json& json) { return parse_json(Json(json)); }

entity_ptr Parser::parse_json(Json&& json) {
    if (json.is_array()) {
        if (json.empty()) throw InvalidRequestException("empty batch");
        // 64 messages pass and 65 are refused. The test comes before the loop, so no entity has
        // been built by then.
        if (json.size() > kMaxBatchLength) {
            throw BatchTooLongException("batch of " + std::to_string(json.size()) + " messages, more than " +
                                        std::to_string(kMaxBatchLength));
        }
        auto batch = std::make_shared<Batch>();
        for (auto& element : json) {
            try {
                // Refusing inner arrays keeps the recursion to one level. The throw is caught just
                // below, so it costs this element and not the batch.
                if (element.is_array()) throw InvalidRequestException("nested batch");
                batch->entities.push_back(parse_json(std::move(element)));
            } catch (const ParseErrorException& e) {
                batch->entities.push_back(std::make_shared<ParseErrorException>(e));
            } catch (const RequestException& e) {
                // Copies the exception as its base class: code, message, data and id survive, but
                // the derived type does not.
                batch->entities.push_back(std::make_shared<RequestException>(e));
            }
        }
        return batch;
    }
    if (!json.is_object()) throw InvalidRequestException("not a JSON-RPC 2.0 object");
    // Members are tested for presence only, and "method" wins over "result" and "error".
    // {"id":1,"jsonrpc":"2.0","method":5} therefore goes to Request, which refuses it with id 1.
    if (json.contains("method")) {
        if (json.contains("id")) return std::make_shared<Request>(std::move(json));
        return std::make_shared<Notification>(std::move(json));
    }
    if (json.contains("result")) return std::make_shared<Response>(std::move(json));
    if (json.contains("error")) return std::make_shared<ErrorResponse>(json);
    invalid(json, "neither a request, a notification nor a reply");
}

}  // namespace jsonrpcpp
