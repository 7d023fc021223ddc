/*
 * Screens an address, fetches it and turns the answer into a Picture, reporting through one
 * callback. A picture is delivered only if the address check, the request and the PNG decoding all
 * succeed.
 */
#include "host/AvatarDownload.h"

#include "engine/PngLoad.h"
#include "net/HttpRequester.h"
#include "platform/HttpClient.h"

namespace host {
namespace {
bool AllowedAddress(const std::string& url) {
    if (url.rfind("http://", 0) != 0 && url.rfind("https://", 0) != 0) return false;
    for (unsigned char c : url)
        if (c <= 0x20 || c == 0x7f) return false;
    return url.size() <= 2048;
}
}  // namespace

std::optional<Picture> DecodePicture(const std::string& encoded, const std::string& source, int maxSide,
                                     std::string& error) {
    auto pixels = eng::DecodePng(encoded, error, maxSide);
    if (!pixels) return std::nullopt;
    Picture p;
    p.resource = source;
    p.encoded = encoded;
    p.width = pixels->width;
    p.height = pixels->height;
    p.pivot = {0, 0};  // the whole image, pivot at the bottom-left corner
    return p;
}

void DownloadAvatar(const std::string& url, AvatarDone done, AvatarLimits limits) {
    if (!AllowedAddress(url)) {
        if (done) done(std::nullopt, "only http and https addresses are fetched");
        return;
    }
    platform::HttpRequest req;
    req.url = url;
    req.timeoutSeconds = limits.timeoutSeconds;
    req.maxBytes = limits.maxBytes;
    req.followRedirects = true;
    // The lambda copies url, done and limits, because the caller's own may be gone when the answer
    // comes.
    net::HttpRequester::Instance().Send(std::move(req), [url, done, limits](bool ok, std::string body) {
        if (!ok) {
            // On failure the body is handed on as the error text.
            if (done) done(std::nullopt, body);
            return;
        }
        std::string error;
        auto picture = DecodePicture(body, url, limits.maxSide, error);
        if (done) done(std::move(picture), error);
    });
}

}  // namespace host
