/*
 * Brings packs of data files into the file system on demand and keeps the progress of each by
 * name. A JSON manifest is checked completely before use; a requested pack is then downloaded as
 * one blob, compared with its listed size and SHA-256, and cut into files. Callers ask again
 * through Request to follow a pack from Fetching to Ready or Failed, while transport callbacks
 * change the same state table. Retry restarts a failed pack and Release deletes the files of a
 * ready one. The browser build makes the fetching variant when it can read its manifest; otherwise
 * a base object that fetches nothing stands in.
 */
#include "engine/platform/AssetPacks.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <system_error>
#include <utility>

#include "engine/core/JsonInput.h"
#include "engine/core/Log.h"
#include "engine/platform/InputFile.h"

#ifdef __EMSCRIPTEN__
#include <emscripten/fetch.h>

#include <cstring>
#endif

namespace engine {
namespace {

// --- SHA-256 (FIPS 180-4) ---------------------------------------------------------------------

constexpr std::array<uint32_t, 64> kRound{
    0x428a2f98, 0x71374491, 0xb5c0fbcf, 0xe9b5dba5, 0x3956c25b, 0x59f111f1, 0x923f82a4, 0xab1c5ed5,
    0xd807aa98, 0x12835b01, 0x243185be, 0x550c7dc3, 0x72be5d74, 0x80deb1fe, 0x9bdc06a7, 0xc19bf174,
    0xe49b69c1, 0xefbe4786, 0x0fc19dc6, 0x240ca1cc, 0x2de92c6f, 0x4a7484aa, 0x5cb0a9dc, 0x76f988da,
    0x983e5152, 0xa831c66d, 0xb00327c8, 0xbf597fc7, 0xc6e00bf3, 0xd5a79147, 0x06ca6351, 0x14292967,
    0x27b70a85, 0x2e1b2138, 0x4d2c6dfc, 0x53380d13, 0x650a7354, 0x766a0abb, 0x81c2c92e, 0x92722c85,
    0xa2bfe8a1, 0xa81a664b, 0xc24b8b70, 0xc76c51a3, 0xd192e819, 0xd6990624, 0xf40e3585, 0x106aa070,
    0x19a4c116, 0x1e376c08, 0x2748774c, 0x34b0bcb5, 0x391c0cb3, 0x4ed8aa4a, 0x5b9cca4f, 0x682e6ff3,
    0x748f82ee, 0x78a5636f, 0x84c87814, 0x8cc70208, 0x90befffa, 0xa4506ceb, 0xbef9a3f7, 0xc67178f2};

// Needs n from 1 to 31, since a shift by 32 is undefined for a 32-bit value. The bits pushed out
// on the right return on the left: Rotr(1, 1) is 0x80000000.
constexpr uint32_t Rotr(uint32_t x, int n) {
    return (x >> n) | (x << (32 - n));
}

// Mixes one block of exactly 64 bytes into the running hash h. Blocks must come in message order,
// because each call starts from what the previous one left. The unsigned additions wrap modulo
// 2^32, which the algorithm relies on.
void Compress(std::array<uint32_t, 8>& h, const uint8_t* block) {
    std::array<uint32_t, 64> w{};
    // Words are read big-endian whatever the machine's byte order: the bytes 61 62 63 80 become
    // 0x61626380.
    for (int i = 0; i < 16; ++i)
        w[i] = uint32_t(block[4 * i]) << 24 | uint32_t(block[4 * i + 1]) << 16 |
               uint32_t(block[4 * i + 2]) << 8 | uint32_t(block[4 * i + 3]);
    // Each further word depends on words 2, 7, 15 and 16 places back, so the schedule has to be
    // filled in ascending order.
    for (int i = 16; i < 64; ++i) {
        const uint32_t s0 = Rotr(w[i - 15], 7) ^ Rotr(w[i - 15], 18) ^ (w[i - 15] >> 3);
        const uint32_t s1 = Rotr(w[i - 2], 17) ^ Rotr(w[i - 2], 19) ^ (w[i - 2] >> 10);
        w[i] = w[i - 16] + s0 + w[i - 7] + s1;
    }
    // The eighth working variable is called k because h is already the hash array.
    uint32_t a = h[0], b = h[1], c = h[2], d = h[3], e = h[4], f = h[5], g = h[6], k = h[7];
    for (int i = 0; i < 64; ++i) {
        const uint32_t t1 =
            k + (Rotr(e, 6) ^ Rotr(e, 11) ^ Rotr(e, 25)) + ((e & f) ^ (~e & g)) + kRound[i] + w[i];
        const uint32_t t2 = (Rotr(a, 2) ^ Rotr(a, 13) ^ Rotr(a, 22)) + ((a & b) ^ (a & c) ^ (b & c));
        // The shift runs from the last variable to the first so that each takes its neighbour's
        // old value; t1 and t2 were computed before anything moved.
        k = g;
        g = f;
        f = e;
        e = d + t1;
        d = c;
        c = b;
        b = a;
        a = t1 + t2;
    }
    // The block's result is added to the previous hash, not stored over it, which chains the
    // blocks together.
    h[0] += a, h[1] += b, h[2] += c, h[3] += d, h[4] += e, h[5] += f, h[6] += g, h[7] += k;
}

// --- the manifest -----------------------------------------------------------------------------

bool IsPackName(const std::string& name) {
    // The name becomes part of the download URL, so slashes, percent signs and spaces are kept out
    // by the character set, and a leading dot rules out "." and "..".
    if (name.empty() || name.size() > PackLimits::kMaxNameBytes || name.front() == '.') return false;
    return std::all_of(name.begin(), name.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '-' || c == '.';
    });
}

bool IsHex64(const std::string& s) {
    // Uppercase digits are refused because the digest is later compared as text with the lowercase
    // output of Sha256Hex.
    return s.size() == 64 && std::all_of(s.begin(), s.end(), [](char c) {
               return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
           });
}

// The closing slash is part of each root, so "/database/x" does not pass as something under
// "/data/".
const std::array<std::string_view, 3> kAllowedRoots{"/data/", "/usr/share/fonts/", "/usr/share/libthai/"};

// Reads one entry of a pack's "files". On failure it fills error, with where naming the entry, and
// returns nothing. Whether offset and size fit the pack is left to ReadPack, which knows the
// pack's size.
std::optional<PackFile> ReadFile(const nlohmann::json& f, const std::string& where, std::string& error) {
    if (!f.is_object()) {
        error = where + " is " + JsonInput::TypeName(f) + ", not an object";
        return std::nullopt;
    }
    PackFile file;
    const auto path = f.find("path");
    if (path == f.end() || !path->is_string() || !IsAllowedPackPath(path->get_ref<const std::string&>())) {
        error = where +
                " has no allowed \"path\" (an absolute path under /data/, /usr/share/fonts/ or "
                "/usr/share/libthai/)";
        return std::nullopt;
    }
    file.path = path->get<std::string>();
    for (auto [key, out] : {std::pair{"offset", &file.offset}, std::pair{"size", &file.size}}) {
        const auto v = f.find(key);
        // A missing key and a value that Integer refuses both end as an empty n, so one message
        // covers the two cases.
        const auto n = v == f.end()
                           ? std::nullopt
                           : JsonInput::Integer(*v, 0, static_cast<int64_t>(PackLimits::kMaxPackBytes));
        if (!n) {
            error = where + " has no \"" + key + "\" from 0 to " + std::to_string(PackLimits::kMaxPackBytes);
            return std::nullopt;
        }
        *out = static_cast<uint64_t>(*n);
    }
    return file;
}

// Reads one pack and checks everything that can be judged without the other packs;
// ParsePackManifest then compares packs with each other. The first problem ends the reading, and
// error describes it.
std::optional<PackEntry> ReadPack(const nlohmann::json& p, size_t index, std::string& error) {
    // Messages count from 1, so index 0 is "pack 1". Once the name has been accepted, they use the
    // name instead.
    const std::string where = "pack " + std::to_string(index + 1);
    if (!p.is_object()) {
        error = where + " is " + JsonInput::TypeName(p) + ", not an object";
        return std::nullopt;
    }
    PackEntry pack;
    const auto name = p.find("name");
    if (name == p.end() || !name->is_string() || !IsPackName(name->get_ref<const std::string&>())) {
        error = where + " has no \"name\" of letters a-z, digits and _ . -";
        return std::nullopt;
    }
    pack.name = name->get<std::string>();
    const std::string named = "pack \"" + pack.name + "\"";
    const auto size = p.find("size");
    const auto n = size == p.end()
                       ? std::nullopt
                       : JsonInput::Integer(*size, 1, static_cast<int64_t>(PackLimits::kMaxPackBytes));
    if (!n) {
        error = named + " has no \"size\" from 1 to " + std::to_string(PackLimits::kMaxPackBytes);
        return std::nullopt;
    }
    pack.size = static_cast<uint64_t>(*n);
    const auto sha = p.find("sha256");
    if (sha == p.end() || !sha->is_string() || !IsHex64(sha->get_ref<const std::string&>())) {
        error = named + " has no \"sha256\" of 64 lowercase hex digits";
        return std::nullopt;
    }
    pack.sha256 = sha->get<std::string>();
    const auto files = p.find("files");
    if (files == p.end() || !files->is_array() || files->empty() ||
        files->size() > PackLimits::kMaxFilesPerPack) {
        error = named + " has no \"files\" array of 1 to " + std::to_string(PackLimits::kMaxFilesPerPack) +
                " files";
        return std::nullopt;
    }
    std::set<std::string> paths;
    for (size_t i = 0; i < files->size(); ++i) {
        auto file = ReadFile((*files)[i], named + " file " + std::to_string(i + 1), error);
        if (!file) return std::nullopt;
        // The offset is compared first so that the unsigned subtraction cannot wrap. In a pack of
        // 100 bytes, offset 90 with size 20 fails because only 10 bytes are left; offset 90 with
        // size 10 just fits.
        if (file->offset > pack.size || file->size > pack.size - file->offset) {
            error = named + " file " + file->path + " lies outside the pack";
            return std::nullopt;
        }
        if (!paths.insert(file->path).second) {
            error = named + " holds " + file->path + " twice";
            return std::nullopt;
        }
        pack.files.push_back(std::move(*file));
    }
    // Files may not share bytes: each is written on its own, and a pack that claims more files than
    // it holds bytes for is damaged.
    std::vector<const PackFile*> order;
    // The pointers stay valid because pack.files no longer grows, and sorting them leaves the
    // files in manifest order.
    for (const auto& f : pack.files) order.push_back(&f);
    std::sort(order.begin(), order.end(), [](auto* a, auto* b) { return a->offset < b->offset; });
    for (size_t i = 1; i < order.size(); ++i) {
        // After sorting, comparing neighbours is enough: if each file ends before the next begins,
        // no two further apart can meet. A file at 0 of 10 bytes may be followed by one at 10, but
        // not by one at 9. The sum cannot overflow, as each end was already held within the pack's
        // size.
        if (order[i - 1]->offset + order[i - 1]->size > order[i]->offset) {
            error = named + " files " + order[i - 1]->path + " and " + order[i]->path + " overlap";
            return std::nullopt;
        }
    }
    return pack;
}

}  // namespace

