#pragma once

#include <algorithm>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <utility>
#include <variant>
#include <vector>

#include "core/date_time.h"

namespace lumaplan {

class BoxValue;

// The bytes of a text or byte-list value: never changed, shared by every copy of the value. A value
// read from a box file points into the box's one copy of that file and keeps that copy alive for as
// long as it lives (so it stays valid after the box is compacted, cleared or closed); a value built in
// memory owns its bytes.
template <class View>
class BoxSharedBytes {
public:
    BoxSharedBytes() = default;
    // `view` lies inside what `owner` holds.
    BoxSharedBytes(std::shared_ptr<const void> owner, View view) : m_view(view), m_owner(std::move(owner)) {}

    const View& view() const { return m_view; }
    std::size_t size() const { return m_view.size(); }
    auto begin() const { return m_view.begin(); }
    auto end() const { return m_view.end(); }

    friend bool operator==(const BoxSharedBytes& a, const BoxSharedBytes& b) {
        return std::ranges::equal(a.m_view, b.m_view);
    }

private:
    View m_view;
    std::shared_ptr<const void> m_owner;
};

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
//
// Texts and byte lists are held as Text and ByteList (see BoxSharedBytes): get<std::string>() gives
// the text as a std::string_view, get<Bytes>() the bytes as a std::span. Copying a value never
// copies them.
class BoxValue {
public:
    using Bytes = std::vector<std::uint8_t>;
    using Text = BoxSharedBytes<std::string_view>;
    using ByteList = BoxSharedBytes<std::span<const std::uint8_t>>;
    using IntList = std::vector<std::int64_t>;
    using RealList = std::vector<double>;
    using FlagList = std::vector<bool>;
    using TextList = std::vector<std::string>;
    using List = std::vector<BoxValue>;
    using Map = std::vector<std::pair<BoxValue, BoxValue>>;
    using Storage = std::variant<std::nullptr_t, std::int64_t, double, bool, Text, ByteList, IntList,
                                 RealList, FlagList, TextList, List, Map, DateTime, BoxRecord>;

    BoxValue() : m_data(nullptr) {}
    BoxValue(std::nullptr_t) : m_data(nullptr) {}
    BoxValue(int v) : m_data(static_cast<std::int64_t>(v)) {}
    BoxValue(std::int64_t v) : m_data(v) {}
    BoxValue(double v) : m_data(v) {}
    BoxValue(bool v) : m_data(v) {}
    BoxValue(const char* v) : BoxValue(std::string(v)) {}
    BoxValue(std::string v) : m_data(own<std::string_view>(std::move(v))) {}
    BoxValue(Bytes v) : m_data(own<std::span<const std::uint8_t>>(std::move(v))) {}
    BoxValue(Text v) : m_data(std::move(v)) {}
    BoxValue(ByteList v) : m_data(std::move(v)) {}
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

    // The held value of type T, or nullptr when the value holds something else. For T = std::string
    // (or std::string_view) a const std::string_view*, for T = Bytes a const std::span<const
    // std::uint8_t>*: valid while this value lives.
    template <class T>
    const auto* get() const {
        if constexpr (std::is_same_v<T, std::string> || std::is_same_v<T, std::string_view>) {
            const Text* text = std::get_if<Text>(&m_data);
            return text ? &text->view() : nullptr;
        } else if constexpr (std::is_same_v<T, Bytes>) {
            const ByteList* bytes = std::get_if<ByteList>(&m_data);
            return bytes ? &bytes->view() : nullptr;
        } else {
            return std::get_if<T>(&m_data);
        }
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
    template <class View, class Owned>
    static BoxSharedBytes<View> own(Owned owned) {
        auto holder = std::make_shared<const Owned>(std::move(owned));
        const View view(holder->data(), holder->size());
        return BoxSharedBytes<View>(std::move(holder), view);
    }

    Storage m_data;
};

}  // namespace lumaplan
