/*
 * Fetches http addresses asynchronously. Send counts the request and posts it to the io context,
 * where a Flight is built and then driven by its own completion handlers: parse, connect, write,
 * read piece by piece, and back to the parse for a followed redirect. Success and failure both end
 * in Finish, which reports through Impl::Complete. Flight state is touched on the worker thread
 * alone and needs no lock; the mutex covers the in-flight count and the start of the thread.
 */
#include "platform/HttpClient.h"

#include <fmt/format.h>

#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/core/tcp_stream.hpp>
#include <boost/beast/http.hpp>
#include <chrono>
#include <map>
#include <mutex>
#include <optional>
#include <thread>

namespace platform {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = asio::ip::tcp;

namespace {
constexpr int kMaxRedirects = 3;

bool StartsWithNoCase(const std::string& s, std::string_view prefix) {
    if (s.size() < prefix.size()) return false;
    for (size_t i = 0; i < prefix.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(s[i])) != prefix[i]) return false;
    return true;
}

bool IsRedirect(long status) {
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}
}  // namespace

HttpTarget ParseHttpUrl(const std::string& url) {
    HttpTarget t;
    for (unsigned char c : url)
        if (c <= 0x20 || c == 0x7f) {
            // Would end the request line early and let the address write headers of its own.
            t.error = "the address holds a space or a control character";
            return t;
        }
    if (StartsWithNoCase(url, "https://")) {
        t.error = "https addresses are not fetched (the game talks plain HTTP to its servers): " + url;
        return t;
    }
    if (!StartsWithNoCase(url, "http://")) {
        t.error = "only http addresses are fetched: " + url;
        return t;
    }
    std::string rest = url.substr(7);
    // The fragment goes first, so a '/' or '?' inside it is not taken for the start of the path.
    // With no '#', find gives npos and substr keeps the whole text.
    rest = rest.substr(0, rest.find('#'));
    size_t end = rest.find_first_of("/?");
    std::string authority = rest.substr(0, end);
    if (end != std::string::npos) {
        t.target = rest.substr(end);
        // A request target must begin with a slash, so a bare query "?x=1" becomes "/?x=1".
        if (t.target[0] == '?') t.target.insert(0, "/");
    }
    // Only the authority is searched, so an '@' in the path or query is still accepted.
    if (authority.find('@') != std::string::npos) {
        t.error = "addresses with a user name are not fetched: " + url;
        return t;
    }
    std::string port;
    if (!authority.empty() && authority[0] == '[') {
        size_t close = authority.find(']');
        if (close == std::string::npos) {
            t.error = "bad address: " + url;
            return t;
        }
        // The colons inside an IPv6 literal are not port separators, so the brackets are cut away
        // before a port is looked for: "[::1]:8080" gives host "::1" and port "8080".
        t.host = authority.substr(1, close - 1);
        std::string after = authority.substr(close + 1);
        if (!after.empty()) {
            if (after[0] != ':') {
                t.error = "bad address: " + url;
                return t;
            }
            port = after.substr(1);
        }
    } else {
        size_t colon = authority.rfind(':');
        t.host = authority.substr(0, colon);
        if (colon != std::string::npos) port = authority.substr(colon + 1);
    }
    if (t.host.empty()) {
        t.error = "no host in the address: " + url;
        return t;
    }
    if (!port.empty()) {
        unsigned long n = 0;
        // At most five digits reach stoul, so it can neither throw nor overflow; the range check
        // then refuses 0 and, for example, 70000. An empty port, as in "host:", skips all this and
        // keeps 80.
        bool digits = port.size() <= 5;
        for (char c : port) digits = digits && c >= '0' && c <= '9';
        if (digits) n = std::stoul(port);
        if (!digits || n == 0 || n > 65535) {
            t.error = "bad port in the address: " + url;
            return t;
        }
        // Writing the number back drops leading zeros, so "080" becomes "80" and Compose's
        // comparison with the default port holds.
        t.port = std::to_string(n);
    }
    return t;
}

// A status without an entry gives the number alone: 418 becomes "HTTP/1.1 418".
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

namespace {
class Flight;
}

// The io context is declared first so that it is destroyed last, after the work guard and the
// thread object that depend on it.
struct HttpClient::Impl {
    asio::io_context io{1};
    std::optional<asio::executor_work_guard<asio::io_context::executor_type>> work;
    std::thread worker;
    mutable std::mutex mutex;
    size_t inFlight = 0;

    void Complete(const Done& done, HttpResponse r) {
        // Called without the mutex, so a completion may itself call Send or InFlight. The count
        // drops only afterwards, so a request still counts as in flight while its completion runs.
        if (done) done(std::move(r));
        std::lock_guard lock(mutex);
        --inFlight;
    }
};