// Hashes all full 64-byte blocks in place, then one or two padded blocks built in tail. The result
// is 64 lowercase hex digits, the form IsHex64 demands of the manifest.
std::string Sha256Hex(const uint8_t* bytes, size_t size) {
    std::array<uint32_t, 8> h{0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a,
                              0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19};
    // Integer division rounds down to full blocks: 150 bytes give whole = 128 and leave a rest of
    // 22.
    size_t whole = size / 64 * 64;
    for (size_t i = 0; i < whole; i += 64) Compress(h, bytes + i);
    std::array<uint8_t, 128> tail{};
    const size_t rest = size - whole;
    // Skipped when nothing is left over, so empty input with a null pointer never reaches the
    // copy.
    if (rest) std::copy(bytes + whole, bytes + size, tail.begin());
    tail[rest] = 0x80;
    // The marker byte and the 8-byte length must fit behind the rest. With 55 bytes left, 55 + 1 +
    // 8 fills one block of 64; with 56 it would take 65, so a second block is added. The bytes
    // between stay zero from the initialisation.
    const size_t tailSize = rest < 56 ? 64 : 128;
    const uint64_t bits = static_cast<uint64_t>(size) * 8;
    // The message length in bits goes into the last eight bytes, most significant byte first, so
    // the lowest byte lands at tailSize - 1.
    for (int i = 0; i < 8; ++i) tail[tailSize - 1 - i] = static_cast<uint8_t>(bits >> (8 * i));
    for (size_t i = 0; i < tailSize; i += 64) Compress(h, tail.data() + i);
    static const char* digits = "0123456789abcdef";
    std::string out;
    out.reserve(64);
    for (uint32_t v : h) {
        // Starts at the top four bits so that each word prints its most significant digit first;
        // eight words of eight digits make 64.
        for (int s = 28; s >= 0; s -= 4) out.push_back(digits[(v >> s) & 0xf]);
    }
    return out;
}

