/*
 * Indexes record adapters by type id in a fixed array that owns them, and by record type in a map
 * of borrowed pointers to the same adapters; registration checks the id's range and rejects a
 * taken id before either table changes.
 */
#include "storage/box/adapter_registry.h"

#include <string>

#include "storage/box/box_error.h"

namespace lumaplan {

void AdapterRegistry::registerAdapter(std::shared_ptr<const TypeAdapter> adapter) {
    const int id = adapter->typeId();
    if (id < 0 || id > box::kMaxAdapterTypeId) {
        throw BoxError("TypeId " + std::to_string(id) +
                       " not allowed. Type ids must be in the range 0 <= typeId <= " +
                       std::to_string(box::kMaxAdapterTypeId) + ".");
    }
    if (m_byId[id])
        throw BoxError("There is already a TypeAdapter for typeId " + std::to_string(id) + ".");
    // Taken before the move below empties `adapter`; the array's shared_ptr keeps this pointer
    // alive.
    m_byType[adapter->recordType()] = adapter.get();
    m_byId[id] = std::move(adapter);
}

bool AdapterRegistry::isRegistered(int typeId) const {
    return byTypeId(typeId) != nullptr;
}

const TypeAdapter* AdapterRegistry::byTypeId(int typeId) const {
    // Out-of-range ids would index past the array, so they report no adapter.
    if (typeId < 0 || typeId > box::kMaxAdapterTypeId)
        return nullptr;
    return m_byId[typeId].get();
}

const TypeAdapter* AdapterRegistry::byRecordType(std::type_index type) const {
    const auto it = m_byType.find(type);
    return it == m_byType.end() ? nullptr : it->second;
}

}  // namespace lumaplan
