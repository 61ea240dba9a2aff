#pragma once

#include <QCoreApplication>
#include <cstdlib>
#include <memory>
#include <string>
#include <utility>

#include "cloud/cloud_services.h"
#include "cloud/memory_secret_store.h"
#include "storage/preferences.h"
#include "support/temp_dir.h"

namespace lumaplan::testing {

// The whole program's folders in a home of the test's own: HOME points at a fresh folder (the
// platform's standard folders follow it), the application's names are the planner's and the process's
// preferences store opens afresh. At the end the cloud services and the preferences store are dropped
// and HOME comes back.
class OwnHome {
public:
    OwnHome() : m_oldHome(std::getenv("HOME") ? std::getenv("HOME") : "") {
        setenv("HOME", dir.path().c_str(), 1);
        unsetenv("XDG_DATA_HOME");
        unsetenv("XDG_CONFIG_HOME");
        QCoreApplication::setApplicationName("lumaplan");
        QCoreApplication::setOrganizationName(QString());
        Preferences::resetInstance();
    }
    ~OwnHome() {
        CloudServices::setInstance(nullptr);
        Preferences::resetInstance();
        setenv("HOME", m_oldHome.c_str(), 1);
    }
    OwnHome(const OwnHome&) = delete;
    OwnHome& operator=(const OwnHome&) = delete;

    // Cloud services with no cloud configured, whose stored session lives in `secrets`, in memory.
    static void useCloudInMemory(std::unique_ptr<MemorySecretStore> secrets) {
        CloudServices::Options options;
        options.secrets = std::move(secrets);
        options.cacheFile = ":memory:";
        CloudServices::setInstance(std::make_unique<CloudServices>(CloudConfig{}, std::move(options)));
    }

    TempDir dir;

private:
    std::string m_oldHome;
};

}  // namespace lumaplan::testing