namespace {
// One request on the worker thread: resolve, connect, write, read, and again for a redirect.
// The deadline covers all of it; when it passes, whatever is pending is cancelled and the
// request fails.
class Flight : public std::enable_shared_from_this<Flight> {
  public:
    // url_ copies from the member request_, which is declared earlier and so already filled; the
    // parameter has been moved from by then.
    Flight(HttpClient::Impl& client, HttpRequest request, HttpClient::Done done)
        : client_(client),
          request_(std::move(request)),
          done_(std::move(done)),
          resolver_(client.io),
          stream_(client.io),
          timer_(client.io),
          url_(request_.url) {}

    // Needs a shared_ptr owner already in place, because shared_from_this is used here. Each
    // handler holds such a pointer, and that is what keeps the Flight alive between steps.
    void Start() {
        timer_.expires_after(std::chrono::duration_cast<std::chrono::steady_clock::duration>(
            std::chrono::duration<double>(request_.timeoutSeconds)));
        timer_.async_wait([self = shared_from_this()](beast::error_code ec) {
            if (ec) return;  // the request ended first
            self->timedOut_ = true;
            self->resolver_.cancel();
            self->stream_.cancel();
        });
        Connect();
    }

  private:
    // Starts each hop, the first as well as a redirect. A redirect's address passes the same
    // parser, so one that leads to https fails here.
    void Connect() {
        where_ = ParseHttpUrl(url_);
        if (!where_.error.empty()) return Fail(where_.error);
        // The game server is usually named by its address: no look-up (Asio would start a
        // thread of its own for one).
        beast::error_code notAddress;
        auto address = asio::ip::make_address(where_.host, notAddress);
        if (!notAddress) {
            // stoi cannot fail: the parser left either the default 80 or a checked number from 1
            // to 65535.
            tcp::endpoint to(address, static_cast<unsigned short>(std::stoi(where_.port)));
            return stream_.async_connect(to, [self = shared_from_this()](beast::error_code ec) {
                if (ec) return self->Fail(ec);
                self->Write();
            });
        }
        resolver_.async_resolve(
            where_.host, where_.port,
            [self = shared_from_this()](beast::error_code ec, tcp::resolver::results_type r) {
                if (ec) return self->Fail(ec);
                self->stream_.async_connect(r, [self](beast::error_code ec, const tcp::endpoint&) {
                    if (ec) return self->Fail(ec);
                    self->Write();
                });
            });
    }

    void Write() {
        // Cancelling reaches only operations still pending. A connect that had finished just
        // before the deadline still reports success, and this flag stops the request there.
        if (timedOut_) return Fail(asio::error::operation_aborted);
        try {
            Compose();
        } catch (const std::exception& e) {
            // A request the library refuses to build still ends through its completion.
            return Fail(std::string("bad request: ") + e.what());
        }
        http::async_write(stream_, request_out_, [self = shared_from_this()](beast::error_code ec, size_t) {
            if (ec) return self->Fail(ec);
            self->Read();
        });
    }

    void Compose() {
        // A redirect composes again in the same object, so the previous hop's fields and body must
        // go first.
        request_out_ = {};
        request_out_.version(11);
        request_out_.method(request_.method == "POST" ? http::verb::post : http::verb::get);
        request_out_.target(where_.target);
        std::string host = Bracketed();
        if (where_.port != "80") host += ":" + where_.port;
        request_out_.set(http::field::host, host);
        request_out_.set(http::field::user_agent, "redtile");
        // Splits at the first colon and drops the spaces after it: "X-Id:  7" becomes field "X-Id"
        // with value "7". An entry without a colon is skipped. insert adds beside a field of the
        // same name, where set would replace it.
        for (auto& h : request_.headers) {
            size_t colon = h.find(':');
            if (colon == std::string::npos) continue;
            size_t v = h.find_first_not_of(' ', colon + 1);
            request_out_.insert(h.substr(0, colon), v == std::string::npos ? "" : h.substr(v));
        }
        request_out_.keep_alive(false);
        if (request_out_.method() == http::verb::post) request_out_.body() = request_.body;
        // Comes last because it derives the length fields from the method and the body.
        request_out_.prepare_payload();
    }

    void Read() {
        if (timedOut_) return Fail(asio::error::operation_aborted);
        buffer_.clear();
        // A parser takes in one message only, so each hop needs a new one.
        parser_.emplace();
        parser_->body_limit(request_.maxBytes);
        ReadSome();
    }

