#include "storage/box/box_checksum.h"

#include <climits>

#ifdef LUMAPLAN_HAVE_ISAL
#include <isa-l/crc.h>
#else
#include <zlib.h>
#endif

namespace lumaplan {

std::uint32_t boxChecksum(const void* data, std::size_t size, std::uint32_t previous) {
#ifdef LUMAPLAN_HAVE_ISAL
    // crc32_gzip_refl applies the initial value and the final complement itself: a seed of 0
    // is the plain IEEE CRC-32, and a previous result continues it. Its length is 64-bit.
    return crc32_gzip_refl(previous, static_cast<const unsigned char*>(data), size);
#else
    uLong crc = previous;
    const auto* p = static_cast<const Bytef*>(data);
    while (size > 0) {
        const uInt chunk = size > UINT_MAX ? UINT_MAX : static_cast<uInt>(size);
        crc = crc32(crc, p, chunk);
        p += chunk;
        size -= chunk;
    }
    return static_cast<std::uint32_t>(crc);
#endif
}

}  // namespace lumaplan
