/*
 * Runs web requests against a real HTTP server on the loopback address, and checks the URI and
 * form helpers on their own. The fixture starts the server on a second thread, registers canned
 * handlers and creates the engine; a test then builds a request, sends it and steps frames until
 * it reports done. Handlers run outside the test thread, so what they observe comes back through a
 * mutex-guarded record, and slow ones block on a gate until it opens. An accepted request is still
 * in progress when Send returns, while a refused address is already finished by then.
 */
#include <httplib.h>

#include <chrono>
#include <condition_variable>
#include <fstream>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "engine/core/Component.h"
#include "engine/platform/WebRequest.h"
#include "engine/platform/WebUri.h"
#include "engine/routine/Routine.h"
#include "engine/testing/Harness.h"
#include "gmock/gmock.h"
#include "gtest/gtest.h"

using namespace engine;
using ::testing::HasSubstr;
using Result = WebRequest::Result;

namespace engine {
// GoogleTest finds this by argument-dependent lookup, so it has to sit in the namespace that
// encloses WebRequest. A failed comparison then prints the text of the result instead of a raw
// value.
void PrintTo(WebRequest::Result r, std::ostream* os) { *os << ToString(r); }
}  // namespace engine

namespace {

// A real HTTP server on 127.0.0.1 with an ephemeral port, on its own thread.
class LocalServer {
public:
    LocalServer() {
        // Binding comes before the thread starts, so the port is settled and Url can read it
        // without a lock.
        port = server.bind_to_any_port("127.0.0.1");
        // listen_after_bind blocks until the server is stopped, hence the separate thread.
        thread = std::thread([this] { server.listen_after_bind(); });
        // Waits for the accept loop to be up, so that a request or a Stop that follows at once
        // finds a running server. After 2000 sleeps of 1 ms, two seconds or a little more, it goes
        // on regardless.
        for (int i = 0; i < 2000 && !server.is_running(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ~LocalServer() { Stop(); }
    // Ends the listening loop, then joins the thread, which uses this object's server and must be
    // finished before the members are destroyed. The joinable check lets an explicit call be
    // followed by the one in the destructor.
    void Stop() {
        server.stop();
        if (thread.joinable()) thread.join();
    }
    std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port) + path; }

    httplib::Server server;
    int port = 0;
    std::thread thread;
};

// Holds slow handlers until the test lets them go (or a bound passes), so no test waits on them.
class Gate {
public:
    // Blocks a handler until Open is called or 20 seconds pass; the outcome of the wait is
    // dropped, so the handler answers either way. The predicate covers a gate opened earlier and
    // spurious wakeups. The bound is longer than the 15 seconds StepUntilDone allows, so it does
    // not release a slow handler while a test is still waiting for its request.
    void WaitOpen() {
        std::unique_lock lock(mMutex);
        mCv.wait_for(lock, std::chrono::seconds(20), [this] { return mOpen; });
    }
    // The flag is set under the lock so that a waiter between its check and its sleep cannot miss
    // the change. The gate does not close again, so handlers arriving later pass straight through.
    void Open() {
        {
            std::lock_guard lock(mMutex);
            mOpen = true;
        }
        mCv.notify_all();
    }

private:
    std::mutex mMutex;
    std::condition_variable mCv;
    bool mOpen = false;
};

// What a handler saw, handed back to the test thread.
struct Seen {
    // Guards the fields below: handlers write them on server threads, and tests hold the lock
    // while reading.
    std::mutex mutex;
    // header is the X-Token value noted by /hello; the other three come from the recording handler
    // behind /form and /put. An empty header means that no token arrived or that /hello was not
    // reached.
    std::string method, body, contentType, header;
    // A field name may occur more than once in a form, so tests check the count before they read a
    // value.
    std::multimap<std::string, std::string> params;
};

class WebRequestTest : public ::testing::Test {
protected:
    WebRequestTest() {
        auto& s = server.server;
        s.Get("/hello", [this](const httplib::Request& req, httplib::Response& res) {
            {
                // The lock covers just the note, as the response belongs to this call alone.
                std::lock_guard lock(seen.mutex);
                seen.header = req.get_header_value("X-Token");
            }
            res.set_header("X-Thing", "42");
            res.set_content("hello world", "text/plain");
        });
        // This route and /broken pair an error status with a body, to show that the body survives
        // the failure.
        s.Get("/missing", [](const httplib::Request&, httplib::Response& res) {
            res.status = 404;
            res.set_content("no such page", "text/plain");
        });
        s.Get("/broken", [](const httplib::Request&, httplib::Response& res) {
            res.status = 500;
            res.set_content("oops", "text/plain");
        });
        // Claims gzip for bytes that are not gzip: the transfer itself succeeds with status 200
        // and the decoding step is what fails.
        s.Get("/garbled", [](const httplib::Request&, httplib::Response& res) {
            res.set_header("Content-Encoding", "gzip");
            res.set_content("this is not gzip at all", "application/octet-stream");
        });
        s.Get("/to-file", [](const httplib::Request&, httplib::Response& res) { res.set_redirect("file:///etc/hostname"); });
        s.Get("/to-hello", [this](const httplib::Request&, httplib::Response& res) { res.set_redirect(server.Url("/hello")); });
        // Each request to this route occupies a server thread until the gate opens.
        s.Get("/slow", [this](const httplib::Request&, httplib::Response& res) {
            gate.WaitOpen();
            res.set_content("late", "text/plain");
        });
        // Registered for two routes, so each holds its own copy of the lambda. It captures just
        // the fixture pointer, which stays valid after the constructor returns, unlike a reference
        // to a local.
        auto record = [this](const httplib::Request& req, httplib::Response& res) {
            std::lock_guard lock(seen.mutex);
            seen.method = req.method;
            seen.body = req.body;
            seen.contentType = req.get_header_value("Content-Type");
            seen.params = req.params;
            res.set_content("stored", "text/plain");
        };
        s.Post("/form", record);
        s.Put("/put", record);
    }
    // Runs before the members are destroyed. The server waits for running handlers when it stops,
    // so a handler still held at the gate would otherwise delay the teardown until its 20 second
    // bound.
    ~WebRequestTest() override { gate.Open(); }

