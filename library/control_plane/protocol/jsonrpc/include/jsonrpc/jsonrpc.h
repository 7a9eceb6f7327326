// A small JSON-RPC 2.0 message layer on nlohmann::json.
//
// Entities: Id, Parameter, Request, Notification, Response, ErrorResponse (an error reply is its own
// kind, never a Response), Batch and the exceptions. Parser::parse turns text into an entity or throws
// ParseErrorException (not JSON) / InvalidRequestException (JSON but not a JSON-RPC 2.0 object).
//
// Serialisation uses nlohmann::json's default object type, whose members are kept in ascending byte
// order of their keys: the wire layout of the control protocol depends on that.
#pragma once

#include <cstdint>
#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace jsonrpcpp {

using Json = nlohmann::json;

class Entity {
public:
    enum class entity_t : uint8_t { unknown, exception, id, error, response, request, notification, batch };

    explicit Entity(entity_t type) : mEntityType(type) {}
    virtual ~Entity() = default;
    Entity(const Entity&) = default;
    Entity& operator=(const Entity&) = default;

    entity_t type() const { return mEntityType; }
    bool is_exception() const { return mEntityType == entity_t::exception; }
    bool is_id() const { return mEntityType == entity_t::id; }
    bool is_error() const { return mEntityType == entity_t::error; }
    bool is_response() const { return mEntityType == entity_t::response; }
    bool is_request() const { return mEntityType == entity_t::request; }
    bool is_notification() const { return mEntityType == entity_t::notification; }
    bool is_batch() const { return mEntityType == entity_t::batch; }
    std::string type_str() const;

    virtual Json to_json() const = 0;

private:
    entity_t mEntityType;
};

using entity_ptr = std::shared_ptr<Entity>;

// A request id: an integer, a string or null. Floats, objects, arrays and booleans are not ids.
class Id : public Entity {
public:
    enum class value_t : uint8_t { null, string, integer };

    Id();
    Id(int id);  // NOLINT(google-explicit-constructor): ids are written as plain numbers
    Id(const char* id);
    Id(const std::string& id);
    // Throws InvalidRequestException for a JSON value that cannot be an id.
    explicit Id(const Json& json);

    value_t type() const { return mType; }
    bool is_null() const { return mType == value_t::null; }
    int int_id() const { return mIntId; }
    const std::string& string_id() const { return mStringId; }

    Json to_json() const override;
    bool operator==(const Id& other) const;

private:
    value_t mType;
    int mIntId = 0;
    std::string mStringId;
};

// Request and notification parameters: an object ("map"), an array, or absent (null).
class Parameter : public Entity {
public:
    enum class value_t : uint8_t { null, array, map };

    Parameter(std::nullptr_t = nullptr);  // NOLINT(google-explicit-constructor)
    // Throws InvalidRequestException for a value that is neither an object, an array nor null.
    Parameter(const Json& json);  // NOLINT(google-explicit-constructor)
    Parameter(Json&& json);       // NOLINT(google-explicit-constructor)

    value_t kind() const { return mKind; }
    bool is_null() const { return mKind == value_t::null; }
    bool is_array() const { return mKind == value_t::array; }
    bool is_map() const { return mKind == value_t::map; }

    // A key is found only when the parameters are an object.
    bool has(const std::string& key) const;
    bool has(size_t index) const;
    // The member, or nullptr when absent (or when the parameters are not an object). Never throws.
    const Json* find(const std::string& key) const;
    // The member; throws InvalidParamsException when absent.
    const Json& get(const std::string& key) const;
    const Json& get(size_t index) const;

    Json to_json() const override { return mValue; }
    const Json& value() const { return mValue; }
    // The value, moved out; the parameters are null afterwards.
    Json release();

private:
    value_t mKind;
    Json mValue;
};

// The error object of an error reply: code, message and optional data.
class Error : public Entity {
public:
    Error(std::nullptr_t = nullptr);  // NOLINT(google-explicit-constructor)
    Error(std::string message, int code, Json data = nullptr);
    // Throws InvalidRequestException unless json is {"code": integer, "message": string[, "data": any]}.
    explicit Error(const Json& json);

    bool is_null() const { return mIsNull; }
    int code() const { return mCode; }
    const std::string& message() const { return mMessage; }
    const Json& data() const { return mData; }

    Json to_json() const override;

private:
    bool mIsNull = true;
    int mCode = 0;
    std::string mMessage;
    Json mData;
};

class Request : public Entity {
public:
    Request(const Id& id, std::string method, Parameter params = nullptr);
    // Throws InvalidRequestException when json is not a request. The rvalue form moves the
    // parameters out of json instead of copying them.
    explicit Request(const Json& json);
    explicit Request(Json&& json);

    const Id& id() const { return mId; }
    const std::string& method() const { return mMethod; }
    const Parameter& params() const { return mParams; }

    Json to_json() const override;
    // As to_json, with the parameters moved into the result (the request keeps null ones): for a
    // message built only to be sent.
    Json release_json();

private:
    Id mId;
    std::string mMethod;
    Parameter mParams;
};

class Notification : public Entity {
public:
    Notification(std::string method, Parameter params = nullptr);
    Notification(const char* method, Parameter params = nullptr);
    explicit Notification(const Json& json);
    explicit Notification(Json&& json);

    const std::string& method() const { return mMethod; }
    const Parameter& params() const { return mParams; }

    Json to_json() const override;
    Json release_json();

private:
    std::string mMethod;
    Parameter mParams;
};

