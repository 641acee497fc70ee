#pragma once
// Non-blocking web requests over libcurl. A request is built, sent, and then advances a little
// every frame while the game runs; routines can wait for it:
//
//     auto req = WebRequest::Get(AbsoluteUri(path));
//     req->Send();
//     co_await req;
//     if (req->result() == WebRequest::Result::Success) Use(req->data());
//
// The web service polls every request in flight once per frame, in the Input phase (after
// input sampling), so a request that completes is seen as done by the same frame's Update and
// routines. Only http, https and file addresses are accepted, and redirects only lead to http
// or https. Dropping the last reference to a request in flight cancels it; when the engine
// ends, requests still in flight end as aborted.
#include <cstdint>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <utility>
#include <vector>

namespace engine {

// Ordered fields of an application/x-www-form-urlencoded POST.
class WebForm {
public:
    // Adds one field; names may repeat and keep their order.
    void AddField(std::string name, std::string value) { mFields.emplace_back(std::move(name), std::move(value)); }
    const std::vector<std::pair<std::string, std::string>>& fields() const { return mFields; }

private:
    std::vector<std::pair<std::string, std::string>> mFields;
};

class WebRequest : public std::enable_shared_from_this<WebRequest> {
public:
    enum class Result { InProgress, Success, ConnectionError, ProtocolError, DataProcessingError };

    // A GET of the address.
    static std::shared_ptr<WebRequest> Get(std::string url);
    // Requests of the current engine still in flight (sent and not done).
    static size_t InFlight();
    // A POST of the form, URL-encoded (application/x-www-form-urlencoded).
    static std::shared_ptr<WebRequest> Post(std::string url, const WebForm& form);
    // A PUT with a raw body of the given content type.
    static std::shared_ptr<WebRequest> Put(std::string url, std::string body,
                                           std::string contentType = "application/octet-stream");
    ~WebRequest();
    WebRequest(const WebRequest&) = delete;
    WebRequest& operator=(const WebRequest&) = delete;

    // Sets (or replaces, by case-insensitive name) a request header before Send. Names and
    // values that could split the header block (line breaks, NUL, ':' in the name) are refused.
    bool SetRequestHeader(const std::string& name, const std::string& value);
    // Whole seconds the request may take from Send to its end; 0 waits as long as it takes.
    int timeout = 0;

    // Starts the transfer and returns at once. A refused address ends the request at once
    // with a connection error; sending twice is refused.
    void Send();
    // Stops the transfer; the request ends as a connection error "Request aborted".
    void Abort();

    const std::string& url() const { return mUrl; }
    const std::string& method() const { return mMethod; }
    bool isDone() const { return mResult != Result::InProgress; }
    Result result() const { return mResult; }
    // Why the request failed; empty on success.
    const std::string& error() const { return mError; }
    // HTTP status of the last response (0 before any, and for file addresses).
    long responseCode() const { return mResponseCode; }
    // 0..1; exactly 1 only once the request ended successfully (0 while the size is unknown).
    float downloadProgress() const;
    // 0..1; 1 once the whole body was sent (a request without a body reads 1 once sent).
    float uploadProgress() const;
    // The response body as bytes and as text.
    std::span<const uint8_t> data() const;
    const std::string& text() const { return mBody; }
    // A header of the last response by case-insensitive name; empty when absent.
    std::string GetResponseHeader(const std::string& name) const;

private:
    struct Transfer;
    friend class WebRequestService;
    WebRequest(std::string method, std::string url);
    void Finish(Result result, std::string error);
    void Complete(int curlCode);
    bool Configure(std::string& error);

    std::string mMethod;
    std::string mUrl;
    std::string mUploadBody;
    std::vector<std::pair<std::string, std::string>> mRequestHeaders;
    std::unique_ptr<Transfer> mTransfer;
    bool mSent = false;
    Result mResult = Result::InProgress;
    std::string mError;
    long mResponseCode = 0;
    std::string mBody;
    std::string mStatusLine;
    std::map<std::string, std::string> mResponseHeaders;  // lower-cased names
    int64_t mDownloadNow = 0, mDownloadTotal = 0;
    int64_t mUploadNow = 0, mUploadTotal = 0;
};

// "Success", "ConnectionError", ... for logs and test output.
const char* ToString(WebRequest::Result result);

}  // namespace engine