// Decides where a pack may write. The path must lie below one of the allowed roots and name a file
// there without stepping back out; ReadFile refuses a manifest entry for which this is false.
bool IsAllowedPackPath(std::string_view path) {
    if (path.size() > PackLimits::kMaxPathBytes) return false;
    const bool rooted = std::any_of(kAllowedRoots.begin(), kAllowedRoots.end(), [&](std::string_view root) {
        // Strictly longer than the root, so the bare directory "/data/" is refused.
        return path.size() > root.size() && path.substr(0, root.size()) == root;
    });
    if (!rooted) return false;
    // No empty, "." or ".." part, no control characters, no trailing slash: a file, where it says.
    size_t start = 1;
    // Start may equal the size, and that is how a trailing slash is caught: for "/data/a/" the
    // last round begins at 8, the path's length, and finds an empty part. For "/data/a" start ends
    // at 8, past the length of 7, and the loop stops.
    while (start <= path.size()) {
        size_t end = path.find('/', start);
        if (end == std::string_view::npos) end = path.size();
        const std::string_view part = path.substr(start, end - start);
        if (part.empty() || part == "." || part == "..") return false;
        start = end + 1;
    }
    // The cast matters where char is signed: the bytes of non-ASCII UTF-8 letters would be
    // negative there and count as control characters.
    return std::none_of(path.begin(), path.end(),
                        [](char c) { return static_cast<unsigned char>(c) < 0x20; });
}

