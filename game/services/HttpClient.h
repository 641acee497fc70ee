#pragma once
// The game's small asynchronous web client. Every request runs as a routine of one persistent
// object and answers on the main thread with the response body. Failed requests (transport
// faults, status 400 and above) are logged and answer nothing: callers never wait on a reply.
#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "engine/core/Log.h"
#include "engine/platform/WebRequest.h"
#include "engine/routine/Routine.h"
#include "game/core/Singleton.h"
#include "nlohmann/json.hpp"

namespace brisko {

enum class HttpMethod { Get = 0, Post = 1 };

// The envelope of the server's JSON replies: an error code (0 = success) and the payload.
template <class T>
struct HttpResponse {
    int ecode = 0;
    T data{};
};

class HttpClient : public MonoSingleten<HttpClient> {
public:
    static constexpr const char* kTypeName = "HttpClient";
    // Receives the response body as text.
    using OnRespond = std::function<void(const std::string&)>;
    // Receives a JSON reply: its code, the payload's text when the code is not 0, the payload.
    template <class T>
    using OnReply = std::function<void(int, const std::string&, T)>;

    // GET url; `data` is taken for symmetry with Post, but a GET sends no body.
    void Get(std::string url, const nlohmann::json& data, OnRespond onRespond);
    // POST url as a form whose single field "data" holds the JSON text of `data`.
    void Post(std::string url, const nlohmann::json& data, OnRespond onRespond);
    // PUT uri with `json` as the raw UTF-8 body.
    void Post(std::string uri, std::string json, OnRespond onRespond);
    void Post(std::string uri, const char* json, OnRespond onRespond) {
        Post(std::move(uri), std::string(json ? json : ""), std::move(onRespond));
    }
    // As Get and Post, with the reply read as an HttpResponse of T.
    template <class T>
    void Get(std::string url, const nlohmann::json& data, OnReply<T> onRespond) {
        Get(std::move(url), data, Typed<T>(std::move(onRespond)));
    }
    template <class T>
    void Post(std::string url, const nlohmann::json& data, OnReply<T> onRespond) {
        Post(std::move(url), data, Typed<T>(std::move(onRespond)));
    }

    // The code a typed reply gets when its body is not a JSON object at all (a proxy's error
    // page, a bare text): not 0, so that a caller taking 0 for success does not take a default
    // record for the server's answer.
    static constexpr int kNotJsonReply = -1;

    // Reads a JSON reply and answers as the typed forms do; a body that is no JSON object is
    // handed over as text with kNotJsonReply.
    template <class T>
    static void DeliverReply(const std::string& body, const OnReply<T>& onRespond);

private:
    // Log prefixes of the two request shapes.
    static constexpr const char* kError = "HttpClient Error: ";
    static constexpr const char* kPutError = "HttpClient PostJson Error: ";

    void Start(std::shared_ptr<engine::WebRequest> request, const char* errorPrefix, OnRespond onRespond);
    static engine::Routine Run(std::shared_ptr<engine::WebRequest> request, const char* errorPrefix,
                               OnRespond onRespond);
    // The JSON text of a payload; text that is not valid UTF-8 is replaced rather than thrown on.
    static std::string ToJsonText(const nlohmann::json& data);
    // The payload's text for an error reply: a string as it is, anything else as JSON.
    static std::string PayloadText(const nlohmann::json& data);

    template <class T>
    static OnRespond Typed(OnReply<T> onRespond) {
        return [cb = std::move(onRespond)](const std::string& body) { DeliverReply<T>(body, cb); };
    }
};

template <class T>
void HttpClient::DeliverReply(const std::string& body, const OnReply<T>& onRespond) {
    if (!onRespond) return;
    nlohmann::json j = nlohmann::json::parse(body, nullptr, false);
    if (!j.is_object()) {
        engine::Log::Warning("HttpClient: the reply is not a JSON object ({} bytes); it is handed over as text",
                             body.size());
        onRespond(kNotJsonReply, body, T{});
        return;
    }
    // A missing field takes its default, as the server's older replies omit them.
    int ecode = 0;
    if (auto it = j.find("ecode"); it != j.end()) {
        if (!it->is_number_integer()) {
            engine::Log::Error("HttpClient: the reply's ecode is not an integer; nothing is answered");
            return;
        }
        ecode = it->get<int>();
    }
    const nlohmann::json payload = j.contains("data") ? j["data"] : nlohmann::json();
    bool parsed = true;
    T data{};
    if (!payload.is_null()) {
        try {
            data = payload.get<T>();
        } catch (const nlohmann::json::exception&) {
            parsed = false;
        }
    }
    if (parsed && ecode == 0) {
        onRespond(0, "", std::move(data));
        return;
    }
    if (!parsed && !payload.is_string() && !payload.is_null()) {
        engine::Log::Error("HttpClient: the reply's data is neither the expected record nor text; nothing is answered");
        return;
    }
    onRespond(ecode, PayloadText(payload), T{});
}

}  // namespace brisko
