/*
 * Works out an image's width and height from the opening of its bytes. Size sends data with the
 * PNG signature to PngSize and the rest to SvgSize, which finds the root element, picks attributes
 * out of its opening tag and turns them into numbers. The functions share no state, and input they
 * cannot use gives nullopt. Attribute values are views into the caller's bytes, while number
 * parsing works on copies.
 */
#include "engine/render/ImageHeader.h"

#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace engine {
namespace {

constexpr std::string_view kPngSignature = "\x89PNG\r\n\x1a\n";

// The cast matters: isspace is undefined for negative values, which bytes from 0x80 up become
// where char is signed.
bool IsSpace(char c) {
    return std::isspace(static_cast<unsigned char>(c)) != 0;
}

// Skips the XML prolog, comments, doctype and whitespace up to the first element.
size_t FindSvgElement(std::string_view text) {
    size_t pos = 0;
    while (pos < text.size()) {
        pos = text.find('<', pos);
        if (pos == std::string_view::npos) return pos;
        std::string_view rest = text.substr(pos);
        if (rest.starts_with("<?")) {
            pos = text.find("?>", pos);
        } else if (rest.starts_with("<!--")) {
            pos = text.find("-->", pos);
        } else if (rest.starts_with("<!")) {
            pos = text.find('>', pos);
        } else {
            // The first real element decides, so an <svg> nested in another document is not found.
            // The character after the name is checked so that a longer name such as "<svgx" does
            // not match.
            return rest.starts_with("<svg") && rest.size() > 4 && (IsSpace(rest[4]) || rest[4] == '>')
                       ? pos
                       : std::string_view::npos;
        }
        if (pos == std::string_view::npos) return pos;
        ++pos;
    }
    return std::string_view::npos;
}

// The value of attribute `name` in the opening tag, or nullopt.
std::optional<std::string_view> Attribute(std::string_view tag, std::string_view name) {
    size_t i = 0;
    while (i < tag.size()) {
        while (i < tag.size() && IsSpace(tag[i])) ++i;
        size_t nameStart = i;
        while (i < tag.size() && !IsSpace(tag[i]) && tag[i] != '=' && tag[i] != '>') ++i;
        std::string_view attr = tag.substr(nameStart, i - nameStart);
        while (i < tag.size() && IsSpace(tag[i])) ++i;
        if (i >= tag.size() || tag[i] != '=') {
            // With no name read, i has not moved; this step keeps the loop from spinning on a
            // stray '>'.
            if (i == nameStart) ++i;
            continue;
        }
        ++i;
        while (i < tag.size() && IsSpace(tag[i])) ++i;
        // An unquoted value ends the whole search, even if the wanted attribute comes later.
        if (i >= tag.size() || (tag[i] != '"' && tag[i] != '\'')) return std::nullopt;
        const char quote = tag[i++];
        size_t valueEnd = tag.find(quote, i);
        if (valueEnd == std::string_view::npos) return std::nullopt;
        // Names are compared whole, so "stroke-width" does not answer for "width". Other values
        // are jumped over as a unit, so text inside them is not taken for an attribute.
        if (attr == name) return tag.substr(i, valueEnd - i);
        i = valueEnd + 1;
    }
    return std::nullopt;
}

// A length such as "140", "140px" or "3.5mm" in the file's unit; percentages have no intrinsic
// size and give nullopt.
std::optional<float> Length(std::string_view value) {
    // strtof needs a terminated string, which a view does not promise.
    std::string s(value);
    char* end = nullptr;
    const float v = std::strtof(s.c_str(), &end);
    // 1e39 reads as infinity, and a size of infinity has no aspect.
    if (end == s.c_str() || !(v > 0) || !std::isfinite(v)) return std::nullopt;
    std::string_view unit(end);
    while (!unit.empty() && IsSpace(unit.front())) unit.remove_prefix(1);
    while (!unit.empty() && IsSpace(unit.back())) unit.remove_suffix(1);
    // The same factors nanosvg uses at 96 dpi, so the aspect matches what it rasterises.
    float factor = 0;
    if (unit.empty() || unit == "px") factor = 1.0f;
    if (unit == "pt") factor = 96.0f / 72.0f;
    if (unit == "pc") factor = 96.0f / 6.0f;
    if (unit == "mm") factor = 96.0f / 25.4f;
    if (unit == "cm") factor = 96.0f / 2.54f;
    if (unit == "in") factor = 96.0f;
    // An unknown unit, "%" included, leaves factor at 0, so the length is 0 and is refused below.
    // "3.5mm" gives 3.5 * 96 / 25.4, about 13.2. The second finite check catches a product that
    // overflows.
    const float length = v * factor;
    if (!(length > 0) || !std::isfinite(length)) return std::nullopt;
    return length;
}

// Takes the third and fourth numbers: "0,0,24 12" gives 24 x 12. Commas become spaces because
// strtof skips only whitespace before a number.
std::optional<Vec2> ViewBoxSize(std::string_view value) {
    std::string s(value);
    for (char& c : s) {
        if (c == ',') c = ' ';
    }
    const char* p = s.c_str();
    float numbers[4];
    for (float& n : numbers) {
        char* end = nullptr;
        n = std::strtof(p, &end);
        if (end == p) return std::nullopt;
        p = end;
    }
    if (!(numbers[2] > 0) || !(numbers[3] > 0) || !std::isfinite(numbers[2]) || !std::isfinite(numbers[3]))
        return std::nullopt;
    return Vec2{numbers[2], numbers[3]};
}

// The caller makes sure at + 4 bytes exist. The unsigned cast stops a byte such as 0x80 from
// spreading its sign over the higher bits; 00 00 01 02 gives 258.
uint32_t BigEndian32(std::string_view bytes, size_t at) {
    uint32_t v = 0;
    for (size_t i = 0; i < 4; ++i) v = (v << 8) | static_cast<unsigned char>(bytes[at + i]);
    return v;
}

}  // namespace

