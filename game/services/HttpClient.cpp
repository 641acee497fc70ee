#include "game/services/HttpClient.h"

#include <exception>

namespace brisko {

void HttpClient::Get(std::string url, const nlohmann::json& /*data*/, OnRespond onRespond) {
    // A GET carries no body: whatever the caller has to say is already in the address.
    Start(engine::WebRequest::Get(std::move(url)), kError, std::move(onRespond));
}

void HttpClient::Post(std::string url, const nlohmann::json& data, OnRespond onRespond) {
    engine::WebForm form;
    form.AddField("data", ToJsonText(data));
    Start(engine::WebRequest::Post(std::move(url), form), kError, std::move(onRespond));
}

void HttpClient::Post(std::string uri, std::string json, OnRespond onRespond) {
    Start(engine::WebRequest::Put(std::move(uri), std::move(json), "application/json; charset=utf-8"), kPutError,
          std::move(onRespond));
}

void HttpClient::Start(std::shared_ptr<engine::WebRequest> request, const char* errorPrefix, OnRespond onRespond) {
    // The request lives in the routine's frame: it is released when the routine ends, stops
    // or throws, and dropping it cancels a transfer still in flight.
    if (!StartCoroutine(Run(std::move(request), errorPrefix, std::move(onRespond))))
        engine::Log::Error("{}the client is inactive, the request was not sent", errorPrefix);
}

engine::Routine HttpClient::Run(std::shared_ptr<engine::WebRequest> request, const char* errorPrefix,
                                OnRespond onRespond) {
    request->Send();
    co_await request;
    if (request->result() != engine::WebRequest::Result::Success) {
        engine::Log::Error(std::string(errorPrefix) + request->error());
        co_return;
    }
    if (!onRespond) co_return;
    try {
        onRespond(request->text());
    } catch (const std::exception& e) {
        // One caller's fault must not stop the client's other requests.
        engine::Log::Error("HttpClient: a response handler threw: {}", e.what());
    }
}

std::string HttpClient::ToJsonText(const nlohmann::json& data) {
    return data.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

std::string HttpClient::PayloadText(const nlohmann::json& data) {
    if (data.is_null()) return {};
    if (data.is_string()) return data.get<std::string>();
    return ToJsonText(data);
}

}  // namespace brisko
