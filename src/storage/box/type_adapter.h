#pragma once

#include <nlohmann/json.hpp>
#include <typeindex>

#include "storage/box/box_value.h"

namespace lumaplan {

class BoxReader;
class BoxWriter;

// The codec of one record type, registered with the box store under a type id from 0 to 223; its
// records carry type byte id + 32 in the file. read() meets the bytes right after that type byte and
// must not read past what it wrote; it throws BoxError (or any LumaplanError) for a body it cannot
// read. write() is only given values whose record type is recordType().
class TypeAdapter {
public:
    virtual ~TypeAdapter() = default;

    virtual int typeId() const = 0;
    virtual std::type_index recordType() const = 0;
    virtual BoxValue read(BoxReader& reader) const = 0;
    virtual void write(BoxWriter& writer, const BoxValue& value) const = 0;
    // The record's fields as JSON (date-times as time text), for people looking at a box.
    virtual nlohmann::ordered_json describe(const BoxValue& value) const = 0;
};

// A TypeAdapter for records of type T: derived classes deal with T only.
template <class T>
class RecordAdapter : public TypeAdapter {
public:
    std::type_index recordType() const final { return typeid(T); }
    BoxValue read(BoxReader& reader) const final { return BoxValue::record<T>(readRecord(reader)); }
    void write(BoxWriter& writer, const BoxValue& value) const final {
        writeRecord(writer, *value.recordAs<T>());
    }
    nlohmann::ordered_json describe(const BoxValue& value) const final {
        return describeRecord(*value.recordAs<T>());
    }

protected:
    virtual T readRecord(BoxReader& reader) const = 0;
    virtual void writeRecord(BoxWriter& writer, const T& record) const = 0;
    virtual nlohmann::ordered_json describeRecord(const T& record) const = 0;
};

}  // namespace lumaplan
