// The one holder of the configuration workbook GameConfig (every sheet loaded from
// assets/GameConfig/<Sheet>.json on first use), the host's advert revenue figures and the
// server tuning records that pick the reward formula's coefficient and cap after each video.
// One shared instance per World; a sheet is read again during a run only by the live reload
// of --watch (ReloadSheet).
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include <fmt/format.h>

#include "economy/GameConfigRows.h"
#include "economy/ScoreConfig.h"
#include "economy/ServerConfig.h"
#include "engine/Observable.h"

namespace economy {

// The text of a sheet's file, or the reason it cannot be had (logged by the caller).
struct SheetText {
    std::string file;  // "GameConfig/ECPMConfig.json"
    std::optional<nlohmann::json> rows;
    std::string error;
};
SheetText LoadSheetText(std::string_view sheet);

// One loaded sheet: its rows in sheet order and a key-to-row index. A sheet that cannot be
// loaded (missing file, not a list, an unreadable row, a repeated key) has no rows and keeps
// the reason.
template <class T>
class GameConfigSheet {
  public:
    const std::vector<T>& Rows() const { return rows_; }
    const T* Find(int key) const {
        auto it = index_.find(key);
        return it == index_.end() ? nullptr : &rows_[it->second];
    }
    const std::string& Error() const { return error_; }
    const std::string& File() const { return file_; }

    // Reads rows from a parsed sheet (a JSON list of row objects).
    static GameConfigSheet FromJson(const nlohmann::json& rows, std::string file = {}) {
        GameConfigSheet s;
        s.file_ = std::move(file);
        if (!rows.is_array()) {
            s.error_ = "the sheet is not a list of rows";
            return s;
        }
        for (size_t i = 0; i < rows.size(); ++i) {
            RowReader r(rows[i]);
            T row;
            row.Read(r);
            if (!r.Ok()) return s.Fail(fmt::format("row {}: {}", i + 1, r.Error()));
            if (!s.index_.emplace(row.Key(), s.rows_.size()).second)
                return s.Fail(fmt::format("row {}: key {} repeats an earlier row", i + 1, row.Key()));
            s.rows_.push_back(std::move(row));
        }
        return s;
    }
    static GameConfigSheet Load() {
        auto text = LoadSheetText(T::kSheet);
        if (!text.rows) {
            GameConfigSheet s;
            s.file_ = text.file;
            s.error_ = text.error;
            return s;
        }
        return FromJson(*text.rows, text.file);
    }

  private:
    GameConfigSheet Fail(std::string why) {
        rows_.clear();
        index_.clear();
        error_ = std::move(why);
        return std::move(*this);
    }
    std::vector<T> rows_;
    std::unordered_map<int, size_t> index_;
    std::string error_;
    std::string file_;
};

// The holders named after the workbook and the row type.
using GameConfig_ECPMConfig_Sheet = GameConfigSheet<ECPMConfig>;
using GameConfig_VideoDampingConfig_Sheet = GameConfigSheet<VideoDampingConfig>;
using GameConfig_WithDrawDampingConfig_Sheet = GameConfigSheet<WithDrawDampingConfig>;
using GameConfig_ShareRedSchdule_Sheet = GameConfigSheet<ShareRedSchdule>;
using GameConfig_BigSection_Sheet = GameConfigSheet<BigSection>;
using GameConfig_NewMenConfig_Sheet = GameConfigSheet<NewMenConfig>;
using GameConfig_OverLevelConfig_Sheet = GameConfigSheet<OverLevelConfig>;
using GameConfig_UserLevelConfig_Sheet = GameConfigSheet<UserLevelConfig>;
using GameConfig_StarBoxConfig_Sheet = GameConfigSheet<StarBoxConfig>;
using GameConfig_LuckyBoxConfig_Sheet = GameConfigSheet<LuckyBoxConfig>;
using GameConfig_PiggyBankConfig_Sheet = GameConfigSheet<PiggyBankConfig>;
using GameConfig_DayTaskConfig_Sheet = GameConfigSheet<DayTaskConfig>;
using GameConfig_LotteryConfig_Sheet = GameConfigSheet<LotteryConfig>;
using GameConfig_LevelConfig_Sheet = GameConfigSheet<LevelConfig>;
using GameConfig_RedSection_Sheet = GameConfigSheet<RedSection>;
using GameConfig_RedIconConfig_Sheet = GameConfigSheet<RedIconConfig>;
using GameConfig_DampingConfig_Sheet = GameConfigSheet<DampingConfig>;
using GameConfig_RedSchduleSection_Sheet = GameConfigSheet<RedSchduleSection>;
using GameConfig_RedSchduleTabel_Sheet = GameConfigSheet<RedSchduleTabel>;
using GameConfig_ShareRedSection_Sheet = GameConfigSheet<ShareRedSection>;
using GameConfig_ScoreConfig_Sheet = GameConfigSheet<ScoreConfig>;

// The sheets the start-up check has read, kept for ConfigMgr to take, so that each file is
// parsed once a run (the check reads the whole workbook before the first frame, and parsing it
// twice cost some 2 ms of the start). One shared instance per World.
class ReadSheets {
  public:
    template <class T>
    const GameConfigSheet<T>& Read() {
        auto& slot = sheets_[std::type_index(typeid(T))];
        if (!slot) slot = std::make_shared<GameConfigSheet<T>>(GameConfigSheet<T>::Load());
        return *static_cast<const GameConfigSheet<T>*>(slot.get());
    }
    // The sheet T read here, handed over; null when it was not read.
    template <class T>
    std::shared_ptr<GameConfigSheet<T>> Take() {
        auto it = sheets_.find(std::type_index(typeid(T)));
        if (it == sheets_.end()) return nullptr;
        auto sheet = std::static_pointer_cast<GameConfigSheet<T>>(std::move(it->second));
        sheets_.erase(it);
        return sheet;
    }

