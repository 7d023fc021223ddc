// The remote content system of the game server: content is published under a label, the
// game asks how many bytes it would download and then downloads it. Only the start-up
// content check uses it ("Config"). One shared instance per World; downloads are kept in
// memory for the run.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>

namespace net {

class RemoteContent {
  public:
    static RemoteContent& Instance();

    struct Download {
        bool done = false;
        bool ok = false;
        float progress = 0;  // 0..1
    };

    // Bytes still to download for the label (0 when nothing is published or it is already
    // here); -1 when the server cannot be asked.
    void GetDownloadSize(const std::string& label, std::function<void(int64_t)> answer);
    // Downloads the label's content; the returned state is updated on the frame loop.
    std::shared_ptr<Download> DownloadContent(const std::string& label);

    // What a finished download brought, or empty.
    std::string Content(const std::string& label) const;

    // The content endpoint `what` ("size" or "get") for a label; empty without a server.
    static std::string Url(const std::string& what, const std::string& label);

  private:
    std::map<std::string, std::string> content_;
};

}  // namespace net
