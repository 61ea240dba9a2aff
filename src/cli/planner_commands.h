#pragma once

#include <QStringList>

namespace lumaplan::cli {

// The planner's data commands; each opens the planner session first. Dates are YYYY-MM-DD, answers
// are JSON on standard output (records in their stored JSON forms).
int runTodoCommand(const QStringList& arguments);
int runCategoryCommand(const QStringList& arguments);
int runMemoCommand(const QStringList& arguments);
int runMemoPadCommand(const QStringList& arguments);
int runHolidayCommand(const QStringList& arguments);
int runRecurringCommand(const QStringList& arguments);
int runLunarCommand(const QStringList& arguments);
int runQuestCommand(const QStringList& arguments);
int runResetCommand(const QStringList& arguments);
int runExportCommand(const QStringList& arguments);
int runImportCommand(const QStringList& arguments);

// `cloud status|signin-guest|signout`: the planner's sign-in session on this computer. Each prints
// {"uid", "isAnonymous", "email", "displayName"} (nulls when signed out). A guest is an anonymous
// account when the cloud is configured and reachable, otherwise a local guest (no uid).
int runCloudSessionCommand(const QStringList& arguments);
// Whether the arguments of `cloud` name one of those actions.
bool isCloudSessionAction(const QStringList& arguments);

}  // namespace lumaplan::cli