bool ImageHeader::LooksLikeSvg(std::string_view fileBytes) {
    return FindSvgElement(fileBytes) != std::string_view::npos;
}

std::optional<Vec2> ImageHeader::SvgSize(std::string_view svgText) {
    const size_t start = FindSvgElement(svgText);
    if (start == std::string_view::npos) return std::nullopt;
    const size_t end = svgText.find('>', start);
    if (end == std::string_view::npos) return std::nullopt;
    const std::string_view tag = svgText.substr(start + 4, end - start - 4);

    auto width = Attribute(tag, "width");
    auto height = Attribute(tag, "height");
    std::optional<float> w = width ? Length(*width) : std::nullopt;
    std::optional<float> h = height ? Length(*height) : std::nullopt;
    std::optional<Vec2> size;
    // Both lengths must be usable; a width alone, or one beside height="100%", is dropped for the
    // viewBox.
    if (w && h) {
        size = Vec2{*w, *h};
    } else if (auto viewBox = Attribute(tag, "viewBox")) {
        size = ViewBoxSize(*viewBox);
    }
    // 1e30 by 1e-30 has no aspect a float can hold.
    if (size && !(std::isfinite(size->x / size->y) && size->x / size->y > 0)) return std::nullopt;
    return size;
}

std::optional<Vec2> ImageHeader::PngSize(std::string_view pngBytes) {
    // Signature, then the IHDR chunk: length, "IHDR", width, height.
    if (pngBytes.size() < 24 || !pngBytes.starts_with(kPngSignature)) return std::nullopt;
    if (pngBytes.substr(12, 4) != "IHDR") return std::nullopt;
    const uint32_t w = BigEndian32(pngBytes, 16);
    const uint32_t h = BigEndian32(pngBytes, 20);
    if (w == 0 || h == 0) return std::nullopt;
    return Vec2{static_cast<float>(w), static_cast<float>(h)};
}

std::optional<Vec2> ImageHeader::Size(std::string_view fileBytes) {
    // The signature settles the format: a PNG cut short gives nullopt and is not tried as SVG.
    if (fileBytes.starts_with(kPngSignature)) return PngSize(fileBytes);
    return SvgSize(fileBytes);
}

}  // namespace engine
