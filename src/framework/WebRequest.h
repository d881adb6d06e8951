#pragma once
// Internal helpers of the transfer clients: request addresses, the HTTP client and the report
// of a failed transfer. Only the clients' sources include this (it pulls in cpprestsdk).
#include "framework/WebTransfer.h"

#include <cpprest/http_client.h>

#include <exception>
#include <string>

namespace bvx {
namespace webdetail {

// Path of element 0 with every further element appended as an encoded query pair. Throws
// std::out_of_range for empty params or a pair with fewer than two texts.
web::uri buildRequestUri(const RequestParams& params);

// A client for the base address with the default configuration (server certificates are
// always verified).
web::http::client::http_client makeClient(const std::wstring& baseAddress);

// Prints prefix + the exception's message on stdout, with every query value of params and
// anything that looks like a query string blanked out: they may carry credentials.
void reportFailure(const char* prefix, const std::exception& e, const RequestParams& params);

// The message as reportFailure prints it (without prefix and line end).
std::string redact(const std::string& message, const RequestParams& params);

} // namespace webdetail
} // namespace bvx
