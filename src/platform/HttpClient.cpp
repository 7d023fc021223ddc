#include "platform/HttpClient.h"

#include <curl/curl.h>
#include <fmt/format.h>

#include <map>

namespace platform {

struct HttpClient::Pending {
    HttpRequest request;
    Done done;
    CURL* easy = nullptr;
    curl_slist* headers = nullptr;
    std::string received;
    bool tooLarge = false;
    char errorBuffer[CURL_ERROR_SIZE] = {};
};

namespace {
struct CurlGlobal {
    CurlGlobal() { curl_global_init(CURL_GLOBAL_DEFAULT); }
};

size_t Collect(char* data, size_t size, size_t count, void* user) {
    auto* p = static_cast<HttpClient::Pending*>(user);
    size_t n = size * count;
    if (p->received.size() + n > p->request.maxBytes) {
        p->tooLarge = true;
        return 0;  // makes curl stop with a write error
    }
    p->received.append(data, n);
    return n;
}

bool IsHttpUrl(const std::string& url) {
    return url.rfind("http://", 0) == 0 || url.rfind("https://", 0) == 0;
}
}  // namespace

std::string HttpStatusText(long status) {
    static const std::map<long, const char*> reasons = {
        {400, "Bad Request"},       {401, "Unauthorized"},        {403, "Forbidden"},
        {404, "Not Found"},         {405, "Method Not Allowed"},  {408, "Request Timeout"},
        {413, "Payload Too Large"}, {429, "Too Many Requests"},   {500, "Internal Server Error"},
        {502, "Bad Gateway"},       {503, "Service Unavailable"}, {504, "Gateway Timeout"}};
    auto it = reasons.find(status);
    return it == reasons.end() ? fmt::format("HTTP/1.1 {}", status)
                               : fmt::format("HTTP/1.1 {} {}", status, it->second);
}

HttpClient::HttpClient() {
    static CurlGlobal global;
    multi_ = curl_multi_init();
    worker_ = std::thread([this] { Run(); });
}

HttpClient::~HttpClient() {
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
    }
    curl_multi_wakeup(static_cast<CURLM*>(multi_));
    if (worker_.joinable()) worker_.join();
    curl_multi_cleanup(static_cast<CURLM*>(multi_));
}

void HttpClient::Send(HttpRequest request, Done done) {
    auto p = std::make_unique<Pending>();
    p->request = std::move(request);
    p->done = std::move(done);
    {
        std::lock_guard lock(mutex_);
        queue_.push_back(std::move(p));
        ++inFlight_;
    }
    curl_multi_wakeup(static_cast<CURLM*>(multi_));
}

size_t HttpClient::InFlight() const {
    std::lock_guard lock(mutex_);
    return inFlight_;
}

void HttpClient::Run() {
    auto* multi = static_cast<CURLM*>(multi_);
    std::map<CURL*, std::unique_ptr<Pending>> active;
    auto finish = [&](std::unique_ptr<Pending> p, HttpResponse r) {
        if (p->done) p->done(std::move(r));
        std::lock_guard lock(mutex_);
        --inFlight_;
    };
    for (;;) {
        std::deque<std::unique_ptr<Pending>> fresh;
        {
            std::lock_guard lock(mutex_);
            if (stop_) break;
            fresh.swap(queue_);
        }
        for (auto& p : fresh) {
            if (!IsHttpUrl(p->request.url)) {
                HttpResponse r;
                r.error = "only http and https addresses are fetched: " + p->request.url;
                finish(std::move(p), std::move(r));
                continue;
            }
            CURL* e = curl_easy_init();
            p->easy = e;
            curl_easy_setopt(e, CURLOPT_URL, p->request.url.c_str());
            curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
            curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
            curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, p->request.followRedirects ? 1L : 0L);
            curl_easy_setopt(e, CURLOPT_MAXREDIRS, 3L);
            curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
            curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, long(p->request.timeoutSeconds * 1000));
            curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS,
                             long(std::min(p->request.timeoutSeconds, 10.0) * 1000));
            curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, Collect);
            curl_easy_setopt(e, CURLOPT_WRITEDATA, p.get());
            curl_easy_setopt(e, CURLOPT_ERRORBUFFER, p->errorBuffer);
            curl_easy_setopt(e, CURLOPT_PRIVATE, p.get());
            for (auto& h : p->request.headers) p->headers = curl_slist_append(p->headers, h.c_str());
            if (p->request.method == "POST") {
                curl_easy_setopt(e, CURLOPT_POST, 1L);
                curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE, long(p->request.body.size()));
                curl_easy_setopt(e, CURLOPT_POSTFIELDS, p->request.body.c_str());
                // No "Expect: 100-continue" round trip for the small bodies the game sends.
                p->headers = curl_slist_append(p->headers, "Expect:");
            }
            if (p->headers) curl_easy_setopt(e, CURLOPT_HTTPHEADER, p->headers);
            curl_multi_add_handle(multi, e);
            active[e] = std::move(p);
        }

        int running = 0;
        curl_multi_perform(multi, &running);
        int left = 0;
        while (CURLMsg* msg = curl_multi_info_read(multi, &left)) {
            if (msg->msg != CURLMSG_DONE) continue;
            CURL* e = msg->easy_handle;
            auto it = active.find(e);
            if (it == active.end()) continue;
            auto p = std::move(it->second);
            active.erase(it);
            HttpResponse r;
            curl_easy_getinfo(e, CURLINFO_RESPONSE_CODE, &r.status);
            CURLcode code = msg->data.result;
            r.body = std::move(p->received);
            if (code != CURLE_OK) {
                r.error = p->tooLarge ? fmt::format("the answer is larger than {} bytes", p->request.maxBytes)
                                      : (p->errorBuffer[0] ? p->errorBuffer : curl_easy_strerror(code));
            } else if (r.status >= 400) {
                r.error = HttpStatusText(r.status);
            } else {
                r.ok = true;
            }
            curl_multi_remove_handle(multi, e);
            curl_easy_cleanup(e);
            curl_slist_free_all(p->headers);
            finish(std::move(p), std::move(r));
        }
        curl_multi_poll(multi, nullptr, 0, 1000, nullptr);
    }
    for (auto& [e, p] : active) {
        curl_multi_remove_handle(multi, e);
        curl_easy_cleanup(e);
        curl_slist_free_all(p->headers);
    }
}

}  // namespace platform
