// The content hash: the same value however the bytes are split into pieces,
// and a different one for any changed, added or moved byte.
#include "platform/ContentHash.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// Builds the same pseudo-random bytes on every run from a linear congruential generator seeded
// with 12345, keeping the top eight bits of each 32-bit state as one byte.
std::string Sample(size_t length)
{
    std::string bytes(length, 0);
    uint32_t state = 12345;
    for (char& byte : bytes) {
        state = state * 1103515245u + 12345u;
        byte = static_cast<char>(state >> 24);
    }
    return bytes;
}

// Feeds the bytes as consecutive Add calls of at most `piece` bytes, with a shorter last one; for
// example, 100 bytes in pieces of 32 go in as 32, 32, 32 and 4. An empty string makes no Add call
// at all.
uint64_t HashInPieces(const std::string& bytes, size_t piece)
{
    ContentHash hash;
    for (size_t at = 0; at < bytes.size(); at += piece)
        hash.Add(bytes.data() + at, std::min(piece, bytes.size() - at));
    return hash.Value();
}

uint64_t HashOf(const std::string& bytes)
{
    // A piece one larger than the size puts the whole string into a single Add, or into none when
    // the string is empty.
    return HashInPieces(bytes, bytes.size() + 1);
}

}  // namespace

TEST(ContentHashTest, PiecesOfAnySizeGiveTheWholeValue)
{
    // Lengths and piece sizes sit on both sides of 32 and 64, so pieces that end just before, on
    // and just after those sizes are all compared with the whole value.
    for (size_t length : {0u, 1u, 7u, 31u, 32u, 33u, 64u, 100u, 1000u, 65537u}) {
        std::string bytes = Sample(length);
        uint64_t whole = HashOf(bytes);
        for (size_t piece : {1u, 3u, 8u, 31u, 32u, 33u, 500u})
            EXPECT_EQ(HashInPieces(bytes, piece), whole) << "length " << length << ", pieces of " << piece;
    }
}

TEST(ContentHashTest, AnyChangeGivesAnotherValue)
{
    std::string bytes = Sample(1000);
    // Zero-filled strings of several lengths differ only in length, so the length must change the
    // value as well as the content.
    std::vector<uint64_t> values{HashOf(bytes),
                                 HashOf(""),
                                 HashOf(std::string(1, 0)),
                                 HashOf(std::string(2, 0)),
                                 HashOf(std::string(32, 0)),
                                 HashOf(std::string(33, 0))};
    for (size_t at : {0u, 1u, 31u, 32u, 500u, 991u, 999u}) {
        std::string changed = bytes;
        // Flips the lowest bit of a single byte at the start, around offset 32, in the middle and
        // near the end.
        changed[at] ^= 1;
        values.push_back(HashOf(changed));
    }
    values.push_back(HashOf(bytes + "x"));
    values.push_back(HashOf(bytes.substr(0, 999)));
    std::string swapped = bytes;
    std::swap(swapped[10], swapped[11]);
    // Equal bytes at 10 and 11 would leave the string unchanged, and its value would then match
    // the first entry.
    if (swapped != bytes)
        values.push_back(HashOf(swapped));
    // The same bytes rotated by eight places.
    std::string moved = bytes.substr(8) + bytes.substr(0, 8);
    values.push_back(HashOf(moved));
    // Each pair is compared once, and a failure names the two indexes.
    for (size_t i = 0; i < values.size(); ++i)
        for (size_t j = i + 1; j < values.size(); ++j)
            EXPECT_NE(values[i], values[j]) << i << " and " << j;
}
