// The protocol's own error replies, -32000 to -32007, beside JSON-RPC's standard ones.
// They are never thrown across the library: a handler builds one from the request and sends its
// JSON as a message of type MESSAGE_TYPE_ERROR.
#pragma once

#include "jsonrpc/jsonrpc.h"

JSONRPC_DECLARE_REQUEST_EXCEPTION(InvalidModuleException)                // -32000 "Invalid module"
JSONRPC_DECLARE_REQUEST_EXCEPTION(InvalidAuthenticationParamsException)  // -32001
JSONRPC_DECLARE_REQUEST_EXCEPTION(NotCompleteAuthenticationException)    // -32002
JSONRPC_DECLARE_REQUEST_EXCEPTION(InvalidSessionException)               // -32003 "Invalid session"
JSONRPC_DECLARE_REQUEST_EXCEPTION(ModuleNotSetupException)               // -32004
JSONRPC_DECLARE_REQUEST_EXCEPTION(ModuleNotInitialException)             // -32005
JSONRPC_DECLARE_REQUEST_EXCEPTION(InvalidModuleRequestException)         // -32006 "Invalid Module Request"
JSONRPC_DECLARE_REQUEST_EXCEPTION(TheSameRequestInProgressException)     // -32007
