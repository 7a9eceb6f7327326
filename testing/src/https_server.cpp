/*
 * Runs a Python HTTPS server as a child process and works with it through files in one private
 * folder. start() makes the certificates, launches the script and learns the port from its log.
 * While the server runs, setRoute() and holdAnswers() change files whose paths it was given on its
 * command line, and requests() and waitForRequests() read the record file back. start() deletes
 * those files first, so routes and a hold have to be set after it.
 */
#include "testing/https_server.h"

#include <nlohmann/json.hpp>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <thread>

namespace sendertest {

namespace {

// Gathers six bits per character and emits a byte whenever eight are there. "TWE=" gives 19, 22
// and 4: after W the value is 19 * 64 + 22 = 1238 and 1238 >> 4 = 77 ('M'), after E the low byte
// of 79236 >> 2 is 97 ('a'), and '=' ends the loop.
std::string decodeBase64(const std::string& text) {
    static const std::string alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    int value = 0;
    // Bits held beyond one full byte; negative while more characters are needed.
    int bits = -8;
    for (char c : text) {
        size_t index = alphabet.find(c);
        if (index == std::string::npos) break;  // '=' padding ends the data
        value = (value << 6) + static_cast<int>(index);
        bits += 6;
        if (bits >= 0) {
            out.push_back(static_cast<char>((value >> bits) & 0xFF));
            bits -= 8;
        }
    }
    return out;
}

}  // namespace

// Every start makes a new CA, so a client has to load caFile() after this returns true.
bool HttpsTestServer::start(const std::vector<int>& answers, int defaultStatus) {
    stop();
    const std::string& d = mDir.path();
    // A started server is a fresh one: the port is read from its own log, and neither the requests
    // nor the routes of an earlier run are left.
    for (const char* file : {"/server.log", "/requests.jsonl", "/routes.json", "/hold"}) std::remove((d + file).c_str());
    mRoutes.clear();
    {
        // The block closes the file before openssl reads it. Clients that connect by IP address
        // check it against subjectAltName.
        std::ofstream ext(d + "/server.ext");
        ext << "subjectAltName=IP:127.0.0.1\nbasicConstraints=CA:FALSE\nextendedKeyUsage=serverAuth\n";
    }
    int rc = 0;
    // The CA comes first because the last step signs with its key. The && chain makes a failure of
    // any step the exit code.
    runCommand("cd '" + d + "' && "
               "openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -keyout ca.key -out ca.pem "
               "-days 2 -subj '/CN=Sender Test CA' -addext 'basicConstraints=critical,CA:TRUE' "
               "-addext 'keyUsage=critical,keyCertSign,cRLSign' >openssl.log 2>&1 && "
               "openssl req -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -keyout server.key -out server.csr "
               "-subj '/CN=127.0.0.1' >>openssl.log 2>&1 && "
               "openssl x509 -req -in server.csr -CA ca.pem -CAkey ca.key -CAcreateserial -out server.pem -days 2 "
               "-extfile server.ext >>openssl.log 2>&1",
               &rc);
    if (rc != 0) return false;
    std::string answerList;
    for (int status : answers) answerList += (answerList.empty() ? "" : ",") + std::to_string(status);
    std::vector<std::string> argv = {"/usr/bin/python3", HTTPS_SERVER_SCRIPT, "--cert", d + "/server.pem",
                                     "--key", d + "/server.key", "--record", d + "/requests.jsonl",
                                     "--default", std::to_string(defaultStatus), "--routes", d + "/routes.json",
                                     "--hold", d + "/hold"};
    if (!answerList.empty()) argv.insert(argv.end(), {"--answers", answerList});
    if (!mProcess.start(argv, {}, d + "/server.log")) return false;
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(15);
    while (std::chrono::steady_clock::now() < end && mProcess.running()) {
        // Opened afresh each round to read from the beginning; "PORT" and the number must be the
        // first two words.
        std::ifstream log(d + "/server.log");
        std::string word;
        int port = 0;
        if (log >> word >> port && word == "PORT" && port > 0) {
            mPort = port;
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    // Also ends a child that still runs but named no port in time.
    stop();
    return false;
}

// The folder stays, so requests() still works after a stop, until the next start.
void HttpsTestServer::stop() {
    mProcess.stop();
    mPort = 0;
}

std::vector<RecordedRequest> HttpsTestServer::requests() const {
    std::vector<RecordedRequest> out;
    std::ifstream file(mDir.path() + "/requests.jsonl");
    std::string line;
    while (std::getline(file, line)) {
        // With exceptions off, a broken line comes back as a discarded value.
        nlohmann::json entry = nlohmann::json::parse(line, nullptr, false);
        if (entry.is_discarded()) continue;  // a line still being written
        RecordedRequest request;
        request.method = entry.value("method", "");
        request.path = entry.value("path", "");
        request.status = entry.value("status", 0);
        if (entry.contains("headers") && entry["headers"].is_object()) {
            for (auto& [key, value] : entry["headers"].items()) {
                std::string lower = key;
                for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
                // Names differing only in case share one entry, and the later one wins.
                if (!value.is_string()) continue;
                if (lower == "content-type") request.contentType = value.get<std::string>();
                request.headers[lower] = value.get<std::string>();
            }
        }
        // Base64 lets a body of arbitrary bytes travel in a JSON line.
        request.body = decodeBase64(entry.value("body", ""));
        out.push_back(std::move(request));
    }
    return out;
}

void HttpsTestServer::setRoute(const std::string& path, const HttpsRoute& route) {
    const std::string& d = mDir.path();
    // A body file of its own for every call: an answer being sent keeps reading the old one.
    std::string file = "route-" + std::to_string(mRouteFiles++) + ".bin";
    std::ofstream(d + "/" + file, std::ios::binary | std::ios::trunc) << route.body;
    // Replaces an earlier route of the same path; the whole table is then written again.
    mRoutes[path] = {route, file};
    nlohmann::json routes = nlohmann::json::object();
    for (const auto& [routePath, entryOf] : mRoutes) {
        const HttpsRoute& answer = entryOf.first;
        nlohmann::json entry = {{"status", answer.status}, {"file", entryOf.second}};
        if (answer.length == "right" || answer.length == "short" || answer.length == "missing") {
            entry["length"] = answer.length;
        } else {
            // Must begin with a number, since std::stoll throws otherwise: "12" is written as the
            // number 12.
            entry["length"] = std::stoll(answer.length);
        }
        if (answer.closeAfter >= 0) entry["close_after"] = answer.closeAfter;
        if (!answer.location.empty()) entry["location"] = answer.location;
        routes[routePath] = entry;
    }
    // The server reads the file for every request: it sees either the old routes or the new ones.
    std::ofstream(d + "/routes.json.new", std::ios::trunc) << routes.dump();
    // The temporary stream above closed at the end of its statement, so the file is complete
    // before it takes the name.
    std::rename((d + "/routes.json.new").c_str(), (d + "/routes.json").c_str());
}

void HttpsTestServer::holdAnswers(bool hold) {
    const std::string file = mDir.path() + "/hold";
    if (hold) {
        // The file's existence is the signal; it has no content.
        std::ofstream(file, std::ios::trunc).flush();
    } else {
        std::remove(file.c_str());
    }
}

// Counts only complete record lines, and looks at least once even with a limit of zero.
bool HttpsTestServer::waitForRequests(size_t n, std::chrono::milliseconds limit) const {
    auto end = std::chrono::steady_clock::now() + limit;
    while (requests().size() < n) {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

}  // namespace sendertest
