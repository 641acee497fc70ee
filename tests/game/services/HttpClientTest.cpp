/*
 * Exercises HttpClient over real local HTTP: plain requests, failures, typed replies and handlers
 * that throw. The fixture's routes record what arrives on the server's threads and answer with
 * text that names the method, while the test steps engine frames until the handlers have run.
 * Envelope parsing is checked mostly without the network, by passing bodies straight to
 * DeliverReply. Answers and log entries are both checked, because a failed request shows up in the
 * log alone.
 */
#include "game/services/HttpClient.h"

#include <atomic>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/testing/Harness.h"
#include "gmock/gmock.h"
#include "gtest/gtest.h"
#include "NetTestServer.h"

using namespace brisko;
using ::testing::HasSubstr;
using zorby_test::NetTestServer;
using zorby_test::StepUntil;

namespace {

struct Score {
    std::string player;
    int points = 0;
};
// Generates the JSON conversions for Score. Reading requires both fields, so data of another shape
// fails to convert, which the typed replies below depend on.
NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE(Score, player, points)

// What the server saw of one request.
struct Seen {
    // `body` is the raw text as sent, and `formData` is the "data" field after the server has
    // decoded it. Comparing the two shows both the encoding and its result.
    std::string method, path, body, contentType, formData;
};

class HttpClientTest : public ::testing::Test {
protected:
    HttpClientTest() {
        // Runs on a server thread, so the list is locked for the push; the lock is released before
        // the answer is set.
        auto record = [this](const httplib::Request& req, httplib::Response& res) {
            {
                std::lock_guard lock(mutex);
                seen.push_back({req.method, req.path, req.body, req.get_header_value("Content-Type"),
                                req.get_param_value("data")});
            }
            res.set_content("answer to " + req.method, "text/plain");
        };
        server.server.Get("/echo", record);
        server.server.Post("/form", record);
        // Registered for PUT because the Post overload that takes a string sends a PUT; a POST to
        // this path would find no route.
        server.server.Put("/raw", record);
        auto missing = [](const httplib::Request&, httplib::Response& res) {
            res.status = 404;
            res.set_content("no such page", "text/plain");
        };
        server.server.Get("/missing", missing);
        server.server.Post("/missing", missing);
        server.server.Put("/missing", missing);
        server.server.Get("/score", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(R"({"ecode":0,"data":{"player":"ana","points":42}})", "application/json");
        });
    }

    // Returns a copy made under the lock, so the caller can read it freely afterwards; nullopt
    // means no request with that method came in.
    std::optional<Seen> SeenFor(const std::string& method) {
        std::lock_guard lock(mutex);
        for (const Seen& s : seen)
            if (s.method == method) return s;
        return std::nullopt;
    }

    NetTestServer server;
    std::mutex mutex;
    std::vector<Seen> seen;
    engine::testing::TestEngine t;
};

}  // namespace

TEST_F(HttpClientTest, GetPostAndPutReachTheServerAndAnswerWithTheBody) {
    HttpClient* client = HttpClient::Instance();
    std::vector<std::string> answers;
    auto collect = [&](const std::string& body) { answers.push_back(body); };
    // The space, & and = in the name have a meaning in form data, so they arrive whole only if
    // they are encoded.
    const nlohmann::json record = {{"name", "a b&c=d"}, {"n", 3}};

    // The record is passed here too, but a GET leaves it out, as the empty body below shows.
    client->Get(server.Url("/echo?x=1"), record, collect);
    client->Post(server.Url("/form"), record, collect);
    client->Post(server.Url("/raw"), std::string(R"({"k":"grün"})"), collect);
    EXPECT_TRUE(answers.empty());  // nothing happens before the next frames
    ASSERT_TRUE(StepUntil(t, [&] { return answers.size() == 3; }));
    // Three requests are in flight together and may finish in a different order, so the order is
    // left open.
    EXPECT_THAT(answers, ::testing::UnorderedElementsAre("answer to GET", "answer to POST", "answer to PUT"));

    auto get = SeenFor("GET"), post = SeenFor("POST"), put = SeenFor("PUT");
    ASSERT_TRUE(get && post && put);
    EXPECT_EQ(get->body, "");  // a GET sends no body
    // The record travels as the single form field "data", URL-encoded on the wire.
    EXPECT_EQ(post->contentType, "application/x-www-form-urlencoded");
    EXPECT_EQ(nlohmann::json::parse(post->formData), record);
    EXPECT_THAT(post->body, ::testing::StartsWith("data="));
    // Sent unencoded, "a b&c=d" would end the data field at the & and start a second field c.
    EXPECT_THAT(post->body, ::testing::Not(HasSubstr("&c")));
    EXPECT_EQ(put->body, R"({"k":"grün"})");
    EXPECT_THAT(put->contentType, HasSubstr("application/json"));
    EXPECT_EQ(t.log().Count(engine::LogLevel::Error), 0);
}

