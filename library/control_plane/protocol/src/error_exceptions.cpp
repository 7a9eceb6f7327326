/*
 * Ties each control-plane failure to an exception type with a fixed code and message, so handlers
 * can answer a request with it and the peer can tell the failures apart by number.
 */
#include "protocol/error_exceptions.h"

using jsonrpcpp::RequestException;

// JSON-RPC leaves -32000 to -32099 to implementations, so these codes stay clear of the standard
// ones such as -32601.
JSONRPC_DEFINE_REQUEST_EXCEPTION(InvalidModuleException, -32000, "Invalid module")
JSONRPC_DEFINE_REQUEST_EXCEPTION(InvalidAuthenticationParamsException, -32001, "Invalid authentication params")
JSONRPC_DEFINE_REQUEST_EXCEPTION(NotCompleteAuthenticationException, -32002, "Not complete authentication")
JSONRPC_DEFINE_REQUEST_EXCEPTION(InvalidSessionException, -32003, "Invalid session")
JSONRPC_DEFINE_REQUEST_EXCEPTION(ModuleNotSetupException, -32004, "Module not setup")
JSONRPC_DEFINE_REQUEST_EXCEPTION(ModuleNotInitialException, -32005, "Module not initial")
JSONRPC_DEFINE_REQUEST_EXCEPTION(InvalidModuleRequestException, -32006, "Invalid Module Request")
JSONRPC_DEFINE_REQUEST_EXCEPTION(TheSameRequestInProgressException, -32007, "The Same Request In Progress")