  private:
    std::unordered_map<std::type_index, std::shared_ptr<void>> sheets_;
};

class ConfigMgr {
  public:
    // Loads every sheet, takes the cached lists, then UpdateUserLevel and UpdateStartBox.
    ConfigMgr();
    static ConfigMgr& Instance();

    // ---- the workbook ----

    // All rows of sheet T in sheet order (none when the sheet could not be loaded).
    template <class T>
    const std::vector<T>& GetCongigLsit() {
        return Sheet<T>().Rows();
    }
    // The loaded sheet T (rows, key index, load error).
    template <class T>
    const GameConfigSheet<T>& Sheet() {
        auto it = sheets_.find(std::type_index(typeid(T)));
        if (it == sheets_.end()) {
            auto* read = CheckedSheets();
            auto sheet = read ? read->Take<T>() : nullptr;
            if (!sheet) sheet = std::make_shared<GameConfigSheet<T>>(GameConfigSheet<T>::Load());
            if (!sheet->Error().empty()) ReportSheetError(sheet->File(), sheet->Error());
            it = sheets_.emplace(std::type_index(typeid(T)), std::static_pointer_cast<void>(sheet)).first;
        }
        return *static_cast<const GameConfigSheet<T>*>(it->second.get());
    }

    // Reads sheet `name` ("ECPMConfig") again, for designers' live reload: a sheet that loads
    // replaces the one in use, and the row lists, user level and star-box threshold follow it;
    // one that does not keeps the one in use. Answers why it does not load (empty when it
    // does, or when no sheet has that name).
    std::string ReloadSheet(std::string_view name);

    // Row lists read directly by their users.
    std::vector<LevelConfig> levelConfigs;
    std::vector<ScoreConfig> scoreConfigs;
    std::vector<OverLevelConfig> overLevelList;
    std::vector<RedSection> redSections;
    std::vector<RedIconConfig> redIconConfigs;
    std::vector<RedSchduleSection> redSchduleSections;
    std::vector<DampingConfig> dampingConfigs;
    std::vector<UserLevelConfig> userLevelConfigs;
    std::vector<StarBoxConfig> starBoxConfigs;

    // The current user-level row; screens observe it.
    eng::Observable<UserLevelConfig> UserLevelUpdate;

    // Recomputes the user-level row from VideoExp + LevelExp; keeps the previous one when the
    // experience is above every row.
    void UpdateUserLevel();
    // Recomputes MyGameInfo.openStars from the star-box row of OpenStarBoxs.
    void UpdateStartBox();
    // One lucky-box reward in yuan.
    float GetLuckyBoxRmb();
    // One piggy-bank deposit in yuan, drawn to the hundredth from [min, max).
    float GetPigIcon();
    float GetRedVoucher2(float haveVoucher);
    int GetFreeIcon(int type);
    int GetVideoIcon(int type);
    float GetDamping();
    void OnOpenLevelRed() {}

    // ---- advert revenue and server tuning ----

    std::optional<std::vector<ServerConfig>> serverConfigs;
    float coefficientValue = 1;
    int maxValue = 800;
    int minValue = 1;
    float ecpm = 100;
    float ltv = 0;
    int videos = 0;
    float rate = 1;
    float dayEcpm = 0;
    float DayLtv = 0;
    int dayVideos = 0;
    eng::Observable<float> ECPMUpdate{0.f};

    void SetServerConfig(std::vector<ServerConfig> configs);
    // Chooses the first record whose interval holds the figure; keeps the previous choice
    // when none does; coefficient 1 without records.
    void SetCurrServerConfig(float ecpmFigure);
    // After every completed rewarded video, with that video's revenue figure as text.
    void UpdateUserValueTT(const std::string& ecpmOnce);

    // The host's answers to the two dynamic-information requests ("e:ltv:videos:rate").
    void OnDynamicInfo(const std::string& answer);
    void OnDynamicInfo2(const std::string& answer);

  private:
    static void ReportSheetError(const std::string& file, const std::string& error);
    void LoadWorkbook();
    void TakeLists();
    template <class T>
    std::string Reload();

    // This World's sheets read by the start-up check, if it ran.
    static ReadSheets* CheckedSheets();
    std::unordered_map<std::type_index, std::shared_ptr<void>> sheets_;
    // Sheets replaced by a reload: rows handed out before (to an open dialog, say) stay valid.
    std::vector<std::shared_ptr<void>> replaced_;
    bool piggyTaken_ = false;
    std::optional<PiggyBankConfig> piggyRow_;
};

}  // namespace economy
