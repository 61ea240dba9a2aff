#include "planner/todo_category_service.h"

#include <gtest/gtest.h>

#include "planner/box_json.h"
#include "planner_fixture.h"
#include "storage/box/box.h"

namespace lumaplan {
namespace {

using testing::PlannerFixture;

class TodoCategoryServiceTest : public PlannerFixture {
protected:
    TodoCategoryService service{env()};
};

TEST_F(TodoCategoryServiceTest, CreateTrimsAndStoresJsonMaps) {
    // Colour and name are trimmed, and the colour is upper-cased, so " #ff8800 " is stored as
    // #FF8800.
    const TodoCategory made = service.createCategory(" #ff8800 ", "  Work ");
    EXPECT_EQ(made.id, std::to_string(m_clock.nowMicroseconds()));
    EXPECT_EQ(made.name, "Work");
    EXPECT_TRUE(made.updatedAt.isUtc());
    EXPECT_EQ(topics(), std::vector<std::string>{"todoCategories"});

    // Read straight from the box to see the stored form rather than the service's view of it.
    const BoxValue stored = m_boxes.box("todo_categories__guest")->get("categories");
    const auto json = BoxJson::toJson(stored);
    ASSERT_TRUE(json.is_array());
    EXPECT_EQ(json[0]["color"], "#FF8800");  // the category colour rule on the way out
    EXPECT_EQ(service.loadCategories()[0].color, "#FF8800");
}

TEST_F(TodoCategoryServiceTest, QuickCreatesGetDistinctIds) {
    const auto a = service.createCategory("#000000", "a");
    // No clock advance between the two creates, yet the ids must differ even though they share the
    // same microsecond.
    const auto b = service.createCategory("#000000", "b");
    EXPECT_NE(a.id, b.id);
}

TEST_F(TodoCategoryServiceTest, DeleteMarksAndKeepsTheTombstone) {
    const auto a = service.createCategory("#000000", "a");
    service.createCategory("#111111", "b");
    m_clock.advanceMilliseconds(5000);
    service.deleteCategory(a.id);
    const auto live = service.loadCategories();
    ASSERT_EQ(live.size(), 1u);
    EXPECT_EQ(live[0].name, "b");
    // true includes tombstones; the deleted category keeps its first place and carries a UTC time
    // five seconds later.
    const auto all = service.loadCategories(true);
    ASSERT_EQ(all.size(), 2u);
    EXPECT_TRUE(all[0].deleted);
    EXPECT_EQ(all[0].updatedAt, m_clock.now().toUtc());
}

TEST_F(TodoCategoryServiceTest, ElementsThatAreNeitherMapsNorRecordsAreSkipped) {
    auto box = m_boxes.openBox("todo_categories__guest");
    // A plain string beside a map: the string is dropped, and the map, which has no colour, gets
    // the default #2196F3.
    box->put("categories",
             BoxValue(BoxValue::List{BoxValue("junk"), BoxJson::toBox({{"id", "1"}, {"name", "n"}})}));
    const auto loaded = service.loadCategories();
    ASSERT_EQ(loaded.size(), 1u);
    EXPECT_EQ(loaded[0].color, "#2196F3");
}

TEST_F(TodoCategoryServiceTest, LegacyBoxIsCopiedIntoAnEmptyScopedBoxAndDeleted) {
    {
        auto legacy = m_boxes.openBox("todo_categories");
        legacy->put("categories",
                    BoxJson::toBox(nlohmann::ordered_json::array({{{"id", "old"}, {"name", "Old"}}})));
        // Closed before the service runs, so only the stored box remains when the scope ends.
        legacy->close();
    }
    const auto loaded = service.loadCategories();
    ASSERT_EQ(loaded.size(), 1u);
    EXPECT_EQ(loaded[0].id, "old");
    // After copying, the unscoped box is deleted, not just emptied.
    EXPECT_FALSE(m_boxes.boxExists("todo_categories"));
}

TEST_F(TodoCategoryServiceTest, ScopedBoxWithCategoriesIsNotOverwrittenButLegacyBoxGoes) {
    {
        auto scoped = m_boxes.openBox("todo_categories__guest");
        scoped->put("categories", BoxJson::toBox(nlohmann::ordered_json::array({{{"id", "mine"}}})));
        scoped->close();
        auto legacy = m_boxes.openBox("todo_categories");
        legacy->put("categories", BoxJson::toBox(nlohmann::ordered_json::array({{{"id", "old"}}})));
        legacy->close();
    }
    const auto loaded = service.loadCategories();
    ASSERT_EQ(loaded.size(), 1u);
    // A scoped list that already has entries wins, yet the unscoped box is still deleted.
    EXPECT_EQ(loaded[0].id, "mine");
    EXPECT_FALSE(m_boxes.boxExists("todo_categories"));
}

}  // namespace
}  // namespace lumaplan
