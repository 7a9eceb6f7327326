#pragma once
// SHA-1 as FIPS 180-1 defines it; used for device identifiers, never for security.
#include <cstddef>
#include <cstdint>
#include <string>

class SHA1 {
public:
    SHA1();

    void reset();
    void add(const void* data, size_t numBytes);

    // The digest of everything added since the last reset. The running state is kept, so further
    // add() calls continue the same message.
    void getHash(unsigned char* buffer);  // 20 bytes
    std::string getHash();                // 40 lowercase hexadecimal digits

    std::string operator()(const void* data, size_t numBytes);
    std::string operator()(const std::string& text);

    static constexpr size_t BlockSize = 64;
    static constexpr size_t HashBytes = 20;

private:
    void processBlock(const void* data);
    void processBuffer();

    uint64_t m_numBytes = 0;   // bytes compressed in whole blocks
    uint64_t m_bufferSize = 0; // bytes waiting in m_buffer, 0 to 63 between calls
    uint8_t m_buffer[BlockSize] = {};
    uint32_t m_hash[HashBytes / 4] = {};
};
