// testing/https_server.py run for one test: a test CA and a server certificate for 127.0.0.1 made
// with openssl in a private folder, every request recorded, the answers the test gives.
#pragma once

#include <chrono>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "testing/processes.h"

namespace sendertest {

struct RecordedRequest {
    std::string method;
    std::string path;  // with the query
    std::string contentType;
    std::map<std::string, std::string> headers;  // names in lower case
    std::string body;  // the bytes as received
    int status = 0;    // the answer given
};

// The answer to every GET of one path, in place of the status lists.
struct HttpsRoute {
    int status = 200;
    std::string body;
    // What Content-Length claims: "right" (the body's size), "short" (half of it), "missing" (the
    // connection's end ends the body) or a number.
    std::string length = "right";
    // When not negative, the connection is cut after that many bytes of the body.
    long long closeAfter = -1;
    // When not empty, the answer's Location header (a redirect, with a 3xx status).
    std::string location;
};

class HttpsTestServer {
public:
    ~HttpsTestServer() { stop(); }
    // answers: the statuses of the first requests in order; then defaultStatus. False when the
    // certificates could not be made or the server did not come up.
    bool start(const std::vector<int>& answers = {}, int defaultStatus = 204);
    void stop();
    int port() const { return mPort; }
    // "127.0.0.1:<port>"
    std::string hostAndPort() const { return "127.0.0.1:" + std::to_string(mPort); }
    // The CA that issued the server's certificate (PEM).
    std::string caFile() const { return mDir.path() + "/ca.pem"; }
    std::vector<RecordedRequest> requests() const;
    // Serves `route` for GETs of `path` (with its query) from the next request on.
    void setRoute(const std::string& path, const HttpsRoute& route);
    // While held, every request is recorded but not answered; release lets the held ones go on.
    void holdAnswers(bool hold);
    // Waits until at least n requests were recorded.
    bool waitForRequests(size_t n, std::chrono::milliseconds limit = std::chrono::seconds(30)) const;

private:
    TempDir mDir{"https-server"};
    ChildProcess mProcess;
    int mPort = 0;
    // Each path's answer and the file its body lies in.
    std::map<std::string, std::pair<HttpsRoute, std::string>> mRoutes;
    int mRouteFiles = 0;
};

}  // namespace sendertest