    // Piece by piece, so the size limit holds however the answer arrives: Beast's own limit
    // lets a body through when its header came in a read of its own.
    void ReadSome() {
        http::async_read_some(
            stream_, buffer_, *parser_, [self = shared_from_this()](beast::error_code ec, size_t) {
                auto& p = *self->parser_;
                size_t limit = self->request_.maxBytes;
                // Checks the announced length as soon as the header is parsed, and the bytes
                // really received after every piece, which also covers an answer that announces no
                // length.
                if (!ec &&
                    ((p.content_length() && *p.content_length() > limit) || p.get().body().size() > limit))
                    ec = http::error::body_limit;
                if (!ec && !p.is_done()) return self->ReadSome();
                self->Received(ec);
            });
    }

    void Received(beast::error_code ec) {
        if (ec == http::error::body_limit)
            return Fail(fmt::format("the answer is larger than {} bytes", request_.maxBytes));
        if (ec) return Fail(ec);
        auto answer = parser_->release();
        HttpResponse r;
        r.status = long(answer.result_int());
        // When redirects are not followed, or no Location is given, a 302 is handed to the caller
        // as an ordinary answer with ok set, since it is below 400.
        if (request_.followRedirects && IsRedirect(r.status) && answer.count(http::field::location)) {
            // The count runs over the whole request: three redirects are followed and the fourth
            // fails.
            if (++redirects_ > kMaxRedirects) return Fail("too many redirects");
            std::string to(answer[http::field::location]);
            url_ = to.rfind('/', 0) == 0 ? fmt::format("http://{}:{}{}", Bracketed(), where_.port, to) : to;
            // After these statuses a POST goes on as a GET, and Compose then leaves the body out;
            // 307 and 308 repeat the method and body.
            if (r.status == 301 || r.status == 302 || r.status == 303) request_.method = "GET";
            beast::error_code ignored;
            // Each request asks for the connection to be closed, so the next hop connects with a
            // fresh socket. The deadline timer keeps running across hops.
            stream_.socket().close(ignored);
            return Connect();
        }
        r.body = std::move(answer.body());
        if (r.status >= 400)
            r.error = HttpStatusText(r.status);
        else
            r.ok = true;
        Finish(std::move(r));
    }

    std::string Bracketed() const {
        return where_.host.find(':') != std::string::npos ? "[" + where_.host + "]" : where_.host;
    }

    // After the deadline the pending operation reports only that it was aborted, so the text names
    // the time limit instead.
    void Fail(beast::error_code ec) {
        Fail(timedOut_ ? fmt::format("no answer within {} s", request_.timeoutSeconds) : ec.message());
    }
    void Fail(std::string error) {
        HttpResponse r;
        r.error = std::move(error);
        Finish(std::move(r));
    }

    void Finish(HttpResponse r) {
        // Ensures that the completion is called at most once.
        if (finished_) return;
        finished_ = true;
        // The waiting timer handler holds a pointer to this Flight; cancelling lets it go now
        // instead of at the deadline.
        timer_.cancel();
        beast::error_code ignored;
        stream_.socket().shutdown(tcp::socket::shutdown_both, ignored);
        stream_.socket().close(ignored);
        client_.Complete(done_, std::move(r));
    }

    HttpClient::Impl& client_;
    HttpRequest request_;
    HttpClient::Done done_;
    tcp::resolver resolver_;
    beast::tcp_stream stream_;
    asio::steady_timer timer_;
    // The address of the current hop; request_.url keeps the one first asked for.
    std::string url_;
    HttpTarget where_;
    http::request<http::string_body> request_out_;
    beast::flat_buffer buffer_;
    std::optional<http::response_parser<http::string_body>> parser_;
    int redirects_ = 0;
    bool timedOut_ = false;
    bool finished_ = false;
};
}  // namespace

HttpClient::HttpClient() : impl_(std::make_unique<Impl>()) {}

HttpClient::~HttpClient() {
    // Handlers not yet run are dropped with the io context, and with them their completions.
    impl_->io.stop();
    // Once the thread has joined, no handler can be running while Impl is destroyed. The client
    // must therefore not be destroyed from within a completion, which would have the worker join
    // itself.
    if (impl_->worker.joinable()) impl_->worker.join();
}

void HttpClient::Send(HttpRequest request, Done done) {
    {
        std::lock_guard lock(impl_->mutex);
        ++impl_->inFlight;
        // Most runs send a request or two, or none at all: the thread waits for the first.
        if (!impl_->worker.joinable()) {
            // Without the guard, run would return whenever no work was left, and later requests
            // would find no running loop.
            impl_->work.emplace(asio::make_work_guard(impl_->io));
            impl_->worker = std::thread([impl = impl_.get()] { impl->io.run(); });
        }
    }
    asio::post(impl_->io,
               [impl = impl_.get(), request = std::move(request), done = std::move(done)]() mutable {
                   std::make_shared<Flight>(*impl, std::move(request), std::move(done))->Start();
               });
}

size_t HttpClient::InFlight() const {
    std::lock_guard lock(impl_->mutex);
    return impl_->inFlight;
}

}  // namespace platform