// The pointer aims into packs, so it holds only while that vector is neither changed nor
// destroyed.
const PackEntry* PackManifest::Find(std::string_view name) const {
    for (const auto& p : packs) {
        if (p.name == name) return &p;
    }
    return nullptr;
}

// Turns the manifest text into checked data, or returns nothing with the reason in error; a partly
// valid manifest is never handed out. Packs are read before needs, because each need is resolved
// against the finished pack list.
std::optional<PackManifest> ParsePackManifest(std::string_view text, std::string& error) {
    JsonInput::Limits limits;
    // A valid manifest nests five levels: the document, its packs, a pack, its files and a file.
    limits.maxDepth = 8;
    limits.maxBytes = PackLimits::kMaxManifestBytes;
    const auto doc = JsonInput::Parse(text, error, limits);
    if (!doc) return std::nullopt;
    if (!doc->is_object()) {
        error = std::string("the manifest is ") + JsonInput::TypeName(*doc) + ", not an object";
        return std::nullopt;
    }
    const auto packs = doc->find("packs");
    if (packs == doc->end() || !packs->is_array() || packs->size() > PackLimits::kMaxPacks) {
        error = "the manifest has no \"packs\" array of at most " + std::to_string(PackLimits::kMaxPacks) +
                " packs";
        return std::nullopt;
    }
    PackManifest manifest;
    std::set<std::string> paths;
    for (size_t i = 0; i < packs->size(); ++i) {
        auto pack = ReadPack((*packs)[i], i, error);
        if (!pack) return std::nullopt;
        if (manifest.Find(pack->name)) {
            error = "pack \"" + pack->name + "\" is listed twice";
            return std::nullopt;
        }
        // Two packs writing one file would leave it as whichever came last.
        for (const auto& f : pack->files) {
            // ReadPack has already refused repeats inside one pack, so a path found here must come
            // from an earlier pack.
            if (!paths.insert(f.path).second) {
                error = "pack \"" + pack->name + "\" holds " + f.path + ", which another pack holds too";
                return std::nullopt;
            }
        }
        manifest.packs.push_back(std::move(*pack));
    }
    const auto needs = doc->find("needs");
    // "needs" may be missing altogether; the manifest then has packs but no key that asks for
    // them.
    if (needs != doc->end()) {
        if (!needs->is_object() || needs->size() > 4 * PackLimits::kMaxPacks) {
            error = "the manifest's \"needs\" is not an object of at most " +
                    std::to_string(4 * PackLimits::kMaxPacks) + " keys";
            return std::nullopt;
        }
        for (auto it = needs->begin(); it != needs->end(); ++it) {
            const std::string shown = JsonInput::Shown(nlohmann::json(it.key()));
            if (it.key().empty() || it.key().size() > PackLimits::kMaxPathBytes || !it.value().is_array() ||
                it.value().size() > PackLimits::kMaxPacks) {
                error = "the need " + shown + " is not a list of packs";
                return std::nullopt;
            }
            std::vector<std::string> list;
            for (const auto& name : it.value()) {
                if (!name.is_string() || !manifest.Find(name.get_ref<const std::string&>())) {
                    error = "the need " + shown + " names " + JsonInput::Shown(name) + ", which is no pack";
                    return std::nullopt;
                }
                // A pack named twice under one key is kept once, at its first place, so the listed
                // order survives.
                if (std::find(list.begin(), list.end(), name.get<std::string>()) == list.end())
                    list.push_back(name.get<std::string>());
            }
            manifest.needs.emplace(it.key(), std::move(list));
        }
    }
    return manifest;
}

