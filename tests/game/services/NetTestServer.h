#pragma once
// A real HTTP server on 127.0.0.1 (ephemeral port, own thread) for the game's web tests, and
// a frame pump bounded in wall time so that a fault cannot hang the run.
#include <httplib.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>

#include "engine/testing/Harness.h"

namespace zorby_test {

class NetTestServer {
public:
    NetTestServer() {
        port = server.bind_to_any_port("127.0.0.1");
        thread = std::thread([this] { server.listen_after_bind(); });
        for (int i = 0; i < 2000 && !server.is_running(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ~NetTestServer() { Stop(); }
    void Stop() {
        server.stop();
        if (thread.joinable()) thread.join();
    }
    std::string Base() const { return "http://127.0.0.1:" + std::to_string(port); }
    std::string Url(const std::string& path) const { return Base() + path; }

    httplib::Server server;
    int port = 0;
    std::thread thread;
};

// Steps frames until `done` holds; false when it still does not after 15 s of wall time.
inline bool StepUntil(engine::testing::TestEngine& t, const std::function<bool()>& done) {
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(15);
    while (!done()) {
        if (std::chrono::steady_clock::now() >= end) return false;
        t.Step();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

}  // namespace zorby_test
