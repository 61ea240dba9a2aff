#pragma once

#include <cstddef>
#include <cstdint>

namespace lumaplan {

// The frame checksum: standard CRC-32 (IEEE 802.3, reflected polynomial 0xEDB88320, initial value
// 0xFFFFFFFF, final complement); "123456789" gives 0xCBF43926. ISA-L computes it where available,
// zlib otherwise; both give the same value. `previous` continues a checksum over bytes that came before
// (the checksum of "1234" continued over "56789" is that of "123456789").
std::uint32_t boxChecksum(const void* data, std::size_t size, std::uint32_t previous = 0);

}  // namespace lumaplan
