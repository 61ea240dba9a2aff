#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "cloud/firestore_document.h"
#include "core/date_time.h"

namespace lumaplan {

// The records of calendar sharing as the client reads them: the followed calendars (from the
// `listCalendarFollowing` answer) and the two request lists (documents of
// users/UID/calendarShareRequests and users/UID/calendarShareOutgoing). The readers never throw: an
// absent or mistyped field takes its fallback, so one odd document cannot hide the others.

// A calendar the user follows.
struct CalendarFollowingEntry {
    std::string ownerUid;
    std::string ownerLabel;
    std::string ownerPhotoURL;

    // `ownerUid`, `ownerLabel`, `ownerPhotoURL` or, when that is absent, `ownerPhotoUrl`; an absent or
    // non-text value reads as "". A map is expected; anything else gives three empty texts.
    static CalendarFollowingEntry fromJson(const nlohmann::json& json);
    nlohmann::ordered_json toJson() const;

    friend bool operator==(const CalendarFollowingEntry&, const CalendarFollowingEntry&) = default;
};

// A request this user sent to an owner (the document id is the owner's uid).
struct CalendarShareOutgoingEntry {
    std::string ownerUid;
    std::string ownerLabel;
    std::string ownerPhotoURL;
    std::optional<DateTime> createdAt;  // local time; none when the field is not a store timestamp

    // `ownerLabel` (absent: the document id), `ownerPhotoURL` (absent: ""), `createdAt`.
    static CalendarShareOutgoingEntry fromDocument(const FirestoreDocument& document);
    nlohmann::ordered_json toJson() const;

    friend bool operator==(const CalendarShareOutgoingEntry&, const CalendarShareOutgoingEntry&) = default;
};

// A request this user received from a viewer (the last path segment is the viewer's uid).
struct CalendarShareRequestEntry {
    std::string viewerUid;
    std::string viewerLabel;
    std::string viewerPhotoURL;
    std::optional<DateTime> createdAt;

    // `viewerLabel` (absent: the viewer uid), `viewerPhotoURL` (absent: ""), `createdAt`.
    static CalendarShareRequestEntry fromDocument(const FirestoreDocument& document);
    nlohmann::ordered_json toJson() const;

    friend bool operator==(const CalendarShareRequestEntry&, const CalendarShareRequestEntry&) = default;
};

// What redeeming a code did: "connected" (already following) or another status ("requested" when
// the answer names none).
struct CalendarShareRedeemResult {
    std::string status = "requested";

    // Throws LumaplanError "invalid-response" when `ownerUid` or `ownerLabel` is present and not text.
    static CalendarShareRedeemResult fromJson(const nlohmann::json& json);
};

// The last state the share page showed: the user's code and the three lists.
struct CalendarShareOverview {
    std::string myCode;
    std::vector<CalendarFollowingEntry> following;
    std::vector<CalendarShareRequestEntry> incoming;
    std::vector<CalendarShareOutgoingEntry> outgoing;

    friend bool operator==(const CalendarShareOverview&, const CalendarShareOverview&) = default;
};

}  // namespace lumaplan
