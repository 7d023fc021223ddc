// Test worlds for the player record and the economy: the shipped workbook copied into a
// private assets folder where a test may replace sheets, an optional data folder that
// survives one World so a test can "restart the game", and the server clock set to a date.
#pragma once

#include <nlohmann/json.hpp>

#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>

#include "core/World.h"
#include "net/GameClock2.h"
#include "support/HostWorld.h"
#include "support/TempDir.h"
#include "support/TestWorld.h"
#include "util/DateTime.h"

namespace testing_support {

// An assets folder with the shipped GameConfig sheets, any of which a test may replace.
class WorkbookDir {
  public:
    WorkbookDir() {
        auto from = std::filesystem::path(core::DefaultAssetsDir()) / "GameConfig";
        std::filesystem::create_directories(Sheets());
        for (auto& e : std::filesystem::directory_iterator(from))
            if (e.path().extension() == ".json")
                std::filesystem::copy_file(e.path(), Sheets() / e.path().filename());
    }
    // Replaces a sheet with these rows (or any JSON, to test a broken sheet).
    WorkbookDir& Sheet(const std::string& name, const nlohmann::json& rows) {
        std::ofstream(Sheets() / (name + ".json")) << rows.dump(1);
        return *this;
    }
    WorkbookDir& RawSheet(const std::string& name, const std::string& text) {
        std::ofstream(Sheets() / (name + ".json")) << text;
        return *this;
    }
    WorkbookDir& Remove(const std::string& name) {
        std::filesystem::remove(Sheets() / (name + ".json"));
        return *this;
    }
    std::string Dir() const { return dir_.Path().string(); }

  private:
    std::filesystem::path Sheets() const { return dir_.Path() / "GameConfig"; }
    TempDir dir_;
};

inline int64_t UnixMs(int y, int mo, int d, int h = 12, int mi = 0, int s = 0) {
    return util::DateTime::FromCivil(y, mo, d, h, mi, s).ToUnixMsLocal();
}

inline void SetServerNow(int y, int mo, int d, int h = 12, int mi = 0, int s = 0) {
    net::GameClock2::GameClock().SetNow(UnixMs(y, mo, d, h, mi, s));
}

// Options of a world over a workbook and, when given, a data folder on disk.
inline core::WorldOptions EconomyOptions(const WorkbookDir* workbook = nullptr,
                                         const TempDir* data = nullptr) {
    auto o = TestOptions();
    if (workbook) o.assetsDir = workbook->Dir();
    if (data) {
        o.inMemory = false;
        o.dataDir = data->Path().string();
    }
    return o;
}

}  // namespace testing_support
