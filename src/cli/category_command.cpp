/*
 * Runs the category command: the first argument picks add, list or delete. The remaining arguments
 * are checked before the planner session opens, and each branch prints its result as JSON and
 * returns kExitOk. Usage mistakes are thrown as UsageError inside guarded.
 */
#include <algorithm>

#include "cli/cli_output.h"
#include "cli/planner_commands.h"
#include "cli/planner_session.h"
#include "planner/todo_category_service.h"

namespace lumaplan::cli {

int runCategoryCommand(const QStringList& arguments) {
    using Json = nlohmann::ordered_json;
    return guarded([&] {
        QStringList args = arguments;
        if (args.isEmpty())
            throw UsageError{"usage: category add NAME --color '#RRGGBB' | list | delete ID"};
        const QString verb = args.takeFirst();
        TodoCategoryService& categories = TodoCategoryService::instance();
        if (verb == "add") {
            // The option and its value are taken out before the positional count is checked. For
            // example, "add Work --color '#ff0000'" leaves only "Work".
            const auto color = takeOption(args, "--color");
            expectPositional(args, 1, "category add NAME --color '#RRGGBB'");
            if (!color)
                throw UsageError{"--color is required"};
            if (args[0].trimmed().isEmpty())
                throw UsageError{"the name is empty"};
            // The colour is parsed before the session opens, so a bad colour ends the command
            // without opening the planner's data.
            const std::string colorText = parseColorArgument(*color);
            PlannerSession::open();
            printJson(categories.createCategory(colorText, args[0].toStdString()).toJson());
            return kExitOk;
        }
        if (verb == "list") {
            expectPositional(args, 0, "category list");
            PlannerSession::open();
            Json out = Json::array();
            for (const TodoCategory& category : categories.loadCategories())
                out.push_back(category.toJson());
            printJson(out);
            return kExitOk;
        }
        if (verb == "delete") {
            expectPositional(args, 1, "category delete ID");
            PlannerSession::open();
            const std::string id = args[0].toStdString();
            // An unknown id is reported through fail instead of reaching deleteCategory.
            const auto live = categories.loadCategories();
            if (std::none_of(live.begin(), live.end(), [&](const TodoCategory& c) { return c.id == id; })) {
                return fail("no category with id " + id);
            }
            categories.deleteCategory(id);
            printJson(Json{{"deleted", id}});
            return kExitOk;
        }
        throw UsageError{"unknown command: category " + verb.toStdString()};
    });
}

}  // namespace lumaplan::cli
