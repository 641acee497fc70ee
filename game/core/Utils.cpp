/*
 * Time comes from one shared state: Now() gives an injected clock or the system clock, SyncTime
 * parses a server text and stores how far it lies from Now(), and timestamp() adds that correction
 * back. NewObjectId builds on timestamp(), so ids carry corrected time too. The angle, rectangle
 * and polygon helpers work on the X-Z plane and ignore height, while GetPosOutLine uses all three
 * axes. The DebugEx calls only pass text and lines on to the engine.
 */
#include "game/core/Utils.h"

#include <cmath>
#include <mutex>
#include <random>
#include <stdexcept>
#include <string_view>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/platform/Application.h"
#include "engine/render/DebugLines.h"
#include "fmt/format.h"

namespace brisko {
namespace {

using SysClock = std::chrono::system_clock;

// An empty clock means the system clock. The offset is applied by timestamp() and not by Now(), so
// SyncTime can measure against uncorrected time.
struct ClockState {
    Utils::Clock clock;
    std::chrono::milliseconds serverOffset{0};
};

// The first call registers the engine reset hook, once. That hook re-enters Clk() through
// ResetClock, so it must run later and not from inside AddResetHook, where it would wait on the
// same once_flag.
ClockState& Clk() {
    static ClockState s;
    static std::once_flag once;
    std::call_once(once, [] { engine::Engine::AddResetHook([] { Utils::ResetClock(); }); });
    return s;
}

SysClock::time_point Now() {
    ClockState& s = Clk();
    return s.clock ? s.clock() : SysClock::now();
}

// Reads exactly `n` decimal digits at `p`.
bool Digits(std::string_view text, size_t& p, int n, int& out) {
    if (p + n > text.size()) return false;
    out = 0;
    for (int i = 0; i < n; ++i) {
        char c = text[p + i];
        if (c < '0' || c > '9') return false;
        out = out * 10 + (c - '0');
    }
    // The position moves only once all n digits are accepted. On failure out may hold a partial
    // number, so use it only after true.
    p += n;
    return true;
}

// Consumes one character, and only on a match; the end of the text counts as a mismatch.
bool Expect(std::string_view text, size_t& p, char c) {
    if (p >= text.size() || text[p] != c) return false;
    ++p;
    return true;
}

// The server's clock in ISO 8601: "2026-12-23", optionally "T" or " " and "08:00[:00[.123]]",
// then "Z", "+05:30", "+0530" or "+05"; no zone means UTC. The date must exist on the calendar
// and nothing may follow: a clock read from a half-understood text would shift every stored
// timestamp.
bool ParseIso8601(std::string_view text, SysClock::time_point& out) {
    using namespace std::chrono;
    size_t p = 0;
    int Y, M, D;
    // Field widths are fixed: "2026-1-5" fails because '-' stands where the second month digit
    // must be.
    if (!Digits(text, p, 4, Y) || !Expect(text, p, '-') || !Digits(text, p, 2, M) || !Expect(text, p, '-') ||
        !Digits(text, p, 2, D))
        return false;
    const year_month_day date{year(Y), month(static_cast<unsigned>(M)), day(static_cast<unsigned>(D))};
    // Catches dates such as 2026-02-29, whose digits are well formed but which no calendar has.
    if (!date.ok()) return false;
    int h = 0, m = 0, s = 0;
    long long micros = 0;
    long offsetSeconds = 0;
    // A bare date skips this block and means midnight UTC.
    if (p < text.size()) {
        if (text[p] != 'T' && text[p] != ' ') return false;
        ++p;
        if (!Digits(text, p, 2, h) || !Expect(text, p, ':') || !Digits(text, p, 2, m)) return false;
        if (p < text.size() && text[p] == ':') {
            ++p;
            if (!Digits(text, p, 2, s)) return false;
            if (p < text.size() && (text[p] == '.' || text[p] == ',')) {
                ++p;
                const size_t first = p;
                // The first fraction digit is worth 100000 microseconds: ".123" adds 100000 +
                // 20000 + 3000 = 123000. After six digits the scale is 0.
                long long scale = 100000;
                for (; p < text.size() && text[p] >= '0' && text[p] <= '9'; ++p, scale /= 10)
                    micros += (text[p] - '0') * scale;  // digits past microseconds add nothing
                if (p == first) return false;
            }
        }
        // 24:00 and leap seconds are not what a server clock sends.
        if (h > 23 || m > 59 || s > 59) return false;
        if (p < text.size()) {
            const char sign = text[p++];
            if (sign == 'Z') {
                // UTC
            } else if (sign == '+' || sign == '-') {
                int zh = 0, zm = 0;
                if (!Digits(text, p, 2, zh)) return false;
                if (p < text.size()) {
                    // The colon is optional, so "+05:30" and "+0530" both give 19800 seconds.
                    if (text[p] == ':') ++p;
                    if (!Digits(text, p, 2, zm)) return false;
                }
                if (zh > 23 || zm > 59) return false;
                offsetSeconds = (zh * 3600L + zm * 60L) * (sign == '+' ? 1 : -1);
            } else {
                return false;
            }
        }
        if (p != text.size()) return false;
    }
    // Subtracting the zone offset turns local time into UTC: 08:00 at +05:30 is 02:30 UTC.
    const auto instant = sys_days(date) + hours(h) + minutes(m) + seconds(s) + microseconds(micros) -
                         seconds(offsetSeconds);
    // Written only here, so a failed parse leaves the caller's value untouched.
    out = time_point_cast<SysClock::duration>(instant);
    return true;
}

}  // namespace

// Changing the clock keeps serverOffset, even one measured against the previous clock; ResetClock
// clears both.
void Utils::SetClock(Clock clock) { Clk().clock = std::move(clock); }
void Utils::ResetClock() {
    Clk().clock = nullptr;
    Clk().serverOffset = std::chrono::milliseconds(0);
}

int Utils::timestamp() {
    // The correction is added before cutting to seconds, so fractions carry: 10.6 s plus 5.5 s
    // gives 16, not 15.
    auto since = Now().time_since_epoch() + Clk().serverOffset;
    return static_cast<int>(std::chrono::duration_cast<std::chrono::seconds>(since).count());
}

void Utils::SyncTime(const std::string& text) {
    SysClock::time_point server;
    if (!ParseIso8601(text, server)) {
        engine::Log::Error("Cant parse serverTimeISO8601: " + text);
        return;
    }
    // Measured against the uncorrected clock, so a newly adopted offset replaces the old one
    // instead of adding to it. A difference of 4999 ms is not adopted, 5000 ms is.
    auto offset = std::chrono::duration_cast<std::chrono::milliseconds>(server - Now());
    if (offset > std::chrono::seconds(-5) && offset < std::chrono::seconds(5)) return;
    Clk().serverOffset = offset;
}

std::string Utils::TimeSupply0(int number) { return number > 9 ? std::to_string(number) : "0" + std::to_string(number); }

// Pads to three digits: 7 gives "007", 42 gives "042", and 1000 stays whole.
std::string Utils::FormatInt(int num) {
    if (num <= 9) return "00" + std::to_string(num);
    if (num <= 99) return "0" + std::to_string(num);
    return std::to_string(num);
}

// hasSecond matters only from one hour up: 3725 gives "01:02:05" with it and "01:02" without.
// Shorter times show their seconds either way.
std::string Utils::ParseTimeSeconds(int t, bool hasSecond) {
    if (t <= 0) return "";
    if (t >= 3600) {
        int h = t / 3600, m = t % 3600 / 60, s = t % 60;
        return hasSecond ? fmt::format("{0}:{1}:{2}", TimeSupply0(h), TimeSupply0(m), TimeSupply0(s))
                         : fmt::format("{0}:{1}", TimeSupply0(h), TimeSupply0(m));
    }
    if (t >= 60) return fmt::format("{0}:{1}", TimeSupply0(t / 60), TimeSupply0(t % 60));
    return fmt::format("{0}", TimeSupply0(t));
}

std::string Utils::NewObjectId() {
    // From the system's entropy, not the engine's seeded stream: every install must get its own
    // id, and drawing one must not shift the game's reproducible random sequence.
    static std::mutex mutex;
    // One device serves all callers, and the standard does not promise that concurrent calls on it
    // are safe, hence the lock.
    static std::random_device device;
    uint32_t a, b;
    {
        std::lock_guard lock(mutex);
        a = device() & 0x7FFFFFFFu;
        b = device() & 0x7FFFFFFFu;
    }
    // Zero padding keeps each part at eight digits and the id at 24. With the time first, ids sort
    // by creation second as long as the clock moves forward.
    return fmt::format("{:08x}{:08x}{:08x}", static_cast<uint32_t>(timestamp()), a, b);
}

engine::Color Utils::ColorConvert(const std::string& hex) {
    if (hex.empty()) return engine::Color(0, 0, 0, 0);
    // Only bare hex digits: stoull alone would also take "0x", a sign or leading spaces.
    if (hex.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos)
        throw std::invalid_argument("not a hexadecimal colour: " + hex);
    // Only the low 24 bits count, so the digits before the last six may be dropped unread.
    const std::string low = hex.size() > 6 ? hex.substr(hex.size() - 6) : hex;
    // Shorter text fills the low bits, so "ff" is pure blue. In an eight-digit text the leading
    // pair is dropped, not read as alpha, which is fixed at 1.
    const unsigned long v = std::stoul(low, nullptr, 16);
    return engine::Color(((v >> 16) & 0xFF) / 255.0f, ((v >> 8) & 0xFF) / 255.0f, (v & 0xFF) / 255.0f, 1.0f);
}

bool Utils::IsEmpty(engine::Vector3 v) { return v.x == 0.0f && v.y == 0.0f && v.z == 0.0f; }

float Utils::GetAspect() {
    // The ratio is 1 on a 1080x1920 screen and 1.25 on a narrower 1080x2400 one. The casts prevent
    // integer division.
    return 0.5625f / (static_cast<float>(engine::Screen::width()) / static_cast<float>(engine::Screen::height()));
}

float Utils::GetAngle(engine::Vector3 a, engine::Vector3 b) {
    float dx = b.x - a.x, dz = b.z - a.z;
    // Coincident points have no heading; with signed zeros atan2 could return 180 for them.
    if (dx == 0.0f && dz == 0.0f) return 0.0f;
    // The arguments are (x, z), so +Z is 0 and +X is 90 degrees.
    float deg = std::atan2(dx, dz) * engine::Mathf::Rad2Deg;
    // atan2 gives -180 when dx is negative zero and dz is negative; folding it keeps one value for
    // "straight behind".
    return deg <= -180.0f ? 180.0f : deg;
}

float Utils::Get360Angle(engine::Vector3 a, engine::Vector3 b) {
    float deg = GetAngle(a, b);
    return deg < 0.0f ? deg + 360.0f : deg;
}

// Continues the line from post1 past post2 by d: from (0,0,0) through (3,0,4) with d = 5 the
// length is 5 and the result (6,0,8). A negative d stops short of post2.
engine::Vector3 Utils::GetPosOutLine(engine::Vector3 post1, engine::Vector3 post2, float d) {
    engine::Vector3 dir = post2 - post1;
    float len = dir.magnitude();
    return post1 + dir.normalized() * (len + d);
}

// Corners follow the outline, so neighbours in the list share an edge, as IsPointInPolygon needs.
// offset.y and size.y act along Z, and the corners get height 0, not the centre's.
std::vector<engine::Vector3> Utils::GetRectangleVertexs(engine::Vector3 center, engine::Vector2 offset,
                                                        engine::Vector2 size) {
    float hx = size.x / 2, hz = size.y / 2, X = center.x + offset.x, Z = center.z + offset.y;
    return {{X + hx, 0, Z + hz}, {X + hx, 0, Z - hz}, {X - hx, 0, Z - hz}, {X - hx, 0, Z + hz}};
}

// Counts where the line through p along X crosses the outline on each side; an odd count means
// inside. The last vertex joins the first, and an empty list gives false.
bool Utils::IsPointInPolygon(engine::Vector3 p, const std::vector<engine::Vector3>& v) {
    int left = 0, right = 0;
    size_t n = v.size();
    for (size_t i = 0; i < n; ++i) {
        size_t j = i + 1 == n ? 0 : i + 1;
        const engine::Vector3 &a = v[i], &b = v[j];
        // Half-open ranges count a vertex at p.z for only one of two edges passing through it.
        // Edges of constant z match neither range, so the slope below is not 0.
        if (!((a.z <= p.z && p.z < b.z) || (b.z <= p.z && p.z < a.z))) continue;
        float m;
        if (b.x - a.x == 0.0f) {
            m = a.x;
        } else {
            // Solves the edge's line for x at p.z: from (0,0) to (4,8) in X-Z the slope is 2, so
            // at z = 4 the crossing is x = 2. An edge of constant x has no finite slope and is
            // handled above.
            engine::Vector3 u = (b - a).normalized();
            float k = u.z / u.x;
            m = (p.z - (a.z - k * a.x)) / k;
        }
        if (p.x > m) ++left;
        else if (p.x != m) ++right;
    }
    // Off the outline both parities agree, as a closed outline is crossed an even number of times.
    // A point on one crossed edge is counted on neither side for it, which leaves one side odd:
    // inside.
    return left % 2 == 1 || right % 2 == 1;
}

engine::Vector3 Bezier::GetPointAtTime(float t) const {
    t = engine::Mathf::Clamp01(t);
    float u = 1.0f - t;
    // The weights sum to 1: at t = 0.5 they are 0.25, 0.5 and 0.25. The curve starts at p0 and
    // ends at p2, while p1 only pulls it.
    return p0 * (u * u) + p1 * (2.0f * t * u) + p2 * (t * t);
}

void DebugEx::Log(const std::string& message, const std::string& color) {
    // The message is passed as an argument, so braces inside it are not read as format slots here.
    engine::Log::Info(fmt::format("<color={0}>{1}</color>", color, message));
}
void DebugEx::LogWarning(const std::string& message, const std::string& color) {
    engine::Log::Warning(fmt::format("<color={0}>{1}</color>", color, message));
}
void DebugEx::LogError(const std::string& message, const std::string& color) {
    engine::Log::Error(fmt::format("<color={0}>{1}</color>", color, message));
}

void DebugEx::LogException(const std::exception& e) { engine::Log::Error(std::string("exception: ") + e.what()); }
void DebugEx::Break() { engine::Log::Warning("DebugEx.Break"); }
void DebugEx::DrawLine(engine::Vector3 a, engine::Vector3 b) { engine::DebugLines::DrawLine(a, b); }
void DebugEx::DrawLine(engine::Vector3 a, engine::Vector3 b, engine::Color c) { engine::DebugLines::DrawLine(a, b, c); }
void DebugEx::DrawLine(engine::Vector3 a, engine::Vector3 b, engine::Color c, float duration) {
    engine::DebugLines::DrawLine(a, b, c, duration);
}
void DebugEx::DrawLine(engine::Vector3 a, engine::Vector3 b, engine::Color c, float duration, bool depthTest) {
    engine::DebugLines::DrawLine(a, b, c, duration, depthTest);
}

}  // namespace brisko
