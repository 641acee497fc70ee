#include "game/core/Utils.h"

#include <cmath>
#include <ctime>
#include <iomanip>
#include <mutex>
#include <sstream>
#include <stdexcept>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/platform/Application.h"
#include "engine/render/DebugLines.h"
#include "fmt/format.h"

namespace brisko {
namespace {

using SysClock = std::chrono::system_clock;

struct ClockState {
    Utils::Clock clock;
    std::chrono::milliseconds serverOffset{0};
};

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

// ISO 8601 date-time: "2026-12-23T08:00:00", optional fraction, "Z" or "+hh:mm"; no zone = UTC.
bool ParseIso8601(const std::string& text, SysClock::time_point& out) {
    int Y, M, D, h = 0, m = 0;
    double s = 0;
    char tail[32] = {0};
    int n = std::sscanf(text.c_str(), "%4d-%2d-%2d%*1[T ]%2d:%2d:%lf%31s", &Y, &M, &D, &h, &m, &s, tail);
    if (n < 3) return false;
    if (n >= 3 && n < 6 && text.size() > 10) return false;
    if (M < 1 || M > 12 || D < 1 || D > 31 || h < 0 || h > 23 || m < 0 || m > 59 || s < 0 || s >= 61) return false;
    std::tm tm{};
    tm.tm_year = Y - 1900;
    tm.tm_mon = M - 1;
    tm.tm_mday = D;
    tm.tm_hour = h;
    tm.tm_min = m;
    tm.tm_sec = 0;
    time_t base = timegm(&tm);
    if (base == static_cast<time_t>(-1)) return false;
    long offsetSeconds = 0;
    std::string zone = tail;
    if (!zone.empty() && zone != "Z") {
        int zh = 0, zm = 0;
        char sign = zone[0];
        if ((sign != '+' && sign != '-') || std::sscanf(zone.c_str() + 1, "%2d:%2d", &zh, &zm) < 1) return false;
        offsetSeconds = (zh * 3600 + zm * 60) * (sign == '+' ? 1 : -1);
    }
    auto ms = static_cast<long long>(std::llround((static_cast<double>(base) - offsetSeconds + s) * 1000.0));
    out = SysClock::time_point(std::chrono::milliseconds(ms));
    return true;
}

}  // namespace

void Utils::SetClock(Clock clock) { Clk().clock = std::move(clock); }
void Utils::ResetClock() {
    Clk().clock = nullptr;
    Clk().serverOffset = std::chrono::milliseconds(0);
}

int Utils::timestamp() {
    auto since = Now().time_since_epoch() + Clk().serverOffset;
    return static_cast<int>(std::chrono::duration_cast<std::chrono::seconds>(since).count());
}

void Utils::SyncTime(const std::string& text) {
    SysClock::time_point server;
    if (!ParseIso8601(text, server)) {
        engine::Log::Error("Cant parse serverTimeISO8601: " + text);
        return;
    }
    auto offset = std::chrono::duration_cast<std::chrono::milliseconds>(server - Now());
    if (offset > std::chrono::seconds(-5) && offset < std::chrono::seconds(5)) return;
    Clk().serverOffset = offset;
}

std::string Utils::TimeSupply0(int number) { return number > 9 ? std::to_string(number) : "0" + std::to_string(number); }

std::string Utils::FormatInt(int num) {
    if (num <= 9) return "00" + std::to_string(num);
    if (num <= 99) return "0" + std::to_string(num);
    return std::to_string(num);
}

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
    auto put = [](std::string& out, uint32_t v) { out += fmt::format("{:08x}", v); };
    std::string id;
    put(id, static_cast<uint32_t>(timestamp()));
    put(id, static_cast<uint32_t>(engine::Random::Range(0, 0x7FFFFFFF)));
    put(id, static_cast<uint32_t>(engine::Random::Range(0, 0x7FFFFFFF)));
    return id;
}

engine::Color Utils::ColorConvert(const std::string& hex) {
    if (hex.empty()) return engine::Color(0, 0, 0, 0);
    size_t used = 0;
    unsigned long long v = std::stoull(hex, &used, 16);  // throws std::invalid_argument on non-hex text
    if (used != hex.size()) throw std::invalid_argument("not a hexadecimal colour: " + hex);
    return engine::Color(((v >> 16) & 0xFF) / 255.0f, ((v >> 8) & 0xFF) / 255.0f, (v & 0xFF) / 255.0f, 1.0f);
}

bool Utils::IsEmpty(engine::Vector3 v) { return v.x == 0.0f && v.y == 0.0f && v.z == 0.0f; }

float Utils::GetAspect() {
    return 0.5625f / (static_cast<float>(engine::Screen::width()) / static_cast<float>(engine::Screen::height()));
}

float Utils::GetAngle(engine::Vector3 a, engine::Vector3 b) {
    float dx = b.x - a.x, dz = b.z - a.z;
    if (dx == 0.0f && dz == 0.0f) return 0.0f;
    float deg = std::atan2(dx, dz) * engine::Mathf::Rad2Deg;
    return deg <= -180.0f ? 180.0f : deg;
}

float Utils::Get360Angle(engine::Vector3 a, engine::Vector3 b) {
    float deg = GetAngle(a, b);
    return deg < 0.0f ? deg + 360.0f : deg;
}

engine::Vector3 Utils::GetPosOutLine(engine::Vector3 post1, engine::Vector3 post2, float d) {
    engine::Vector3 dir = post2 - post1;
    float len = dir.magnitude();
    return post1 + dir.normalized() * (len + d);
}

std::vector<engine::Vector3> Utils::GetRectangleVertexs(engine::Vector3 center, engine::Vector2 offset,
                                                        engine::Vector2 size) {
    float hx = size.x / 2, hz = size.y / 2, X = center.x + offset.x, Z = center.z + offset.y;
    return {{X + hx, 0, Z + hz}, {X + hx, 0, Z - hz}, {X - hx, 0, Z - hz}, {X - hx, 0, Z + hz}};
}

bool Utils::IsPointInPolygon(engine::Vector3 p, const std::vector<engine::Vector3>& v) {
    int left = 0, right = 0;
    size_t n = v.size();
    for (size_t i = 0; i < n; ++i) {
        size_t j = i + 1 == n ? 0 : i + 1;
        const engine::Vector3 &a = v[i], &b = v[j];
        if (!((a.z <= p.z && p.z < b.z) || (b.z <= p.z && p.z < a.z))) continue;
        float m;
        if (b.x - a.x == 0.0f) {
            m = a.x;
        } else {
            engine::Vector3 u = (b - a).normalized();
            float k = u.z / u.x;
            m = (p.z - (a.z - k * a.x)) / k;
        }
        if (p.x > m) ++left;
        else if (p.x != m) ++right;
    }
    return left % 2 == 1 || right % 2 == 1;
}

engine::Vector3 Bezier::GetPointAtTime(float t) const {
    t = engine::Mathf::Clamp01(t);
    float u = 1.0f - t;
    return p0 * (u * u) + p1 * (2.0f * t * u) + p2 * (t * t);
}

void DebugEx::Log(const std::string& message, const std::string& color) {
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
