#pragma once
// A 64-bit hash of a file's bytes, for telling whether a file changed. The
// bytes may come in pieces of any size: the value depends only on the bytes
// and their order. Four lanes take 32 bytes a step with a multiply-rotate mix,
// so that a whole loaded file costs a small part of reading it.
#include <cstddef>
#include <cstdint>

class ContentHash {
public:
    ContentHash();
    void Add(const char* bytes, size_t length);
    uint64_t Value() const;

private:
    static constexpr size_t kStripe = 32;
    // Runs the lanes over whole stripes; answers the bytes taken.
    size_t AddStripes(const unsigned char* bytes, size_t length);

    uint64_t m_lanes[4];
    uint64_t m_total = 0;
    unsigned char m_pending[kStripe];
    size_t m_pendingCount = 0;
};