// --- everything present -----------------------------------------------------------------------

std::vector<std::string> AssetPacks::Needs(const std::string&) const {
    // The base class has nothing to fetch, so no key ever asks for a pack and callers have nothing
    // to wait for.
    return {};
}

PackProgress AssetPacks::Request(const std::string&) {
    return {};
}

void AssetPacks::Retry(const std::string&) {}

// Deletes nothing: this class could not bring the files back.
void AssetPacks::Release(const std::string&) {}

std::vector<std::string> AssetPacks::NeedsUnder(const std::string&) const {
    return {};
}

// --- fetched packs ----------------------------------------------------------------------------

FetchedAssetPacks::FetchedAssetPacks(PackManifest manifest, std::string baseUrl, std::string root,
                                     std::unique_ptr<PackTransport> transport)
    : manifest_(std::move(manifest)),
      baseUrl_(std::move(baseUrl)),
      root_(std::move(root)),
      transport_(std::move(transport)),
      alive_(std::make_shared<FetchedAssetPacks*>(this)) {}

// Destroying alive_ expires the weak pointers held by the transport callbacks, so a download that
// ends later finds no object and does nothing.
FetchedAssetPacks::~FetchedAssetPacks() = default;

std::vector<std::string> FetchedAssetPacks::Needs(const std::string& key) const {
    const auto it = manifest_.needs.find(key);
    return it == manifest_.needs.end() ? std::vector<std::string>{} : it->second;
}