TEST_F(HttpClientTest, FailedRequestsAreLoggedAndAnswerNothing) {
    NetTestServer closed;  // a port that refuses connections once its server is gone
    closed.Stop();
    struct Case {
        const char* name;
        // Wraps the different calls in one signature, so a single loop can check them alike.
        std::function<void(HttpClient&, HttpClient::OnRespond)> send;
        std::string logged;
    };
    // The literal "{}" picks the string overload, which sends a PUT and logs under "PostJson". The
    // refused case gives just the prefix, as no HTTP status line exists to compare.
    const Case cases[] = {
        {"GET 404", [&](HttpClient& c, auto cb) { c.Get(server.Url("/missing"), nullptr, cb); },
         "HttpClient Error: HTTP/1.1 404 Not Found"},
        {"POST 404", [&](HttpClient& c, auto cb) { c.Post(server.Url("/missing"), {{"a", 1}}, cb); },
         "HttpClient Error: HTTP/1.1 404 Not Found"},
        {"PUT 404", [&](HttpClient& c, auto cb) { c.Post(server.Url("/missing"), "{}", cb); },
         "HttpClient PostJson Error: HTTP/1.1 404 Not Found"},
        {"refused", [&](HttpClient& c, auto cb) { c.Get(closed.Url("/echo"), nullptr, cb); }, "HttpClient Error: "},
    };
    int answered = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        t.log().Clear();
        c.send(*HttpClient::Instance(), [&](const std::string&) { ++answered; });
        // The wait is for the log entry, since the handler is not called on failure. The three
        // frames after it give a wrong late answer time to show.
        ASSERT_TRUE(StepUntil(t, [&] { return t.log().Contains(engine::LogLevel::Error, c.logged); }));
        t.Step(3);
        EXPECT_EQ(answered, 0);
        EXPECT_EQ(t.log().Count(engine::LogLevel::Error), 1);
    }
}

TEST_F(HttpClientTest, TypedRepliesReadTheEnvelope) {
    struct Case {
        std::string body;
        // False means that the handler is not called and one error is logged instead.
        bool answered;
        int code;
        std::string text;
        Score data;
    };
    // Code 0 with a fitting object fills the Score and leaves the text empty. The same object
    // under code 3 comes as JSON text with a default Score. Missing data still answers, but an
    // array as data or a code that is no number does not.
    const Case cases[] = {
        {R"({"ecode":0,"data":{"player":"bo","points":7}})", true, 0, "", {"bo", 7}},
        {R"({"ecode":3,"data":{"player":"bo","points":7}})", true, 3, R"({"player":"bo","points":7})", {}},
        // Data that is no Score is read as text.
        {R"({"ecode":3,"data":"token expired"})", true, 3, "token expired", {}},
        {R"({"ecode":0,"data":"maintenance"})", true, 0, "maintenance", {}},
        {R"({"ecode":0})", true, 0, "", {}},
        {R"({"ecode":0,"data":[1,2]})", false, 0, "", {}},
        {R"({"ecode":"x","data":{}})", false, 0, "", {}},
        // A body that is no JSON object is handed over as it is, under a code that is no success.
        {"<html>gateway</html>", true, HttpClient::kNotJsonReply, "<html>gateway</html>", {}},
        {"[1,2]", true, HttpClient::kNotJsonReply, "[1,2]", {}},
        {"", true, HttpClient::kNotJsonReply, "", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.body);
        t.log().Clear();
        bool called = false;
        int code = -1;
        // No row expects "unset" or -1 points, so a reply that was not delivered cannot pass for a
        // default one.
        std::string text = "unset";
        Score data{"unset", -1};
        HttpClient::DeliverReply<Score>(c.body, [&](int e, const std::string& s, Score d) {
            called = true;
            code = e;
            text = s;
            data = d;
        });
        EXPECT_EQ(called, c.answered);
        if (!c.answered) {
            EXPECT_EQ(t.log().Count(engine::LogLevel::Error), 1);
            continue;
        }
        EXPECT_EQ(code, c.code);
        EXPECT_EQ(text, c.text);
        EXPECT_EQ(data.player, c.data.player);
        EXPECT_EQ(data.points, c.data.points);
    }

    // The typed form over the wire.
    std::optional<Score> got;
    // `got` is set for code 0 alone, so a wrong code leaves it empty and the wait below fails.
    HttpClient::Instance()->Get<Score>(server.Url("/score"), nullptr,
                                       [&](int code, const std::string&, Score s) {
                                           if (code == 0) got = s;
                                       });
    std::optional<std::pair<int, std::string>> text;
    // This route answers "answer to GET", which is not JSON, so the text must come through whole
    // under kNotJsonReply.
    HttpClient::Instance()->Get<Score>(server.Url("/echo"), nullptr, [&](int code, const std::string& s, Score) {
        text = {code, s};
    });
    ASSERT_TRUE(StepUntil(t, [&] { return got.has_value() && text.has_value(); }));
    EXPECT_EQ(got->player, "ana");
    EXPECT_EQ(got->points, 42);
    EXPECT_EQ(text->first, HttpClient::kNotJsonReply);
    EXPECT_EQ(text->second, "answer to GET");
}

// The exception has to be caught per response: it becomes an error entry that includes its
// message, and the second request still gets its answer.
TEST_F(HttpClientTest, AThrowingHandlerIsLoggedAndOtherRequestsGoOn) {
    bool second = false;
    HttpClient::Instance()->Get(server.Url("/echo"), nullptr,
                                [](const std::string&) { throw std::runtime_error("handler fault"); });
    HttpClient::Instance()->Get(server.Url("/echo"), nullptr, [&](const std::string&) { second = true; });
    // Waits for both effects, because the two responses may arrive in either order.
    ASSERT_TRUE(StepUntil(t, [&] { return second && t.log().Contains("handler fault"); }));
    EXPECT_TRUE(t.log().Contains(engine::LogLevel::Error, "a response handler threw"));
}
