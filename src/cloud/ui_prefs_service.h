#pragma once

#include <qcoro/qcorotask.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "cloud/document_client.h"
#include "cloud/document_watch.h"
#include "cloud/json_record.h"

namespace lumaplan {

// The interface preferences document users/UID/prefs/ui. The record type (UiPrefs) is a template
// parameter: `fetch<UiPrefs>(uid)`.
class UiPrefsService {
public:
    using Json = nlohmann::ordered_json;

    explicit UiPrefsService(DocumentClient& documents);
    static UiPrefsService& instance();

    static std::string path(const std::string& uid) { return "users/" + uid + "/prefs/ui"; }
    // How often a watch asks the server.
    static constexpr std::chrono::milliseconds kWatchInterval{5000};

    // The cloud record, or nothing when the document does not exist or holds no data. Read from the
    // server, or from the offline cache when the server cannot answer.
    template <JsonRecord R>
    QCoro::Task<std::optional<R>> fetch(std::string uid) {
        const std::optional<Json> map = co_await fetchMap(std::move(uid));
        if (!map)
            co_return std::nullopt;
        co_return R::fromJson(*map);
    }

    // Calls `onChange` with the record (nothing when the document is gone) now and whenever the
    // document changes (polled every `interval`), until the returned watch is destroyed. A document
    // that cannot be read as a record is skipped.
    template <JsonRecord R>
    std::unique_ptr<DocumentWatch> watch(const std::string& uid,
                                         std::function<void(const std::optional<R>&)> onChange,
                                         std::chrono::milliseconds interval = kWatchInterval) {
        const auto deliver = [onChange = std::move(onChange)](const std::optional<Json>& map) {
            if (!map) {
                onChange(std::nullopt);
                return;
            }
            std::optional<R> record;
            try {
                record = R::fromJson(*map);
            } catch (const std::exception&) {
                return;
            }
            onChange(record);
        };
        return watchMap(uid, deliver, interval);
    }

    // Merges the record's JSON map into the document.
    template <JsonRecord R>
    QCoro::Task<> upsert(std::string uid, const R& prefs) {
        return upsertMap(std::move(uid), prefs.toJson());
    }

    QCoro::Task<std::optional<Json>> fetchMap(std::string uid);
    std::unique_ptr<DocumentWatch> watchMap(const std::string& uid,
                                            std::function<void(const std::optional<Json>&)> onChange,
                                            std::chrono::milliseconds interval = kWatchInterval);
    QCoro::Task<> upsertMap(std::string uid, Json map);

private:
    DocumentClient& m_documents;
};

}  // namespace lumaplan
