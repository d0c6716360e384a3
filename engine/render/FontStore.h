#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

#include "engine/render/LruCache.h"
#include "engine/render/TextStyle.h"
#include "engine/render/UnicodeText.h"

typedef struct _TTF_Font TTF_Font;

namespace engine {

// The open fonts of the text renderer, one per file, face and size. A font file is opened the
// first time a text needs it, so a game shown in English never reads the CJK collection. A file
// that will not open is warned about once and the default font stands in for it.
class FontStore {
public:
    FontStore();
    ~FontStore();
    FontStore(const FontStore&) = delete;
    FontStore& operator=(const FontStore&) = delete;

    bool ready() const { return ready_; }
    // The font, or the default font at the same size when it cannot be opened; null when
    // neither opens or the size is not drawable.
    TTF_Font* Get(const FontSpec& spec);
    // Whether the font (as Get gives it) has a glyph for the character.
    bool Provides(const FontSpec& spec, char32_t c);
    // The font that draws `c` for a label whose font is `primary`: the label's own when it has
    // the glyph, else the Noto font of the character's script, else the default font.
    FontSpec Resolve(const FontSpec& primary, char32_t c, Script script);

    // The Noto font of a script at the given size (the default font for Latin and the rest).
    static FontSpec ScriptFont(Script script, int pixelSize);

    void Clear();
    // "path#face" of each font file opened, in opening order (each once).
    const std::vector<std::string>& openedFiles() const { return openedFiles_; }

private:
    struct FontKeyHash {
        size_t operator()(const FontSpec& f) const;
    };
    struct FontDeleter {
        void operator()(TTF_Font* f) const;
    };
    using OwnedFont = std::unique_ptr<TTF_Font, FontDeleter>;

    TTF_Font* Open(const FontSpec& spec);

    bool ready_ = false;
    LruCache<FontSpec, OwnedFont, FontKeyHash> fonts_;
    std::vector<std::string> openedFiles_;
    std::unordered_set<std::string> openedSet_;
};

}  // namespace engine
