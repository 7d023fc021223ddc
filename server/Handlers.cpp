#include "Handlers.h"

#include <fmt/format.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>

#include "ParamChange.h"
#include "Png.h"
#include "WorkerPool.h"

namespace server {
namespace {
void Json(httplib::Response& res, int status, const nlohmann::json& body) {
    res.status = status;
    res.set_content(body.dump(), "application/json;charset=utf-8");
}

void Error(httplib::Response& res, int status, const std::string& message) {
    Json(res, status, {{"success", false}, {"message", message}});
}

// A peer on this machine: the parameters change a running game, so only its own player may.
bool FromLoopback(const httplib::Request& req) {
    // A dual-stack socket reports an IPv4 peer with ::ffff: in front, hence the third form. rfind
    // from position 0 tests the prefix only.
    const std::string& a = req.remote_addr;
    return a == "::1" || a.rfind("127.", 0) == 0 || a.rfind("::ffff:127.", 0) == 0;
}

bool ValidLabel(const std::string& s) {
    if (s.empty() || s.size() > 64) return false;
    // The unsigned type matters: isalnum is undefined for the negative values a plain char can
    // hold.
    for (unsigned char c : s)
        if (!std::isalnum(c) && c != '_' && c != '-') return false;
    return true;
}
}  // namespace

std::optional<std::string> LoadData(const std::string& file, nlohmann::json& out) {
    // All three sections exist from here on, even without a file, because the handlers index data_
    // by these names without checking. A file holding only {"params":{"a":1}} leaves records and
    // content empty.
    out = {{"records", nlohmann::json::array()},
           {"params", nlohmann::json::object()},
           {"content", nlohmann::json::object()}};
    if (file.empty()) return std::nullopt;
    std::ifstream in(file, std::ios::binary);
    if (!in) return fmt::format("cannot read the data file '{}'", file);
    std::stringstream ss;
    ss << in.rdbuf();
    // With exceptions turned off, broken JSON comes back as a discarded value, which becomes the
    // error text below.
    auto j = nlohmann::json::parse(ss.str(), nullptr, false);
    if (j.is_discarded() || !j.is_object())
        return fmt::format("the data file '{}' is not a JSON object", file);
    if (j.contains("records")) {
        if (!j["records"].is_array()) return "\"records\" must be a list of tuning records";
        for (auto& r : j["records"])
            if (!r.is_object()) return "every entry of \"records\" must be an object";
        out["records"] = j["records"];
    }
    if (j.contains("params")) {
        if (!j["params"].is_object()) return "\"params\" must be an object of name -> value";
        out["params"] = j["params"];
    }
    if (j.contains("content")) {
        if (!j["content"].is_object()) return "\"content\" must be an object of label -> content";
        out["content"] = j["content"];
    }
    return std::nullopt;
}

// The avatar is encoded once here, so a request only sends finished bytes.
Handlers::Handlers(Options options, nlohmann::json data)
    : options_(std::move(options)), data_(std::move(data)), avatar_(AvatarPng()) {}

// The routes capture this, so the Handlers object must outlive the server's use of them.
void Handlers::Install(httplib::Server& svr) {
    // The library refuses a longer body itself, which bounds what the handlers below have to
    // parse.
    svr.set_payload_max_length(64 * 1024);
    // A worker stays with its connection while the client keeps it alive, so the workers bound
    // the devices served at once: with the library's default pool (one per core) a few hundred
    // phones queued behind each other (p50 47 ms at 50 clients). The answers are small and
    // computed in microseconds, so a worker per device costs only its stack.
    svr.new_task_queue = [] { return new WorkerPool(kMaxWorkers); };
    // After this many requests a connection is closed, which gives its worker back to the pool.
    svr.set_keep_alive_max_count(1000);
    // Headers and body leave in separate writes: without this, Nagle's algorithm holds the body
    // until the client's delayed acknowledgement, 40 ms on every answer.
    svr.set_tcp_nodelay(true);
    svr.Get("/api/apps/game/timestamp.action", [this](auto& q, auto& r) { Time(q, r); });
    svr.Post("/", [this](auto& q, auto& r) { Config(q, r); });
    svr.Get("/param/get", [this](auto& q, auto& r) { Param(q, r); });
    svr.Post("/param/set", [this](auto& q, auto& r) { ParamSet(q, r); });
    svr.Get("/avatar.png", [this](auto& q, auto& r) { Avatar(q, r); });
    svr.Get("/content/size", [this](auto& q, auto& r) { ContentSize(q, r); });
    svr.Get("/content/get", [this](auto& q, auto& r) { ContentGet(q, r); });
    // Catches what a handler throws, such as nlohmann's dump on text that is not UTF-8, and keeps
    // the exception's own text out of the answer.
    svr.set_exception_handler([](const httplib::Request&, httplib::Response& res, std::exception_ptr) {
        Error(res, 500, "internal error");
    });
    // Runs for error statuses. An answer that already has a body keeps it; an unrouted path has
    // none and gets the JSON form here.
    svr.set_error_handler([](const httplib::Request& req, httplib::Response& res) {
        if (res.body.empty()) Error(res, res.status, fmt::format("nothing at {} {}", req.method, req.path));
    });
}

// Counts the request, waits, then decides. With --fail time=2 and --status time=503, requests 1
// and 2 answer 500 and request 3 onwards answers 503. A delay applies to failing and normal
// answers alike.
bool Handlers::Fault(const std::string& endpoint, httplib::Response& res) {
    int seen = 0, delay = 0, fail = 0, status = 0;
    {
        // The lock covers the count and the lookups but ends before the sleep; held longer, one
        // delayed endpoint would stall every other request that needs the mutex.
        std::lock_guard lock(mutex_);
        seen = ++served_[endpoint];
        if (auto it = options_.delayMs.find(endpoint); it != options_.delayMs.end()) delay = it->second;
        if (auto it = options_.failFirst.find(endpoint); it != options_.failFirst.end()) fail = it->second;
        if (auto it = options_.status.find(endpoint); it != options_.status.end()) status = it->second;
    }
    if (delay > 0) std::this_thread::sleep_for(std::chrono::milliseconds(delay));
    if (seen <= fail) {
        Error(res, 500, fmt::format("{} request {} of the first {} fails on purpose", endpoint, seen, fail));
        return true;
    }
    // Zero means no status was set; the option parser accepts 100 to 599 only.
    if (status != 0) {
        Error(res, status, fmt::format("{} answers {} on purpose", endpoint, status));
        return true;
    }
    return false;
}

void Handlers::Time(const httplib::Request&, httplib::Response& res) {
    if (Fault("time", res)) return;
    int64_t ms = options_.fixedTimeMs ? *options_.fixedTimeMs
                                      : std::chrono::duration_cast<std::chrono::milliseconds>(
                                            std::chrono::system_clock::now().time_since_epoch())
                                            .count();
    // The quoted form is the same number with a double quote on each side, still sent as plain
    // text.
    res.set_content(options_.quotedTime ? fmt::format("\"{}\"", ms) : std::to_string(ms), "text/plain");
}

void Handlers::Config(const httplib::Request& req, httplib::Response& res) {
    if (Fault("config", res)) return;
    auto body = nlohmann::json::parse(req.body, nullptr, false);
    if (body.is_discarded() || !body.is_object()) return Error(res, 400, "the body is not a JSON object");
    auto action = body.find("actionId");
    // The JSON type counts: 91004 passes, while "91004" and 91004.0 are refused.
    if (action == body.end() || !action->is_number_integer())
        return Error(res, 400, "actionId must be a number");
    if (action->get<int64_t>() != 91004)
        return Error(res, 400, fmt::format("unknown actionId {}", action->dump()));
    // projectId must be present, as an integer or a text, but its value does not select anything:
    // the same records go to every project.
    auto biz = body.find("biz");
    if (biz == body.end() || !biz->is_object() || !biz->contains("projectId") ||
        !((*biz)["projectId"].is_number_integer() || (*biz)["projectId"].is_string()))
        return Error(res, 400, "biz.projectId is missing");
    // Read without the mutex: ParamSet changes entries under "params" only, and the records stay
    // as loaded.
    Json(res, 200, {{"success", true}, {"biz", data_["records"]}});
}

void Handlers::Param(const httplib::Request& req, httplib::Response& res) {
    if (Fault("param", res)) return;
    if (!req.has_param("key")) return Error(res, 400, "the query needs key=NAME");
    std::string key = req.get_param_value("key");
    if (key.empty() || key.size() > 128) return Error(res, 400, "key must be 1 to 128 characters");
    // Stays null for an unknown key, so the client gets status 200 with a null paramValue rather
    // than an error.
    nlohmann::json value;
    {
        // The value is copied out under the lock because ParamSet may replace it at any moment;
        // the answer is then built without holding the lock.
        std::lock_guard lock(mutex_);
        const auto& params = data_["params"];
        if (auto it = params.find(key); it != params.end()) value = *it;
    }
    Json(res, 200, {{"success", true}, {"key", key}, {"paramValue", value}});
}

void Handlers::ParamSet(const httplib::Request& req, httplib::Response& res) {
    // Refused before the body is even parsed. Fault is not consulted here, so a parameter can
    // still be changed while the param endpoint is made to fail.
    if (!FromLoopback(req)) return Error(res, 403, "parameters can be set from this machine only");
    std::string error;
    auto change = ReadParamChange(req.body, error);
    if (!change) return Error(res, 400, error);
    {
        std::lock_guard lock(mutex_);
        // Adds the key or replaces its value, in memory only: the next Param request sees it, and
        // a restart goes back to the data file.
        data_["params"][change->key] = change->value;
    }
    Json(res, 200, {{"success", true}, {"key", change->key}, {"paramValue", change->value}});
}

void Handlers::Avatar(const httplib::Request&, httplib::Response& res) {
    if (Fault("avatar", res)) return;
    res.set_content(avatar_, "image/png");
}

// Three outcomes: nothing when the label was bad and the error is already sent, an empty text when
// the label is unknown, otherwise the content as JSON. The empty text is unambiguous, since even
// an empty JSON string dumps as two quote characters.
std::optional<std::string> Handlers::Content(const httplib::Request& req, httplib::Response& res) {
    std::string label = req.has_param("label") ? req.get_param_value("label") : "";
    if (!ValidLabel(label)) {
        Error(res, 400, "label must be 1 to 64 letters, digits, '_' or '-'");
        return std::nullopt;
    }
    auto& content = data_["content"];
    if (!content.contains(label)) return std::string();
    return content[label].dump();
}

void Handlers::ContentSize(const httplib::Request& req, httplib::Response& res) {
    if (Fault("content", res)) return;
    auto text = Content(req, res);
    if (!text) return;
    // An unknown label gives size 0 here but 404 in ContentGet. Otherwise the size is the byte
    // count ContentGet sends, as both use the same dump.
    Json(res, 200, {{"success", true}, {"label", req.get_param_value("label")}, {"size", text->size()}});
}

void Handlers::ContentGet(const httplib::Request& req, httplib::Response& res) {
    if (Fault("content", res)) return;
    auto text = Content(req, res);
    if (!text) return;
    if (text->empty()) return Error(res, 404, "no content under that label");
    res.set_content(*text, "application/json;charset=utf-8");
}

}  // namespace server
