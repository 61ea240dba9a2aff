/*
 * Reads, watches and merges the prefs document at path(uid) through the borrowed DocumentClient,
 * working in raw JSON maps. The header's templates convert between these maps and records. Fetched
 * and watched data pass through FirestoreSyncService::_decodeDates, while writes pass the map
 * unchanged.
 */
#include "cloud/ui_prefs_service.h"

#include "cloud/cloud_services.h"
#include "cloud/firestore_sync_service.h"

namespace lumaplan {

UiPrefsService::UiPrefsService(DocumentClient& documents) : m_documents(documents) {}

UiPrefsService& UiPrefsService::instance() {
    return CloudServices::instance().uiPrefsService();
}

QCoro::Task<std::optional<UiPrefsService::Json>> UiPrefsService::fetchMap(std::string uid) {
    const auto document = co_await m_documents.getDocument(path(uid), ReadSource::ServerOrCache);
    // A missing document and one with empty data both give nothing.
    if (!document || document->data.empty())
        co_return std::nullopt;
    co_return FirestoreSyncService::_decodeDates(document->data);
}

std::unique_ptr<DocumentWatch> UiPrefsService::watchMap(
    const std::string& uid, std::function<void(const std::optional<Json>&)> onChange,
    std::chrono::milliseconds interval) {
    auto watch = DocumentWatch::document(
        m_documents, path(uid),
        [onChange = std::move(onChange)](const std::optional<FirestoreDocument>& document) {
            if (!document || document->data.empty())
                onChange(std::nullopt);
            else
                onChange(FirestoreSyncService::_decodeDates(document->data));
        },
        interval);
    // The watch is started here, so callers only keep the returned pointer; destroying it ends the
    // polling.
    watch->start();
    return watch;
}

QCoro::Task<> UiPrefsService::upsertMap(std::string uid, Json map) {
    // A merge write leaves fields that the map lacks untouched in the document.
    co_await m_documents.setMerge(path(uid), std::move(map));
}

}  // namespace lumaplan
