// One word for each thing in every language: data/glossary/<language>.json gives, for each of
// the game's terms, the word a language uses (as the forms it takes in a sentence). Wherever an
// English text uses the term (a screen file's line, a subtitle, a game text), the same text in
// every other language must use that word; and a gear letter of the English text stands in each
// translation too.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/JsonInput.h"
#include "game/Main/LanguageTable.h"

namespace {

namespace fs = std::filesystem;
const fs::path kData = fs::path(DS_SOURCE_DIR) / "data";

// How the English texts name each term.
const std::vector<std::pair<std::string, std::string>> kTerms = {
    {"accelerator", "accelerator"},    {"brake", "\\bbrak"},        {"gear lever", "\\blever\\b"},
    {"steering wheel", "\\bwheel\\b"}, {"hold box", "\\bbox\\b"},   {"stage", "\\bstage\\b"},
    {"lesson", "\\blessons?\\b"},     {"replay", "\\breplay"},     {"crash", "\\bcrash"},
    // The car moving by itself in D or R with no pedal down.
    {"creep", "\\bcreep"}};

std::string Read(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    std::string l;
    while (std::getline(in, l)) lines.push_back(l);
    return lines;
}

// Lower case for the scripts that have it (ASCII, Latin-1 and Greek and Cyrillic two-byte letters
// are enough for the words compared here).
std::string Lower(std::string s) {
    for (size_t i = 0; i < s.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        if (c < 0x80) {
            s[i] = static_cast<char>(std::tolower(c));
        } else if (i + 1 < s.size()) {
            const unsigned char d = static_cast<unsigned char>(s[i + 1]);
            if (c == 0xC3 && d >= 0x80 && d <= 0x9E && d != 0x97) s[i + 1] = static_cast<char>(d + 0x20);
            if (c == 0xD0 && d >= 0x90 && d <= 0x9F) s[i + 1] = static_cast<char>(d + 0x20);
            if (c == 0xD0 && d >= 0xA0 && d <= 0xAF) {
                s[i] = static_cast<char>(0xD1);
                s[i + 1] = static_cast<char>(d - 0x20);
            }
            if (c == 0xCE && d >= 0x91 && d <= 0x9F) s[i + 1] = static_cast<char>(d + 0x20);
            if (c == 0xCE && d >= 0xA0 && d <= 0xA9) {
                s[i] = static_cast<char>(0xCF);
                s[i + 1] = static_cast<char>(d - 0x20);
            }
            ++i;
        }
    }
    return s;
}

// Every text of a language by where it stands: screen files and subtitles by file and line,
// game texts by key.
std::map<std::string, std::string> TextsOf(const std::string& language) {
    std::map<std::string, std::string> out;
    for (const auto& dir : fs::directory_iterator(kData / "Subtitle" / "Cotents")) {
        for (const auto& f : fs::directory_iterator(dir.path())) {
            const std::string name = f.path().filename().string();
            const std::string suffix = "_" + language + ".txt";
            if (name.size() <= suffix.size() || name.compare(name.size() - suffix.size(), suffix.size(), suffix))
                continue;
            const auto lines = Lines(Read(f.path()));
            for (size_t i = 1; i < lines.size(); ++i)
                if (lines[i].empty() || lines[i][0] != '#') out[dir.path().filename().string() + ":" + std::to_string(i)] = lines[i];
        }
    }
    for (const std::string& l : Lines(Read(kData / "Texts" / ("texts_" + language + ".txt")))) {
        if (l.empty() || l[0] == '#') continue;
        const size_t eq = l.find('=');
        if (eq == std::string::npos) continue;
        std::string key = l.substr(0, eq);
        while (!key.empty() && key.back() == ' ') key.pop_back();
        out["texts:" + key] = l.substr(eq + 1);
    }
    return out;
}

std::map<std::string, std::vector<std::string>> GlossaryOf(const std::string& language, std::string& error) {
    std::map<std::string, std::vector<std::string>> out;
    const auto doc = engine::JsonInput::Parse(Read(kData / "glossary" / (language + ".json")), error);
    if (!doc || !doc->is_object() || !doc->contains("terms") || !(*doc)["terms"].is_object()) {
        if (error.empty()) error = "no \"terms\" object";
        return out;
    }
    for (const auto& [term, forms] : (*doc)["terms"].items()) {
        if (!forms.is_array() || forms.empty()) {
            error = "\"" + term + "\" must be a list of forms";
            return {};
        }
        for (const auto& f : forms) {
            if (!f.is_string() || f.get<std::string>().empty()) {
                error = "\"" + term + "\" has a form that is not a word";
                return {};
            }
            out[term].push_back(Lower(f.get<std::string>()));
        }
    }
    return out;
}

TEST(Glossary, EveryLanguageUsesItsOneWordWhereverTheEnglishUsesTheTerm) {
    const auto english = TextsOf("english");
    ASSERT_GT(english.size(), 100u);
    for (std::string_view name : game::kLanguageNames) {
        const std::string language(name);
        SCOPED_TRACE(language);
        std::string error;
        const auto glossary = GlossaryOf(language, error);
        ASSERT_EQ(error, "");
        const auto texts = TextsOf(language);
        for (const auto& [term, pattern] : kTerms) {
            ASSERT_TRUE(glossary.count(term)) << "the glossary has no \"" << term << "\"";
            const std::regex uses(pattern, std::regex::icase);
            for (const auto& [where, text] : english) {
                if (!std::regex_search(text, uses)) continue;
                const auto it = texts.find(where);
                ASSERT_NE(it, texts.end()) << where << " is missing";
                const std::string translated = Lower(it->second);
                bool found = false;
                for (const std::string& form : glossary.at(term))
                    found = found || translated.find(form) != std::string::npos;
                EXPECT_TRUE(found) << where << " (\"" << text << "\") names the " << term << " without \""
                                   << glossary.at(term).front() << "\": " << it->second;
            }
        }
        // The gear letters are the lever's own marks in every language.
        const std::regex letter("(^|[^A-Za-z])([PRND])(?![A-Za-z])");
        for (const auto& [where, text] : english) {
            for (auto m = std::sregex_iterator(text.begin(), text.end(), letter); m != std::sregex_iterator(); ++m) {
                const std::string g = (*m)[2].str();
                const auto it = texts.find(where);
                ASSERT_NE(it, texts.end()) << where;
                EXPECT_TRUE(std::regex_search(it->second, std::regex("(^|[^A-Za-z])" + g + "(?![A-Za-z])")))
                    << where << " drops the gear letter " << g << ": " << it->second;
            }
        }
    }
}

// The mends a review asked for stay mended: one form of a word, one variety of a language.
TEST(Glossary, TheReviewedWordsAreGone) {
    struct Case {
        const char* language;
        const char* word;
    };
    for (const Case& c : {Case{"russian", "Тронитесь"}, Case{"russian", "отъедьте"}, Case{"russian", "заедьте"},
                          Case{"russian", "проедьте"}, Case{"portuguese", "travão"}, Case{"portuguese", "rato"},
                          Case{"portuguese", "Replay"}, Case{"portuguese", "condução"}, Case{"thai", "Space"},
                          Case{"Indonesian", "Game "}, Case{"malay", "gear"}, Case{"hindi", "एक्सेलरेटर"},
                          Case{"arabic", "ذراع الناقل"}, Case{"arabic", "عجلة القيادة"}}) {
        for (const auto& [where, text] : TextsOf(c.language))
            EXPECT_EQ(text.find(c.word), std::string::npos) << c.language << " " << where << ": " << text;
    }
}

}  // namespace