    // Steps frames until the request ends; bounded in wall time so a fault cannot hang the run.
    bool StepUntilDone(const std::shared_ptr<WebRequest>& req, const std::function<void()>& eachFrame = {}) {
        // A steady clock keeps the limit at 15 seconds even if the system time is changed during
        // the run.
        auto end = std::chrono::steady_clock::now() + std::chrono::seconds(15);
        // A request that is done on entry takes no frame and no eachFrame call.
        while (!req->isDone() && std::chrono::steady_clock::now() < end) {
            t->Step();
            // Called after the step, so the last call sees the state in which the request
            // finished.
            if (eachFrame) eachFrame();
            // Gives the server and the transfer time to work instead of spinning through frames.
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        // False means the time ran out; callers assert on it before they look at the outcome.
        return req->isDone();
    }

    // Members are destroyed from the bottom up. The engine goes first and takes its transfers with
    // it, and the gate goes after the server, because handlers may still be using it while the
    // server shuts down.
    Gate gate;
    LocalServer server;
    Seen seen;
    // Held by pointer so that a test can end the engine early with reset and still inspect its
    // requests.
    std::unique_ptr<engine::testing::TestEngine> t = std::make_unique<engine::testing::TestEngine>();
};

// Reads in binary mode so that line endings come back unchanged. A file that cannot be opened
// yields an empty string.
std::string ReadFileText(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace

TEST_F(WebRequestTest, GetDeliversBodyStatusAndHeaders) {
    auto req = WebRequest::Get(server.Url("/to-hello"));
    EXPECT_TRUE(req->SetRequestHeader("X-Token", "first"));
    // Header names match without regard to case, so this call overwrites "first" rather than
    // adding a second header.
    EXPECT_TRUE(req->SetRequestHeader("x-token", "abc"));  // same header, replaced
    req->Send();
    EXPECT_FALSE(req->isDone());  // Send returns before anything happened
    EXPECT_EQ(req->result(), Result::InProgress);
    ASSERT_TRUE(StepUntilDone(req));

    EXPECT_EQ(req->result(), Result::Success) << req->error();
    EXPECT_EQ(req->responseCode(), 200);
    EXPECT_EQ(req->text(), "hello world");
    EXPECT_EQ(std::string(req->data().begin(), req->data().end()), "hello world");
    EXPECT_EQ(req->error(), "");
    EXPECT_EQ(req->downloadProgress(), 1.0f);
    EXPECT_EQ(req->uploadProgress(), 1.0f);
    EXPECT_EQ(req->GetResponseHeader("x-thing"), "42");  // of the final response, after the redirect
    // /hello is the handler that notes the token, so finding it here shows that the header was
    // also sent after the redirect.
    std::lock_guard lock(seen.mutex);
    EXPECT_EQ(seen.header, "abc");
}

TEST_F(WebRequestTest, FailuresAreClassified) {
    engine::testing::TempDir dir;
    // One expected failure. An empty errorPart matches any message, so the loop separately
    // requires that the message is not empty.
    struct Case {
        std::string url;
        Result result;
        std::string errorPart;
        std::string body;
        long code;
    };
    // The code is that of the last HTTP response received: 200 for the body that cannot be
    // decoded, 302 for the redirect that is not followed, and 0 where no response came at all.
    const Case cases[] = {
        {server.Url("/missing"), Result::ProtocolError, "404 Not Found", "no such page", 404},
        {server.Url("/broken"), Result::ProtocolError, "500 Internal Server Error", "oops", 500},
        {server.Url("/garbled"), Result::DataProcessingError, "", "", 200},
        // A server cannot send the client to a local file.
        {server.Url("/to-file"), Result::ConnectionError, "", "", 302},
        {FileUri(dir.path() / "absent.bin"), Result::ConnectionError, "absent.bin", "", 0},
        // Line breaks in an address never reach the wire as extra headers.
        {server.Url("/hello\r\nX-Token: injected"), Result::ConnectionError, "URL", "", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        auto req = WebRequest::Get(c.url);
        req->Send();
        ASSERT_TRUE(StepUntilDone(req));
        EXPECT_EQ(req->result(), c.result) << req->error();
        EXPECT_THAT(req->error(), HasSubstr(c.errorPart));
        EXPECT_FALSE(req->error().empty());
        EXPECT_EQ(req->responseCode(), c.code);
        EXPECT_EQ(req->text(), c.body);  // an error page's body is still readable
        // A failed request must not read as complete, even when its error page arrived in full.
        EXPECT_LT(req->downloadProgress(), 1.0f);
    }
    // One warning for each of the six rows. Addresses refused inside Send are logged as errors
    // instead, as the next test shows.
    EXPECT_EQ(t->log().Count(LogLevel::Warning), 6);
    // No row sets a token, so a value here could come only from the line break row.
    std::lock_guard lock(seen.mutex);
    EXPECT_EQ(seen.header, "");
}

TEST_F(WebRequestTest, RefusesOtherSchemesAndWritesToFiles) {
    engine::testing::TempDir dir;
    auto target = dir.path() / "keep.txt";
    // The temporary stream closes at the end of this statement, so the text is on disk before any
    // request runs.
    std::ofstream(target) << "original";
    // An address without a scheme is refused like one with a foreign scheme. The last row shows
    // that file addresses, which a GET may read, are not open to a PUT.
    std::vector<std::shared_ptr<WebRequest>> refused = {
        WebRequest::Get("ftp://127.0.0.1:" + std::to_string(server.port) + "/x"),
        WebRequest::Get("dict://127.0.0.1/x"),
        WebRequest::Get("relative/path/only"),
        WebRequest::Put(FileUri(target), "overwritten"),
    };
    for (auto& req : refused) {
        SCOPED_TRACE(req->url());
        req->Send();
        // No frame has been stepped yet: the refusal is complete when Send returns.
        EXPECT_TRUE(req->isDone());
        EXPECT_EQ(req->result(), Result::ConnectionError);
        EXPECT_FALSE(req->error().empty());
    }
    EXPECT_THAT(refused[0]->error(), HasSubstr("'ftp'"));
    // Gives a write that was started by mistake a few frames to show up before the file is read.
    t->Step(3);
    EXPECT_EQ(ReadFileText(target), "original");
    EXPECT_EQ(t->log().Count(LogLevel::Error), 4);
}

TEST_F(WebRequestTest, RefusesHeadersThatCouldSplitTheRequest) {
    auto req = WebRequest::Get(server.Url("/hello"));
    // A refused header returns false and logs an error, but the request stays usable. The three
    // cases are a line break in the value, a space in the name and a colon in the name.
    EXPECT_FALSE(req->SetRequestHeader("X-Token", "abc\r\nX-Injected: 1"));
    EXPECT_FALSE(req->SetRequestHeader("Bad Name", "v"));
    EXPECT_FALSE(req->SetRequestHeader("X:Y", "v"));
    EXPECT_EQ(t->log().Count(LogLevel::Error), 3);
    req->Send();
    ASSERT_TRUE(StepUntilDone(req));
    EXPECT_EQ(req->result(), Result::Success);
    std::lock_guard lock(seen.mutex);
    // The value was refused whole; had it been cut at the line break, "abc" would have arrived.
    EXPECT_EQ(seen.header, "");
}

TEST_F(WebRequestTest, FormPostArrivesDecoded) {
    WebForm form;
    // Without escaping, the & would start a second parameter and the + would be decoded as a
    // space.
    form.AddField("data", R"({"name":"a b","note":"x&y=z+1%"})");
    form.AddField("greeting", "h\xC3\xA9llo w\xC3\xB6rld/?#");
    auto req = WebRequest::Post(server.Url("/form"), form);
    req->Send();
    ASSERT_TRUE(StepUntilDone(req));
    EXPECT_EQ(req->result(), Result::Success) << req->error();
    EXPECT_EQ(req->text(), "stored");
    EXPECT_EQ(req->uploadProgress(), 1.0f);
    std::lock_guard lock(seen.mutex);
    EXPECT_EQ(seen.method, "POST");
    EXPECT_EQ(seen.contentType, "application/x-www-form-urlencoded");
    // Exactly one entry shows that the value was not split; it also has to exist before find is
    // dereferenced.
    ASSERT_EQ(seen.params.count("data"), 1u);
    EXPECT_EQ(seen.params.find("data")->second, R"({"name":"a b","note":"x&y=z+1%"})");
    ASSERT_EQ(seen.params.count("greeting"), 1u);
    EXPECT_EQ(seen.params.find("greeting")->second, "h\xC3\xA9llo w\xC3\xB6rld/?#");
}

TEST_F(WebRequestTest, PutSendsTheRawBody) {
    std::string body = R"({"uid":"x","evts":[1,2,3]})";
    // The length has to be given: built from the literal alone, the string would end at the
    // leading zero byte and add nothing.
    body += std::string("\0\x01\xFF", 3);  // the body goes as bytes, not as text
    auto req = WebRequest::Put(server.Url("/put"), body, "application/json");
    req->Send();
    ASSERT_TRUE(StepUntilDone(req));
    EXPECT_EQ(req->result(), Result::Success) << req->error();
    std::lock_guard lock(seen.mutex);
    EXPECT_EQ(seen.method, "PUT");
    EXPECT_EQ(seen.contentType, "application/json");
    EXPECT_EQ(seen.body, body);
}

TEST_F(WebRequestTest, ClosedPortIsAConnectionError) {
    int port;
    {
        // Started just to obtain a port. The destructor stops the server at the end of the block,
        // so nothing listens there when the request is sent.
        LocalServer closed;
        port = closed.port;
    }
    auto req = WebRequest::Get("http://127.0.0.1:" + std::to_string(port) + "/hello");
    req->Send();
    ASSERT_TRUE(StepUntilDone(req));
    EXPECT_EQ(req->result(), Result::ConnectionError);
    EXPECT_FALSE(req->error().empty());
    EXPECT_EQ(req->responseCode(), 0);
    EXPECT_TRUE(t->log().Contains(LogLevel::Warning, "/hello failed"));
}

TEST_F(WebRequestTest, TimeoutEndsASlowRequest) {
    // The gate stays shut until the fixture is destroyed, so no answer can arrive within the wait
    // and the timeout has to end the request.
    auto req = WebRequest::Get(server.Url("/slow"));
    req->timeout = 1;
    req->Send();
    ASSERT_TRUE(StepUntilDone(req));
    EXPECT_EQ(req->result(), Result::ConnectionError);
    EXPECT_THAT(req->error(), HasSubstr("timed out"));
}

TEST_F(WebRequestTest, AbortDropAndShutdownEndTransfers) {
    auto aborted = WebRequest::Get(server.Url("/slow"));
    auto dropped = WebRequest::Get(server.Url("/slow"));
    auto lingering = WebRequest::Get(server.Url("/slow"));
    aborted->Send();
    dropped->Send();
    lingering->Send();
    // A few frames let the three transfers get under way before two of them are ended.
    t->Step(5);
    aborted->Abort();
    // Abort takes effect at once, without another frame.
    EXPECT_TRUE(aborted->isDone());
    EXPECT_EQ(aborted->result(), Result::ConnectionError);
    EXPECT_EQ(aborted->error(), "Request aborted");
    dropped.reset();  // its transfer goes with it

    // The service carries on with the others.
    auto fine = WebRequest::Get(server.Url("/hello"));
    fine->Send();
    // The slow handlers are still held at the gate here, so this success shows that waiting
    // transfers do not block a new one.
    ASSERT_TRUE(StepUntilDone(fine));
    EXPECT_EQ(fine->result(), Result::Success);
    // Now the held handlers answer, and the frames that follow give those answers the chance to
    // reach the aborted request.
    gate.Open();
    t->Step(20);
    EXPECT_EQ(aborted->error(), "Request aborted");  // a late answer changes nothing
    EXPECT_EQ(aborted->text(), "");

    // A request still in flight when the engine ends reads as aborted afterwards.
    auto inFlight = WebRequest::Get(server.Url("/hello"));
    inFlight->Send();
    // No frame runs between Send and this reset. The test's own pointer keeps the request alive
    // past the engine; t is null from here on and must not be stepped.
    t.reset();
    EXPECT_TRUE(inFlight->isDone());
    EXPECT_EQ(inFlight->result(), Result::ConnectionError);
    EXPECT_THAT(inFlight->error(), HasSubstr("aborted"));
}

TEST_F(WebRequestTest, FileGetOfAMegabyteReachesFullProgress) {
    engine::testing::TempDir dir;
    auto path = dir.path() / "table data #1 %50.bin";  // needs escaping to survive as a URI
    std::string bytes(1 << 20, '\0');
    // Takes bits 13 to 20 of the product, so neighbouring bytes differ: the first three are 0, 187
    // and 119. A chunk that is lost, repeated or out of place would show in the comparison.
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>((i * 2654435761u) >> 13);
    std::ofstream(path, std::ios::binary) << bytes;

    auto req = WebRequest::Get(AbsoluteUri(path.string()));
    req->Send();
    float last = 0.0f;
    bool monotonic = true;
    ASSERT_TRUE(StepUntilDone(req, [&] {
        float p = req->downloadProgress();
        // Once false, the flag stays false, so a single dip or a value above 1 in any frame is
        // still known after the loop.
        monotonic &= p >= last && p <= 1.0f;
        last = p;
    }));
    EXPECT_EQ(req->result(), Result::Success) << req->error();
    EXPECT_TRUE(monotonic);
    EXPECT_EQ(req->downloadProgress(), 1.0f);
    // Has to hold before the comparison below, which reads as many bytes from the response as the
    // original has.
    ASSERT_EQ(req->data().size(), bytes.size());
    // char may be signed, so it is converted first; otherwise bytes from 128 up would compare as
    // negative numbers.
    EXPECT_TRUE(std::equal(bytes.begin(), bytes.end(), req->data().begin(),
                           [](char a, uint8_t b) { return static_cast<uint8_t>(a) == b; }));
}

namespace {
// Fetches a page in a routine and notes what it saw after the wait.
class Fetcher : public Behaviour {
public:
    std::string url;
    std::string seenText;
    int doneFrame = -1;
    bool finished = false;
    void Start() override { StartCoroutine(Fetch()); }
    // The request is a local of the coroutine and so lives on across the wait. finished is set
    // last, which means a test that sees it true can rely on the other two fields.
    Routine Fetch() {
        auto req = WebRequest::Get(url);
        req->Send();
        co_await req;
        seenText = req->text();
        doneFrame = Time::frameCount();
        finished = true;
    }
};
}  // namespace

TEST_F(WebRequestTest, RoutineAwaitsARequest) {
    auto* f = t->Spawn<Fetcher>();
    // Start reads the address, so it must be set before the first Step.
    f->url = server.Url("/hello");
    // The request is hidden inside the routine, so StepUntilDone cannot be used; this loop repeats
    // its limit and pause.
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(15);
    while (!f->finished && std::chrono::steady_clock::now() < end) {
        t->Step();
        // Before the routine has finished, no text may have been noted.
        EXPECT_TRUE(f->finished || f->seenText.empty());
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_TRUE(f->finished);
    EXPECT_EQ(f->seenText, "hello world");
    EXPECT_GT(f->doneFrame, 1);  // it waited, frames went on meanwhile
}

TEST(WebUri, EscapesFormsAndFilePaths) {
    // The slash is escaped too, since a component is a single piece of an address; letters and the
    // marks ~ . _ - stay as they are.
    EXPECT_EQ(EscapeUriComponent("a b&c=d/e~f.g_h-i"), "a%20b%26c%3Dd%2Fe~f.g_h-i");
    // Form encoding writes a space as + and therefore a real plus as %2B, unlike the %20 used for
    // components.
    EXPECT_EQ(FormUrlEncode({{"data", "{\"a\":1}"}, {"n m", "x+y z"}}), "data=%7B%22a%22%3A1%7D&n+m=x%2By+z");
    EXPECT_EQ(FormUrlEncode({}), "");

    struct Case {
        std::string input, uri;
    };
    // Plain paths become file addresses with their slashes kept, . and .. resolved and other bytes
    // escaped one by one. Input that already has a scheme comes back unchanged, so it is not
    // escaped twice.
    const Case cases[] = {
        {"/tmp/a b/c#d%e.bin", "file:///tmp/a%20b/c%23d%25e.bin"},
        {"/data/../data/./x.bin", "file:///data/x.bin"},
        {"/t/\xC3\xA9t\xC3\xA9?.bin", "file:///t/%C3%A9t%C3%A9%3F.bin"},
        {"http://host/p?q=1", "http://host/p?q=1"},
        {"file:///already/uri", "file:///already/uri"},
        {"jar:file:///app.apk!/assets/TableData.bin", "jar:file:///app.apk!/assets/TableData.bin"},
    };
    for (const Case& c : cases) EXPECT_EQ(AbsoluteUri(c.input), c.uri) << c.input;
    // A relative path is taken from the working folder.
    EXPECT_EQ(AbsoluteUri("rel dir/x"), FileUri(std::filesystem::current_path() / "rel dir/x"));
    EXPECT_EQ(UriScheme("HTTPS://x"), "https");
    // A colon that follows a slash belongs to the path and does not mark a scheme.
    EXPECT_EQ(UriScheme("no/scheme:here"), "");
}
