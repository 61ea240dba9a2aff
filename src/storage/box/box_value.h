#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <typeindex>
#include <utility>
#include <variant>
#include <vector>

#include "core/date_time.h"

namespace lumaplan {

class BoxValue;

// A record held in a box: an object of a type that a registered TypeAdapter writes and reads.
// The object is shared and never changed through the box (values are replaced, not edited).
struct BoxRecord {
    std::type_index type = typeid(void);
    std::shared_ptr<const void> object;

    // Records have no value equality: two are equal only when they hold the same object.
    friend bool operator==(const BoxRecord& a, const BoxRecord& b) {
        return a.object == b.object && a.type == b.type;
    }
};

// One value of the typed value encoding. The alternatives match the type bytes of the format:
// the typed lists (IntList …) are written with their own type byte; a generic List is written with
// the most specific list type its elements allow (see BoxWriter::writeValue).
class BoxValue {
public:
    using Bytes = std::vector<std::uint8_t>;
    using IntList = std::vector<std::int64_t>;
    using RealList = std::vector<double>;
    using FlagList = std::vector<bool>;
    using TextList = std::vector<std::string>;
    using List = std::vector<BoxValue>;
    using Map = std::vector<std::pair<BoxValue, BoxValue>>;
    using Storage = std::variant<std::nullptr_t, std::int64_t, double, bool, std::string, Bytes, IntList,
                                 RealList, FlagList, TextList, List, Map, DateTime, BoxRecord>;

    BoxValue() : m_data(nullptr) {}
    BoxValue(std::nullptr_t) : m_data(nullptr) {}
    BoxValue(int v) : m_data(static_cast<std::int64_t>(v)) {}
    BoxValue(std::int64_t v) : m_data(v) {}
    BoxValue(double v) : m_data(v) {}
    BoxValue(bool v) : m_data(v) {}
    BoxValue(const char* v) : m_data(std::string(v)) {}
    BoxValue(std::string v) : m_data(std::move(v)) {}
    BoxValue(Bytes v) : m_data(std::move(v)) {}
    BoxValue(IntList v) : m_data(std::move(v)) {}
    BoxValue(RealList v) : m_data(std::move(v)) {}
    BoxValue(FlagList v) : m_data(std::move(v)) {}
    BoxValue(TextList v) : m_data(std::move(v)) {}
    BoxValue(List v) : m_data(std::move(v)) {}
    BoxValue(Map v) : m_data(std::move(v)) {}
    BoxValue(DateTime v) : m_data(v) {}
    BoxValue(BoxRecord v) : m_data(std::move(v)) {}

    // A record value holding a copy of `object`.
    template <class T>
    static BoxValue record(T object) {
        return BoxValue(BoxRecord{typeid(T), std::make_shared<const T>(std::move(object))});
    }

    const Storage& data() const { return m_data; }
    bool isNull() const { return std::holds_alternative<std::nullptr_t>(m_data); }

    // The held value of type T, or nullptr when the value holds something else.
    template <class T>
    const T* get() const {
        return std::get_if<T>(&m_data);
    }
    // The held record of type T, or nullptr.
    template <class T>
    const T* recordAs() const {
        const auto* r = std::get_if<BoxRecord>(&m_data);
        if (r == nullptr || r->type != typeid(T))
            return nullptr;
        return static_cast<const T*>(r->object.get());
    }

    friend bool operator==(const BoxValue&, const BoxValue&) = default;

private:
    Storage m_data;
};

}  // namespace lumaplan
