/*
 * Tests MergePolicy, which reconciles local and remote copies of synced records into a merged list
 * plus the copies to upload and the copies to apply locally. The generic rule is driven through
 * the minimal Rec type and a key function. Further tests cover each record kind's key (id, date
 * text, or a composite) and the kinds whose rules differ: day-keyed records where the newer of a
 * deletion and a live copy wins, quest xp where the larger value wins, and weekly progress where
 * both copies are combined using a clock.
 */
#include "core/merge/merge_policy.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace lumaplan {
namespace {

// A record with only what the generic rule looks at, and a tag to tell copies apart.
struct Rec {
    std::string id;
    std::string tag;
    DateTime updatedAt;
    // Marks a tombstone, which the generic rule lets win over a live copy whatever the times.
    bool deleted = false;
};

// Two UTC instants one day apart, so every case has a clear earlier and later copy.
const DateTime kEarly = DateTime::utc(2025, 3, 1, 0);
const DateTime kLate = DateTime::utc(2025, 3, 2, 0);

// Reduces a result list to its tags, so each expectation reads as which copy survived.
std::vector<std::string> tags(const std::vector<Rec>& records) {
    std::vector<std::string> out;
    for (const Rec& r : records)
        out.push_back(r.tag);
    return out;
}

MergeResult<Rec> mergeRecs(const std::vector<Rec>& local, const std::vector<Rec>& remote) {
    // Records meet by id through the key function passed in.
    return MergePolicy::_mergeGeneric(local, remote, [](const Rec& r) { return r.id; });
}

using Tags = std::vector<std::string>;

struct GenericCase {
    const char* name;
    std::vector<Rec> local;
    std::vector<Rec> remote;
    Tags merged, toUpload, toApplyLocal;
};

TEST(MergePolicyTest, GenericRule) {
    // A tombstone on either side beats a live copy. Between live copies, the later updatedAt wins
    // and goes to toUpload if local or toApplyLocal if remote. On a tie, or when both are deleted,
    // the remote copy is kept and nothing moves. Times are compared as instants, so kEarly in
    // local time ties with kEarly. In the last case, later local "a" replaces L1 in place, later
    // remote Rb wins "b", and the remote-only keys follow in remote order.
    const GenericCase cases[] = {
        {"only local", {{"a", "L", kEarly}}, {}, {"L"}, {"L"}, {}},
        {"only remote", {}, {{"a", "R", kEarly}}, {"R"}, {}, {"R"}},
        {"remote tombstone beats a later local edit",
         {{"a", "L", kLate}},
         {{"a", "R", kEarly, true}},
         {"R"},
         {},
         {"R"}},
        {"both deleted: nothing to do", {{"a", "L", kLate, true}}, {{"a", "R", kEarly, true}}, {"R"}, {}, {}},
        {"local tombstone beats a later remote edit",
         {{"a", "L", kEarly, true}},
         {{"a", "R", kLate}},
         {"L"},
         {"L"},
         {}},
        {"later local wins", {{"a", "L", kLate}}, {{"a", "R", kEarly}}, {"L"}, {"L"}, {}},
        {"later remote wins", {{"a", "L", kEarly}}, {{"a", "R", kLate}}, {"R"}, {}, {"R"}},
        {"same time: remote stays, nothing moves", {{"a", "L", kEarly}}, {{"a", "R", kEarly}}, {"R"}, {}, {}},
        {"same instant in another zone is the same time",
         {{"a", "L", kEarly.toLocal()}},
         {{"a", "R", kEarly}},
         {"R"},
         {},
         {}},
        {"walk: local keys first-seen order, a later duplicate replaces in place, then remote-only keys",
         {{"a", "L1", kLate}, {"b", "Lb", kEarly}, {"a", "L2", kLate}},
         {{"c", "Rc", kEarly}, {"b", "Rb", kLate}, {"d", "Rd", kEarly}},
         {"L2", "Rb", "Rc", "Rd"},
         {"L2"},
         {"Rb", "Rc", "Rd"}},
    };
    for (const GenericCase& c : cases) {
        const MergeResult<Rec> result = mergeRecs(c.local, c.remote);
        EXPECT_EQ(tags(result.merged), c.merged) << c.name;
        EXPECT_EQ(tags(result.toUpload), c.toUpload) << c.name;
        EXPECT_EQ(tags(result.toApplyLocal), c.toApplyLocal) << c.name;
    }
}

TEST(MergePolicyTest, EachKindMeetsUnderItsKey) {
    // A memo edited locally after it was deleted on another device: the tombstone wins.
    CalendarMemo memo;
    memo.id = "m1";
    memo.text = "edited";
    memo.updatedAt = kLate;
    CalendarMemo gone = memo;
    gone.text = "old";
    gone.deleted = true;
    gone.updatedAt = kEarly;
    // Memos follow the generic rule: the earlier remote tombstone still beats the later local edit
    // and is applied locally.
    const auto memos = MergePolicy::mergeMemos({memo}, {gone});
    ASSERT_EQ(memos.merged.size(), 1u);
    EXPECT_TRUE(memos.merged[0].deleted);
    EXPECT_EQ(memos.toApplyLocal.size(), 1u);

    // Holidays meet by their date as time text: a local midnight and the same instant in UTC do not.
    CustomHoliday local{DateTime::local(2025, 5, 5), "a", "#FF0000", kLate};
    CustomHoliday sameDay{DateTime::local(2025, 5, 5), "b", "#FF0000", kEarly};
    CustomHoliday utc{DateTime::local(2025, 5, 5).toUtc(), "c", "#FF0000", kEarly};
    EXPECT_EQ(MergePolicy::mergeHolidays({local}, {sameDay}).merged.size(), 1u);
    EXPECT_EQ(MergePolicy::mergeHolidays({local}, {utc}).merged.size(), 2u);

    // Recurring events without an id meet under their composite; the note is not part of it.
    RecurringEvent event;
    event.title = "Mom";
    event.rule = "FREQ=YEARLY;BYMONTH=5;BYMONTHDAY=12";
    event.cycleType = RecurringCycleType::yearly;
    event.updatedAt = kLate;
    RecurringEvent twin = event;
    twin.id = "";
    twin.note = "other";
    twin.updatedAt = kEarly;
    const auto recurring = MergePolicy::mergeRecurring({event}, {twin});
    ASSERT_EQ(recurring.merged.size(), 1u);
    EXPECT_EQ(recurring.toUpload.size(), 1u);
    EXPECT_EQ(MergePolicy::_recurringKey(event), "Mom__yearly__0_0__FREQ=YEARLY;BYMONTH=5;BYMONTHDAY=12");

    DailyTodoState day;
    day.dateKey = "2025-03-01";
    day.updatedAt = kEarly;
    DailyTodoState otherDay = day;
    otherDay.dateKey = "2025-03-02";
    // Daily states meet by dateKey: the shared day merges into one, and the remote-only day adds a
    // second.
    EXPECT_EQ(MergePolicy::mergeDailyTodoStates({day}, {day, otherDay}).merged.size(), 2u);
}

// Keys that name a day come back: a holiday added again on a date whose holiday was deleted, or a
// day filled again after another device cleared it, must survive the older tombstone.
TEST(MergePolicyTest, ADayFilledAgainAfterItsDeletionKeepsTheNewerCopy) {
    // A third instant after kLate, used for the re-added and later-deleted sides.
    const DateTime kLater = DateTime::utc(2025, 3, 3, 0);
    struct Case {
        const char* name;
        bool localDeleted;
        DateTime localAt;
        bool remoteDeleted;
        DateTime remoteAt;
        Tags merged, toUpload, toApplyLocal;
    };
    // Unlike the generic rule, for day-keyed kinds the newer of a deletion and a live copy wins. A
    // tie goes to the deletion on whichever side it is, and two deletions keep the remote copy
    // with nothing moving.
    const Case cases[] = {
        {"local re-added after the remote deletion", false, kLater, true, kEarly, {"L"}, {"L"}, {}},
        {"remote re-added after the local deletion", true, kEarly, false, kLater, {"R"}, {}, {"R"}},
        {"local deletion after the remote edit", true, kLater, false, kEarly, {"L"}, {"L"}, {}},
        {"remote deletion after the local edit", false, kEarly, true, kLater, {"R"}, {}, {"R"}},
        {"same time: the deletion wins (remote)", false, kEarly, true, kEarly, {"R"}, {}, {"R"}},
        {"same time: the deletion wins (local)", true, kEarly, false, kEarly, {"L"}, {"L"}, {}},
        {"both deleted: nothing to do", true, kLater, true, kEarly, {"R"}, {}, {}},
    };
    const DateTime date = DateTime::local(2025, 5, 5);
    for (const Case& c : cases) {
        const CustomHoliday l{date, "L", "#FF0000", c.localAt, c.localDeleted};
        const CustomHoliday r{date, "R", "#FF0000", c.remoteAt, c.remoteDeleted};
        const auto holidays = MergePolicy::mergeHolidays({l}, {r});
        const auto titles = [](const std::vector<CustomHoliday>& list) {
            Tags out;
            for (const auto& h : list)
                out.push_back(h.title);
            return out;
        };
        EXPECT_EQ(titles(holidays.merged), c.merged) << c.name;
        EXPECT_EQ(titles(holidays.toUpload), c.toUpload) << c.name;
        EXPECT_EQ(titles(holidays.toApplyLocal), c.toApplyLocal) << c.name;

        DailyTodoState ld;
        ld.dateKey = "2025-05-05";
        ld.updatedAt = c.localAt;
        ld.deleted = c.localDeleted;
        ld.items.resize(1);
        DailyTodoState rd = ld;
        rd.updatedAt = c.remoteAt;
        rd.deleted = c.remoteDeleted;
        rd.items.resize(2);
        const auto days = MergePolicy::mergeDailyTodoStates({ld}, {rd});
        ASSERT_EQ(days.merged.size(), 1u) << c.name;
        // The expected winner's tag, "L" or "R", selects the item count the merged day must carry.
        EXPECT_EQ(days.merged[0].items.size(), c.merged[0] == "L" ? 1u : 2u) << c.name;
        EXPECT_EQ(days.toUpload.size(), c.toUpload.size()) << c.name;
        EXPECT_EQ(days.toApplyLocal.size(), c.toApplyLocal.size()) << c.name;
    }
}

// Builds an xp record with the given xp, update time and deletion flag.
TodoQuestProgress xpRecord(std::int64_t xp, DateTime at, bool deleted = false) {
    TodoQuestProgress p;
    p.xp = xp;
    p.updatedAt = at;
    p.deleted = deleted;
    return p;
}

TEST(MergePolicyTest, XpRecordLargerXpFirst) {
    struct Case {
        const char* name;
        TodoQuestProgress l, r;
        std::int64_t mergedXp;
        std::size_t uploads, applies;
    };
    // Live copies compare xp first and updatedAt second; a full tie keeps the remote copy without
    // moving anything. A tombstone on either side wins regardless of xp or time.
    const Case cases[] = {
        {"larger local xp wins though older", xpRecord(50, kEarly), xpRecord(40, kLate), 50, 1, 0},
        {"larger remote xp wins though older", xpRecord(40, kLate), xpRecord(50, kEarly), 50, 0, 1},
        {"equal xp: later time", xpRecord(40, kLate), xpRecord(40, kEarly), 40, 1, 0},
        {"equal xp and time: remote only", xpRecord(40, kEarly), xpRecord(40, kEarly), 40, 0, 0},
        {"remote tombstone wins over more xp", xpRecord(90, kLate), xpRecord(10, kEarly, true), 10, 0, 1},
        {"local tombstone wins", xpRecord(10, kEarly, true), xpRecord(90, kLate), 10, 1, 0},
    };
    for (const Case& c : cases) {
        const auto result = MergePolicy::mergeTodoQuestProgress({c.l}, {c.r});
        ASSERT_EQ(result.merged.size(), 1u) << c.name;
        EXPECT_EQ(result.merged[0].xp, c.mergedXp) << c.name;
        EXPECT_EQ(result.toUpload.size(), c.uploads) << c.name;
        EXPECT_EQ(result.toApplyLocal.size(), c.applies) << c.name;
    }
}

// Builds progress for one fixed week and quest, with achievedCount set to the number of done keys;
// the record id joins the two fields, as in "2025-03-09__q".
WeeklyQuestProgress weekly(std::vector<std::string> days, std::int64_t target, DateTime at,
                           bool deleted = false) {
    WeeklyQuestProgress p;
    p.weekKey = "2025-03-09";
    p.questId = "q";
    p.target = target;
    p.doneDateKeys = std::move(days);
    p.achievedCount = static_cast<std::int64_t>(p.doneDateKeys.size());
    p.updatedAt = at;
    p.deleted = deleted;
    return p;
}

TEST(MergePolicyTest, WeeklyProgressIsCombined) {
    // Fixes now(), which a combined copy takes as its updatedAt.
    const FakeClock clock(DateTime::utc(2025, 3, 12, 3));
    {
        // Monday on one device, Tuesday on the other: both sides get the union.
        const auto result = MergePolicy::mergeWeeklyQuestProgress({weekly({"2025-03-11"}, 3, kLate)},
                                                                  {weekly({"2025-03-10"}, 3, kEarly)}, clock);
        ASSERT_EQ(result.merged.size(), 1u);
        const WeeklyQuestProgress& c = result.merged[0];
        EXPECT_EQ(c.doneDateKeys, (std::vector<std::string>{"2025-03-10", "2025-03-11"}));
        EXPECT_EQ(c.achievedCount, 2);
        EXPECT_EQ(c.completedAt, std::nullopt);
        EXPECT_EQ(c.id(), "2025-03-09__q");
        EXPECT_EQ(c.updatedAt, clock.now().toUtc());
        EXPECT_EQ(result.toApplyLocal.size(), 1u);
        EXPECT_EQ(result.toUpload.size(), 1u);
    }
    {
        // Reaching the larger target completes it at the later update time; the count is capped.
        const auto result = MergePolicy::mergeWeeklyQuestProgress({weekly({"1", "2"}, 2, kEarly)},
                                                                  {weekly({"3"}, 1, kLate)}, clock);
        const WeeklyQuestProgress& c = result.merged[0];
        EXPECT_EQ(c.target, 2);
        EXPECT_EQ(c.achievedCount, 2);
        EXPECT_EQ(c.completedAt, kLate);
    }
    {
        // The same set in another order counts as changed locally; the remote copy already matches.
        const auto result =
            MergePolicy::mergeWeeklyQuestProgress({weekly({"2025-03-11", "2025-03-10"}, 3, kEarly)},
                                                  {weekly({"2025-03-10", "2025-03-11"}, 3, kEarly)}, clock);
        EXPECT_EQ(result.toApplyLocal.size(), 1u);
        EXPECT_TRUE(result.toUpload.empty());
    }
    {
        // Equal copies: nothing moves.
        const auto result = MergePolicy::mergeWeeklyQuestProgress({weekly({"1"}, 3, kEarly)},
                                                                  {weekly({"1"}, 3, kLate)}, clock);
        EXPECT_TRUE(result.toApplyLocal.empty());
        EXPECT_TRUE(result.toUpload.empty());
    }
    {
        // Completed and rewarded on both devices at different times: both sides settle on the first
        // times, so the next merge in either direction moves nothing.
        WeeklyQuestProgress l = weekly({"1", "2"}, 2, kEarly);
        l.completedAt = kLate;
        l.rewardedAt = kEarly;
        WeeklyQuestProgress r = weekly({"1", "3"}, 2, kEarly);
        r.completedAt = kEarly;
        r.rewardedAt = kLate;
        const WeeklyQuestProgress c = MergePolicy::mergeWeeklyQuestProgress({l}, {r}, clock).merged.at(0);
        EXPECT_EQ(c.completedAt, kEarly);
        EXPECT_EQ(c.rewardedAt, kEarly);
        const WeeklyQuestProgress back = MergePolicy::mergeWeeklyQuestProgress({r}, {l}, clock).merged.at(0);
        EXPECT_EQ(back.toJson(), c.toJson());
        // A device holding the settled copy against the other's old one only uploads; then nothing moves.
        const auto upload = MergePolicy::mergeWeeklyQuestProgress({c}, {r}, clock);
        EXPECT_EQ(upload.toUpload.size(), 1u);
        EXPECT_TRUE(upload.toApplyLocal.empty());
        const auto settled = MergePolicy::mergeWeeklyQuestProgress({c}, {upload.toUpload[0]}, clock);
        EXPECT_TRUE(settled.toUpload.empty());
        EXPECT_TRUE(settled.toApplyLocal.empty());
    }
    {
        // Targets below 1 on both sides combine as 1.
        const auto result =
            MergePolicy::mergeWeeklyQuestProgress({weekly({}, -3, kEarly)}, {weekly({}, 0, kEarly)}, clock);
        EXPECT_EQ(result.merged[0].target, 1);
        EXPECT_EQ(result.merged[0].achievedCount, 0);
    }
}

TEST(MergePolicyTest, WeeklyProgressTombstonesNeedAStrictlyLaterTime) {
    struct Case {
        const char* name;
        WeeklyQuestProgress l, r;
        const char* winner;  // "L" or "R"
    };
    const Case cases[] = {
        {"live and tombstone at the same time: the live one", weekly({"1"}, 3, kEarly),
         weekly({}, 3, kEarly, true), "L"},
        {"remote tombstone strictly later", weekly({"1"}, 3, kEarly), weekly({}, 3, kLate, true), "R"},
        {"local tombstone strictly later", weekly({}, 3, kLate, true), weekly({"1"}, 3, kEarly), "L"},
        {"local tombstone older", weekly({}, 3, kEarly, true), weekly({"1"}, 3, kLate), "R"},
        {"both deleted, same time: remote", weekly({}, 3, kEarly, true), weekly({"x"}, 3, kEarly, true), "R"},
        {"both deleted, local later", weekly({}, 3, kLate, true), weekly({"x"}, 3, kEarly, true), "L"},
    };
    for (const Case& c : cases) {
        // Called without a clock; each case expects one side's copy unchanged, compared by toJson.
        const auto result = MergePolicy::mergeWeeklyQuestProgress({c.l}, {c.r});
        ASSERT_EQ(result.merged.size(), 1u) << c.name;
        const bool localWon = std::string(c.winner) == "L";
        const WeeklyQuestProgress& expected = localWon ? c.l : c.r;
        EXPECT_EQ(result.merged[0].toJson(), expected.toJson()) << c.name;
        EXPECT_EQ(result.toUpload.size(), localWon ? 1u : 0u) << c.name;
        EXPECT_EQ(result.toApplyLocal.size(), localWon ? 0u : 1u) << c.name;
    }
}

}  // namespace
}  // namespace lumaplan
