#include "sdk/SimulatedSdk.h"

#include "engine/core/Log.h"
#include "sdk/SdkCore.h"

namespace sdk {

std::shared_ptr<const engine::JavaClass> RegisterInvoker(const std::shared_ptr<SdkCore>& core);

SimulatedSdk& SimulatedSdk::Install(const SdkConfig& config) {
    SimulatedSdk& sdk = engine::Engine::Current().GetService<SimulatedSdk>();
    sdk.Configure(config);
    return sdk;
}

SimulatedSdk* SimulatedSdk::Find() {
    engine::Engine* e = engine::Engine::TryCurrent();
    return e ? e->FindService<SimulatedSdk>() : nullptr;
}

SimulatedSdk::SimulatedSdk(engine::Engine& engine)
    : mEngine(engine), mCore(std::make_shared<SdkCore>(engine, SdkConfig{})) {
    mInvoker = RegisterInvoker(mCore);
    // First in the frame, so that what the SDK reports by now is queued before any Update.
    engine.SubscribePhase(engine::FramePhase::Input, -100, this);
}

SimulatedSdk::~SimulatedSdk() {
    mCore->Shutdown();
    // Someone may have put another entry class in place since; that one stays.
    if (engine::AndroidBridge::FindClass(kInvokerClass) == mInvoker) engine::AndroidBridge::UnregisterClass(kInvokerClass);
}

void SimulatedSdk::Configure(const SdkConfig& config) { mCore->Configure(config); }
SdkDisplay SimulatedSdk::display() const { return mCore->Display(); }
void SimulatedSdk::CloseFullScreenAd() { mCore->CloseFullScreenAd(); }
bool SimulatedSdk::initialized() const { return mCore->initialized(); }
std::vector<SdkCall> SimulatedSdk::receivedCalls() const { return mCore->ReceivedCalls(); }
size_t SimulatedSdk::pendingJobs() const { return mCore->pendingJobs(); }

void SimulatedSdk::OnPhase(engine::FramePhase phase) {
    if (phase == engine::FramePhase::Input) mCore->RunDue();
}

}  // namespace sdk
