/*
 * Fills the same csvData as InitData, but as a coroutine that yields each frame while the request
 * runs and publishes its progress in downloadProgress.
 */
#include <filesystem>

#include "engine/core/Log.h"
#include "engine/platform/Application.h"
#include "engine/platform/WebRequest.h"
#include "engine/platform/WebUri.h"
#include "game/data/DataManager.h"

namespace brisko {

engine::Routine DataManager::GetTableData() {
    std::filesystem::path file = std::filesystem::path(engine::Application::streamingAssetsPath()) / "TableData.bin";
    auto request = engine::WebRequest::Get(engine::AbsoluteUri(file.string()));
    request->Send();
    while (!request->isDone()) {
        // Scaled to the download's share: half the file at 0.9 shows 0.45.
        downloadProgress = request->downloadProgress() * downloadPercent;
        co_await engine::NextFrame();
    }
    downloadProgress = downloadPercent;
    if (request->result() != engine::WebRequest::Result::Success) {
        engine::Log::Error("Datamanager GetTableData:" + request->error());
        // Ending here leaves csvData as it was before the request.
        co_return;
    }
    // A malformed body throws out of this routine: it ends there and the progress stays put.
    csvData = Stream2Config(request->data());
    downloadProgress = 1.0f;
}

}  // namespace brisko
