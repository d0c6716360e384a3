#pragma once

#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>

namespace engine {
class DataFolder;
struct FontSpec;
}  // namespace engine

namespace game {

// The game's own texts in the player's language (captions that no screen file carries, such as
// the lesson names and the crash panel's title), from data/Texts/texts_<language>.txt in the
// format of GameTextsFile. Each damaged file is logged once, in one line naming it. A key missing
// from the player's language falls back to English, logged once per file; a key the English file
// lacks (it may be damaged or missing) comes from the English texts built into the program; a
// key that has no text anywhere shows as the key itself, logged once per key.
class GameTexts {
public:
    static constexpr std::string_view kFallbackLanguage = "english";

    // The file of a language under the data folder. A name outside the language table (it may be
    // anything a damaged preference holds, "../x" included) never reaches a path: English then.
    static std::string FilePath(std::string_view language);

    explicit GameTexts(const engine::DataFolder* data);

    // The text of `key` in `language`. The reference stays valid as long as this object: every
    // language read is kept (28 small files at most), so a label may hold on to it.
    const std::string& Get(std::string_view key, std::string_view language);

    // Whether Get(key, language) is the language's own text, not English standing in for it (a
    // name outside the table reads English, which is then its own).
    bool IsOwn(std::string_view key, std::string_view language);

    // Every key of the language's file as read (for tests and tools); English for a bad name.
    const std::unordered_map<std::string, std::string>& TextsOf(std::string_view language);

    // The instance behind GameText(): bound to the running engine's data folder, rebuilt when the
    // data folder changes (a new session in the same process).
    static GameTexts& Shared(const engine::DataFolder* data);

private:
    struct Catalogue {
        std::unordered_map<std::string, std::string> texts;
        bool checkedAgainstFallback = false;
        bool checkedAgainstBuiltIn = false;
    };

    Catalogue& Load(std::string_view language);
    // The file's text, or nothing with `trouble` saying why (" is missing ...").
    std::optional<std::string> ReadCapped(const std::string& path, std::string& trouble) const;

    const engine::DataFolder* data_;
    std::map<std::string, std::unique_ptr<Catalogue>, std::less<>> catalogues_;
    // Keys no file has: each is logged once and shown as itself.
    std::map<std::string, std::unique_ptr<std::string>, std::less<>> unknownKeys_;
    std::set<std::string, std::less<>> reportedBadLanguages_;
};

// The text of `key` in the current language (the preference "language"), English where that
// language lacks it. Safe without a running engine or data folder: then the built-in English.
const std::string& GameText(std::string_view key);
// The label font that draws the current language's script.
const engine::FontSpec& GameTextFont();
// Where the current language lacks `key` and English stands in, the English text keeps the
// English font and reads left to right: these give the font and direction of GameText(key).
const engine::FontSpec& GameTextFontFor(std::string_view key);
bool GameTextRightToLeft(std::string_view key);

}  // namespace game
