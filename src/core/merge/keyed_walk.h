#pragma once

#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace lumaplan {

// The key walk every merge shares. Each side becomes a map from key to record in which a later record
// with the same key replaces an earlier one but keeps the earlier one's place; the walk visits the
// local keys in that order, then the remote keys that are not local, in theirs.
template <typename Record>
class KeyedWalk {
public:
    struct Step {
        const std::string& key;
        const Record* local;   // nullptr: only remote
        const Record* remote;  // nullptr: only local
    };

    template <typename KeyOf>
    KeyedWalk(const std::vector<Record>& local, const std::vector<Record>& remote, KeyOf keyOf) {
        index(local, keyOf, m_localOrder, m_local);
        index(remote, keyOf, m_remoteOrder, m_remote);
    }

    template <typename Visit>
    void forEach(Visit visit) const {
        for (const std::string& key : m_localOrder) {
            const auto remote = m_remote.find(key);
            visit(Step{key, m_local.at(key), remote == m_remote.end() ? nullptr : remote->second});
        }
        for (const std::string& key : m_remoteOrder) {
            if (m_local.count(key) == 0)
                visit(Step{key, nullptr, m_remote.at(key)});
        }
    }

private:
    template <typename KeyOf>
    static void index(const std::vector<Record>& records, KeyOf& keyOf, std::vector<std::string>& order,
                      std::unordered_map<std::string, const Record*>& byKey) {
        for (const Record& record : records) {
            std::string key = keyOf(record);
            auto [it, inserted] = byKey.try_emplace(key, &record);
            if (inserted) {
                order.push_back(std::move(key));
            } else {
                it->second = &record;
            }
        }
    }

    std::vector<std::string> m_localOrder;
    std::vector<std::string> m_remoteOrder;
    std::unordered_map<std::string, const Record*> m_local;
    std::unordered_map<std::string, const Record*> m_remote;
};

}  // namespace lumaplan
