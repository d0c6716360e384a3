#include "game/Main/GameTexts.h"

#include <algorithm>
#include <filesystem>
#include <optional>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/platform/DataFolder.h"
#include "game/GameManager/DataManager.h"
#include "game/Main/FontLists.h"
#include "game/Main/GameTextsFile.h"
#include "game/Main/LanguageTable.h"

namespace game {
namespace {

constexpr std::string_view kFolder = "Texts";
constexpr std::string_view kPrefix = "texts_";
// A damaged file may have thousands of bad lines; its one log line names the first few.
constexpr std::size_t kProblemsNamed = 4;

bool IsLanguageName(std::string_view language) {
    return std::find(kLanguageNames.begin(), kLanguageNames.end(), language) != kLanguageNames.end();
}

std::string JoinFirst(const std::vector<std::string>& items, std::string_view separator) {
    std::string text;
    for (std::size_t i = 0; i < items.size() && i < kProblemsNamed; ++i) {
        if (i) text += separator;
        text += items[i];
    }
    if (items.size() > kProblemsNamed) {
        text += separator;
        text += "...";
    }
    return text;
}

}  // namespace

std::string GameTexts::FilePath(std::string_view language) {
    const std::string_view name = IsLanguageName(language) ? language : kFallbackLanguage;
    std::string path(kFolder);
    path += '/';
    path += kPrefix;
    path += name;
    path += ".txt";
    return path;
}

GameTexts::GameTexts(const engine::DataFolder* data) : data_(data) {}

std::optional<std::string> GameTexts::ReadCapped(const std::string& path) const {
    if (!data_) return std::nullopt;
    const std::optional<std::string> location = data_->Resolve(path);
    if (!location) return std::nullopt;
    // Looked at before reading: a huge file is never pulled into memory, and a pipe or a device
    // put in its place would block the read for ever.
    std::error_code error;
    if (!std::filesystem::is_regular_file(*location, error)) {
        engine::Log::Warning("game texts: " + path + " is missing or not a plain file; English shown");
        return std::nullopt;
    }
    const auto size = std::filesystem::file_size(*location, error);
    if (error || size > GameTextsFile::kMaxFileBytes) {
        engine::Log::Warning("game texts: " + path + " is larger than " +
                             std::to_string(GameTextsFile::kMaxFileBytes) + " bytes; not read");
        return std::nullopt;
    }
    return data_->ReadAllText(path);
}

GameTexts::Catalogue& GameTexts::Load(std::string_view language) {
    if (!IsLanguageName(language)) {
        if (reportedBadLanguages_.emplace(language.substr(0, 60)).second) {
            engine::Log::Warning("game texts: language \"" + std::string(language.substr(0, 60)) +
                                 "\" is not one of the game's; English shown");
        }
        language = kFallbackLanguage;
    }
    if (auto it = catalogues_.find(language); it != catalogues_.end()) return *it->second;

    auto catalogue = std::make_unique<Catalogue>();
    const std::string path = FilePath(language);
    std::optional<std::string> content = ReadCapped(path);
    // A file that cannot be read has been named in the log already; its keys come from English.
    if (content) {
        GameTextsFile parsed = GameTextsFile::Parse(*content);
        if (!parsed.problems.empty()) {
            engine::Log::Warning("game texts: " + path + ": " + std::to_string(parsed.problems.size()) +
                                 " line(s) skipped (" + JoinFirst(parsed.problems, "; ") + ")");
        }
        catalogue->texts = std::move(parsed.texts);
    }
    return *catalogues_.emplace(std::string(language), std::move(catalogue)).first->second;
}

const std::unordered_map<std::string, std::string>& GameTexts::TextsOf(std::string_view language) {
    return Load(language).texts;
}

const std::string& GameTexts::Get(std::string_view key, std::string_view language) {
    Catalogue& wanted = Load(language);
    const std::string keyText(key);
    if (auto it = wanted.texts.find(keyText); it != wanted.texts.end()) return it->second;

    Catalogue& fallback = Load(kFallbackLanguage);
    if (&wanted != &fallback && !wanted.checkedAgainstFallback) {
        // One line for the whole file rather than one per missing key and frame.
        wanted.checkedAgainstFallback = true;
        std::vector<std::string> missing;
        for (const auto& [k, text] : fallback.texts) {
            if (!wanted.texts.count(k)) missing.push_back(k);
        }
        std::sort(missing.begin(), missing.end());
        engine::Log::Warning("game texts: " + FilePath(language) + " lacks " +
                             std::to_string(missing.size()) + " key(s) (" + JoinFirst(missing, ", ") +
                             "); English shown for them");
    }
    if (auto it = fallback.texts.find(keyText); it != fallback.texts.end()) return it->second;

    if (auto it = unknownKeys_.find(key); it != unknownKeys_.end()) return *it->second;
    engine::Log::Warning("game texts: no text for \"" + keyText + "\" in " + FilePath(kFallbackLanguage) +
                         "; the key is shown");
    return *unknownKeys_.emplace(keyText, std::make_unique<std::string>(keyText)).first->second;
}

GameTexts& GameTexts::Shared(const engine::DataFolder* data) {
    struct Binding {
        const engine::DataFolder* folder = nullptr;
        std::string root;
        std::unique_ptr<GameTexts> texts;
    };
    static Binding binding;
    const std::string root = data ? data->root() : std::string();
    if (!binding.texts || binding.folder != data || binding.root != root) {
        binding.folder = data;
        binding.root = root;
        binding.texts = std::make_unique<GameTexts>(data);
    }
    return *binding.texts;
}

const std::string& GameText(std::string_view key) {
    engine::Engine* engine = engine::Engine::TryCurrent();
    const engine::DataFolder* data = engine ? engine->GetService<engine::DataFolder>() : nullptr;
    std::string language(GameTexts::kFallbackLanguage);
    // The game state holds the language; it is only asked once a scene exists to carry it.
    if (engine && engine->scenes().activeScene()) language = DataManager::Instance()->GetLanguage();
    return GameTexts::Shared(data).Get(key, language);
}

const engine::FontSpec& GameTextFont() {
    engine::Engine* engine = engine::Engine::TryCurrent();
    const bool ready = engine && engine->scenes().activeScene();
    return LabelFontFor(ready ? DataManager::Instance()->GetFontIndex() : 0);
}

}  // namespace game