// Meant to be called repeatedly: the first call starts the download, later ones return a copy of
// the current progress. A failed pack stays failed here, so asking again does not hammer the
// server; only Retry starts it anew. An unknown name reports Failed without leaving an entry in
// states_.
PackProgress FetchedAssetPacks::Request(const std::string& name) {
    const PackEntry* pack = manifest_.Find(name);
    if (!pack) {
        PackProgress unknown;
        unknown.state = PackState::Failed;
        unknown.error = "no pack named \"" + name + "\" on this site";
        return unknown;
    }
    const auto it = states_.find(name);
    if (it != states_.end()) return it->second;
    Start(*pack);
    // Read after Start, so that a transport that answers before returning is already reflected.
    return states_[name];
}

void FetchedAssetPacks::Retry(const std::string& name) {
    const auto it = states_.find(name);
    // Only a failed pack is restarted; one that is still fetching would otherwise be downloaded
    // twice at once.
    if (it == states_.end() || it->second.state != PackState::Failed) return;
    if (const PackEntry* pack = manifest_.Find(name)) Start(*pack);
}

void FetchedAssetPacks::Release(const std::string& name) {
    const auto it = states_.find(name);
    const PackEntry* pack = manifest_.Find(name);
    // A pack still on its way is left alone, since its files would land after the removal.
    if (it == states_.end() || it->second.state != PackState::Ready || !pack) return;
    for (const PackFile& f : pack->files) {
        std::error_code ec;
        // The error code is ignored on purpose of the overload that does not throw: a file that is
        // already gone does not stop the others from being removed.
        std::filesystem::remove(root_ + f.path, ec);
    }
    // Without an entry the pack counts as never requested, so the next Request downloads it again.
    states_.erase(it);
    Log::Info("packs: " + name + " let go (" + InputFile::SizeText(pack->size) + ")");
}

std::vector<std::string> FetchedAssetPacks::NeedsUnder(const std::string& prefix) const {
    std::vector<std::string> names;
    // The keys are sorted, so those sharing a prefix stand together: lower_bound finds the first
    // and the loop ends at the first key that differs. An empty prefix matches every key.
    for (auto it = manifest_.needs.lower_bound(prefix);
         it != manifest_.needs.end() && it->first.compare(0, prefix.size(), prefix) == 0; ++it) {
        for (const auto& name : it->second)
            if (std::find(names.begin(), names.end(), name) == names.end()) names.push_back(name);
    }
    return names;
}

void FetchedAssetPacks::Poll() {
    if (transport_) transport_->Poll();
}

// Puts the pack into Fetching and hands the transport its three callbacks. These may run long
// after this call, so they capture the name and a weak pointer and look everything up again,
// instead of keeping references to pack or state.
void FetchedAssetPacks::Start(const PackEntry& pack) {
    PackProgress& state = states_[pack.name];
    // Set before the transport starts, because a callback may come at once. Overwriting the whole
    // record also clears the error and the byte count of a failed attempt.
    state = PackProgress{PackState::Fetching, 0, pack.size, ""};
    Log::Info("packs: fetching " + pack.name + " (" + InputFile::SizeText(pack.size) + ")");
    const std::string name = pack.name;
    std::weak_ptr<FetchedAssetPacks*> alive = alive_;
    auto fail = [alive, name](std::string error) {
        auto self = alive.lock();
        if (!self) return;
        PackProgress& s = (*self)->states_[name];
        s.state = PackState::Failed;
        s.error = "the download of " + name + " failed: " + error;
        Log::Warning("packs: " + s.error);
    };
    transport_->Start(
        baseUrl_ + pack.name + ".data", pack.size,
        [alive, name](uint64_t received, uint64_t) {
            if (auto self = alive.lock()) {
                PackProgress& s = (*self)->states_[name];
                // Late progress cannot disturb a pack that has failed or landed, and the cap keeps
                // the received count from passing the total.
                if (s.state == PackState::Fetching) s.received = std::min(received, s.total);
            }
        },
        [alive, name, fail](std::vector<uint8_t> bytes) {
            auto self = alive.lock();
            if (!self) return;
            const PackEntry* entry = (*self)->manifest_.Find(name);
            if (!entry) return;
            // The size is compared before the hash: it is cheap and gives a clearer message. Land
            // also depends on it, since file offsets were checked against the listed size, not
            // against the received bytes.
            if (bytes.size() != entry->size) {
                fail("it is " + std::to_string(bytes.size()) + " bytes, not the " +
                     std::to_string(entry->size) + " the site lists");
                return;
            }
            // The hash covers the whole pack and is checked before any file is written.
            if (Sha256Hex(bytes.data(), bytes.size()) != entry->sha256) {
                fail("its contents are not the ones the site lists (damaged in transfer?)");
                return;
            }
            (*self)->Land(*entry, bytes);
        },
        fail);
}

