/*
 * Removes from a TrueType font's character map every character whose glyph has no outline, so that
 * the text system falls back to another font for it rather than drawing nothing. filter checks the
 * table directory and the tables it needs, reads the best Unicode cmap subtable into a
 * character-to-glyph map, and erases the entries whose glyph is empty in loca, except for
 * characters that are meant to be blank. It then writes a new cmap (format 12, an optional copied
 * format 14 and format 4 when it fits) and rebuilds the whole font with realigned tables and
 * recomputed checksums. Any read outside the data makes the font come back unchanged, with zero
 * removals.
 */
#include "ui/theme/blank_glyph_filter.h"

#include <QChar>
#include <algorithm>
#include <cstdint>
#include <map>
#include <optional>
#include <vector>

namespace lumaplan {

namespace {

// Big-endian reads that never leave the data: a read out of range gives 0 and marks the font unreadable.
class Reader {
public:
    // The Reader keeps a reference to the data, so the QByteArray must outlive it.
    explicit Reader(const QByteArray& data) : m_data(data) {}

    bool ok() const { return m_ok; }
    quint32 u32(qsizetype at) {
        if (!inside(at, 4))
            return 0;
        const auto* p = reinterpret_cast<const uchar*>(m_data.constData() + at);
        return (quint32(p[0]) << 24) | (quint32(p[1]) << 16) | (quint32(p[2]) << 8) | quint32(p[3]);
    }
    quint16 u16(qsizetype at) {
        if (!inside(at, 2))
            return 0;
        const auto* p = reinterpret_cast<const uchar*>(m_data.constData() + at);
        return quint16((p[0] << 8) | p[1]);
    }
    qint16 i16(qsizetype at) { return qint16(u16(at)); }
    // The comparison at > size() - size cannot overflow the way at + size could. Once a check
    // fails, m_ok stays false, so every later read also returns 0.
    bool inside(qsizetype at, qsizetype size) {
        if (at < 0 || size < 0 || at > m_data.size() - size)
            m_ok = false;
        return m_ok;
    }

private:
    const QByteArray& m_data;
    bool m_ok = true;
};

class Writer {
public:
    void u16(quint32 value) {
        m_data.append(char((value >> 8) & 0xFF));
        m_data.append(char(value & 0xFF));
    }
    void u32(quint32 value) {
        u16(value >> 16);
        u16(value & 0xFFFF);
    }
    QByteArray& data() { return m_data; }

private:
    QByteArray m_data;
};

struct Table {
    quint32 tag = 0;
    qsizetype offset = 0;
    qsizetype length = 0;
};

// Packs a four-letter tag big-endian, in the same way as the directory's tag field.
constexpr quint32 tagOf(const char (&name)[5]) {
    return (quint32(uchar(name[0])) << 24) | (quint32(uchar(name[1])) << 16) |
           (quint32(uchar(name[2])) << 8) | quint32(uchar(name[3]));
}

// Characters that are meant to draw nothing keep their blank glyphs.
bool drawsNothingByDesign(char32_t c) {
    // These variation selector ranges never lose their blank glyphs, whatever their category.
    if ((c >= 0xFE00 && c <= 0xFE0F) || (c >= 0xE0100 && c <= 0xE01EF) || (c >= 0x180B && c <= 0x180F))
        return true;  // variation selectors
    // Hangul fillers, the combining grapheme joiner and the blank Braille pattern.
    if (c == 0x115F || c == 0x1160 || c == 0x3164 || c == 0xFFA0 || c == 0x034F || c == 0x2800)
        return true;
    switch (QChar::category(c)) {
        case QChar::Separator_Space:
        case QChar::Separator_Line:
        case QChar::Separator_Paragraph:
        case QChar::Other_Control:
        case QChar::Other_Format:
            return true;
        default:
            return false;
    }
}

// The best Unicode subtable: the whole-range one (format 12) where there is one, else the BMP one (4).
std::optional<std::map<char32_t, quint32>> readCharacterMap(Reader& in, qsizetype cmap,
                                                            std::optional<qsizetype>& variations) {
    // Each encoding record is 8 bytes: platform, encoding and a 32-bit offset from the start of
    // cmap.
    const quint16 count = in.u16(cmap + 2);
    std::optional<qsizetype> format4;
    std::optional<qsizetype> format12;
    for (quint16 i = 0; i < count && in.ok(); ++i) {
        const qsizetype record = cmap + 4 + 8 * i;
        const quint16 platform = in.u16(record);
        const quint16 encoding = in.u16(record + 2);
        const qsizetype at = cmap + in.u32(record + 4);
        const quint16 format = in.u16(at);
        const bool unicode = platform == 0 || (platform == 3 && (encoding == 1 || encoding == 10));
        // Platform 0 encoding 5 in format 14 holds variation sequences; it is not read, only
        // copied into the new table later.
        if (platform == 0 && encoding == 5 && format == 14)
            variations = at;
        else if (unicode && format == 12 && !format12)
            format12 = at;
        else if (unicode && format == 4 && !format4)
            format4 = at;
    }
    if (!in.ok())
        return std::nullopt;
    std::map<char32_t, quint32> map;
    if (format12) {
        const qsizetype at = *format12;
        const quint32 groups = in.u32(at + 12);
        // The whole group array is checked before the loop, since each group is 12 bytes.
        if (!in.inside(at + 16, qsizetype(groups) * 12))
            return std::nullopt;
        for (quint32 i = 0; i < groups; ++i) {
            const quint32 start = in.u32(at + 16 + 12 * i);
            // The end is capped at the last code point, so the loop cannot run past it; glyph 0 is
            // never stored.
            const quint32 end = std::min<quint32>(in.u32(at + 20 + 12 * i), 0x10FFFF);
            const quint32 glyph = in.u32(at + 24 + 12 * i);
            for (quint32 c = start; c <= end; ++c)
                if (glyph + (c - start) != 0)
                    map[c] = glyph + (c - start);
        }
        return map;
    }
    if (!format4)
        return std::nullopt;
    const qsizetype at = *format4;
    // The field at offset 6 is the segment count times two. The end codes start at 14, and a
    // 2-byte pad separates them from the start codes, followed by the deltas and the range
    // offsets.
    const int segments = in.u16(at + 6) / 2;
    const qsizetype ends = at + 14;
    const qsizetype starts = ends + 2 * segments + 2;
    const qsizetype deltas = starts + 2 * segments;
    const qsizetype rangeOffsets = deltas + 2 * segments;
    for (int i = 0; i < segments && in.ok(); ++i) {
        const quint16 start = in.u16(starts + 2 * i);
        const quint16 end = in.u16(ends + 2 * i);
        const quint16 delta = in.u16(deltas + 2 * i);
        const quint16 rangeOffset = in.u16(rangeOffsets + 2 * i);
        // Code point 0xFFFF is skipped, because it belongs only to the closing segment.
        for (quint32 c = start; c <= end && c != 0xFFFF; ++c) {
            quint32 glyph;
            if (rangeOffset == 0) {
                glyph = (c + delta) & 0xFFFF;
            } else {
                // A nonzero range offset counts in bytes from that segment's own range-offset
                // slot, so its glyph index lies in the glyph array after it.
                glyph = in.u16(rangeOffsets + 2 * i + rangeOffset + 2 * (c - start));
                if (glyph != 0)
                    glyph = (glyph + delta) & 0xFFFF;
            }
            if (glyph != 0)
                map[c] = glyph;
        }
    }
    if (!in.ok())
        return std::nullopt;
    return map;
}

// Runs of characters that map to consecutive glyphs.
struct Run {
    char32_t first;
    char32_t last;
    quint32 glyph;
};

// Merges neighbouring characters that map to consecutive glyphs, e.g. {0x41→36, 0x42→37, 0x44→39}
// gives the runs 0x41–0x42 from 36 and 0x44 from 39. Characters above limit are dropped.
std::vector<Run> runsOf(const std::map<char32_t, quint32>& map, char32_t limit) {
    std::vector<Run> runs;
    for (const auto& [c, glyph] : map) {
        if (c > limit)
            break;
        if (!runs.empty() && runs.back().last + 1 == c &&
            runs.back().glyph + (c - runs.back().first) == glyph)
            runs.back().last = c;
        else
            runs.push_back({c, c, glyph});
    }
    return runs;
}

int floorLog2(quint32 value) {
    int result = 0;
    while (value >>= 1)
        ++result;
    return result;
}

// The BMP subtable; none when it would not fit the format's 16-bit length.
std::optional<QByteArray> format4Of(const std::map<char32_t, quint32>& map) {
    std::vector<Run> runs = runsOf(map, 0xFFFE);
    runs.push_back({0xFFFF, 0xFFFF, 0});  // the closing segment every format 4 table ends with
    const quint32 segments = quint32(runs.size());
    // 16 bytes of header and pad plus four 16-bit arrays of one entry per segment; past 0xFFFF the
    // length field cannot hold it.
    const quint32 length = 16 + 8 * segments;
    if (length > 0xFFFF)
        return std::nullopt;
    Writer out;
    // Twice the largest power of two not above the segment count, e.g. 5 segments give 8, a
    // selector of 2 and a rangeShift of 10 − 8 = 2.
    const quint32 searchRange = 2u << floorLog2(segments);
    out.u16(4);
    out.u16(length);
    out.u16(0);
    out.u16(2 * segments);
    out.u16(searchRange);
    out.u16(floorLog2(segments));
    out.u16(2 * segments - searchRange);
    for (const Run& run : runs)
        out.u16(run.last);
    out.u16(0);
    for (const Run& run : runs)
        out.u16(run.first);
    for (const Run& run : runs)
        out.u16(run.glyph == 0 ? 1 : (run.glyph - run.first) & 0xFFFF);
    for (std::size_t i = 0; i < runs.size(); ++i)
        out.u16(0);
    return out.data();
}

QByteArray format12Of(const std::map<char32_t, quint32>& map) {
    const std::vector<Run> runs = runsOf(map, 0x10FFFF);
    Writer out;
    out.u16(12);
    out.u16(0);
    out.u32(16 + 12 * quint32(runs.size()));
    out.u32(0);
    out.u32(quint32(runs.size()));
    for (const Run& run : runs) {
        out.u32(run.first);
        out.u32(run.last);
        out.u32(run.glyph);
    }
    return out.data();
}

QByteArray characterMapOf(const std::map<char32_t, quint32>& map, const QByteArray& variations) {
    struct Subtable {
        quint16 platform;
        quint16 encoding;
        int body;  // index into bodies
    };
    std::vector<QByteArray> bodies;
    std::vector<Subtable> records;
    bodies.push_back(format12Of(map));
    // The format 12 body is shared by the (0,4) and (3,10) records, and the records are in
    // ascending platform and encoding order.
    records.push_back({0, 4, 0});
    if (!variations.isEmpty()) {
        bodies.push_back(variations);
        records.push_back({0, 5, int(bodies.size() - 1)});
    }
    if (const auto bmp = format4Of(map)) {
        bodies.push_back(*bmp);
        records.push_back({3, 1, int(bodies.size() - 1)});
    }
    records.push_back({3, 10, 0});

    Writer out;
    out.u16(0);
    out.u16(quint16(records.size()));
    std::vector<quint32> offsets;
    // Bodies follow the 4-byte header and the 8-byte records, in the order they were added.
    quint32 offset = 4 + 8 * quint32(records.size());
    for (const QByteArray& body : bodies) {
        offsets.push_back(offset);
        offset += quint32(body.size());
    }
    for (const Subtable& record : records) {
        out.u16(record.platform);
        out.u16(record.encoding);
        out.u32(offsets[record.body]);
    }
    for (const QByteArray& body : bodies)
        out.data().append(body);
    return out.data();
}

// The sum of big-endian 32-bit words, wrapping; a short tail is padded with zeros, e.g. bytes 01
// 02 03 04 05 give 0x01020304 + 0x05000000.
quint32 checksumOf(const QByteArray& data) {
    Reader in(data);
    quint32 sum = 0;
    const qsizetype whole = data.size() / 4 * 4;
    for (qsizetype at = 0; at < whole; at += 4)
        sum += in.u32(at);
    if (whole < data.size()) {
        quint32 last = 0;
        for (qsizetype at = whole; at < whole + 4; ++at)
            last = (last << 8) | (at < data.size() ? uchar(data[at]) : 0u);
        sum += last;
    }
    return sum;
}

// The font with the 'cmap' table replaced, every table at a four-byte boundary and the checksums
// made right again.
QByteArray rebuilt(const QByteArray& font, Reader& in, const std::vector<Table>& tables,
                   const QByteArray& cmap) {
    const quint16 count = quint16(tables.size());
    // For 10 tables: 16 × 8 = 128, a selector of 3 and a rangeShift of 160 − 128 = 32.
    const quint32 searchRange = 16u << floorLog2(count);
    Writer header;
    header.u32(in.u32(0));
    header.u16(count);
    header.u16(searchRange);
    header.u16(floorLog2(count));
    header.u16(16 * count - searchRange);

    std::vector<QByteArray> bodies;
    for (const Table& table : tables) {
        QByteArray body = table.tag == tagOf("cmap") ? cmap : font.mid(table.offset, table.length);
        if (table.tag == tagOf("head") && body.size() >= 12)
            body.replace(8, 4, QByteArray(4, '\0'));  // checkSumAdjustment, set at the end
        bodies.push_back(body);
    }
    QByteArray directory;
    QByteArray data;
    // Table data starts after the 12-byte header and one 16-byte directory entry per table; the
    // tables keep their original order.
    qsizetype offset = 12 + 16 * qsizetype(count);
    qsizetype headAt = -1;
    for (std::size_t i = 0; i < tables.size(); ++i) {
        Writer entry;
        entry.u32(tables[i].tag);
        entry.u32(checksumOf(bodies[i]));
        entry.u32(quint32(offset + data.size()));
        // The length recorded is the unpadded size; only the data gets zero bytes up to the next
        // multiple of four.
        entry.u32(quint32(bodies[i].size()));
        directory.append(entry.data());
        if (tables[i].tag == tagOf("head"))
            headAt = offset + data.size();
        data.append(bodies[i]);
        while (data.size() % 4 != 0)
            data.append('\0');
    }
    QByteArray result = header.data() + directory + data;
    if (headAt >= 0) {
        // Makes the checksum of the whole file come out at the fixed value of the sfnt format once
        // the adjustment is written in.
        const quint32 adjustment = 0xB1B0AFBAu - checksumOf(result);
        Writer value;
        value.u32(adjustment);
        result.replace(headAt + 8, 4, value.data());
    }
    return result;
}

}  // namespace

BlankGlyphFilter::Result BlankGlyphFilter::filter(const QByteArray& font) {
    Result unchanged{font, 0};
    Reader in(font);
    const quint32 version = in.u32(0);
    // Only 0x00010000 and "true" fonts are read; anything else is returned as it is.
    if (version != 0x00010000u && version != tagOf("true"))
        return unchanged;  // CFF outlines ("OTTO") or a collection: not read here
    const quint16 count = in.u16(4);
    std::vector<Table> tables;
    std::map<quint32, Table> byTag;
    for (quint16 i = 0; i < count; ++i) {
        const qsizetype entry = 12 + 16 * i;
        // Each directory entry is 16 bytes: tag, checksum, offset and length. A table reaching
        // outside the data ends the filter.
        Table table{in.u32(entry), qsizetype(in.u32(entry + 8)), qsizetype(in.u32(entry + 12))};
        if (!in.inside(table.offset, table.length))
            return unchanged;
        tables.push_back(table);
        byTag[table.tag] = table;
    }
    for (const auto& needed : {tagOf("cmap"), tagOf("head"), tagOf("loca"), tagOf("maxp"), tagOf("glyf")})
        if (!byTag.count(needed))
            return unchanged;

    // The head field at offset 50 selects 32-bit loca offsets; otherwise loca holds 16-bit offsets
    // stored halved, hence the 2u × later.
    const bool longOffsets = in.i16(byTag[tagOf("head")].offset + 50) != 0;
    const quint32 glyphs = in.u16(byTag[tagOf("maxp")].offset + 4);
    const Table loca = byTag[tagOf("loca")];
    // loca needs one more offset than there are glyphs, so that every glyph has an end.
    if (loca.length < qsizetype(glyphs + 1) * (longOffsets ? 4 : 2))
        return unchanged;
    auto locationOf = [&](quint32 glyph) -> quint32 {
        return longOffsets ? in.u32(loca.offset + 4 * glyph) : 2u * in.u16(loca.offset + 2 * glyph);
    };
    // A glyph counts as blank when its index is past the glyph count or its loca start equals its
    // end, meaning it has no outline data.
    auto blank = [&](quint32 glyph) { return glyph >= glyphs || locationOf(glyph) == locationOf(glyph + 1); };

    std::optional<qsizetype> variationsAt;
    auto map = readCharacterMap(in, byTag[tagOf("cmap")].offset, variationsAt);
    if (!map || !in.ok())
        return unchanged;
    int removed = 0;
    for (auto it = map->begin(); it != map->end();) {
        if (blank(it->second) && !drawsNothingByDesign(it->first)) {
            it = map->erase(it);
            ++removed;
        } else {
            ++it;
        }
    }
    // Without a removal the original bytes are returned, so the font is only rebuilt when
    // something changed.
    if (removed == 0)
        return unchanged;
    QByteArray variations;
    if (variationsAt) {
        // The format 14 length sits after its 2-byte format field; a subtable that does not fit is
        // dropped rather than copied.
        const quint32 length = in.u32(*variationsAt + 2);
        if (in.inside(*variationsAt, length))
            variations = font.mid(*variationsAt, length);
    }
    if (!in.ok())
        return unchanged;
    return {rebuilt(font, in, tables, characterMapOf(*map, variations)), removed};
}

}  // namespace lumaplan
