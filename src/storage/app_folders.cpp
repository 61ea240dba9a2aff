/*
 * Holds the planner's two base folders in process-wide variables and derives fixed file paths from
 * the support folder on each call, so later calls see a folder set after earlier ones.
 */
#include "storage/app_folders.h"

namespace lumaplan {

namespace {
// Starts as the working directory at program start; documents() stays empty until set.
std::filesystem::path g_applicationSupport = std::filesystem::current_path();
std::optional<std::filesystem::path> g_documents;
}  // namespace

std::filesystem::path AppFolders::applicationSupport() { return g_applicationSupport; }

void AppFolders::setApplicationSupport(std::filesystem::path folder) { g_applicationSupport = std::move(folder); }

std::optional<std::filesystem::path> AppFolders::documents() { return g_documents; }

void AppFolders::setDocuments(std::optional<std::filesystem::path> folder) { g_documents = std::move(folder); }

std::filesystem::path AppFolders::preferencesFile() { return g_applicationSupport / "preferences.json"; }

std::filesystem::path AppFolders::boxFolder() { return g_applicationSupport / "boxes"; }

}  // namespace lumaplan
