/*
 * Finds the caption for a key by trying the player's language file, then the English file, then
 * the English built into the program, and last the key itself. Load reads a language on first use
 * and keeps the result, even an empty one, so later lookups touch no file. Flags in each catalogue
 * and two sets of names already reported keep the log from repeating itself on every lookup. The
 * free functions at the end pick the language and data folder of the running engine and go through
 * one shared instance, so text, font and direction are chosen by the same rule.
 */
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
#include "game/Main/GameTextsBuiltIn.h"
#include "game/Main/GameTextsFile.h"
#include "game/Main/LanguageTable.h"

namespace game {
namespace {

constexpr std::string_view kFolder = "Texts";
constexpr std::string_view kPrefix = "texts_";
// A damaged file may have thousands of bad lines; its one log line names the first few.
constexpr std::size_t kProblemsNamed = 4;

// An exact, case-sensitive match. FilePath and Load both rely on it to keep arbitrary preference
// text out of file names.
bool IsLanguageName(std::string_view language) {
    return std::find(kLanguageNames.begin(), kLanguageNames.end(), language) != kLanguageNames.end();
}

// With the separator "; " six items a to f give "a; b; c; d; ...", while four or fewer are joined
// whole with no dots.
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

// The texts built into the program: the English file as the build found it.
const std::unordered_map<std::string, std::string>& BuiltInEnglish() {
    // Parsed once, on first use. Being static, it outlives any GameTexts object, so Get can return
    // references into it.
    static const std::unordered_map<std::string, std::string> texts =
        GameTextsFile::Parse(BuiltInEnglishTexts()).texts;
    return texts;
}

}  // namespace

std::string GameTexts::FilePath(std::string_view language) {
    // A name such as "../x" fails the test and yields "Texts/texts_english.txt".
    const std::string_view name = IsLanguageName(language) ? language : kFallbackLanguage;
    std::string path(kFolder);
    path += '/';
    path += kPrefix;
    path += name;
    path += ".txt";
    return path;
}

GameTexts::GameTexts(const engine::DataFolder* data) : data_(data) {}

std::optional<std::string> GameTexts::ReadCapped(const std::string& path, std::string& trouble) const {
    // Having no data folder is not an error: trouble stays empty, so Load logs nothing for it.
    if (!data_) return std::nullopt;
    const std::optional<std::string> location = data_->Resolve(path);
    if (!location) {
        trouble = " is refused by the data folder";
        return std::nullopt;
    }
    // Looked at before reading: a huge file is never pulled into memory, and a pipe or a device
    // put in its place would block the read for ever.
    std::error_code error;
    // The overload taking an error code returns false on failure instead of throwing, so an absent
    // file ends here too.
    if (!std::filesystem::is_regular_file(*location, error)) {
        trouble = " is missing or not a plain file";
        return std::nullopt;
    }
    const auto size = std::filesystem::file_size(*location, error);
    // The limit is inclusive: 262144 bytes are read, 262145 are not.
    if (error || size > GameTextsFile::kMaxFileBytes) {
        trouble = " is larger than " + std::to_string(GameTextsFile::kMaxFileBytes) + " bytes; not read";
        return std::nullopt;
    }
    std::optional<std::string> content = data_->ReadAllText(path);
    if (!content) trouble = " cannot be read";
    return content;
}

// Returns the catalogue of a language, reading its file at most once per object. A failed read is
// stored as well, so neither the attempt nor its log line is repeated; a file changed on disk is
// not picked up until the object is rebuilt.
GameTexts::Catalogue& GameTexts::Load(std::string_view language) {
    if (!IsLanguageName(language)) {
        // The insertion succeeds only the first time, which gives one line per bad name. The cut
        // at 60 bytes bounds both the log line and the stored name; names alike in their first 60
        // bytes count as one.
        if (reportedBadLanguages_.emplace(language.substr(0, 60)).second) {
            engine::Log::Warning("game texts: language \"" + std::string(language.substr(0, 60)) +
                                 "\" is not one of the game's; English shown");
        }
        language = kFallbackLanguage;
    }
    // The map's transparent comparison allows this lookup by string_view without building a
    // string.
    if (auto it = catalogues_.find(language); it != catalogues_.end()) return *it->second;

    auto catalogue = std::make_unique<Catalogue>();
    const std::string path = FilePath(language);
    std::string trouble;
    std::optional<std::string> content = ReadCapped(path, trouble);
    if (content) {
        GameTextsFile parsed = GameTextsFile::Parse(*content);
        if (!parsed.problems.empty()) {
            trouble = ": " + std::to_string(parsed.problems.size()) + " line(s) skipped (" +
                      JoinFirst(parsed.problems, "; ") + ")";
        }
        catalogue->texts = std::move(parsed.texts);
    }
    if (!trouble.empty()) {
        if (language == kFallbackLanguage) {
            // A damaged English file: what it lost comes from the texts built into the program,
            // named in the same one line (rather than each key shown raw and logged apart).
            std::vector<std::string> filled;
            for (const auto& [key, text] : BuiltInEnglish()) {
                // emplace never overwrites, so texts that the damaged file still supplied win over
                // the built-in ones, and only keys really added are listed.
                if (catalogue->texts.emplace(key, text).second) filled.push_back(key);
            }
            // Hash map order is arbitrary; sorting makes the few names in the log line
            // predictable.
            std::sort(filled.begin(), filled.end());
            if (!filled.empty()) {
                trouble += "; built-in English shown for " + std::to_string(filled.size()) + " key(s) (" +
                           JoinFirst(filled, ", ") + ")";
            }
            catalogue->checkedAgainstBuiltIn = true;
        } else if (!content) {
            // The line says it all: no second one listing every key English fills.
            trouble += "; English shown";
            catalogue->checkedAgainstFallback = true;
        }
        engine::Log::Warning("game texts: " + path + trouble);
    }
    // References to a catalogue stay valid while further languages are added, which Get depends on
    // when it holds two at once.
    return *catalogues_.emplace(std::string(language), std::move(catalogue)).first->second;
}

const std::unordered_map<std::string, std::string>& GameTexts::TextsOf(std::string_view language) {
    return Load(language).texts;
}

bool GameTexts::IsOwn(std::string_view key, std::string_view language) {
    Catalogue& wanted = Load(language);
    // Compares addresses, not names: English and any name outside the table lead to the same
    // catalogue. For those the answer is true even when the key has no text at all.
    return &wanted == &Load(kFallbackLanguage) || wanted.texts.count(std::string(key)) > 0;
}

// Tries the sources in order and returns a reference into whichever one has the key, never a
// temporary. It may read up to two files on the first call and none afterwards.
const std::string& GameTexts::Get(std::string_view key, std::string_view language) {
    Catalogue& wanted = Load(language);
    const std::string keyText(key);
    if (auto it = wanted.texts.find(keyText); it != wanted.texts.end()) return it->second;

    Catalogue& fallback = Load(kFallbackLanguage);
    // When the wanted language is English itself, both references name one catalogue and there is
    // nothing to compare.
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

    // An English file that reads cleanly but lacks keys this program knows (an older data folder).
    const auto& builtIn = BuiltInEnglish();
    if (auto it = builtIn.find(keyText); it != builtIn.end()) {
        // Without a data folder the built-in texts are the normal source, so no file is blamed.
        if (data_ && !fallback.checkedAgainstBuiltIn) {
            fallback.checkedAgainstBuiltIn = true;
            std::vector<std::string> missing;
            for (const auto& [k, text] : builtIn) {
                if (!fallback.texts.count(k)) missing.push_back(k);
            }
            std::sort(missing.begin(), missing.end());
            engine::Log::Warning("game texts: " + FilePath(kFallbackLanguage) + " lacks " +
                                 std::to_string(missing.size()) + " key(s) (" + JoinFirst(missing, ", ") +
                                 "); built-in English shown for them");
        }
        return it->second;
    }

    // The stored copy gives the caller a lasting reference, which the key argument could not, and
    // its presence marks the key as already logged.
    if (auto it = unknownKeys_.find(key); it != unknownKeys_.end()) return *it->second;
    engine::Log::Warning("game texts: no text for \"" + keyText + "\" in " + FilePath(kFallbackLanguage) +
                         " nor in the built-in English; the key is shown");
    return *unknownKeys_.emplace(keyText, std::make_unique<std::string>(keyText)).first->second;
}

// Rebuilding destroys the previous instance along with every text reference it handed out from its
// files, so callers must not keep those across a change of data folder.
GameTexts& GameTexts::Shared(const engine::DataFolder* data) {
    struct Binding {
        const engine::DataFolder* folder = nullptr;
        std::string root;
        std::unique_ptr<GameTexts> texts;
    };
    static Binding binding;
    const std::string root = data ? data->root() : std::string();
    // The root is compared besides the pointer because a new folder object can occupy the address
    // of an old one.
    if (!binding.texts || binding.folder != data || binding.root != root) {
        binding.folder = data;
        binding.root = root;
        binding.texts = std::make_unique<GameTexts>(data);
    }
    return *binding.texts;
}

namespace {

// The running game's texts and the current language (English before a scene carries the state).
GameTexts& CurrentTexts(std::string& language) {
    engine::Engine* engine = engine::Engine::TryCurrent();
    const engine::DataFolder* data = engine ? engine->GetService<engine::DataFolder>() : nullptr;
    language = GameTexts::kFallbackLanguage;
    // DataManager is asked only once a scene is active; CurrentFontIndex follows the same rule, so
    // language and font agree.
    if (engine && engine->scenes().activeScene()) language = DataManager::Instance()->GetLanguage();
    return GameTexts::Shared(data);
}

int CurrentFontIndex() {
    engine::Engine* engine = engine::Engine::TryCurrent();
    const bool ready = engine && engine->scenes().activeScene();
    return ready ? DataManager::Instance()->GetFontIndex() : 0;
}

}  // namespace

const std::string& GameText(std::string_view key) {
    std::string language;
    return CurrentTexts(language).Get(key, language);
}

const engine::FontSpec& GameTextFont() {
    return LabelFontFor(CurrentFontIndex());
}

const engine::FontSpec& GameTextFontFor(std::string_view key) {
    std::string language;
    // If the player's language lacks the key, GameText returns English, and entry 0 is the font
    // used for it.
    return CurrentTexts(language).IsOwn(key, language) ? GameTextFont() : LabelFontFor(0);
}

bool GameTextRightToLeft(std::string_view key) {
    std::string language;
    // Both conditions matter: a right-to-left language that lacks the key shows English, so the
    // result is false.
    return CurrentFontIndex() == kRightToLeftFontIndex && CurrentTexts(language).IsOwn(key, language);
}

}  // namespace game
