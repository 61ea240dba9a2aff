#pragma once

#include <array>
#include <memory>
#include <typeindex>
#include <unordered_map>

#include "storage/box/box_format.h"
#include "storage/box/type_adapter.h"

namespace lumaplan {

// The record adapters known to a box store, by type id and by record type. Not thread-safe; adapters
// are registered at start-up before boxes are opened.
class AdapterRegistry {
public:
    // Throws BoxError for a type id outside 0..223 and, with the message "There is already a
    // TypeAdapter for typeId <id>.", for a second adapter of the same id.
    void registerAdapter(std::shared_ptr<const TypeAdapter> adapter);
    bool isRegistered(int typeId) const;

    // nullptr when none is registered.
    const TypeAdapter* byTypeId(int typeId) const;
    const TypeAdapter* byRecordType(std::type_index type) const;

private:
    std::array<std::shared_ptr<const TypeAdapter>, box::kMaxAdapterTypeId + 1> m_byId;
    std::unordered_map<std::type_index, const TypeAdapter*> m_byType;
};

}  // namespace lumaplan
