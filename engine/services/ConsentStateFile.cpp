/*
 * Reads, writes and removes the small JSON record of the consent answer. Load clears leftovers,
 * reads the bytes within a size limit and hands them to Parse; whatever cannot be turned into an
 * answer becomes Unknown. Save goes through Format and replaces the file through AtomicFile.
 * Failures reported by the file layer are logged, and the caller carries on with the answer it
 * holds in memory.
 */
#include "engine/services/ConsentStateFile.h"

#include <nlohmann/json.hpp>

#include "engine/core/JsonInput.h"
#include "engine/core/Log.h"
#include "engine/platform/InputFile.h"

namespace engine {

std::optional<ConsentStateFile::Choice> ConsentStateFile::Parse(std::string_view bytes) {
    std::string error;
    const std::optional<nlohmann::json> parsed = JsonInput::Parse(bytes, error, {2, kMaxFileBytes});
    if (!parsed || !parsed->is_object()) return std::nullopt;
    const nlohmann::json& doc = *parsed;
    const auto version = doc.find("version");
    // The type is tested before the value is read, since get would throw on a mismatch: a version
    // of "1" in quotes gives nullopt.
    if (version == doc.end() || !version->is_number_integer() || version->get<int64_t>() != 1)
        return std::nullopt;
    const auto choice = doc.find("choice");
    if (choice == doc.end() || !choice->is_string()) return std::nullopt;
    const std::string& c = choice->get_ref<const std::string&>();
    if (c == "granted") return Choice::Granted;
    if (c == "denied") return Choice::Denied;
    // Any other word, such as "unknown" or "Granted", makes the record invalid, and Load then sets
    // the file aside.
    return std::nullopt;
}

std::string ConsentStateFile::Format(Choice choice) {
    // Anything but Granted is written as denied, so Unknown must not come here; Save turns it into
    // Clear first.
    nlohmann::json doc = {{"version", 1}, {"choice", choice == Choice::Granted ? "granted" : "denied"}};
    return doc.dump(2) + "\n";
}

// path_ is copied from file_, so file_ must stay declared before it.
ConsentStateFile::ConsentStateFile(std::string path) : file_(path), path_(file_.path()) {}

ConsentStateFile::Choice ConsentStateFile::Load() {
    // Temporaries of a writer that was stopped mid-write are of no more use to anyone.
    file_.RemoveLeftovers();
    std::string error;
    InputFile::Failure failure = InputFile::Failure::None;
    // Regular files only: a FIFO would block the start, a device is not ours to move aside.
    std::optional<std::string> bytes = file_.Read(kMaxFileBytes, error, failure);
    switch (failure) {
        case InputFile::Failure::None:
            break;
        case InputFile::Failure::Missing:
            return Choice::Unknown;
        case InputFile::Failure::NotRegular:
            Log::Warning("consent record " + path_ + " " + error +
                         "; it is left alone and consent counts as not given");
            return Choice::Unknown;
        case InputFile::Failure::TooLarge:
            SetAside(error);
            return Choice::Unknown;
        case InputFile::Failure::Unreadable:
            SetAside("cannot be read (" + error + ")");
            return Choice::Unknown;
    }
    // Only a read without failure gets here, so bytes is taken to hold the content.
    if (auto choice = Parse(*bytes)) return *choice;
    SetAside("is damaged");
    return Choice::Unknown;
}

void ConsentStateFile::SetAside(const std::string& reason) {
    const AtomicFile::SetAsideResult moved = file_.SetAside();
    // An empty aside path means the move failed, and setAsidePath_ then keeps its earlier value.
    if (moved.aside.empty()) {
        Log::Warning("consent record " + path_ + " " + reason + " and " + moved.error +
                     "; consent counts as not given");
        return;
    }
    setAsidePath_ = moved.aside;
    Log::Warning("consent record " + path_ + " " + reason + "; moved to " + moved.aside +
                 "; consent counts as not given");
}

bool ConsentStateFile::Save(Choice choice) {
    if (choice == Choice::Unknown) {
        Clear();
        return true;
    }
    const AtomicFile::Written written = file_.Write(Format(choice));
    if (!written.ok) {
        Log::Warning("cannot write consent record " + path_ + ": " + written.error +
                     "; the answer holds for this run only");
        return false;
    }
    // The write has succeeded by now; a warning does not change the result.
    if (!written.warning.empty()) Log::Warning("consent record " + path_ + ": " + written.warning);
    return true;
}

void ConsentStateFile::Clear() {
    std::string error;
    if (!file_.Remove(error)) Log::Warning("cannot remove consent record " + path_ + ": " + error);
}

}  // namespace engine