// Cuts the checked bytes into files. The pack becomes Ready only after the last file is in place;
// the first file that cannot be stored marks it Failed and ends the work.
void FetchedAssetPacks::Land(const PackEntry& pack, const std::vector<uint8_t>& bytes) {
    PackProgress& state = states_[pack.name];
    for (const PackFile& f : pack.files) {
        // Joined as text because f.path is absolute: the path operator "/" would drop the root.
        // Root "/tmp/t" and "/data/a" give "/tmp/t/data/a"; an empty root leaves "/data/a".
        const std::filesystem::path path = root_ + f.path;
        std::error_code ec;
        // A failure here is not tested, because a missing directory shows up below when the file
        // cannot be opened.
        std::filesystem::create_directories(path.parent_path(), ec);
        // Written beside and moved into place, so nothing ever opens half a file.
        const std::filesystem::path temp = path.string() + ".part";
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data() + f.offset),
                  static_cast<std::streamsize>(f.size));
        // Closed before the test, since buffered bytes may fail to be written only now. The
        // stream's state then covers opening, writing and closing together.
        out.close();
        if (!out) {
            std::filesystem::remove(temp, ec);
            state.state = PackState::Failed;
            state.error = "the files of " + pack.name + " cannot be stored (" + f.path + ")";
            Log::Warning("packs: " + state.error);
            return;
        }
        std::filesystem::rename(temp, path, ec);
        if (ec) {
            std::filesystem::remove(temp, ec);
            state.state = PackState::Failed;
            state.error = "the files of " + pack.name + " cannot be stored (" + f.path + ")";
            Log::Warning("packs: " + state.error);
            return;
        }
    }
    state = PackProgress{PackState::Ready, pack.size, pack.size, ""};
    // Counts landings, not packs: one that was released and fetched again counts twice.
    ++landed_;
    Log::Info("packs: " + pack.name + " is in (" + std::to_string(pack.files.size()) + " files)");
}

// --- the program's packs ----------------------------------------------------------------------

