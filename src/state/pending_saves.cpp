/*
 * Keeps a process-wide map from ever-growing ids to flush callbacks. add() stores one and returns
 * a Registration holding the owner and the id, which removes the entry when it is cancelled,
 * assigned over or destroyed. flushAll() walks the map in id order, which is the order of adding
 * because ids only grow.
 */
#include "state/pending_saves.h"

#include <exception>
#include <string>
#include <utility>
#include <vector>

#include "core/log.h"

namespace lumaplan {

PendingSaves::Registration::Registration(Registration&& other) noexcept
    : m_owner(std::exchange(other.m_owner, nullptr)), m_id(other.m_id) {}

PendingSaves::Registration& PendingSaves::Registration::operator=(Registration&& other) noexcept {
    if (this != &other) {
        // The flusher this registration held is removed before it takes over the other's.
        cancel();
        m_owner = std::exchange(other.m_owner, nullptr);
        m_id = other.m_id;
    }
    return *this;
}

PendingSaves::Registration::~Registration() {
    cancel();
}

void PendingSaves::Registration::cancel() {
    if (m_owner)
        m_owner->remove(m_id);
    // Cleared so that a second cancel, or the destructor after it, removes nothing.
    m_owner = nullptr;
}

PendingSaves& PendingSaves::instance() {
    static PendingSaves saves;
    return saves;
}

PendingSaves::Registration PendingSaves::add(std::function<void()> flush) {
    const int id = m_nextId++;
    m_flushers.emplace(id, std::move(flush));
    return Registration(this, id);
}

void PendingSaves::flushAll() {
    // A flusher may add or remove registrations (a save that closes something): run over a copy of
    // the ids and skip those that went meanwhile.
    std::vector<int> ids;
    ids.reserve(m_flushers.size());
    for (const auto& [id, flush] : m_flushers)
        ids.push_back(id);
    for (int id : ids) {
        const auto found = m_flushers.find(id);
        if (found == m_flushers.end())
            continue;
        const std::function<void()> flush = found->second;
        try {
            flush();
        } catch (const std::exception& e) {
            logLine(std::string("[PendingSaves] a pending save failed: ") + e.what());
        }
    }
}

void PendingSaves::remove(int id) {
    m_flushers.erase(id);
}

}  // namespace lumaplan