// A successful reply: an id and a result (any JSON value, null included).
class Response : public Entity {
public:
    Response(const Id& id, Json result);
    Response(const Request& request, Json result);
    explicit Response(const Json& json);
    explicit Response(Json&& json);

    const Id& id() const { return mId; }
    const Json& result() const { return mResult; }

    Json to_json() const override;

private:
    Id mId;
    Json mResult;
};

// A failed reply: an id (null when the request could not be read) and an error object.
class ErrorResponse : public Entity {
public:
    ErrorResponse(const Id& id, const Error& error);
    explicit ErrorResponse(const Json& json);

    const Id& id() const { return mId; }
    const Error& error() const { return mError; }

    Json to_json() const override;

private:
    Id mId;
    Error mError;
};

class Batch : public Entity {
public:
    Batch() : Entity(entity_t::batch) {}

    // Each element that is not a valid JSON-RPC object is kept as its exception entity.
    std::vector<entity_ptr> entities;

    Json to_json() const override;
};

using request_ptr = std::shared_ptr<Request>;
using notification_ptr = std::shared_ptr<Notification>;
using response_ptr = std::shared_ptr<Response>;
using error_response_ptr = std::shared_ptr<ErrorResponse>;
using batch_ptr = std::shared_ptr<Batch>;

class RpcException : public std::exception {
public:
    explicit RpcException(std::string text) : mText(std::move(text)) {}
    const char* what() const noexcept override { return mText.c_str(); }

private:
    std::string mText;
};

// An exception that is also an entity: it can be serialised as an error reply.
class RpcEntityException : public Entity, public RpcException {
public:
    explicit RpcEntityException(const Error& error);
    const Error& error() const { return mError; }

private:
    Error mError;
};

// -32700: the text is not JSON. Its reply carries a null id.
class ParseErrorException : public RpcEntityException {
public:
    explicit ParseErrorException(const Error& error) : RpcEntityException(error) {}
    explicit ParseErrorException(const std::string& data);
    Json to_json() const override;
};

// An error that answers one request: the reply {"error":{...},"id":id,"jsonrpc":"2.0"}.
class RequestException : public RpcEntityException {
public:
    explicit RequestException(const Error& error, const Id& requestId = Id());
    const Id& id() const { return mId; }
    Json to_json() const override;

private:
    Id mId;
};

// Declares and defines an error class with a fixed code and message, in the pattern of the standard
// ones below: built from a request (the usual form), an id, or a data text and an id.
#define JSONRPC_DECLARE_REQUEST_EXCEPTION(Name)                                                \
    class Name : public ::jsonrpcpp::RequestException {                                        \
    public:                                                                                    \
        explicit Name(const ::jsonrpcpp::Id& requestId = ::jsonrpcpp::Id());                   \
        explicit Name(const ::jsonrpcpp::Request& request);                                    \
        Name(const char* data, const ::jsonrpcpp::Id& requestId = ::jsonrpcpp::Id());          \
        Name(const std::string& data, const ::jsonrpcpp::Id& requestId = ::jsonrpcpp::Id());   \
        static const int CODE;                                                                 \
        static const char* const MESSAGE;                                                      \
    };

#define JSONRPC_DEFINE_REQUEST_EXCEPTION(Name, Code, Message)                                         \
    const int Name::CODE = Code;                                                                     \
    const char* const Name::MESSAGE = Message;                                                       \
    Name::Name(const ::jsonrpcpp::Id& requestId)                                                     \
        : RequestException(::jsonrpcpp::Error(MESSAGE, CODE), requestId) {}                          \
    Name::Name(const ::jsonrpcpp::Request& request) : Name(request.id()) {}                          \
    Name::Name(const char* data, const ::jsonrpcpp::Id& requestId)                                   \
        : RequestException(::jsonrpcpp::Error(MESSAGE, CODE, data ? ::jsonrpcpp::Json(data)          \
                                                                 : ::jsonrpcpp::Json()),             \
                           requestId) {}                                                             \
    Name::Name(const std::string& data, const ::jsonrpcpp::Id& requestId)                            \
        : RequestException(::jsonrpcpp::Error(MESSAGE, CODE, data), requestId) {}

JSONRPC_DECLARE_REQUEST_EXCEPTION(InvalidRequestException)   // -32600
JSONRPC_DECLARE_REQUEST_EXCEPTION(MethodNotFoundException)   // -32601
JSONRPC_DECLARE_REQUEST_EXCEPTION(InvalidParamsException)    // -32602
JSONRPC_DECLARE_REQUEST_EXCEPTION(InternalErrorException)    // -32603

// An invalid request of its own kind: a batch longer than Parser::kMaxBatchLength, which the engine
// treats as a broken peer rather than as one bad message.
class BatchTooLongException : public InvalidRequestException {
public:
    using InvalidRequestException::InvalidRequestException;
};

class Parser {
public:
    // The most messages one batch may hold. Our peers send one message per frame; a longer batch is
    // refused whole (BatchTooLongException) before any of its messages is read, so a peer cannot
    // make the engine build and dispatch an unbounded list from one frame; the engine then closes
    // the connection.
    static constexpr size_t kMaxBatchLength = 64;

    // Parses one JSON-RPC 2.0 text. A NUL byte ends the input (keepalives arrive with one).
    // Throws ParseErrorException or InvalidRequestException; never returns null.
    static entity_ptr parse(const std::string& text);
    static entity_ptr parse(const char* data, size_t size);
    static entity_ptr parse_json(const Json& json);
    static entity_ptr parse_json(Json&& json);
};

}  // namespace jsonrpcpp