namespace {

#ifdef __EMSCRIPTEN__
// Fetches through the browser; its callbacks come on the main thread between frames.
class BrowserTransport : public PackTransport {
public:
    void Start(const std::string& url, uint64_t maxBytes, Progress progress, Done done,
               Failed failed) override {
        // The job has to outlive this call, so it travels as a raw pointer in userData. OnSuccess
        // or OnError takes ownership and frees it; OnProgress only borrows it.
        auto* job = new Job{maxBytes, std::move(progress), std::move(done), std::move(failed)};
        emscripten_fetch_attr_t attr;
        emscripten_fetch_attr_init(&attr);
        std::strcpy(attr.requestMethod, "GET");
        // The whole body is collected in memory, so OnSuccess finds it complete in fetch->data.
        attr.attributes = EMSCRIPTEN_FETCH_LOAD_TO_MEMORY;
        attr.userData = job;
        attr.onsuccess = OnSuccess;
        attr.onerror = OnError;
        attr.onprogress = OnProgress;
        emscripten_fetch(&attr, url.c_str());
    }

private:
    struct Job {
        uint64_t maxBytes;
        Progress progress;
        Done done;
        Failed failed;
        bool tooLarge = false;
    };
    static void OnProgress(emscripten_fetch_t* fetch) {
        auto* job = static_cast<Job*>(fetch->userData);
        const uint64_t received = fetch->dataOffset + fetch->numBytes;
        // Only noted here; OnSuccess turns the mark into a failure. Either the bytes so far or the
        // announced total can set it.
        if (received > job->maxBytes || fetch->totalBytes > job->maxBytes) job->tooLarge = true;
        if (job->progress) job->progress(received, fetch->totalBytes);
    }
    static void OnSuccess(emscripten_fetch_t* fetch) {
        std::unique_ptr<Job> job(static_cast<Job*>(fetch->userData));
        // Status 0 is accepted as well: the success callback may come without an HTTP status.
        if (fetch->status != 200 && fetch->status != 0) {
            job->failed("the server answered " + std::to_string(fetch->status));
        } else if (job->tooLarge || fetch->numBytes > job->maxBytes) {
            job->failed("it is larger than the site lists");
        } else {
            const auto* data = reinterpret_cast<const uint8_t*>(fetch->data);
            // Copied into a vector of its own, because closing the fetch releases its buffer.
            job->done(std::vector<uint8_t>(data, data + fetch->numBytes));
        }
        // Closed last, as status and data are read from the fetch above.
        emscripten_fetch_close(fetch);
    }
    static void OnError(emscripten_fetch_t* fetch) {
        std::unique_ptr<Job> job(static_cast<Job*>(fetch->userData));
        // Status 0 means that no HTTP answer arrived at all.
        job->failed(fetch->status ? "the server answered " + std::to_string(fetch->status)
                                  : std::string("no connection to the site"));
        emscripten_fetch_close(fetch);
    }
};

// The manifest travels in the first load, beside the data it describes.
constexpr const char* kManifestPath = "/packs/manifest.json";
// Relative, so it resolves against the page's own address. The slash at the end is needed because
// Start simply appends: a pack "cars" is fetched from "packs/cars.data".
constexpr const char* kPacksUrl = "packs/";

// Both an unreadable and a damaged manifest fall back to the base class, so the program still runs
// on the data it started with. The empty root given to the fetching variant puts files at exactly
// the paths the manifest lists.
std::unique_ptr<AssetPacks> MakeProgramPacks() {
    std::string error;
    const auto text = InputFile::Read(kManifestPath, PackLimits::kMaxManifestBytes, error);
    if (!text) {
        Log::Warning(std::string("packs: ") + kManifestPath + ": " + error +
                     "; only the first load's data is there");
        return std::make_unique<AssetPacks>();
    }
    auto manifest = ParsePackManifest(*text, error);
    if (!manifest) {
        Log::Error(std::string("packs: ") + kManifestPath + " is damaged: " + error +
                   "; only the first load's data is there");
        return std::make_unique<AssetPacks>();
    }
    return std::make_unique<FetchedAssetPacks>(std::move(*manifest), kPacksUrl, "",
                                               std::make_unique<BrowserTransport>());
}
#else
// Outside the browser no manifest is read and no pack is fetched.
std::unique_ptr<AssetPacks> MakeProgramPacks() {
    return std::make_unique<AssetPacks>();
}
#endif

// A static inside a function is made on first use, so it does not depend on the initialisation
// order of other source files.
std::unique_ptr<AssetPacks>& CurrentPacks() {
    static std::unique_ptr<AssetPacks> packs;
    return packs;
}

}  // namespace

AssetPacks& AssetPacks::Current() {
    auto& packs = CurrentPacks();
    // Built on the first call, which reads the manifest in the browser build. Calling SetCurrent
    // with an object beforehand avoids that.
    if (!packs) packs = MakeProgramPacks();
    return *packs;
}

void AssetPacks::SetCurrent(std::unique_ptr<AssetPacks> packs) {
    // The previous object is destroyed here, so references obtained from Current become invalid.
    // Setting null makes the next Current build the program's own packs again.
    CurrentPacks() = std::move(packs);
}

}  // namespace engine
