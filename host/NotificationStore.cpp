/*
 * Keeps pending local notifications in memory, ordered by due time, and mirrors them to a JSON
 * file. load replaces the list with the file's content, and renames a file it cannot use so that
 * its content is kept for inspection. add, cancel, cancelAll and takeDue change the list first and
 * then call save, which writes a temporary file and renames it over the real one. takeDue depends
 * on the ordering, so code that adds entries must sort again.
 */
#include "host/NotificationStore.h"

#include "host/JsonValue.h"
#include "reel/core/JsonNesting.h"
#include "reel/platform/PathGuard.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <fstream>
#include <sstream>
#include <system_error>

namespace kh::host {

namespace {

constexpr int kFormatVersion = 1;

// Stable, so notifications due at the same moment stay in the order they were added.
void sortByDue(std::vector<LocalNotification>& items) {
    std::stable_sort(items.begin(), items.end(),
                     [](const LocalNotification& a, const LocalNotification& b) {
                         return a.dueWallMs < b.dueWallMs;
                     });
}

// A missing alertLabel is written as null, which notificationFrom reads back as missing because it
// is not a string.
nlohmann::json notificationJson(const LocalNotification& n) {
    return {{"id", n.id},
            {"due", n.dueWallMs},
            {"title", n.title},
            {"message", n.message},
            {"alertLabel", n.alertLabel ? nlohmann::json(*n.alertLabel) : nlohmann::json()},
            {"extraData", host::toJson(n.extraData)}};
}

std::optional<LocalNotification> notificationFrom(const nlohmann::json& j) {
    // Each contains check must come before its lookup: on a const object, operator[] with a
    // missing key is undefined. Only id and due are required; an optional field of the wrong type
    // keeps its default.
    if (!j.is_object() || !j.contains("id") || !j["id"].is_number_integer() || !j.contains("due") ||
        !j["due"].is_number()) {
        return std::nullopt;
    }
    LocalNotification n;
    n.id = j["id"].get<std::int64_t>();
    n.dueWallMs = j["due"].get<double>();
    // NaN would break the ordering that sortByDue needs, and positive infinity would never come
    // due.
    if (!std::isfinite(n.dueWallMs)) return std::nullopt;
    if (j.contains("title") && j["title"].is_string()) n.title = j["title"].get<std::string>();
    if (j.contains("message") && j["message"].is_string()) {
        n.message = j["message"].get<std::string>();
    }
    if (j.contains("alertLabel") && j["alertLabel"].is_string()) {
        n.alertLabel = j["alertLabel"].get<std::string>();
    }
    if (j.contains("extraData")) n.extraData = host::fromJson(j["extraData"]);
    return n;
}

}  // namespace

NotificationStore::NotificationStore(std::filesystem::path file, LogSink log)
    : file_(std::move(file)), log_(std::move(log)) {}

void NotificationStore::setAside(const std::string& why) {
    const auto stamp = std::chrono::duration_cast<std::chrono::seconds>(
                           std::chrono::system_clock::now().time_since_epoch())
                           .count();
    std::filesystem::path aside = file_;
    aside += ".corrupt-" + std::to_string(stamp);
    std::error_code ec;
    std::filesystem::rename(file_, aside, ec);
    if (log_) {
        log_("notifications: " + file_.string() + " " + why +
             (ec ? "; it could not be moved aside" : "; kept as " + aside.string()) +
             "; starting with no notifications");
    }
}

void NotificationStore::load() {
    items_.clear();
    std::error_code ec;
    // No file simply means no notifications, so nothing is logged.
    if (!std::filesystem::exists(file_, ec)) return;
    std::ifstream in(file_, std::ios::binary);
    std::ostringstream text;
    if (in) text << in.rdbuf();
    // An empty file passes this check, since copying nothing sets the fail bit on `text` and not
    // on `in`. It is caught below as not being a list.
    if (!in || in.bad()) {
        setAside("cannot be read");
        return;
    }
    // Checked on the raw text, before a tree of that depth is built.
    if (auto deep = reel::findJsonNestingBeyond(text.str(), kMaxJsonNesting)) {
        setAside("is damaged: " + reel::jsonNestingMessage(*deep, kMaxJsonNesting));
        return;
    }
    // With exceptions turned off, a syntax error gives a discarded value, tested next.
    nlohmann::json root = nlohmann::json::parse(text.str(), nullptr, false);
    if (root.is_discarded() || !root.is_object() || !root.contains("notifications") ||
        !root["notifications"].is_array()) {
        setAside("is not a notification list");
        return;
    }
    for (const auto& entry : root["notifications"]) {
        if (auto n = notificationFrom(entry)) {
            // For a repeated id the later entry in the file wins, so ids stay unique as they do in
            // add.
            std::erase_if(items_, [&](const LocalNotification& m) { return m.id == n->id; });
            items_.push_back(std::move(*n));
        } else if (log_) {
            log_("notifications: an entry without id or due time was left out");
        }
    }
    sortByDue(items_);
}

bool NotificationStore::save() {
    nlohmann::json list = nlohmann::json::array();
    for (const LocalNotification& n : items_) list.push_back(notificationJson(n));
    const nlohmann::json root = {{"version", kFormatVersion}, {"notifications", list}};

    std::error_code ec;
    if (file_.has_parent_path()) std::filesystem::create_directories(file_.parent_path(), ec);
    std::filesystem::path temp = file_;
    temp += ".tmp";
    // Written no-follow: a symlink in the temporary's place is refused, not written
    // through (the rename then replaces the name, never a file elsewhere).
    const std::filesystem::path folder = file_.has_parent_path() ? file_.parent_path() : ".";
    if (!reel::writeInside(folder, temp.filename(), dumpLine(root) + '\n')) {
        if (log_) log_("notifications: cannot write " + temp.string());
        // symlink_status looks at the name itself, so a partly written regular file is removed
        // while a symlink or folder in its place is left alone.
        if (std::filesystem::is_regular_file(std::filesystem::symlink_status(temp, ec))) {
            std::filesystem::remove(temp, ec);
        }
        return false;
    }
    // The temporary is in the same folder, so this replaces the old list in one step, and a
    // failure before it leaves that list intact. rename also clears ec on success, so an earlier
    // error is not mistaken for its own.
    std::filesystem::rename(temp, file_, ec);
    if (ec) {
        // Logged before the cleanup, because remove overwrites ec.
        if (log_) log_("notifications: cannot replace " + file_.string() + ": " + ec.message());
        std::filesystem::remove(temp, ec);
        return false;
    }
    return true;
}

void NotificationStore::add(LocalNotification n) {
    std::erase_if(items_, [&](const LocalNotification& m) { return m.id == n.id; });
    items_.push_back(std::move(n));
    sortByDue(items_);
    save();
}

bool NotificationStore::cancel(std::int64_t id) {
    const auto removed =
        std::erase_if(items_, [&](const LocalNotification& m) { return m.id == id; });
    // An unknown id changes nothing, so the file is not rewritten.
    if (removed == 0) return false;
    save();
    return true;
}

void NotificationStore::cancelAll() {
    items_.clear();
    save();
}

std::vector<LocalNotification> NotificationStore::takeDue(double wallNowMs) {
    std::vector<LocalNotification> due;
    // Finds the end of the due part of the sorted list. With due times 100, 200 and 300 and now at
    // 200, it stops at 300, so the first two are taken, the one due exactly now included.
    auto firstLater = std::find_if(items_.begin(), items_.end(), [&](const LocalNotification& n) {
        return n.dueWallMs > wallNowMs;
    });
    if (firstLater == items_.begin()) return due;
    due.assign(std::make_move_iterator(items_.begin()), std::make_move_iterator(firstLater));
    items_.erase(items_.begin(), firstLater);
    // Saved before the caller gets them, so that once the write succeeds a restart does not
    // deliver them again.
    save();
    return due;
}

}  // namespace kh::host
